#include "base/Parallel.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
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
