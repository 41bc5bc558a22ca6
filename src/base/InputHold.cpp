#include "base/InputHold.h"

#include "base/Feedback.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QList>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QThread>
#include <QTouchEvent>
#include <QWindow>

#include <algorithm>

namespace {

// Stands between the user and the program's windows while a hold lives.
class Refuser : public QObject {
public:
  explicit Refuser(QObject *app) : QObject(app) {}

  // An unattended hold (a scheduled run's) names the pool it works on: input for the user's
  // other windows goes on as if no hold lived, for nobody watches the run, and the user working
  // beside it keeps every key.
  void begin(bool unattended, QObject *pool) {
    if (depth_++ == 0) {
      gui_ = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
      modalsWhenHeld_.clear();
      if (gui_)
        for (QWindow *window : QGuiApplication::topLevelWindows())
          if (window->isVisible() && window->modality() != Qt::NonModal)
            modalsWhenHeld_.append(window);
      pressedBefore_ = gui_ ? QGuiApplication::mouseButtons() : Qt::MouseButtons();
      // First in line, so that no filter installed earlier acts on input before it is refused.
      QCoreApplication::instance()->installEventFilter(this);
    }
    // The busy cursor is for the user who waits on the work: a scheduled run's hold shows it over
    // its own pool's windows only, not over the windows the user works in.
    if (unattended && pool && gui_ && !holds(pool))
      showWait(pool, true);
    holds_.append({unattended, pool, WorkUnderWay::depth()});
    if (!unattended && attended_++ == 0 && gui_)
      QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  }

  void end() {
    // What the window system handed in while the work gave the loop no turn (its last stretch
    // often gives none) was made during the work too: it is refused here, not done after it. So
    // it is at the end of a hold that work in a turn of other work took, for its own windows.
    // Timers stay out of this turn as out of the others.
    const bool outermostOfItsTurn = depth_ == 1 || holds_.last().depth > holds_[holds_.size() - 2].depth;
    if (gui_ && outermostOfItsTurn) {
      const LoopTurn turn;
      QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    }
    if (--depth_ == 0)
      QCoreApplication::instance()->removeEventFilter(this);
    endOne();
    if (depth_ == 0)
      modalsWhenHeld_.clear();
  }

  int depth() const { return depth_; }
  bool mayHold(const QObject *pool) const {
    return std::any_of(holds_.cbegin(), holds_.cend(),
                       [pool](const Held &h) { return !h.pool || h.pool == pool; });
  }
  bool wasModalWhenHeld(const QWindow *window) const {
    return std::any_of(modalsWhenHeld_.cbegin(), modalsWhenHeld_.cend(),
                       [window](const QPointer<QWindow> &held) { return held && held == window; });
  }

protected:
  bool eventFilter(QObject *receiver, QEvent *event) override {
    // The window hands the release that ends a press on to its control as if it came from the
    // window system.
    if (endingAPress_)
      return false;
    switch (event->type()) {
    // Whoever sends them: the platform hands drags in as plain events, and an input method
    // commits composed text ("é" from a dead key) with one.
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
    // A shortcut runs from here, before its key press is delivered: claimed, none runs.
    case QEvent::ShortcutOverride:
      if (besideHeldPools(receiver) || takes(receiver, *event))
        return false;
      if (event->type() == QEvent::ShortcutOverride)
        event->accept();
      else
        event->ignore();
      return true;
    default:
      break;
    }
    if (!event->spontaneous())
      return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
      if (besideHeldPools(receiver) || takes(receiver, *event))
        return false;
      refuse(receiver, *event);
      return true;
    default:
      return false;
    }
  }

private:
  struct Held {
    bool unattended;
    QPointer<QObject> pool;
    // The turn of the event loop the hold was taken in (WorkUnderWay::depth()).
    int depth;
  };

  bool holds(const QObject *pool) const {
    return std::any_of(holds_.cbegin(), holds_.cend(), [pool](const Held &h) { return h.pool == pool; });
  }

  void endOne() {
    const Held held = holds_.takeLast();
    if (held.unattended && held.pool && gui_ && !holds(held.pool))
      showWait(held.pool, false);
    if (!held.unattended && --attended_ == 0 && gui_)
      QGuiApplication::restoreOverrideCursor();
  }

  // Input for a window of none of the pools that scheduled runs hold, while no hold of the
  // user's own lives.
  bool besideHeldPools(QObject *receiver) const {
    if (attended_ > 0)
      return false;
    // The window system hands input to a window, which passes it on to a widget: the widget
    // tells whose it is, and the hold decides there.
    if (!receiver->isWidgetType())
      return true;
    const QObject *window = WorkUnderWay::windowOf(receiver);
    for (const Held &held : holds_)
      if (!held.pool || window == WorkUnderWay::windowOf(held.pool))
        return false;
    return true;
  }

