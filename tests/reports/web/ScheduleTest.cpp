/*
 * Checks AutoUpdateSchedule in two halves: the arithmetic that turns start, period and stop texts
 * into delays, and the timers that act on them. A fixed clock is set before plan or Begin is
 * called, so the expected delays are exact. The run tests then restart the schedule's own timers
 * with a zero or long interval to make a moment come at once or hold it off, and count runs,
 * skipped turns and change signals.
 */
#include "common/WaitUntil.h"
#include "reports/web/AutoUpdateSchedule.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>

namespace {

// The date is fixed, so no case depends on the day the test runs. QTime accepts hours 0 to 23
// only, so this serves for clock values and not for "24:00:00".
QDateTime at(const char *time) {
  return QDateTime(QDate(2026, 3, 19), QTime::fromString(QLatin1String(time), QStringLiteral("hh:mm:ss")));
}

} // namespace

// Delays count from the clock, not from each other: at 08:00 a 09:00 start is 3600000 ms away and
// a 17:00 stop 32400000 ms. The period is the leading number in minutes, fractions allowed, so
// "1.5" gives 90000 ms.
TEST(AutoUpdatePlan, DelaysAndIntervalsFromTheClock) {
  struct Case {
    const char *now, *start, *period, *stop;
    int intervalMs;
    qint64 startMs, stopMs;
  } cases[] = {
      {"08:00:00", "09:00:00", "15 minutes", "17:00:00", 900000, 3600000, 32400000},
      {"08:00:00", "09:00:00", "30 minutes", "17:00:00", 1800000, 3600000, 32400000},
      {"08:00:00", "09:00:00", "60 minutes (1 Hour)", "17:00:00", 3600000, 3600000, 32400000},
      {"08:00:00", "09:00:00", "90 minutes", "17:00:00", 5400000, 3600000, 32400000},
      {"08:00:00", "09:00:00", "120 minutes (2 hours)", "17:00:00", 7200000, 3600000, 32400000},
      {"08:00:00", "09:00:00", "45", "17:00:00", 2700000, 3600000, 32400000},
      {"08:00:00", "09:00:00", "1.5", "17:00:00", 90000, 3600000, 32400000},
      // A start that has passed, or is this very second, comes a second after Begin.
      {"10:00:00", "09:00:00", "15 minutes", "17:00:00", 900000, 1000, 25200000},
      {"09:00:00", "09:00:00", "15 minutes", "09:30:00", 900000, 1000, 1800000},
      // Both passed: the one run at once, the stop ten seconds after Begin.
      {"20:00:00", "09:00:00", "15 minutes", "17:00:00", 900000, 1000, 10000},
      // 24:00:00 is the midnight that ends the day; the stop is taken on the next day.
      {"08:00:00", "24:00:00", "15 minutes", "01:00:00", 900000, 57600000, 61200000},
  };
  AutoUpdateSchedule schedule;
  for (const Case &c : cases) {
    // The lambda refers to this iteration's case, so the clock has to be set again for each one.
    schedule.clock = [&] { return at(c.now); };
    QString why;
    const auto plan =
        schedule.plan(QLatin1String(c.start), QLatin1String(c.period), QLatin1String(c.stop), &why);
    // Must be an ASSERT, since the plan is dereferenced just below.
    ASSERT_TRUE(plan) << c.now << " " << c.start << " " << c.period << " " << c.stop << ": "
                      << why.toStdString();
    EXPECT_EQ(plan->intervalMs, c.intervalMs) << c.period;
    EXPECT_EQ(plan->startDelayMs, c.startMs) << c.now << " " << c.start;
    EXPECT_EQ(plan->stopDelayMs, c.stopMs) << c.now << " " << c.stop;
  }
}

// A refused Begin returns false, gives the reason through why, and leaves the schedule off with
// its start and stop timers idle.
TEST(AutoUpdatePlan, SchedulesThatCannotWorkAreRefused) {
  const QString kOrder = QStringLiteral("The stop time must come after the start time.");
  const QString kInterval = QStringLiteral("The update interval must be a number of minutes greater than 0.");
  const QString kTimes =
      QStringLiteral("Start and stop must be times of day written as hh:mm:ss (00:00:00 to 24:00:00).");
  struct Case {
    const char *start, *period, *stop;
    // A reference, so the message strings above must outlive the table.
    const QString &why;
  } cases[] = {
      {"17:00:00", "15 minutes", "09:00:00", kOrder},   {"09:00:00", "15 minutes", "09:00:00", kOrder},
      {"09:00:00", "0 minutes", "17:00:00", kInterval}, {"09:00:00", "-15", "17:00:00", kInterval},
      {"09:00:00", "minutes", "17:00:00", kInterval},   {"09:00:00", "0.001", "17:00:00", kInterval},
      {"09:00:00", "99999999", "17:00:00", kInterval},  {"9am", "15 minutes", "17:00:00", kTimes},
      {"25:00:00", "15 minutes", "26:00:00", kTimes},   {"09:00:00", "15 minutes", "24:00:01", kTimes},
      {"09:60:00", "15 minutes", "17:00:00", kTimes},   {"", "15 minutes", "17:00:00", kTimes},
  };
  AutoUpdateSchedule schedule;
  schedule.clock = [] { return at("08:00:00"); };
  for (const Case &c : cases) {
    QString why;
    EXPECT_FALSE(schedule.Begin(QLatin1String(c.start), QLatin1String(c.period), QLatin1String(c.stop), &why))
        << c.start << " " << c.period << " " << c.stop;
    EXPECT_EQ(why, c.why) << c.start << " " << c.period << " " << c.stop;
    EXPECT_FALSE(schedule.on());
    EXPECT_FALSE(schedule.timerStartScript.isActive() || schedule.timerStopScript.isActive());
  }
}

