#include "base/Parallel.h"

#include "base/InputHold.h"
#include "base/TimeBudget.h"
#include "base/WorkUnderWay.h"
#include "base/WorkerTask.h"
#include "base/WorkerThreads.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace Parallel {

namespace {

// The threads work runs on, kept between calls: a site's pages start the work hundreds of
// times, and starting threads for each call cost more than a small call's work.
Q_GLOBAL_STATIC(QThreadPool, workers)

// Set while a thread runs work items.
thread_local bool inWorker = false;

// Only the program's main thread has an event loop to turn while it waits.
bool turnsTheEventLoop() {
  const QCoreApplication *app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// Waits until `done` holds under `mutex`, which `finished` tells of; the main thread turns the
// event loop meanwhile, with the user's input held (the work reads what input would change).
// Whatever a turn throws, the wait goes on without turns until the work is done: the work
// reads what the caller's frames hold.
template <class Done>
void waitUntil(std::mutex &mutex, std::condition_variable &finished, Done done,
               const std::function<void()> &stopping = {}) {
  const bool turns = turnsTheEventLoop();
  const InputHold held;
  TimeBudget budget;
  try {
    for (;;) {
      std::unique_lock lock(mutex);
      if (finished.wait_for(lock, std::chrono::milliseconds(10), done))
        return;
      lock.unlock();
      if (turns)
        budget.tick();
    }
  } catch (...) {
    if (stopping)
      stopping();
    std::unique_lock lock(mutex);
    while (!finished.wait_for(lock, std::chrono::milliseconds(10), done)) {
    }
    throw;
  }
}

} // namespace

int threads() {
  // The processors the program may run on, not all the machine has: a program kept to two
  // processors gains nothing from eight threads.
  return std::max(1, QThread::idealThreadCount());
}

void forEach(int count, const std::function<void(int)> &work) {
  forEach(count, work, Parallel::threads());
}

void forEach(int count, const std::function<void(int)> &work, int most) {
  // Work that work items start runs on their own thread: a worker waiting for workers that are
  // all waiting themselves would wait for ever.
  const int threads = inWorker ? 1 : std::min(count, most);
  if (threads <= 1) {
    const bool turns = turnsTheEventLoop();
    const InputHold held;
    TimeBudget budget;
    for (int i = 0; i < count; ++i) {
      work(i);
      if (turns)
        budget.tick();
    }
    return;
  }
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::mutex mutex;
  std::condition_variable finished;
  int running = 0;
  std::exception_ptr error;
  // The workers report for the work that started them, whatever the caller's turns meanwhile.
  const WorkUnderWay::Snapshot startedBy = WorkUnderWay::current().snapshot();
  const auto run = [&] {
    const WorkUnderWay::OnWorker ours(startedBy);
    inWorker = true;
    try {
      for (int i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;)
        work(i);
    } catch (...) {
      const std::lock_guard lock(mutex);
      if (!error)
        error = std::current_exception();
      failed = true;
    }
    inWorker = false;
    const std::lock_guard lock(mutex);
    --running;
    finished.notify_all();
  };
  QThreadPool &pool = *workers();
  if (pool.maxThreadCount() < threads)
    pool.setMaxThreadCount(threads);
  bool started = true;
  for (int t = 0; t < threads && started; ++t) {
    try {
      {
        const std::lock_guard lock(mutex);
        ++running;
      }
      pool.start(new WorkerTask(run));
    } catch (...) {
      // The workers that did start stop at their next item and are waited for below.
      const std::lock_guard lock(mutex);
      --running;
      if (!error)
        error = std::current_exception();
      failed = true;
      started = false;
    }
  }
  waitUntil(
      mutex, finished, [&] { return running == 0; }, [&] { failed = true; });
  if (error)
    std::rethrow_exception(error);
}

struct Background::State {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::exception_ptr error;
};

Background::Background(std::function<void()> work) : state_(std::make_shared<State>()) {
  WorkerThreads::starting();
  thread_ =
      std::thread([state = state_, work = std::move(work), started = WorkUnderWay::current().snapshot()] {
        const WorkUnderWay::OnWorker ours(started);
        std::exception_ptr error;
        try {
          work();
        } catch (...) {
          error = std::current_exception();
        }
        const std::lock_guard lock(state->mutex);
        state->error = error;
        state->done = true;
        state->finished.notify_all();
      });
}

Background::~Background() {
  if (thread_.joinable())
    thread_.join();
}

void Background::wait() {
  try {
    waitUntil(state_->mutex, state_->finished, [this] { return state_->done; });
  } catch (...) {
    thread_.join();
    throw;
  }
  if (thread_.joinable())
    thread_.join();
  if (const std::exception_ptr error = std::exchange(state_->error, nullptr))
    std::rethrow_exception(error);
}

} // namespace Parallel
