#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

// The automatic update schedule of one pool: between a start and a stop time of the current
// day, one run at every interval. It is held by three timers (start, interval and stop); the
// time arithmetic takes its clock from `clock`, so it can be checked at any hour.
//
// Schedules that cannot work are refused: times that are not times of day, an interval that
// is not a positive number of minutes, a stop that does not come after the start. A turn whose
// previous run (or the upload it started) is still under way is skipped.
class AutoUpdateSchedule : public QObject {
  Q_OBJECT
public:
  explicit AutoUpdateSchedule(QObject *parent = nullptr);

  struct Plan {
    int intervalMs = 0;
    qint64 startDelayMs = 0; // from now, at least one second
    qint64 stopDelayMs = 0;  // from now, at least ten seconds
  };

  // A time of day as the dialog writes it ("09:00:00"; "24:00:00" is the midnight that ends
  // the day) in seconds after midnight; nothing when the text is no such time.
  static std::optional<int> secondsOfDay(const QString &text);
  // The interval text's leading number of minutes as milliseconds; nothing when it gives no
  // positive period that a timer can hold.
  static std::optional<int> intervalMs(const QString &text);

  // The timers' periods for the dialog's texts, measured from clock(); nothing (and why) for a
  // schedule that cannot work.
  std::optional<Plan> plan(const QString &start, const QString &period, const QString &stop,
                           QString *why) const;

  // Starts waiting for the start time; false (and why) when the texts make no schedule.
  bool Begin(const QString &start, const QString &period, const QString &stop, QString *why = nullptr);
  // One run a second from now, with no schedule on.
  void Test();
  // Switches every timer off.
  void TurnOff();
  // A schedule is on (waiting for its start or running).
  bool on() const { return on_; }
  // Turns skipped because a run or an upload was still under way.
  int skippedTurns() const { return skipped_; }

  std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
  // One run: download the results, then publish.
  std::function<void()> run;
  // False while the previous run's work (an upload, a long operation on the pool) is under way.
  std::function<bool()> mayRun;

  QTimer timerStartScript;
  QTimer timerRunAutoUpdate;
  QTimer timerStopScript;

signals:
  // The schedule was switched on or off (the button's caption and picture follow it).
  void onChanged(bool on);

private:
  void timerStartScript_Action();
  void timerRunAutoUpdate_Action();
  void timerStopScript_Action();
  void runOnce();
  void setOn(bool on);

  bool on_ = false;
  bool running_ = false;
  int skipped_ = 0;
};
