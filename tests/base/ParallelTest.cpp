#include "base/Parallel.h"
#include "common/ThreadsLabel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

// Every item runs once, and while they run the calling thread's event loop keeps turning for
// what keeps a window painted (posted events); timers, which may start work that changes what
// the items read, fire only once the call has returned.
TEST(Parallel, EveryItemRunsOnceWhileTheEventLoopTurnsWithoutTimers) {
  constexpr int kItems = 200;
  std::vector<std::atomic<int>> runs(kItems);
  std::atomic<int> delivered{0};
  std::atomic<int> fired{0};
  QObject receiver;
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
  timer.start();
  const bool threads = Parallel::threads() > 1;
  std::atomic<bool> sawTurns{!threads};
  std::atomic<int> firedMeanwhile{0};
  // Three posts, each made by the one before, so one a turn: a timer due all along would have
  // fired in one of those turns. Only the caller's event loop can deliver them.
  std::function<void()> post = [&] {
    if (++delivered < 3)
      QMetaObject::invokeMethod(&receiver, post, Qt::QueuedConnection);
  };
  QMetaObject::invokeMethod(&receiver, post, Qt::QueuedConnection);
  Parallel::forEach(kItems, [&](int i) {
    ++runs[size_t(i)];
    if (i == 0 && threads) {
      QElapsedTimer waited;
      waited.start();
      while (delivered.load() < 3 && waited.elapsed() < 5000)
        std::this_thread::yield();
      sawTurns = delivered.load() == 3;
      firedMeanwhile = fired.load();
    }
  });
  EXPECT_TRUE(sawTurns) << "the event loop did not turn while the items ran";
  EXPECT_EQ(firedMeanwhile.load(), 0) << "a timer fired while the items ran";
  for (int i = 0; i < kItems; ++i)
    EXPECT_EQ(runs[size_t(i)].load(), 1) << "item " << i;
  QCoreApplication::processEvents();
  EXPECT_GT(fired.load(), 0) << "the timer did not fire after the call";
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
  std::thread caller = ThreadsLabel::programThread([&] {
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

// Something run inside the wait may throw (a handler of an event the wait delivers): the call
// throws it only once no item runs any more, since the items read what the caller's frames
// hold. The items not yet begun are left undone.
TEST(Parallel, AThrowInsideTheWaitIsThrownOnlyOnceNoItemRuns) {
  std::atomic<int> running{0};
  std::atomic<bool> looked{false};
  // Items run until the caller has looked, or for a moment at most.
  const auto item = [&] {
    ++running;
    QElapsedTimer ran;
    ran.start();
    while (!looked && ran.elapsed() < 300)
      std::this_thread::yield();
    --running;
  };
  QObject receiver;
  const auto throwInsideTheWait = [&] {
    QMetaObject::invokeMethod(
        &receiver, [] { throw std::runtime_error("inside the wait"); }, Qt::QueuedConnection);
  };

  throwInsideTheWait();
  try {
    Parallel::forEach(
        8, [&](int) { item(); }, 4);
    ADD_FAILURE() << "nothing was thrown";
  } catch (const std::runtime_error &error) {
    EXPECT_STREQ(error.what(), "inside the wait");
    EXPECT_EQ(running.load(), 0) << "forEach ended while items still ran";
  }
  looked = true;

  looked = false;
  throwInsideTheWait();
  {
    Parallel::Background work(item);
    try {
      work.wait();
      ADD_FAILURE() << "nothing was thrown";
    } catch (const std::runtime_error &error) {
      EXPECT_STREQ(error.what(), "inside the wait");
      EXPECT_EQ(running.load(), 0) << "the wait for background work ended while it still ran";
    }
    looked = true;
  }
}
