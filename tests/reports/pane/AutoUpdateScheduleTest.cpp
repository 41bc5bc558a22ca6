/*
 * Checks the timers behind scheduled updates without waiting for them. Each schedule gets a fixed
 * time through its now hook before arm() works out the start, repeat and stop intervals; the tests
 * then read the timers or call their actions directly. The start action runs one update and sets
 * the repeating timer going, and the stop action or turnOff() halts the timers.
 */
#include "reports/pane/AutoUpdateSchedule.h"

#include <gtest/gtest.h>

namespace {

QDateTime at(const char *time) {
  return QDateTime(QDate(2026, 3, 19), QTime::fromString(QLatin1String(time), QStringLiteral("HH:mm")));
}

TEST(AutoUpdateSchedule, ArmingTimesTheStartTheIntervalAndTheStopFromNow) {
  struct Case {
    const char *now;
    QString start, interval, stop;
    int startMs, runMs, stopMs;
  };
  // Intervals are in milliseconds. At 10:30 the start has passed, so it comes after 1 s, and the
  // stop is 6.5 hours away: 23400000. At 18:00 the stop has passed too and comes after 10 s, still
  // behind the start. A stop at 24:00:00 counts as 23:59:59, so from 23:00 it is 3599 s away.
  const Case cases[] = {
      {"10:30", "09:00:00", "15 minutes", "17:00:00", 1000, 900000, 23400000},
      {"08:00", "09:00:00", "60 minutes (1 Hour)", "17:00:00", 3600000, 3600000, 32400000},
      {"18:00", "09:00:00", "120 minutes (2 hours)", "17:00:00", 1000, 7200000, 10000},
      {"23:00", "09:00:00", "30 minutes", "24:00:00", 1000, 1800000, 3599000},
  };
  for (const Case &c : cases) {
    AutoUpdateSchedule schedule;
    schedule.now = [&c] { return at(c.now); };
    ASSERT_TRUE(schedule.arm(c.start, c.interval, c.stop)) << c.now;
    EXPECT_TRUE(schedule.active());
    EXPECT_TRUE(schedule.timerStartScript.isActive());
    EXPECT_TRUE(schedule.timerStartScript.isSingleShot());
    EXPECT_EQ(schedule.timerStartScript.interval(), c.startMs) << c.now;
    // Arming only sets the repeat interval; the timer begins to run with the start action.
    EXPECT_FALSE(schedule.timerRunAutoUpdate.isActive());
    EXPECT_EQ(schedule.timerRunAutoUpdate.interval(), c.runMs) << c.now;
    EXPECT_TRUE(schedule.timerStopScript.isActive());
    EXPECT_EQ(schedule.timerStopScript.interval(), c.stopMs) << c.now;
  }
}

TEST(AutoUpdateSchedule, SchedulesThatCouldNeverEndOrRunBackToBackAreRefused) {
  const QStringList refused[] = {
      {"17:00:00", "15 minutes", "09:00:00"}, // stop before the start
      {"09:00:00", "15 minutes", "09:00:00"}, // stop at the start
      {"09:00:00", "0 minutes", "17:00:00"},   {"09:00:00", "every hour", "17:00:00"},
      {"9 o'clock", "15 minutes", "17:00:00"},
  };
  for (const QStringList &r : refused) {
    AutoUpdateSchedule schedule;
    // Eight o'clock lies before the start times given, so a refusal comes from the texts and not
    // from the hour.
    schedule.now = [] { return at("08:00"); };
    EXPECT_FALSE(schedule.arm(r[0], r[1], r[2])) << qPrintable(r.join(u' '));
    // A refused schedule must leave nothing armed.
    EXPECT_FALSE(schedule.active());
    EXPECT_FALSE(schedule.timerStartScript.isActive());
    EXPECT_FALSE(schedule.timerStopScript.isActive());
  }
}

TEST(AutoUpdateSchedule, StartRunsOneUpdateThenRepeatsUntilTheStopEndsEverything) {
  AutoUpdateSchedule schedule;
  schedule.now = [] { return at("08:00"); };
  int updates = 0;
  bool busy = false;
  QList<bool> changes;
  QObject::connect(&schedule, &AutoUpdateSchedule::activeChanged, [&](bool on) { changes << on; });
  schedule.runUpdate = [&] { ++updates; };
  schedule.busy = [&] { return busy; };
  ASSERT_TRUE(
      schedule.arm(QStringLiteral("09:00:00"), QStringLiteral("15 minutes"), QStringLiteral("17:00:00")));
  // Called by hand an hour early, so the start timer is still pending; the action must stop it, or
  // the start would come a second time.
  schedule.timerStartScript_Action();
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(schedule.timerStartScript.isActive());
  EXPECT_TRUE(schedule.timerRunAutoUpdate.isActive());
  EXPECT_FALSE(schedule.timerRunAutoUpdate.isSingleShot());
  schedule.timerRunAutoUpdate_Action();
  EXPECT_EQ(updates, 2);
  busy = true; // a busy pool skips its turn
  schedule.timerRunAutoUpdate_Action();
  EXPECT_EQ(updates, 2);
  schedule.timerStopScript_Action();
  EXPECT_FALSE(schedule.timerRunAutoUpdate.isActive());
  EXPECT_FALSE(schedule.timerStartScript.isActive());
  EXPECT_FALSE(schedule.timerStopScript.isActive());
  // One signal for arming and one for the stop: the start, the repeats and the skipped turn
  // announce nothing.
  EXPECT_EQ(changes, (QList<bool>{true, false}));
}

TEST(AutoUpdateSchedule, TestRunsOnceAndTurningOffStopsTheUpdates) {
  AutoUpdateSchedule schedule;
  // A test uses the same timer as the repeats, once and after a second, without making the
  // schedule active.
  schedule.test();
  EXPECT_FALSE(schedule.active());
  EXPECT_TRUE(schedule.timerRunAutoUpdate.isActive());
  EXPECT_TRUE(schedule.timerRunAutoUpdate.isSingleShot());
  EXPECT_EQ(schedule.timerRunAutoUpdate.interval(), 1000);
  schedule.now = [] { return at("08:00"); };
  ASSERT_TRUE(
      schedule.arm(QStringLiteral("09:00:00"), QStringLiteral("15 minutes"), QStringLiteral("17:00:00")));
  schedule.timerStartScript_Action();
  // Turned off after the start, when the repeating timer is the one to stop.
  schedule.turnOff();
  EXPECT_FALSE(schedule.active());
  EXPECT_FALSE(schedule.timerRunAutoUpdate.isActive());
  EXPECT_FALSE(schedule.timerStartScript.isActive());
}

} // namespace
