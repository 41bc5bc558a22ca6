#include "base/Parallel.h"

#include "base/TimeBudget.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Parallel {

int threads() {
  // The processors the program may run on, not all the machine has: a program kept to two
  // processors gains nothing from eight threads.
  return std::max(1, QThread::idealThreadCount());
}

void forEach(int count, const std::function<void(int)> &work) {
  const int threads = std::min(count, Parallel::threads());
  if (threads <= 1) {
    TimeBudget budget;
    for (int i = 0; i < count; ++i) {
      work(i);
      budget.tick();
    }
    return;
  }
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::mutex mutex;
  std::condition_variable finished;
  int running = threads;
  std::exception_ptr error;
  const auto run = [&] {
    try {
      for (int i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;)
        work(i);
    } catch (...) {
      const std::lock_guard lock(mutex);
      if (!error)
        error = std::current_exception();
      failed = true;
    }
    const std::lock_guard lock(mutex);
    --running;
    finished.notify_all();
  };
  {
    std::vector<std::jthread> started;
    started.reserve(size_t(threads));
    try {
      for (int t = 0; t < threads; ++t)
        started.emplace_back(run);
    } catch (...) {
      failed = true; // the threads that did start stop at their next item and are joined here
      throw;
    }
    TimeBudget budget;
    for (;;) {
      std::unique_lock lock(mutex);
      if (finished.wait_for(lock, std::chrono::milliseconds(10), [&] { return running == 0; }))
        break;
      lock.unlock();
      budget.tick();
    }
  }
  if (error)
    std::rethrow_exception(error);
}

} // namespace Parallel
