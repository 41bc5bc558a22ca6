/*
 * Watches the application's events for a top-level widget being hidden, and then has the menu
 * router end the program if no window is left.
 */
#include "app/WindowlessEnd.h"

#include "ui/window/MenuBars.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

WindowlessEnd::WindowlessEnd(QObject *parent) : QObject(parent) {
  QCoreApplication::instance()->installEventFilter(this);
}

WindowlessEnd::~WindowlessEnd() {
  // The application object may be gone first, and its filters with it.
  if (QCoreApplication::instance())
    QCoreApplication::instance()->removeEventFilter(this);
}

bool WindowlessEnd::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Hide && watched->isWidgetType()) {
    const auto *widget = static_cast<const QWidget *>(watched);
    // A menu or a tip that goes leaves the window it came from.
    if (widget->isWindow() && widget->windowType() != Qt::Popup && widget->windowType() != Qt::ToolTip)
      MenuRouter::endWhenNoWindowIsLeft(this);
  }
  // The event still goes on to its receiver.
  return false;
}
