/*
 * Keeps the Window menu and the front-to-back order of the program's windows in step with what the
 * windows do. A window's first show enters it in the menu and in a shared stack, and later
 * activations move it to the front of that stack. Menu items are not changed at once: a title
 * change, a close or a destroyed window schedules a menu refresh, and on the menu's enableMenu
 * signal each item updates or removes itself.
 */
#include "ui/window/WindowMenuWindow.h"

#include "base/CommandIds.h"
#include "ui/window/FocusReturn.h"
#include "ui/window/MenuBars.h"
#include "ui/window/MenuItems.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QScreen>

#include <cmath>

namespace {

// Qt keeps no stacking order of its own windows; we track activations to know which is in
// front and which at the back.
QList<QPointer<QWidget>> &stack() {
  // Front window first. The pointers are weak, so a destroyed window leaves a null entry that
  // readers must skip until toFront() sweeps it out.
  static QList<QPointer<QWidget>> windows;
  return windows;
}

void scheduleMenuRefresh() {
  if (Menu *menu = Menu::existing())
    menu->scheduleRefresh();
}

void toFront(QWidget *window) {
  auto &s = stack();
  // Taking out the window's old entry before the prepend keeps it on the stack once only.
  s.removeIf([window](const QPointer<QWidget> &w) { return w.isNull() || w == window; });
  s.prepend(window);
}

// The title as the title bar shows it: without Qt's unsaved-marker placeholder.
QString shownTitle(const QWidget &window) {
  QString title = window.windowTitle();
  title.remove(QLatin1String("[*]"));
  return title;
}

} // namespace

WindowMenuWindow::WindowMenuWindow(QWidget *parent) : QMainWindow(parent) {
  // The program's windows get the keys back from the dialogs and boxes that close over them.
  FocusReturn::install();
}

void WindowMenuWindow::closeWhileBoxUp() {
  if (QWidget *blocker = FocusReturn::blockerOf(*this)) {
    blocker->raise();
    blocker->activateWindow();
  }
}

bool WindowMenuWindow::answerForLogout() {
  return true;
}

bool WindowMenuWindow::event(QEvent *e) {
  switch (e->type()) {
  case QEvent::Show:
    // A window can be shown again after being hidden; without this flag it would get a second menu
    // item and a second Open().
    if (!opened_) {
      opened_ = true;
      WindowMenuManager::Add(this);
      toFront(this);
      Open();
    }
    break;
  case QEvent::WindowActivate:
    toFront(this);
    // The shared menu bar now shows this window's state, not the one before.
    scheduleMenuRefresh();
    break;
  case QEvent::Close: {
    // The base class runs the close handler first, because only afterwards does isAccepted() tell
    // whether the window really closes. A refused close leaves closed_ false and the menu item in
    // place.
    const bool handled = QMainWindow::event(e);
    if (e->isAccepted()) {
      closed_ = true;
      // Its Window menu item goes.
      scheduleMenuRefresh();
    }
    return handled;
  }
  default:
    break;
  }
  return QMainWindow::event(e);
}

bool WindowMenuWindow::hasMaximizeButton() const {
  const Qt::WindowFlags flags = windowFlags();
  // Without customised decorations a window gets the window manager's full set, maximize
  // included, unless its size is fixed.
  if (flags.testFlag(Qt::CustomizeWindowHint))
    return flags.testFlag(Qt::WindowMaximizeButtonHint);
  // Equal minimum and maximum sizes mean a fixed size, which leaves nothing to maximize.
  return minimumSize() != maximumSize();
}

void WindowMenuWindow::enableMenuItems() {
  if (QAction *minimize = MenuItems::WindowMinimize())
    minimize->setEnabled(true);
  if (QAction *zoom = MenuItems::WindowZoom())
    zoom->setEnabled(hasMaximizeButton());
  EnableMenuItems();
}

bool WindowMenuWindow::menuCommand(const QString &itemName) {
  if (itemName == Cmd::WindowMinimize) {
    WindowMenuManager::Minimize(this);
    return true;
  }
  if (itemName == Cmd::WindowZoom) {
    WindowMenuManager::Zoom(this);
    return true;
  }
  return onMenuCommand(itemName);
}

bool WindowMenuWindow::onMenuCommand(const QString &) {
  return false;
}

