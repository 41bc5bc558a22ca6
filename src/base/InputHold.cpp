#include "base/InputHold.h"

#include "base/Feedback.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QThread>
#include <QWindow>

#include <deque>
#include <memory>

namespace {

bool onMainThread() {
  const QCoreApplication *app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// Keeps the input that arrives while a hold lives and hands it on, one event a turn, once the
// last hold has ended.
class Keeper : public QObject {
public:
  explicit Keeper(QObject *app) : QObject(app) {}

  void begin() {
    if (depth_++ > 0)
      return;
    const auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    modalWhenHeld_ = gui ? QGuiApplication::modalWindow() : nullptr;
    // First in line, so that no filter installed later acts on input before it is kept.
    QCoreApplication::instance()->installEventFilter(this);
  }

  void end() {
    if (--depth_ == 0)
      scheduleReplay();
  }

  int depth() const { return depth_; }
  bool keeps() const { return !kept_.empty(); }
  QWindow *modalWhenHeld() const { return modalWhenHeld_; }

protected:
  bool eventFilter(QObject *receiver, QEvent *event) override {
    // Input that came after kept input waits behind it, unless it answers a window that a
    // replayed event opened.
    const bool holding = depth_ > 0 || (!kept_.empty() && !replaying_);
    if (!holding || !event->spontaneous())
      return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      // A drag cannot wait for an answer: it is refused.
      event->ignore();
      return true;
    case QEvent::ShortcutOverride:
      if (Feedback::instance().takesHeldInput(receiver, *event))
        return false;
      // Claimed, so that no shortcut runs now: the key press that follows is kept, and a key
      // press handed on later runs its shortcut then.
      event->accept();
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
      if (Feedback::instance().takesHeldInput(receiver, *event))
        return false;
      keep(receiver, *event);
      return true;
    default:
      return false;
    }
  }

  bool event(QEvent *event) override {
    if (event->type() != replayEvent())
      return QObject::event(event);
    replayPosted_ = false;
    // Inside the handling of a replayed event (a dialog it opened) the rest waits for its end.
    if (depth_ > 0 || kept_.empty() || replaying_)
      return true;
    Kept next = std::move(kept_.front());
    kept_.pop_front();
    if (next.receiver) {
      const QScopedValueRollback<bool> replaying(replaying_, true);
      QCoreApplication::sendEvent(next.receiver, next.event.get());
    }
    // One event a turn: what the last one posted (a menu's enabling, a repaint) comes first.
    scheduleReplay();
    return true;
  }

private:
  struct Kept {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };

  static QEvent::Type replayEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }

  void keep(QObject *receiver, const QEvent &event) {
    // Of a run of moves only the last matters; a drag's press and release are kept whole.
    if (event.type() == QEvent::MouseMove && !kept_.empty() && kept_.back().receiver == receiver &&
        kept_.back().event->type() == QEvent::MouseMove &&
        static_cast<const QMouseEvent &>(*kept_.back().event).buttons() ==
            static_cast<const QMouseEvent &>(event).buttons()) {
      kept_.back().event.reset(event.clone());
      return;
    }
    kept_.push_back({receiver, std::unique_ptr<QEvent>(event.clone())});
  }

  void scheduleReplay() {
    if (depth_ > 0 || kept_.empty() || replayPosted_)
      return;
    replayPosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(replayEvent()));
  }

  int depth_ = 0;
  bool replaying_ = false;
  bool replayPosted_ = false;
  QPointer<QWindow> modalWhenHeld_;
  std::deque<Kept> kept_;
};

// Made with the first hold, owned by the application.
QPointer<Keeper> gKeeper;

Keeper *keeper() {
  if (!gKeeper && onMainThread())
    gKeeper = new Keeper(QCoreApplication::instance());
  return gKeeper;
}

} // namespace

InputHold::InputHold() : counts_(onMainThread()) {
  if (counts_)
    keeper()->begin();
}

InputHold::~InputHold() {
  if (counts_ && gKeeper)
    gKeeper->end();
}

bool InputHold::active() {
  return onMainThread() && gKeeper && gKeeper->depth() > 0;
}

bool InputHold::inputWaiting() {
  return onMainThread() && gKeeper && gKeeper->keeps();
}

QWindow *InputHold::modalWhenHeld() {
  return active() ? gKeeper->modalWhenHeld() : nullptr;
}

QEventLoop::ProcessEventsFlags InputHold::turnFlags() {
  if (!active())
    return QEventLoop::AllEvents;
  return QEventLoop::X11ExcludeTimers | QEventLoop::ExcludeSocketNotifiers;
}