  // The busy cursor over the pool's window (a widget's "cursor" property: this layer sees no
  // widget class).
  static void showWait(QObject *pool, bool waiting) {
    QObject *window = WorkUnderWay::windowOf(pool);
    if (!window)
      return;
    const QMetaObject *meta = window->metaObject();
    const QMetaProperty cursor = meta->property(meta->indexOfProperty("cursor"));
    if (!cursor.isValid())
      return;
    if (waiting)
      cursor.write(window, QVariant::fromValue(QCursor(Qt::BusyCursor)));
    else
      cursor.reset(window);
  }

  static bool takes(QObject *receiver, const QEvent &event) {
    return Feedback::instance().takesHeldInput(receiver, event);
  }

  void refuse(QObject *receiver, const QEvent &event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      Feedback::instance().inputRefused(receiver);
      break;
    case QEvent::KeyPress:
      if (!static_cast<const QKeyEvent &>(event).isAutoRepeat())
        Feedback::instance().inputRefused(receiver);
      break;
    case QEvent::KeyRelease:
      // Every press during the hold was refused: a release that is no repeat ends a press made
      // before it, which must leave no control held down.
      if (!static_cast<const QKeyEvent &>(event).isAutoRepeat())
        Feedback::instance().keyReleasedAway(receiver);
      break;
    case QEvent::MouseButtonRelease:
      releaseAway(receiver, static_cast<const QMouseEvent &>(event));
      break;
    case QEvent::TouchEnd:
      cancelTouch(receiver, static_cast<const QTouchEvent &>(event));
      break;
    default:
      break;
    }
  }

  // The control under a press made before the hold still counts itself pressed: a release far
  // from every control ends the press without its action, as a release dragged off the control
  // does.
  void releaseAway(QObject *receiver, const QMouseEvent &release) {
    if (!(pressedBefore_ & release.button()))
      return;
    pressedBefore_ &= ~release.button();
    const QPointF away(-kAway, -kAway);
    QMouseEvent ended(QEvent::MouseButtonRelease, away, away, release.button(), release.buttons(),
                      release.modifiers(), release.pointingDevice());
    const QScopedValueRollback<bool> ending(endingAPress_, true);
    QCoreApplication::sendEvent(receiver, &ended);
  }

  // Widgets that took the touch's beginning let it go on a cancel, which does nothing elsewhere.
  // The window hands the cancel on to them as if it came from the window system.
  void cancelTouch(QObject *receiver, const QTouchEvent &touch) {
    QTouchEvent cancel(QEvent::TouchCancel, touch.pointingDevice(), touch.modifiers());
    const QScopedValueRollback<bool> ending(endingAPress_, true);
    QCoreApplication::sendEvent(receiver, &cancel);
  }

  static constexpr qreal kAway = 1e6;

  int depth_ = 0;
  // Holds that the user's own work or wait took: while one lives, every window's input is held.
  int attended_ = 0;
  QList<Held> holds_;
  bool gui_ = false;
  bool endingAPress_ = false;
  Qt::MouseButtons pressedBefore_;
  // Every modal window up when the outermost hold began, not only the one in front: a box about
  // one pool and a dialog over another may both be up, each modal to its own window.
  QList<QPointer<QWindow>> modalsWhenHeld_;
};

// Made with the first hold, owned by the application.
QPointer<Refuser> gRefuser;

Refuser *refuser() {
  if (!gRefuser && WorkUnderWay::onMainThread())
    gRefuser = new Refuser(QCoreApplication::instance());
  return gRefuser;
}

} // namespace

InputHold::InputHold() : counts_(WorkUnderWay::onMainThread()) {
  if (!counts_)
    return;
  const WorkUnderWay &work = WorkUnderWay::current();
  refuser()->begin(work.run() != nullptr, work.pool());
}

InputHold::~InputHold() {
  if (counts_ && gRefuser)
    gRefuser->end();
}

bool InputHold::active() {
  return WorkUnderWay::onMainThread() && gRefuser && gRefuser->depth() > 0;
}

bool InputHold::holds(const QObject *pool) {
  return active() && gRefuser->mayHold(pool);
}

bool InputHold::wasModalWhenHeld(const QWindow *window) {
  return window && active() && gRefuser->wasModalWhenHeld(window);
}

QEventLoop::ProcessEventsFlags InputHold::turnFlags() {
  if (!active())
    return QEventLoop::AllEvents;
  return QEventLoop::X11ExcludeTimers;
}
