#include "base/WhenFree.h"

#include "base/InputHold.h"
#include "base/WorkUnderWay.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QScopedValueRollback>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace WhenFree {

namespace {

// How often what waits looks again.
constexpr int kLookAgainMs = 50;

struct Waiting {
  QPointer<QObject> context;
  std::function<bool()> blocked;
  std::function<void()> go;
  Dialogs dialogs;
};

class Queue : public QObject {
public:
  explicit Queue(QObject *app) : QObject(app) {
    timer_.setInterval(kLookAgainMs);
    connect(&timer_, &QTimer::timeout, this, &Queue::drain);
  }

  void append(Waiting waiting) {
    waiting_.append(std::move(waiting));
    timer_.start();
  }
  int size() const { return int(waiting_.size()); }
  bool draining() const { return draining_; }
  // Whether one waits that could go on now.
  bool anyReady() const {
    return std::any_of(waiting_.cbegin(), waiting_.cend(), [](const Waiting &w) {
      return w.context && now(w.dialogs) && !(w.blocked && w.blocked());
    });
  }

  void drain() {
    // What goes on may turn the event loop itself: the timer waits for it, not inside it.
    if (draining_)
      return;
    const QScopedValueRollback<bool> draining(draining_, true);
    for (qsizetype i = 0; i < waiting_.size() && now(Dialogs::Ignore);) {
      if (!waiting_[i].context) {
        waiting_.removeAt(i);
        continue;
      }
      if (!now(waiting_[i].dialogs) || (waiting_[i].blocked && waiting_[i].blocked())) {
        ++i;
        continue;
      }
      const Waiting next = waiting_.takeAt(i);
      next.go();
    }
    if (waiting_.isEmpty())
      timer_.stop();
  }

private:
  QList<Waiting> waiting_;
  QTimer timer_;
  bool draining_ = false;
};

QPointer<Queue> gQueue;

Queue *queue() {
  if (!gQueue && QCoreApplication::instance())
    gQueue = new Queue(QCoreApplication::instance());
  return gQueue;
}

bool onMainThread() {
  const QCoreApplication *app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

} // namespace

bool dialogUp() {
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    return false;
  if (QGuiApplication::modalWindow())
    return true;
  // A menu or a list that pops up runs no modality of its own.
  const QList<QWindow *> windows = QGuiApplication::topLevelWindows();
  return std::any_of(windows.cbegin(), windows.cend(),
                     [](const QWindow *w) { return w->isVisible() && w->type() == Qt::Popup; });
}

bool now(Dialogs dialogs) {
  if (!onMainThread())
    return false;
  // The program's own loop is the first; a test's may be the first or none.
  const bool nested = QThread::currentThread()->loopLevel() > 1 || WorkUnderWay::inTurn();
  return !nested && !InputHold::active() && (dialogs == Dialogs::Ignore || !dialogUp());
}

void call(QObject *context, std::function<bool()> blocked, std::function<void()> go, Dialogs dialogs) {
  Queue *waiting = queue();
  if (!waiting)
    return;
  if (!waiting->draining() && now(dialogs) && !(blocked && blocked())) {
    // What waited before it and can go on goes first; what still waits for its pool lets it by.
    waiting->drain();
    if (!waiting->anyReady() && now(dialogs)) {
      go();
      return;
    }
  }
  waiting->append({context, std::move(blocked), std::move(go), dialogs});
}

int waiting() {
  return gQueue ? gQueue->size() : 0;
}

} // namespace WhenFree