WindowMenuItem::WindowMenuItem(QWidget *window) : mWindow(window) {
  setText(shownTitle(*window));
  connect(this, &QAction::triggered, this, [this] {
    if (QWidget *w = mWindow.data()) {
      w->show();
      w->raise();
      w->activateWindow();
      toFront(w);
    }
  });
  connect(&Menu::instance(), &SharedMenuBar::enableMenu, this, &WindowMenuItem::enableMenu);
  // The item follows its window's title and goes with the window.
  connect(window, &QWidget::windowTitleChanged, this, scheduleMenuRefresh);
  connect(window, &QObject::destroyed, this, scheduleMenuRefresh);
}

void WindowMenuItem::enableMenu() {
  auto *base = qobject_cast<WindowMenuWindow *>(mWindow.data());
  if (mWindow.isNull() || (base && base->isClosed())) {
    if (QAction *menu = MenuItems::WindowMenu(); menu && menu->menu())
      menu->menu()->removeAction(this);
    // This runs as a slot of the item itself, so the item leaves the menu now and is deleted
    // later, once the signal has finished.
    deleteLater();
    return;
  }
  setText(shownTitle(*mWindow));
  setEnabled(true);
}

namespace WindowMenuManager {

void Add(QWidget *window) {
  QAction *menu = MenuItems::WindowMenu();
  if (!menu || !menu->menu())
    return;
  auto *item = new WindowMenuItem(window);
  item->setParent(menu->menu());
  menu->menu()->addAction(item);
  scheduleMenuRefresh();
}

QList<QWidget *> windowsFrontToBack() {
  QList<QWidget *> out;
  for (const auto &w : std::as_const(stack()))
    if (w && w->isVisible())
      out << w.data();
  return out;
}

// Raises the rearmost window once per visible window, which ends in the order it began with. For
// A, B, C the passes give C A B, then B C A, then A B C. The count is taken first because the
// order changes in each pass.
void BringAllToFront() {
  const int n = static_cast<int>(windowsFrontToBack().size());
  for (int i = 0; i < n; ++i) {
    const QList<QWidget *> order = windowsFrontToBack();
    if (order.isEmpty())
      return;
    QWidget *back = order.last();
    back->show();
    back->raise();
    back->activateWindow();
    toFront(back);
  }
}

int FindBestScreen(const QRect &win, const QList<QRect> &screens) {
  if (screens.size() == 1)
    return 0;
  int best = 0;
  int result = 0;
  // Counting down with a strict comparison lets the higher index win a tie. A window from 900 to
  // 1300 over screens 0 to 1000 and 1000 to 2000 overlaps them by 100 and 300, so screen 1 is
  // chosen. No overlap leaves 0.
  for (int i = static_cast<int>(screens.size()) - 1; i >= 0; --i) {
    const QRect &s = screens[i];
    if (win.top() < s.top() || win.top() >= s.top() + s.height())
      continue;
    const double overlap = std::min<double>(s.left() + s.width(), win.left() + win.width()) -
                           std::max<double>(s.left(), win.left());
    const int o = static_cast<int>(overlap);
    if (o > best) {
      best = o;
      result = i;
    }
  }
  return result;
}

int FindBestScreen(QWidget *window) {
  QList<QRect> screens;
  for (QScreen *screen : QGuiApplication::screens())
    screens << screen->geometry();
  return FindBestScreen(window->geometry(), screens);
}

void Minimize(QWidget *window) {
  window->showMinimized();
}

QRect ZoomedBounds(const QRect &area) {
  return QRect(area.left(), area.top() + 22, area.width(), area.height() - 22);
}

void Zoom(WindowMenuWindow *window) {
  if (window->IsZoomed) {
    window->setGeometry(window->OldLeft, window->OldTop, window->OldWidth, window->OldHeight);
  } else {
    // The bounds are saved before the resize, since the next Zoom restores them.
    const QRect g = window->geometry();
    window->OldLeft = g.left();
    window->OldTop = g.top();
    window->OldWidth = g.width();
    window->OldHeight = g.height();
    const QList<QScreen *> screens = QGuiApplication::screens();
    const int index = FindBestScreen(window);
    if (index >= 0 && index < screens.size())
      window->setGeometry(ZoomedBounds(screens[index]->availableGeometry()));
  }
  window->IsZoomed = !window->IsZoomed;
}

} // namespace WindowMenuManager
