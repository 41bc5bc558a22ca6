#pragma once

// What the heap holds, for tests that bound the memory some work takes.
#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTROVA_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KESTROVA_TEST_ASAN 1
#endif
#ifdef KESTROVA_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

// The bytes the heap holds for the whole program, every thread's allocations included (libcurl
// reads replies on a thread of its own).
inline qint64 heapInUse() {
#ifdef KESTROVA_TEST_ASAN
  return static_cast<qint64>(__sanitizer_get_current_allocated_bytes());
#else
  // glibc reports its arenas one by one only here.
  char *text = nullptr;
  size_t size = 0;
  FILE *out = open_memstream(&text, &size);
  if (!out)
    return -1;
  malloc_info(0, out);
  std::fclose(out);
  const QByteArray info(text, static_cast<qsizetype>(size));
  std::free(text);
  qint64 total = 0;
  for (const char *kind : {"<system type=\"current\" size=\"", "<total type=\"mmap\" count=\""}) {
    const qsizetype at = info.lastIndexOf(kind);
    if (at < 0)
      return -1;
    qsizetype from = info.indexOf("size=\"", at) + 6;
    total += info.mid(from, info.indexOf('"', from) - from).toLongLong();
  }
  return total;
#endif
}

// The most the heap held above its level at construction while the object lived: a thread
// samples it, so a buffer the work holds for a moment counts as much as one it keeps.
class HeapPeak {
public:
  HeapPeak() : base_(heapInUse()), peak_(base_) {
    sampler_ = std::thread([this] {
      while (!stop_.load()) {
        sample();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  }
  ~HeapPeak() { stop(); }
  HeapPeak(const HeapPeak &) = delete;
  HeapPeak &operator=(const HeapPeak &) = delete;

  qint64 growth() {
    stop();
    sample();
    return peak_.load() - base_;
  }

private:
  void sample() {
    const qint64 now = heapInUse();
    qint64 seen = peak_.load();
    while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
    }
  }
  void stop() {
    stop_ = true;
    if (sampler_.joinable())
      sampler_.join();
  }

  const qint64 base_;
  std::atomic<qint64> peak_;
  std::atomic<bool> stop_{false};
  std::thread sampler_;
};
