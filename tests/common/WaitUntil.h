#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

// Waiting on an event from a GoogleTest case. QTest's QTRY_* macros report to QTest's own log and
// return, so inside a GoogleTest case a wait that never ends well passes silently; these return a
// GoogleTest result instead, for EXPECT_TRUE / ASSERT_TRUE, naming what was awaited.
namespace TestWait {

// The bound on a wait for something that is bound to happen, there only so that a hang fails. A
// loaded two-core machine runs the sanitized program and its Qt start-up many times slower than an
// idle one, so a bound of seconds fails tests that would have passed.
inline constexpr std::chrono::milliseconds kHangBound = std::chrono::minutes(5);
// The same for Qt's waits, which take milliseconds as an int.
inline constexpr int kHangBoundMs = int(kHangBound.count());

// Runs the event loop (posted events, timers, sockets, deferred deletes) until the condition holds
// or the bound has passed; whether it holds.
inline bool runUntil(const std::function<bool()> &condition, std::chrono::milliseconds bound = kHangBound) {
  return QTest::qWaitFor(condition, int(bound.count()));
}

// Runs `step` in the next turn of the event loop, from the case's own scope: kept there, after what
// the step refers to, it never runs once the scope has ended, in a later case that a failure
// before the turn came would leave it to.
//   const auto turn = TestWait::nextTurn([&] { ... });
[[nodiscard]] inline std::unique_ptr<QObject> nextTurn(std::function<void()> step) {
  auto owner = std::make_unique<QObject>();
  QTimer::singleShot(0, owner.get(), std::move(step));
  return owner;
}

inline std::string seconds(std::chrono::milliseconds bound) {
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(bound).count()) + " s";
}

// EXPECT_TRUE(TestWait::until([&] { return ...; }, "the list of files"));
inline ::testing::AssertionResult until(const std::function<bool()> &condition, const std::string &what,
                                        std::chrono::milliseconds bound = kHangBound) {
  if (runUntil(condition, bound))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "waited " << seconds(bound) << " in vain for " << what;
}

// How a value awaited by untilEqual reads in a failure.
inline std::string describe(const QString &text) {
  return '"' + text.toStdString() + '"';
}
inline std::string describe(const QPoint &p) {
  return '(' + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ')';
}
inline std::string describe(const QSize &s) {
  return std::to_string(s.width()) + 'x' + std::to_string(s.height());
}
inline std::string describe(const QRect &r) {
  return describe(r.topLeft()) + ' ' + describe(r.size());
}
template <typename T> std::string describe(const T &value) {
  return ::testing::PrintToString(value);
}

// EXPECT_TRUE(TestWait::untilEqual("the status", [&] { return status->text(); }, expected));
// A failure shows the value last seen.
template <typename Actual, typename Expected>
::testing::AssertionResult untilEqual(const std::string &what, Actual actual, const Expected &expected,
                                      std::chrono::milliseconds bound = kHangBound) {
  if (runUntil([&] { return actual() == expected; }, bound))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << " is still " << describe(actual()) << " after "
                                       << seconds(bound) << ", not " << describe(expected);
}

// A wait on a program the test started: it ends as soon as the program does, reporting how it
// ended and what it wrote to its error output, instead of waiting out the bound.
inline ::testing::AssertionResult untilWhileRunning(QProcess &program, const std::function<bool()> &condition,
                                                    const std::string &what,
                                                    std::chrono::milliseconds bound = kHangBound) {
  bool met = false;
  runUntil([&] { return (met = condition()) || program.state() == QProcess::NotRunning; }, bound);
  if (met)
    return ::testing::AssertionSuccess();
  if (program.state() != QProcess::NotRunning)
    return ::testing::AssertionFailure() << "waited " << seconds(bound) << " in vain for " << what;
  const std::string end = program.exitStatus() == QProcess::CrashExit
                              ? std::string("crashed")
                              : "ended with exit code " + std::to_string(program.exitCode());
  return ::testing::AssertionFailure() << "the program " << end << " before " << what << ": "
                                       << program.readAllStandardError().toStdString();
}

} // namespace TestWait
