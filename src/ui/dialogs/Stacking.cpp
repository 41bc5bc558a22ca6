#include "ui/dialogs/Stacking.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include <xcb/xcb.h>

namespace {

// No chain of ties is longer than this; the bound keeps a circle from looping.
constexpr qsizetype kLongestChain = 64;

QWidget *topLevelOf(const QWindow *window) {
  if (!window)
    return nullptr;
  for (QWidget *top : QApplication::topLevelWidgets())
    if (top->windowHandle() == window)
      return top;
  return nullptr;
}

// The window the window system ties the window to. A window not made yet is tied to its parent
// widget's window as the toolkit makes it.
QWidget *tieOf(const QWidget &window) {
  if (const QWindow *handle = window.windowHandle())
    return topLevelOf(handle->transientParent());
  const QWidget *parent = window.parentWidget();
  return parent ? parent->window() : nullptr;
}

// The window and every window it stands over, nearest first.
QList<const QWidget *> chainOf(const QWidget &window) {
  QList<const QWidget *> chain{&window};
  for (const QWidget *tie = tieOf(window); tie && chain.size() < kLongestChain && !chain.contains(tie);
       tie = tieOf(*tie))
    chain.append(tie);
  return chain;
}

// The modal windows up, the one shown last first: the toolkit weighs them in that order. Those
// shown before the watch began come last.
class ModalOrder : public QObject {
public:
  static QList<QWidget *> up() {
    watch();
    QList<QWidget *> modals;
    for (const QPointer<QWidget> &w : std::as_const(shown_))
      if (w && w->isVisible() && w->isModal())
        modals.append(w);
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->isModal() && !modals.contains(w))
        modals.append(w);
    return modals;
  }
  static void watch() {
    static QPointer<ModalOrder> watching;
    if (watching || !qApp)
      return;
    watching = new ModalOrder;
    watching->setParent(qApp);
    qApp->installEventFilter(watching);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    // The window system's own (a minimise, its undoing) leave the toolkit's order as it was.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && !event->spontaneous() &&
        watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
      auto *window = static_cast<QWidget *>(watched);
      shown_.removeIf([window](const QPointer<QWidget> &w) { return w.isNull() || w == window; });
      if (event->type() == QEvent::Show && window->isModal())
        shown_.prepend(window);
    }
    return QObject::eventFilter(watched, event);
  }

private:
  static inline QList<QPointer<QWidget>> shown_;
};

// The window's ties meet the other's: one stands over the other, or both over a third.
bool tiesMeet(const QWidget &window, const QWidget &other) {
  const QList<const QWidget *> own = chainOf(window);
  const QList<const QWidget *> its = chainOf(other);
  return std::any_of(its.begin(), its.end(), [&own](const QWidget *w) { return own.contains(w); });
}

// The modal window that refuses the window's input, as the toolkit weighs them: from the one shown
// last, the first that is the window itself or one it stands over frees it, and the first that
// holds it before that refuses it. An application-modal window holds every window, a
// window-modal one those whose ties meet its own.
QWidget *refuserOf(const QWidget &window) {
  for (QWidget *modal : ModalOrder::up()) {
    if (modal == &window || Stacking::standsOver(window, *modal))
      return nullptr;
    if (modal->windowModality() == Qt::ApplicationModal || tiesMeet(window, *modal))
      return modal;
  }
  return nullptr;
}

// A question shown by showQuestion while it is up, and the dialog it was tied to, if any.
struct Shown {
  QPointer<QDialog> box;
  QPointer<QWidget> over;
};

QList<Shown> &shown() {
  static QList<Shown> questions;
  return questions;
}

bool isQuestion(const QWidget *window) {
  const QList<Shown> &all = shown();
  return std::any_of(all.begin(), all.end(), [window](const Shown &s) { return s.box == window; });
}

// The dialog the whole program waits on: the application-modal window shown last that is no
// question (one opened from another comes after it).
QWidget *waitedOn(const QWidget &box) {
  for (QWidget *modal : ModalOrder::up())
    if (modal != &box && modal->windowModality() == Qt::ApplicationModal && !isQuestion(modal))
      return modal;
  return nullptr;
}

void tie(QWidget &window, QWidget *to) {
  QWindow *own = window.windowHandle();
  QWindow *parent = to ? to->windowHandle() : nullptr;
  if (own && own->transientParent() != parent)
    own->setTransientParent(parent);
}

