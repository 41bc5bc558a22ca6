// The watch that answers a window for a test: its bound is time on the clock, however seldom the
// event loop gives it a look.
#include "common/WindowWatch.h"
#include "common/WaitUntil.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;

// On a loaded machine, or under a command that keeps the loop busy, the watch's looks come late:
// a watch for a window that never comes fails once its bound has passed, within a look or two,
// not after as many looks as an idle loop would have made in that time.
TEST(WindowWatchTest, AWindowThatNeverComesFailsAtTheBoundWhenTheLoopTurnsSlowly) {
  constexpr auto kBound = 300ms;
  // Each turn of the loop takes as long as the whole bound, as a blocked loop's does.
  QTimer slowTurns;
  int turns = 0;
  QObject::connect(&slowTurns, &QTimer::timeout, [&turns, kBound] {
    ++turns;
    for (const QDeadlineTimer busy(kBound); !busy.hasExpired();) {
    }
  });
  ::testing::TestPartResultArray failures;
  {
    const ::testing::ScopedFakeTestPartResultReporter intercept(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    const WindowWatch watch([]() -> QWidget * { return nullptr; }, [](QWidget &) {}, "the awaited window",
                            kBound);
    slowTurns.start(0);
    // An idle loop looks some thirty times in the bound; five slow turns are more than enough.
    TestWait::runUntil([&] { return failures.size() > 0 || turns >= 5; });
    slowTurns.stop();
  }
  ASSERT_GE(failures.size(), 1);
  EXPECT_THAT(std::string(failures.GetTestPartResult(0).message()),
              ::testing::HasSubstr("did not come up within"))
      << "the watch did not fail at its bound, " << turns << " slow turns on";
  EXPECT_LE(turns, 3);
}

} // namespace
