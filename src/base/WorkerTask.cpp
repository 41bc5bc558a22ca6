#include "base/WorkerTask.h"

#include "base/WorkerThreads.h"

#include <utility>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KESTROVA_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define KESTROVA_THREAD_SANITIZER 1
#endif
#ifdef KESTROVA_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

WorkerTask::WorkerTask(std::function<void()> work) : work_(std::move(work)) {
#ifdef KESTROVA_THREAD_SANITIZER
  __tsan_release(this);
#endif
}

void WorkerTask::run() {
#ifdef KESTROVA_THREAD_SANITIZER
  // The task's address comes in a register: nothing the caller wrote is read before this.
  __tsan_acquire(this);
#endif
  WorkerThreads::starting();
  work_();
}
