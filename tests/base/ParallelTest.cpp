#include "base/Parallel.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

// Every item runs once, and while they run the calling thread's event loop keeps turning: a
// window stays painted through a long build.
TEST(Parallel, EveryItemRunsOnceWhileTheEventLoopTurns) {
  constexpr int kItems = 200;
  std::vector<std::atomic<int>> runs(kItems);
  std::atomic<int> ticks{0};
  QTimer timer;
  timer.setInterval(1);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start();
  const bool threads = Parallel::threads() > 1;
  std::atomic<bool> sawTicks{!threads};
  Parallel::forEach(kItems, [&](int i) {
    ++runs[size_t(i)];
    // One item waits for the timer, which only the caller's event loop can fire.
    if (i == 0 && threads) {
      QElapsedTimer waited;
      waited.start();
      while (ticks.load() < 3 && waited.elapsed() < 5000)
        std::this_thread::yield();
      sawTicks = ticks.load() >= 3;
    }
  });
  EXPECT_TRUE(sawTicks) << "the event loop did not turn while the items ran";
  for (int i = 0; i < kItems; ++i)
    EXPECT_EQ(runs[size_t(i)].load(), 1) << "item " << i;
}

TEST(Parallel, AFailingItemIsThrownToTheCallerOnceAllThreadsStop) {
  std::atomic<int> running{0};
  try {
    Parallel::forEach(1000, [&](int i) {
      ++running;
      std::this_thread::yield();
      --running;
      if (i == 10)
        throw std::runtime_error("item 10");
    });
    ADD_FAILURE() << "nothing was thrown";
  } catch (const std::runtime_error &error) {
    EXPECT_STREQ(error.what(), "item 10");
  }
  EXPECT_EQ(running.load(), 0) << "a thread was still at work when the call returned";
  Parallel::forEach(0, [](int) { ADD_FAILURE() << "no item to run"; });
}

// Work items may start work of their own, every one at once: that work runs on the item's own
// thread, since workers waiting for workers that are all busy waiting would wait for ever.
TEST(Parallel, WorkStartedFromWorkRunsOnItsOwnThread) {
  const int outer = 4 * Parallel::threads();
  std::vector<std::atomic<int>> inner(size_t(outer) * 50);
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::thread caller([&] {
    Parallel::forEach(outer, [&](int i) {
      const std::thread::id self = std::this_thread::get_id();
      Parallel::forEach(50, [&, i, self](int k) {
        EXPECT_EQ(std::this_thread::get_id(), self);
        ++inner[size_t(i) * 50 + size_t(k)];
      });
    });
    const std::lock_guard lock(mutex);
    finished = true;
    done.notify_all();
  });
  std::unique_lock lock(mutex);
  if (!done.wait_for(lock, std::chrono::seconds(15), [&] { return finished; })) {
    ADD_FAILURE() << "the work did not finish";
    std::_Exit(1); // the threads wait for ever: nothing else can end the run
  }
  lock.unlock();
  caller.join();
  for (size_t i = 0; i < inner.size(); ++i)
    EXPECT_EQ(inner[i].load(), 1) << "item " << i;
}

// Background work goes on beside the caller, may itself work side by side, and its failure
// is thrown where it is waited for, once.
TEST(Parallel, BackgroundWorkRunsBesideTheCallerAndItsFailureIsThrownOnWaiting) {
  std::vector<std::atomic<int>> runs(100);
  std::atomic<bool> callerWent{false};
  Parallel::Background work([&] {
    Parallel::forEach(100, [&](int i) { ++runs[size_t(i)]; });
    // The caller is not held up: it goes on before this work ends.
    QElapsedTimer waited;
    waited.start();
    while (!callerWent && waited.elapsed() < 5000)
      std::this_thread::yield();
  });
  callerWent = true;
  work.wait();
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(runs[size_t(i)].load(), 1) << "item " << i;

  Parallel::Background failing([] { throw std::runtime_error("background"); });
  EXPECT_THROW(failing.wait(), std::runtime_error);
  EXPECT_NO_THROW(failing.wait());
}