// Follows one schedule from Begin to its stop time. The clock stays at 08:00, so the real delays
// are hours long and nothing fires until the test restarts a timer itself.
TEST(AutoUpdateRuns, StartIntervalStopAndSkippedTurns) {
  AutoUpdateSchedule schedule;
  schedule.clock = [] { return at("08:00:00"); };
  // Created before Begin so that it catches the first signal. Only turning on and turning off are
  // counted in the end: the run and the skipped turns add none.
  QSignalSpy changes(&schedule, &AutoUpdateSchedule::onChanged);
  int runs = 0;
  bool mayRun = true;
  schedule.run = [&] { ++runs; };
  schedule.mayRun = [&] { return mayRun; };

  ASSERT_TRUE(
      schedule.Begin(QStringLiteral("09:00:00"), QStringLiteral("15 minutes"), QStringLiteral("17:00:00")));
  EXPECT_TRUE(schedule.on());
  EXPECT_EQ(changes.size(), 1);
  EXPECT_TRUE(schedule.timerStartScript.isActive() && schedule.timerStartScript.isSingleShot());
  EXPECT_EQ(schedule.timerStartScript.interval(), 3600000);
  EXPECT_EQ(schedule.timerStopScript.interval(), 32400000);
  EXPECT_FALSE(schedule.timerRunAutoUpdate.isActive());
  // The interval is already set here, although the timer starts only when the start time comes.
  EXPECT_EQ(schedule.timerRunAutoUpdate.interval(), 900000);

  // The start time comes: one run, then the interval timer repeats.
  schedule.timerStartScript.start(0);
  ASSERT_TRUE(TestWait::runUntil([&] { return runs == 1; }));
  EXPECT_FALSE(schedule.timerStartScript.isActive());
  EXPECT_TRUE(schedule.timerRunAutoUpdate.isActive());
  EXPECT_FALSE(schedule.timerRunAutoUpdate.isSingleShot());

  // While an upload is under way the turn is skipped, and the schedule goes on.
  mayRun = false;
  schedule.timerRunAutoUpdate.start(0);
  // This timer repeats at zero interval and may fire several times before the wait ends, hence at
  // least one skip and not exactly one.
  ASSERT_TRUE(TestWait::runUntil([&] { return schedule.skippedTurns() >= 1; }));
  EXPECT_EQ(runs, 1);
  mayRun = true;
  // Back to a long interval before events are processed again; at zero, and with mayRun true, more
  // runs would slip in while the stop is awaited.
  schedule.timerRunAutoUpdate.start(3600000);

  // The stop time: everything off.
  schedule.timerStopScript.start(0);
  ASSERT_TRUE(TestWait::runUntil([&] { return !schedule.on(); }));
  EXPECT_FALSE(schedule.timerRunAutoUpdate.isActive() || schedule.timerStartScript.isActive() ||
               schedule.timerStopScript.isActive());
  EXPECT_EQ(changes.size(), 2);
}

// Test uses the interval timer as a single shot of one second and does not turn the schedule on.
// No mayRun is set here, so the skip comes from the run still being in progress.
TEST(AutoUpdateRuns, TestRunsOnceAndTurningOffCancelsTheStart) {
  AutoUpdateSchedule schedule;
  schedule.clock = [] { return at("08:00:00"); };
  int runs = 0;
  schedule.run = [&] {
    ++runs;
    // A turn that comes while this run still works (a nested event loop) is skipped.
    schedule.timerRunAutoUpdate.start(0);
    QEventLoop loop;
    // Connected after the schedule's own handler: the loop ends once the turn has come.
    const QMetaObject::Connection turned =
        QObject::connect(&schedule.timerRunAutoUpdate, &QTimer::timeout, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(turned);
    // Leaves no turn pending that could start a second run once this one returns.
    schedule.timerRunAutoUpdate.stop();
  };
  schedule.Test();
  EXPECT_FALSE(schedule.on());
  EXPECT_TRUE(schedule.timerRunAutoUpdate.isActive() && schedule.timerRunAutoUpdate.isSingleShot());
  EXPECT_EQ(schedule.timerRunAutoUpdate.interval(), 1000);
  ASSERT_TRUE(TestWait::runUntil([&] { return runs == 1; }));
  // Gives a leftover turn its chance to fire before the count is checked again.
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 1);
  EXPECT_GE(schedule.skippedTurns(), 1);

  ASSERT_TRUE(
      schedule.Begin(QStringLiteral("09:00:00"), QStringLiteral("15 minutes"), QStringLiteral("17:00:00")));
  // Turned off before 09:00 is reached, so the pending start must be cancelled along with the
  // stop.
  schedule.TurnOff();
  EXPECT_FALSE(schedule.on());
  EXPECT_FALSE(schedule.timerRunAutoUpdate.isActive() || schedule.timerStartScript.isActive() ||
               schedule.timerStopScript.isActive());
}
