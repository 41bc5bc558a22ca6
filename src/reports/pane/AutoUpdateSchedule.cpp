/*
 * Runs the caller's update function from three timers: one waits for the start time, one repeats
 * at the interval and one waits for the stop time. arm() checks the texts and starts only the
 * start and stop timers; the start action runs the first update and then sets the repeating timer
 * going. The stop action halts all three and reports the schedule idle. Updates go through
 * update(), which first asks busy when that is set.
 */
#include "reports/pane/AutoUpdateSchedule.h"

#include <QRegularExpression>

#include <algorithm>

AutoUpdateSchedule::AutoUpdateSchedule(QObject *parent) : QObject(parent) {
  for (QTimer *timer : {&timerStartScript, &timerRunAutoUpdate, &timerStopScript})
    timer->setInterval(1000);
  connect(&timerStartScript, &QTimer::timeout, this, &AutoUpdateSchedule::timerStartScript_Action);
  connect(&timerRunAutoUpdate, &QTimer::timeout, this, &AutoUpdateSchedule::timerRunAutoUpdate_Action);
  connect(&timerStopScript, &QTimer::timeout, this, &AutoUpdateSchedule::timerStopScript_Action);
}

int AutoUpdateSchedule::intervalMinutes(const QString &interval) {
  // Only digits at the front count: "30 minutes" gives 30, "every 30" gives 0. Six digits at most
  // keep toInt() in range.
  static const QRegularExpression leading(QStringLiteral("^\\s*(\\d{1,6})"));
  const QRegularExpressionMatch m = leading.match(interval);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Negative once the time has passed today: at 10:00:00, a time of 09:00:00 gives -3600. arm()
// raises such results to a minimum.
int AutoUpdateSchedule::secondsUntil(const QTime &time) const {
  const QDateTime from = now();
  return int(from.secsTo(QDateTime(from.date(), time)));
}

bool AutoUpdateSchedule::arm(const QString &start, const QString &interval, const QString &stop) {
  const QTime startTime = QTime::fromString(start, QStringLiteral("HH:mm:ss"));
  // "24:00:00" is the end of the day.
  const QTime stopTime = stop == QLatin1String("24:00:00")
                             ? QTime(23, 59, 59)
                             : QTime::fromString(stop, QStringLiteral("HH:mm:ss"));
  const int minutes = intervalMinutes(interval);
  // A stop before the start would leave the updates running for good, and an interval of
  // nothing would run them back to back.
  if (!startTime.isValid() || !stopTime.isValid() || minutes <= 0 || stopTime <= startTime)
    return false;
  timerRunAutoUpdate.stop();
  // Only the interval is set here; the timer starts in timerStartScript_Action(), which relies on
  // this value. 30 minutes become 1,800,000 ms.
  timerRunAutoUpdate.setInterval(minutes * 60 * 1000);
  timerStartScript.setSingleShot(true);
  // A start time already past fires after one second instead of waiting for tomorrow.
  timerStartScript.start(std::max(1, secondsUntil(startTime)) * 1000);
  timerStopScript.setSingleShot(true);
  // The minimum of ten seconds lies after the start timer's one second, so with both times past
  // the start action still comes first.
  timerStopScript.start(std::max(10, secondsUntil(stopTime)) * 1000);
  setActive(true);
  return true;
}

void AutoUpdateSchedule::test() {
  setActive(false);
  timerRunAutoUpdate.setSingleShot(true);
  timerRunAutoUpdate.start(1000);
}

void AutoUpdateSchedule::turnOff() {
  timerRunAutoUpdate.stop();
  timerStartScript.stop();
  setActive(false);
}

void AutoUpdateSchedule::update() {
  // A busy pool skips this turn; the next one comes as scheduled.
  if (busy && busy())
    return;
  if (runUpdate)
    runUpdate();
}

void AutoUpdateSchedule::timerStartScript_Action() {
  update();
  // test() may have left this timer single-shot, which would end the updates after one interval.
  timerRunAutoUpdate.setSingleShot(false);
  timerRunAutoUpdate.start();
  timerStartScript.stop();
}

void AutoUpdateSchedule::timerRunAutoUpdate_Action() {
  update();
}

void AutoUpdateSchedule::timerStopScript_Action() {
  // The stop ends everything the schedule armed, the start included.
  timerRunAutoUpdate.stop();
  timerStartScript.stop();
  timerStopScript.stop();
  setActive(false);
}

// The signal goes out only on a real change, and after the field is set, so a listener that calls
// active() reads the new state.
void AutoUpdateSchedule::setActive(bool active) {
  if (active_ == active)
    return;
  active_ = active;
  emit activeChanged(active);
}
