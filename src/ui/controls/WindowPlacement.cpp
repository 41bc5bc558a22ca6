#include "ui/controls/WindowPlacement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace WindowPlacement {

namespace {

// The title bar's height on most desktops; one step shows the title of the window behind.
constexpr int kCascadeStep = 22;

const QScreen *screenFor(const QWidget &window, const QWidget *owner) {
  if (owner && owner->screen())
    return owner->screen();
  if (window.screen())
    return window.screen();
  return QGuiApplication::primaryScreen();
}

// The window manager's frame is only known once a window is shown; the owner's frame is the
// best guess for the new window's, so that its title bar is counted when keeping it on screen.
QMargins frameMargins(const QWidget *owner) {
  if (!owner)
    return {};
  const QRect outer = owner->frameGeometry();
  const QRect inner = owner->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

} // namespace

QRect centredOver(const QSize &size, const QRect &owner) {
  return {owner.left() + (owner.width() - size.width()) / 2,
          owner.top() + (owner.height() - size.height()) / 2, size.width(), size.height()};
}

QRect keptWithin(const QRect &frame, const QRect &area) {
  QRect kept(frame.topLeft(), frame.size().boundedTo(area.size()));
  if (kept.right() > area.right())
    kept.moveRight(area.right());
  if (kept.bottom() > area.bottom())
    kept.moveBottom(area.bottom());
  if (kept.left() < area.left())
    kept.moveLeft(area.left());
  if (kept.top() < area.top())
    kept.moveTop(area.top());
  return kept;
}

QRect cascaded(const QRect &frame, const QList<QRect> &taken, const QRect &area) {
  QRect placed = frame;
  auto isTaken = [&taken](const QPoint &corner) {
    for (const QRect &other : taken)
      if (other.topLeft() == corner)
        return true;
    return false;
  };
  while (isTaken(placed.topLeft())) {
    const QRect next = placed.translated(kCascadeStep, kCascadeStep);
    if (!area.contains(next))
      break;
    placed = next;
  }
  return placed;
}

void placeForShowing(QWidget &window, const QWidget *owner) {
  if (!window.isWindow() || window.isVisible())
    return; // a control, or a window where the user has put it
  if (!owner && window.parentWidget())
    owner = window.parentWidget()->window();
  if (owner && !owner->isVisible())
    owner = nullptr;
  const QScreen *screen = screenFor(window, owner);
  if (!screen)
    return;
  if (!window.testAttribute(Qt::WA_Resized)) {
    // The size showing would give it: the size its layout asks for, still free to change.
    window.adjustSize();
    window.setAttribute(Qt::WA_Resized, false);
  }
  // As move() does, positions count for the frame's corner; sizes are the window's own.
  const QMargins margins = frameMargins(owner);
  const QSize frameExtra(margins.left() + margins.right(), margins.top() + margins.bottom());
  const QRect before(window.pos(), window.size() + frameExtra);
  QRect frame = before;
  const QRect area = screen->availableGeometry();
  const bool placed = window.testAttribute(Qt::WA_Moved);
  if (!placed)
    frame = centredOver(frame.size(), owner ? owner->frameGeometry() : area);
  frame = keptWithin(frame, area);
  if (frame.size() != before.size())
    window.resize(frame.size() - frameExtra);
  if (!placed || frame.topLeft() != before.topLeft())
    window.move(frame.topLeft());
}

} // namespace WindowPlacement
