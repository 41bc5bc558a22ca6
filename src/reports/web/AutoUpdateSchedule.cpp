/*
 * Turns three texts into timer delays and calls run at each interval between start and stop.
 * Begin() has plan() check everything before it touches a timer; the start timer then makes the
 * first run and launches the repeating timer, and the stop timer ends it all through TurnOff().
 * Every run passes through runOnce(), which drops a turn that would overlap another. on_ tells
 * whether a schedule is active and changes only in setOn(), which signals the change.
 */
#include "reports/web/AutoUpdateSchedule.h"

#include "base/NumberText.h"

#include <QRegularExpression>

#include <climits>
#include <cmath>

AutoUpdateSchedule::AutoUpdateSchedule(QObject *parent) : QObject(parent) {
  for (QTimer *timer : {&timerStartScript, &timerRunAutoUpdate, &timerStopScript}) {
    timer->setInterval(1000);
    timer->setTimerType(Qt::CoarseTimer);
  }
  connect(&timerStartScript, &QTimer::timeout, this, &AutoUpdateSchedule::timerStartScript_Action);
  connect(&timerRunAutoUpdate, &QTimer::timeout, this, &AutoUpdateSchedule::timerRunAutoUpdate_Action);
  connect(&timerStopScript, &QTimer::timeout, this, &AutoUpdateSchedule::timerStopScript_Action);
}

// "09:30:00" gives 9 * 3600 + 30 * 60 = 34200. Hour 24 passes only as "24:00:00", which gives
// 86400; "24:00:01" is refused.
std::optional<int> AutoUpdateSchedule::secondsOfDay(const QString &text) {
  static const QRegularExpression kTime(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2})$"));
  const QRegularExpressionMatch m = kTime.match(text.trimmed());
  if (!m.hasMatch())
    return std::nullopt;
  const int h = m.captured(1).toInt();
  const int min = m.captured(2).toInt();
  const int s = m.captured(3).toInt();
  if (min > 59 || s > 59 || h > 24 || (h == 24 && (min || s)))
    return std::nullopt;
  return h * 3600 + min * 60 + s;
}

std::optional<int> AutoUpdateSchedule::intervalMs(const QString &text) {
  // "15" gives 900000 ms, while 0.01 minutes gives 600 ms and is refused. The limits are tested on
  // the double, because converting a value outside int's range is undefined; 35791 is the last
  // whole minute that fits.
  const double ms = std::trunc(NumberText::Parse(text) * 60.0 * 1000.0);
  // Below a second the runs would follow each other with no pause at all.
  if (!std::isfinite(ms) || ms < 1000.0 || ms > double(INT_MAX))
    return std::nullopt;
  return int(ms);
}

std::optional<AutoUpdateSchedule::Plan> AutoUpdateSchedule::plan(const QString &start, const QString &period,
                                                                 const QString &stop, QString *why) const {
  const auto fail = [why](const QString &text) {
    if (why)
      *why = text;
    return std::nullopt;
  };
  const std::optional<int> interval = intervalMs(period);
  if (!interval)
    return fail(QStringLiteral("The update interval must be a number of minutes greater than 0."));
  const std::optional<int> startSecs = secondsOfDay(start);
  const std::optional<int> stopSecs = secondsOfDay(stop);
  if (!startSecs || !stopSecs)
    return fail(
        QStringLiteral("Start and stop must be times of day written as hh:mm:ss (00:00:00 to 24:00:00)."));
  // The clock is read once, so that both delays count from the same moment.
  const QDateTime now = clock();
  const QDateTime startMoment = QDateTime(now.date(), QTime(0, 0)).addSecs(*startSecs);
  // The stop time is taken on the day of the start moment, so a start at 24:00:00 stops the
  // next day.
  const QDateTime stopMoment = QDateTime(startMoment.date(), QTime(0, 0)).addSecs(*stopSecs);
  // A span across midnight such as 22:00:00 to 02:00:00 is refused here, because both times fall
  // on one day.
  if (stopMoment <= startMoment)
    return fail(QStringLiteral("The stop time must come after the start time."));
  Plan p;
  p.intervalMs = *interval;
  // A start already past becomes one second: at 10:00:00, a schedule from 09:00:00 to 17:00:00
  // starts after 1000 ms and stops after 25200000 ms.
  p.startDelayMs = std::max<qint64>(1, now.secsTo(startMoment)) * 1000;
  p.stopDelayMs = std::max<qint64>(10, now.secsTo(stopMoment)) * 1000;
  return p;
}

bool AutoUpdateSchedule::Begin(const QString &start, const QString &period, const QString &stop,
                               QString *why) {
  const std::optional<Plan> p = plan(start, period, stop, why);
  if (!p)
    return false;
  // Reached only with a valid plan, so refused texts leave a schedule that is already on
  // untouched. An earlier interval timer must not keep running until the new start time.
  timerRunAutoUpdate.stop();
  timerRunAutoUpdate.setInterval(p->intervalMs);
  timerStartScript.setSingleShot(true);
  timerStartScript.start(int(p->startDelayMs));
  timerStopScript.setSingleShot(true);
  timerStopScript.start(int(p->stopDelayMs));
  setOn(true);
  return true;
}

void AutoUpdateSchedule::Test() {
  setOn(false);
  timerRunAutoUpdate.setSingleShot(true);
  timerRunAutoUpdate.start(1000);
}

void AutoUpdateSchedule::TurnOff() {
  timerRunAutoUpdate.stop();
  timerStartScript.stop();
  timerStopScript.stop();
  setOn(false);
}

void AutoUpdateSchedule::timerStartScript_Action() {
  timerStartScript.stop();
  runOnce();
  // The interval counts from the end of the first run.
  if (on_) {
    // on_ is tested after the run because the run may have turned the schedule off, or let the
    // stop timer fire in an event loop of its own. Repeating is set again since Test() leaves this
    // timer single-shot.
    timerRunAutoUpdate.setSingleShot(false);
    timerRunAutoUpdate.start();
  }
}

void AutoUpdateSchedule::timerRunAutoUpdate_Action() {
  runOnce();
}

void AutoUpdateSchedule::timerStopScript_Action() {
  TurnOff();
}

// running_ catches a timer that fires while run is still waiting in a nested event loop; mayRun
// covers work that outlasts the call. A skipped turn is counted, not made up later.
void AutoUpdateSchedule::runOnce() {
  if (running_ || (mayRun && !mayRun())) {
    ++skipped_;
    return;
  }
  running_ = true;
  if (run)
    run();
  running_ = false;
}

void AutoUpdateSchedule::setOn(bool on) {
  if (on_ == on)
    return;
  // Set before the signal, so that a slot calling on() sees the new state.
  on_ = on;
  emit onChanged(on);
}
