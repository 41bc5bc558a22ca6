#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>

// The scheduled update of the published reports: at the start time one update runs, then one
// per interval, until the stop time. The clock is injectable so the schedule can be checked
// without waiting.
class AutoUpdateSchedule : public QObject {
  Q_OBJECT
public:
  explicit AutoUpdateSchedule(QObject *parent = nullptr);

  // One update; skipped while `busy` says the pool is busy.
  std::function<void()> runUpdate;
  std::function<bool()> busy;
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

  // Arms the schedule from the dialog's texts: times "hh:mm:ss" today, an interval that starts
  // with its number of minutes. False, with nothing armed, for an unreadable time, an interval
  // that is not a positive number or a stop time that is not after the start time.
  bool arm(const QString &start, const QString &interval, const QString &stop);
  // One update a second from now, and nothing else.
  void test();
  // Ends the schedule: no more updates.
  void turnOff();
  bool active() const { return active_; }

  // The leading number of minutes of an interval text; 0 when there is none.
  static int intervalMinutes(const QString &interval);

  QTimer timerStartScript;
  QTimer timerRunAutoUpdate;
  QTimer timerStopScript;

  void timerStartScript_Action();
  void timerRunAutoUpdate_Action();
  void timerStopScript_Action();

signals:
  // The schedule became active or idle.
  void activeChanged(bool active);

private:
  void setActive(bool active);
  void update();
  int secondsUntil(const QTime &time) const;

  bool active_ = false;
};