// Each question over the dialog stands over it for the window manager: each was tied to it as it
// was shown, and stays so there. The toolkit, though, holds every window-modal box tied to one
// dialog under the box shown last (their ties meet at the dialog): the earlier questions would
// take no input. So for the toolkit each question is tied to the one shown after it, the last to
// the dialog: each stands over every later one, and so over the dialog, and every question takes
// its own input, the dialog none while one is up. The toolkit weighs whether a window is held
// only as its tie is set, and as a box shows weighs again only the windows it holds nothing from
// yet: so the ties are set from the last down, each question's tie once every later question
// stands over the dialog, and none is ever weighed as held under another.
void tieQuestionsOver(QWidget *dialog) {
  if (!dialog)
    return;
  QList<QDialog *> over;
  for (const Shown &s : std::as_const(shown()))
    if (s.box && s.over == dialog)
      over.append(s.box);
  QWidget *to = dialog;
  for (auto later = over.crbegin(); later != over.crend(); ++later) {
    tie(**later, to);
    to = *later;
  }
}

// A question goes (hidden, or deleted with its window): the others over its dialog are tied
// again without it.
void gone(const QDialog *box) {
  QList<Shown> &all = shown();
  QList<QPointer<QWidget>> dialogs;
  for (const Shown &s : std::as_const(all))
    if ((s.box == box || s.box.isNull()) && s.over && !dialogs.contains(s.over))
      dialogs.append(s.over);
  all.removeIf([box](const Shown &s) { return s.box.isNull() || s.box == box; });
  for (const QPointer<QWidget> &dialog : std::as_const(dialogs))
    tieQuestionsOver(dialog);
}

// The question that takes over the keys from the box over the same dialog as it goes: the one
// shown last of those left, which stands over all the others.
QDialog *takingOverFrom(const QDialog &box) {
  const QList<Shown> &all = shown();
  const auto own = std::find_if(all.begin(), all.end(), [&box](const Shown &s) { return s.box == &box; });
  if (own == all.end() || !own->over)
    return nullptr;
  for (auto later = all.crbegin(); later != all.crend(); ++later)
    if (later->box && later->box != &box && later->over == own->over && later->box->isVisible())
      return later->box;
  return nullptr;
}

// Questions gone while they held the keys, each with the one it handed them on to. Keys the window
// system had already sent the one gone (typed on before the program read the answer) reach it
// after it went; they are the next question's, and go there in the same turn. A gone question
// takes none itself: a second Escape would answer it again.
class KeysHandedOn : public QObject, public QAbstractNativeEventFilter {
public:
  static void note(QDialog &gone, QDialog &to) {
    watch();
    handed_.removeIf([&gone](const Handed &h) { return h.to.isNull() || h.gone == &gone; });
    handed_.append(Handed{&gone, &to, gone.internalWinId()});
  }

  // The question that holds the keys the window holds: the window itself, or the question its
  // keys were handed on to as it went, and so on.
  static QWidget *holderOf(QWidget *window) {
    for (qsizetype step = 0; window && step < kLongestChain; ++step) {
      const auto h = std::find_if(handed_.cbegin(), handed_.cend(),
                                  [window](const Handed &h) { return h.gone == window; });
      if (h == handed_.cend())
        return window;
      window = h->to;
    }
    return nullptr;
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
        !watched->isWidgetType())
      return QObject::eventFilter(watched, event);
    QWidget *window = static_cast<QWidget *>(watched)->window();
    if (window->isVisible() || !isHandedOn(window))
      return QObject::eventFilter(watched, event);
    QWidget *holder = holderOf(window);
    if (holder && holder->isVisible()) {
      QWidget *focused = holder->focusWidget();
      QCoreApplication::sendEvent(focused ? focused : holder, event);
    }
    return true;
  }

  // A key the server sent the gone question's window once the toolkit had let that window go:
  // the toolkit would find no window of its own for it and drop it. Aimed at the question that
  // holds the keys instead, it reaches that one in the same turn.
  bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override {
    if (eventType != "xcb_generic_event_t")
      return false;
    auto *key = static_cast<xcb_key_press_event_t *>(message);
    const auto type = key->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
      return false;
    const auto h = std::find_if(handed_.cbegin(), handed_.cend(),
                                [key](const Handed &h) { return h.window == WId(key->event); });
    if (h == handed_.cend() || (h->gone && h->gone->windowHandle() && h->gone->windowHandle()->handle()))
      return false;
    QWidget *holder = holderOf(h->to);
    if (holder && holder->isVisible() && holder->internalWinId())
      key->event = xcb_window_t(holder->internalWinId());
    return false;
  }

