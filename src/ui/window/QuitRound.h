#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// A Quit under way, or a desktop logout's asking: the one record of the windows it has yet to
// close, front first, and of where it stands. It closes them in turn. Where a window's close
// waits (its question is up or comes, whoever asked it, or its work is stopping first), the round
// waits on that window and goes on once it has closed. It ends at the first Cancel in the close of
// any window it has yet to close, and at a window that refuses the close the round makes or waits
// on; its end and why are said on the status line of every window it leaves open. The menu router
// owns it (MenuRouter::quit, MenuRouter::askBeforeLogout) and the windows report to it there.
class QuitRound {
public:
  enum class Kind { Quit, Logout };
  // `close` closes one window as the round does: true when it closed, or (for a logout, whose
  // questions are answered before it returns) when it goes once its work has stopped. `done` runs
  // once every window has.
  QuitRound(Kind kind, const QList<QWidget *> &windows, std::function<bool(QWidget &)> close,
            std::function<void()> done = {});
  QuitRound(const QuitRound &) = delete;
  QuitRound &operator=(const QuitRound &) = delete;

  Kind kind() const { return kind_; }
  // Cancelled, or every window closed: the round does nothing more.
  bool over() const { return over_; }
  // Windows not on the round yet join it after the others (a second Quit while one waits).
  void add(const QList<QWidget *> &windows);
  // Closes the windows left, in turn, until one waits or the round ends; true when every one of
  // them has closed.
  bool goOn();
  // The round is closing this window now.
  bool closing(const QWidget &window) const { return current_ == &window; }

  // What the windows report of their closes. A window of the round closed (the round goes on when
  // it waited on it); its close waits, to close by itself later; it refused the close the round
  // made or waits on, saying why; the user kept it open (a Cancel, or a save that did not go
  // through): the round ends, saying why.
  void closed(const QWidget &window);
  void waits(const QWidget &window);
  void refused(const QWidget &window, const QString &why);
  void kept(const QWidget &window, const QString &why);

private:
  bool onRound(const QWidget &window) const;
  void forget(const QWidget &window);
  void end(const QString &why);

  const Kind kind_;
  std::function<bool(QWidget &)> close_;
  std::function<void()> done_;
  QList<QPointer<QWidget>> left_;
  // The window being closed now, and whether its close said it waits.
  QPointer<QWidget> current_;
  bool currentWaits_ = false;
  // The window whose close the round waits on.
  QPointer<QWidget> awaited_;
  bool waiting_ = false;
  bool walking_ = false;
  bool over_ = false;
};
