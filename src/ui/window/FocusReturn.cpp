#include "ui/window/FocusReturn.h"

#include "ui/dialogs/Stacking.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// A window the user can type in: it shows, not minimised.
bool takesTheKeys(const QWidget &window) {
  return window.isVisible() && !window.isMinimized();
}

} // namespace

QWidget *FocusReturn::blockerOf(const QWidget &window) {
  // The window the toolkit lets take the input, by the ties the window manager stacks by.
  return Stacking::blockerOf(window);
}

void FocusReturn::install() {
  static QPointer<FocusReturn> watch;
  if (watch || !qApp)
    return;
  Stacking::watch();
  watch = new FocusReturn;
  watch->setParent(qApp);
  qApp->installEventFilter(watch);
}

bool FocusReturn::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::WindowActivate && watched->isWidgetType() &&
      static_cast<QWidget *>(watched)->isWindow())
    handOnToItsBlocker(*static_cast<QWidget *>(watched));
  // A spontaneous hide is the window system's (a minimise); only a close the program made
  // leaves the keys to be given back.
  if (event->type() == QEvent::Hide && !event->spontaneous() && watched->isWidgetType()) {
    auto *widget = static_cast<QWidget *>(watched);
    const Qt::WindowType type = widget->windowType();
    // Only the keys it had are given back: a window closing while the user types elsewhere (in
    // another window, another program) takes nothing from there.
    const bool hadTheKeys =
        QApplication::activeWindow() == widget ||
        (widget->windowHandle() && QGuiApplication::focusWindow() == widget->windowHandle());
    if (widget->isWindow() && widget->parentWidget() && hadTheKeys && type != Qt::Popup &&
        type != Qt::ToolTip && type != Qt::SplashScreen)
      returnFrom(*widget);
  }
  return QObject::eventFilter(watched, event);
}

void FocusReturn::handOnToItsBlocker(QWidget &activated) {
  if (!blockerOf(activated))
    return;
  // Once the activation is over; whatever blocks the window then takes the keys.
  QMetaObject::invokeMethod(
      qApp,
      [window = QPointer<QWidget>(&activated)] {
        if (!window || QApplication::activeWindow() != window)
          return;
        if (QWidget *blocker = blockerOf(*window); blocker && takesTheKeys(*blocker))
          blocker->activateWindow();
      },
      Qt::QueuedConnection);
}

void FocusReturn::returnFrom(QWidget &closed) {
  // The windows it came from, nearest first: its parent's window, and that one's, and so on.
  QList<QPointer<QWidget>> from;
  for (QWidget *parent = closed.parentWidget(); parent; parent = parent->window()->parentWidget())
    from.append(parent->window());
  QPointer<QWidget> gone(&closed);
  // Once the turn is over: what closes the window may close the one behind it too.
  QMetaObject::invokeMethod(
      qApp,
      [from, gone] {
        QWidget *active = QApplication::activeWindow();
        const bool ours = active == gone || std::any_of(from.begin(), from.end(),
                                                        [active](const auto &w) { return w == active; });
        // Another window that shows took the keys meanwhile (a window that opened, one the user
        // clicked): it keeps them.
        if (active && active->isVisible() && !ours)
          return;
        for (const QPointer<QWidget> &window : from) {
          if (!window || !takesTheKeys(*window))
            continue;
          QWidget *target = blockerOf(*window);
          (target ? target : window.data())->activateWindow();
          return;
        }
      },
      Qt::QueuedConnection);
}