private:
  struct Handed {
    QPointer<QWidget> gone;
    QPointer<QWidget> to;
    WId window; // the gone question's, on the window system
  };

  static bool isHandedOn(const QWidget *window) {
    return std::any_of(handed_.cbegin(), handed_.cend(),
                       [window](const Handed &h) { return h.gone == window; });
  }

  static void watch() {
    static QPointer<KeysHandedOn> watching;
    if (watching || !qApp)
      return;
    watching = new KeysHandedOn;
    watching->setParent(qApp);
    qApp->installEventFilter(watching);
    qApp->installNativeEventFilter(watching);
  }

  static inline QList<Handed> handed_;
};

// Gives the question the keys on the X server at once, in order with the program's own requests:
// the box that held them is unmapped after, so the server never reverts them to the pointer's
// window nor the window manager falls back to the dialog under them. The program holds the keys,
// so it may move them among its own windows; the window manager is asked too, and agrees.
void handKeysOnTo(QDialog &question) {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 && x11->connection() && QGuiApplication::platformName() == QLatin1String("xcb") &&
      question.isVisible() && !question.isMinimized()) {
    xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_PARENT, xcb_window_t(question.winId()),
                        XCB_CURRENT_TIME);
    xcb_flush(x11->connection());
  }
  question.activateWindow();
}

void tieToItsOwnWindow(QDialog &box) {
  QWidget *parent = box.parentWidget();
  tie(box, parent ? parent->window() : nullptr);
}

// The dialog goes while questions stand over it (the program closed it): each stands over its
// own window again.
void dialogGone(const QWidget *dialog) {
  for (Shown &s : shown()) {
    if (!s.box || s.over != dialog)
      continue;
    s.over = nullptr;
    tieToItsOwnWindow(*s.box);
  }
}

} // namespace

bool Stacking::standsOver(const QWidget &window, const QWidget &other) {
  const QList<const QWidget *> chain = chainOf(window);
  return chain.indexOf(&other) > 0;
}

QWidget *Stacking::blockerOf(const QWidget &window) {
  QList<QWidget *> met;
  for (QWidget *next = refuserOf(window); next && !met.contains(next) && met.size() < kLongestChain;
       next = refuserOf(*next))
    met.append(next);
  return met.isEmpty() ? nullptr : met.last();
}

void Stacking::watch() {
  ModalOrder::watch();
}

void Stacking::showQuestion(QDialog &box) {
  ModalOrder::watch();
  box.setWindowModality(box.parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
  box.winId(); // its window exists before it is shown, to be tied to the dialog as it is mapped
  QWidget *dialog = waitedOn(box);
  shown().append({&box, dialog});
  // Tied before it shows: the window manager reads the tie as it maps the box, and the earlier
  // questions are never held under it, not even for a moment.
  tieQuestionsOver(dialog);
  QObject::connect(box.windowHandle(), &QWindow::visibleChanged, &box, [&box](bool visible) {
    if (!visible && isQuestion(&box)) {
      const QWindow *focused = QGuiApplication::focusWindow();
      const bool heldTheKeys =
          focused && KeysHandedOn::holderOf(topLevelOf(focused)) == static_cast<QWidget *>(&box);
      QDialog *next = heldTheKeys ? takingOverFrom(box) : nullptr;
      // The toolkit still weighs the box until it has hidden it: tied to its own window first,
      // it holds none of the questions tied again without it.
      tieToItsOwnWindow(box);
      gone(&box);
      if (!next)
        return;
      // Tied over the question that takes over, the box gone is held by nothing: the keys sent
      // to it meanwhile reach it, to be handed on, and as its window goes the toolkit hands the
      // keys to no dialog it would hold. The window manager is asked to give that question the
      // keys while the box is still on the screen, so it has none to give back to the dialog
      // under them as the box goes.
      tie(box, next);
      KeysHandedOn::note(box, *next);
      handKeysOnTo(*next);
    }
  });
  QObject::connect(&box, &QObject::destroyed, qApp, [&box] { gone(&box); });
  if (dialog && dialog->windowHandle())
    QObject::connect(dialog->windowHandle(), &QWindow::visibleChanged, &box, [dialog](bool visible) {
      if (!visible)
        dialogGone(dialog);
    });
  box.show();
  // Showing may tie it to its parent's window again.
  tieQuestionsOver(dialog);
  box.raise();
  box.activateWindow();
}
