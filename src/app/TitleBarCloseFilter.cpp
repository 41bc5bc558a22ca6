#include "app/TitleBarCloseFilter.h"

#include "ui/window/FocusReturn.h"
#include "ui/window/MenuBars.h"
#include "ui/window/WindowMenuWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace {

std::uint32_t atom(xcb_connection_t *connection, const char *name) {
  xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
  const std::uint32_t found = reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
  std::free(reply);
  return found;
}

} // namespace

TitleBarCloseFilter::TitleBarCloseFilter() {
  // Other platforms may offer the X interface with no connection behind it (offscreen does).
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 && x11->connection() && QGuiApplication::platformName() == QLatin1String("xcb")) {
    protocols_ = atom(x11->connection(), "WM_PROTOCOLS");
    deleteWindow_ = atom(x11->connection(), "WM_DELETE_WINDOW");
  }
  if (deleteWindow_ != XCB_ATOM_NONE)
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TitleBarCloseFilter::~TitleBarCloseFilter() {
  if (QCoreApplication::instance())
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TitleBarCloseFilter::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
  if (eventType != "xcb_generic_event_t")
    return false;
  const auto *event = static_cast<const xcb_generic_event_t *>(message);
  // The high bit marks an event another client sent, as the window manager sends this one.
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
    return false;
  const auto *client = static_cast<const xcb_client_message_event_t *>(message);
  if (client->format != 32 || client->type != protocols_ || client->data.data32[0] != deleteWindow_)
    return false;
  QWidget *window = QWidget::find(client->window);
  // A window no modal window blocks gets its close from the toolkit, and other kinds of window
  // are left to it.
  if (!window || !window->isWindow() || !qobject_cast<WindowMenuWindow *>(window) ||
      !FocusReturn::blockerOf(*window))
    return false;
  // Not inside the window system's event: the close may ask, and a box must not open there. By
  // the next turn the window may be gone.
  QMetaObject::invokeMethod(
      qApp,
      [window = QPointer<QWidget>(window)] {
        if (window && window->isVisible())
          MenuRouter::closeWindow(*window);
      },
      Qt::QueuedConnection);
  return false;
}
