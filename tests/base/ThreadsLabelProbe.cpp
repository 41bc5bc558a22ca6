// A test program that WorkerThreadsTest runs whole, as ctest would, one case at a time: each case
// starts the program's work on a worker thread, or races there, in one way a test may.
#include "base/Parallel.h"
#include "common/FreshProcess.h"
#include "common/ThreadsLabel.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Two threads started.
void startWork() {
  Parallel::forEach(
      2, [](int) {}, 2);
}

// Written on a thread of the test's and then on the main thread while that thread still runs, with
// nothing between that ThreadSanitizer counts as an order (relaxed atomics only pace the two):
// it reports it every time. Left to the scheduler, the thread may end before the main thread's
// write, and in a forked run the runtime then misses the race now and then on a busy machine.
volatile int racedOn = 0;

void race() {
  std::atomic<int> step{0};
  const auto waitFor = [&step](int value) {
    while (step.load(std::memory_order_relaxed) != value)
      std::this_thread::yield();
  };
  std::thread other = ThreadsLabel::programThread([&] {
    racedOn = 1;
    step.store(1, std::memory_order_relaxed);
    waitFor(2);
  });
  waitFor(1);
  racedOn = 2;
  step.store(2, std::memory_order_relaxed);
  other.join();
}

// Runs one case of this program in a program of its own, and pays no heed to how it ends.
void inAnotherProgram(const char *testCase) {
  QProcess program;
  program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                                          QStringLiteral("--gtest_filter=") + testCase});
  program.waitForFinished(-1);
}

// A death test in that style whose run aborts after the work.
void abortsAfter(void (*work)(), const char *style) {
  GTEST_FLAG_SET(death_test_style, style);
  EXPECT_DEATH(
      {
        work();
        std::abort();
      },
      "");
}

// A death test in that style whose run ends by `end` with that code after the work.
void exitsAfter(void (*work)(), const char *style, void (*end)(int), int code) {
  GTEST_FLAG_SET(death_test_style, style);
  EXPECT_EXIT(
      {
        work();
        end(code);
      },
      ::testing::ExitedWithCode(code), "");
}

TEST(Probe, StartsWorkInAFreshProcess) {
  inFreshProcess(startWork);
}

TEST(Probe, StartsWorkInADeathTestThatAborts) {
  abortsAfter(startWork, "threadsafe");
}

TEST(Probe, StartsWorkInAForkedDeathTest) {
  exitsAfter(startWork, "fast", std::exit, 0);
}

TEST(Probe, StartsWorkInAForkedDeathTestThatAborts) {
  abortsAfter(startWork, "fast");
}

TEST(Probe, StartsWorkOnATestsOwnThread) {
  ThreadsLabel::programThread([] {}).join();
}

TEST(Probe, StartsWorkInAnotherProgram) {
  inAnotherProgram("Probe.DISABLED_StartsWork");
}

TEST(Probe, DISABLED_StartsWork) {
  startWork();
}

TEST(Probe, RacesInADeathTestThatAborts) {
  abortsAfter(race, "threadsafe");
}

// An exit code of its own is kept by the sanitizer, which turns only a clean exit into a failure.
TEST(Probe, RacesInADeathTestThatFails) {
  exitsAfter(race, "threadsafe", std::_Exit, 3);
}

TEST(Probe, RacesInAForkedDeathTestThatAborts) {
  abortsAfter(race, "fast");
}

TEST(Probe, RacesInAnotherProgram) {
  inAnotherProgram("Probe.DISABLED_Races");
}

TEST(Probe, DISABLED_Races) {
  race();
}

// Until the test that started it ends it.
TEST(Probe, DISABLED_RacesAndStays) {
  race();
  std::puts("raced");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
}

} // namespace
