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
  // What tells the pool the work is on, where the context does not.
  QPointer<const QObject> on;

  const QObject *pool() const { return on ? on.data() : context.data(); }
  bool ready() const { return context && now(pool(), dialogs) && !(blocked && blocked()); }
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
    return std::any_of(waiting_.cbegin(), waiting_.cend(), [](const Waiting &w) { return w.ready(); });
  }

  void drain() {
    // What goes on may turn the event loop itself: the timer waits for it, not inside it.
    if (draining_)
      return;
    const QScopedValueRollback<bool> draining(draining_, true);
    // Each is weighed for its own pool: a dialog over another pool lets it by.
    for (qsizetype i = 0; i < waiting_.size();) {
      if (!waiting_[i].context) {
        waiting_.removeAt(i);
        continue;
      }
      if (!waiting_[i].ready()) {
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

// The windows up that wait for the user: menus and lists that pop up, which run no modality of
// their own, and modal dialogs and boxes, a native dialog that Qt waits on included.
QList<const QWindow *> windowsUp() {
  QList<const QWindow *> up;
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    return up;
  const QList<QWindow *> windows = QGuiApplication::topLevelWindows();
  for (const QWindow *w : windows)
    if (w->isVisible() && (w->type() == Qt::Popup || w->modality() != Qt::NonModal))
      up.append(w);
  if (const QWindow *modal = QGuiApplication::modalWindow(); modal && !up.contains(modal))
    up.append(modal);
  return up;
}

// Whether a dialog or box up stands over the pool whose window is `pool` (nullptr: work on no
// pool, over which every one stands). A window-modal one stands over the windows the window system
// blocks with it, those it is tied to through the dialogs between, and over the pool it is about
// (a question about one pool may be tied over another pool's dialog); one modal to the whole
// program, or tied to no window, stands over every pool.
bool standsOver(const QWindow &up, const QObject *pool) {
  if (!pool || up.modality() != Qt::WindowModal || !up.parent(QWindow::IncludeTransients))
    return true;
  for (const QWindow *w = &up; w; w = w->parent(QWindow::IncludeTransients))
    if (WorkUnderWay::windowOf(w) == pool)
      return true;
  return false;
}

} // namespace

bool dialogUp(const QObject *on) {
  const QObject *pool = on ? WorkUnderWay::windowOf(on) : nullptr;
  const QList<const QWindow *> up = windowsUp();
  return std::any_of(up.cbegin(), up.cend(),
                     [pool](const QWindow *w) { return w->type() == Qt::Popup || standsOver(*w, pool); });
}

bool now(Dialogs dialogs) {
  return now(nullptr, dialogs);
}

bool now(const QObject *on, Dialogs dialogs) {
  if (!onMainThread() || WorkUnderWay::inTurn() || InputHold::active())
    return false;
  const QObject *pool = on ? WorkUnderWay::windowOf(on) : nullptr;
  bool overIt = false;
  int overOthers = 0;
  for (const QWindow *w : windowsUp()) {
    if (w->type() == Qt::Popup || standsOver(*w, pool))
      overIt = true;
    else
      ++overOthers;
  }
  if (overIt && dialogs == Dialogs::Wait)
    return false;
  // The program's own loop is the first; a test's may be the first or none. Every other loop
  // that runs beneath is a dialog's, a box's or a menu's (a wait's holds the program): one over
  // other pools alone, which holds this pool nothing, may run beneath, as many as are up.
  const int loopsBeneath = QThread::currentThread()->loopLevel() - 1;
  return loopsBeneath <= 0 || (!overIt && loopsBeneath <= overOthers);
}

void call(QObject *context, std::function<bool()> blocked, std::function<void()> go, Dialogs dialogs,
          const QObject *on) {
  Queue *waiting = queue();
  if (!waiting)
    return;
  Waiting next{context, std::move(blocked), std::move(go), dialogs, on};
  if (!waiting->draining() && next.ready()) {
    // What waited before it and can go on goes first; what still waits for its pool lets it by.
    waiting->drain();
    if (!waiting->anyReady() && next.ready()) {
      next.go();
      return;
    }
  }
  waiting->append(std::move(next));
}

int waiting() {
  return gQueue ? gQueue->size() : 0;
}

} // namespace WhenFree
