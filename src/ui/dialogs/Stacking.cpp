#include "ui/dialogs/Stacking.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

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
      // The toolkit still weighs the box until it has hidden it: tied to its own window first,
      // it holds none of the questions tied again without it.
      tieToItsOwnWindow(box);
      gone(&box);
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
