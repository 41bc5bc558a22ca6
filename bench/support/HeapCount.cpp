#include "support/HeapCount.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>

#include <pthread.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KESTROVA_SANITIZER_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KESTROVA_SANITIZER_HEAP 1
#endif

#ifdef KESTROVA_SANITIZER_HEAP
// Declared here as <sanitizer/allocator_interface.h> does: GCC does not ship that header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void *));
#endif

namespace {

// The pages of a site are made on several threads at once: each thread adds to a counter of
// its own (most of the time), so that counting does not make them wait on one another.
struct alignas(64) HeapShard {
  std::atomic<std::uint64_t> blocks{0};
  std::atomic<std::uint64_t> bytes{0};
};
constexpr std::size_t kHeapShards = 64;
HeapShard heapShards[kHeapShards];

void countRequest(std::size_t size) {
  const auto thread = std::uint64_t(pthread_self());
  // The top six bits of the thread's number, well mixed: one of the 64 counters.
  HeapShard &shard = heapShards[(thread * 0x9E3779B97F4A7C15ull) >> 58];
  shard.blocks.fetch_add(1, std::memory_order_relaxed);
  shard.bytes.fetch_add(size, std::memory_order_relaxed);
}

#ifdef KESTROVA_SANITIZER_HEAP
// The sanitizer's heap takes every request of the program, operator new's among them, and
// tells these of each.
void heapRequested(const volatile void *, std::size_t size) {
  countRequest(size);
}
void heapFreed(const volatile void *) {}
const int heapHooked = __sanitizer_install_malloc_and_free_hooks(heapRequested, heapFreed);
#endif

} // namespace

#ifndef KESTROVA_SANITIZER_HEAP
// Elsewhere the C library's heap serves the program through these, which the libraries (Qt's
// containers, operator new) find here before the C library's own.
extern "C" {
void *__libc_malloc(std::size_t size) noexcept;
void *__libc_calloc(std::size_t items, std::size_t size) noexcept;
void *__libc_realloc(void *block, std::size_t size) noexcept;

void *malloc(std::size_t size) noexcept {
  countRequest(size);
  return __libc_malloc(size);
}
void *calloc(std::size_t items, std::size_t size) noexcept {
  countRequest(items * size);
  return __libc_calloc(items, size);
}
void *realloc(void *block, std::size_t size) noexcept {
  countRequest(size);
  return __libc_realloc(block, size);
}
}
#endif

HeapCount::Totals HeapCount::now() {
#ifdef KESTROVA_SANITIZER_HEAP
  (void)heapHooked;
#endif
  Totals totals;
  for (const HeapShard &shard : heapShards) {
    totals.blocks += shard.blocks.load(std::memory_order_relaxed);
    totals.bytes += shard.bytes.load(std::memory_order_relaxed);
  }
  return totals;
}
