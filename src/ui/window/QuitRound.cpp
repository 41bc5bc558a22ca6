#include "ui/window/QuitRound.h"

#include <QMainWindow>
#include <QScopedValueRollback>
#include <QStatusBar>

#include <algorithm>
#include <utility>

QuitRound::QuitRound(Kind kind, const QList<QWidget *> &windows, std::function<bool(QWidget &)> close,
                     std::function<void()> done)
    : kind_(kind), close_(std::move(close)), done_(std::move(done)) {
  add(windows);
}

void QuitRound::add(const QList<QWidget *> &windows) {
  for (QWidget *window : windows) {
    if (!window || onRound(*window))
      continue;
    left_.append(window);
  }
}

bool QuitRound::goOn() {
  // A close the round makes may report another window's close in the middle of it: the round
  // goes on from here, once that close has returned.
  if (over_ || walking_)
    return false;
  const QScopedValueRollback<bool> walking(walking_, true);
  waiting_ = false;
  awaited_ = nullptr;
  while (!left_.isEmpty()) {
    const QPointer<QWidget> window = left_.first();
    if (!window || !window->isVisible()) {
      left_.removeFirst();
      continue;
    }
    current_ = window;
    currentWaits_ = false;
    const bool closed = close_(*window);
    current_ = nullptr;
    if (over_)
      return false;
    if (closed) {
      left_.removeAll(window);
      continue;
    }
    if (window && currentWaits_) {
      waiting_ = true;
      awaited_ = window;
      return false;
    }
    // Kept without a word of its own.
    QString title = window ? window->windowTitle() : QString();
    title.remove(QLatin1String("[*]"));
    end(QStringLiteral("the window \"%1\" stays open.").arg(title));
    return false;
  }
  over_ = true;
  if (done_)
    done_();
  return true;
}

void QuitRound::closed(const QWidget &window) {
  if (over_)
    return;
  const bool awaited = waiting_ && awaited_ == &window;
  forget(window);
  if (awaited)
    goOn();
}

void QuitRound::waits(const QWidget &window) {
  if (current_ == &window)
    currentWaits_ = true;
}

void QuitRound::refused(const QWidget &window, const QString &why) {
  if (!over_ && (current_ == &window || (waiting_ && awaited_ == &window)))
    end(why);
}

void QuitRound::kept(const QWidget &window, const QString &why) {
  if (!over_ && onRound(window))
    end(why);
}

bool QuitRound::onRound(const QWidget &window) const {
  return std::any_of(left_.cbegin(), left_.cend(),
                     [&window](const QPointer<QWidget> &w) { return w == &window; });
}

void QuitRound::forget(const QWidget &window) {
  left_.removeIf([&window](const QPointer<QWidget> &w) { return !w || w == &window; });
}

void QuitRound::end(const QString &why) {
  over_ = true;
  waiting_ = false;
  awaited_ = nullptr;
  // The window's own sentence goes on after the colon.
  QString reason = why;
  if (!reason.isEmpty())
    reason[0] = reason[0].toLower();
  const QString said = (kind_ == Kind::Quit ? QStringLiteral("Quitting was cancelled: ")
                                            : QStringLiteral("The logout was cancelled: ")) +
                       reason;
  // Every window the round leaves open says so, the one whose answer or refusal ended it among
  // them: whichever the user looks at next tells what became of the Quit.
  for (const QPointer<QWidget> &window : std::as_const(left_)) {
    auto *main = qobject_cast<QMainWindow *>(window.data());
    if (!main || !main->isVisible())
      continue;
    if (auto *line = main->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly))
      line->showMessage(said);
  }
}
