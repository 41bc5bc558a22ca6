#pragma once

// What a window manager reads of a window as it maps it: the window's X properties, read through
// the program's own connection to the X server.
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include <xcb/xcb.h>

namespace XProperties {

inline xcb_connection_t *connection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

inline xcb_atom_t atom(const char *name) {
  xcb_intern_atom_reply_t *reply =
      xcb_intern_atom_reply(connection(), xcb_intern_atom(connection(), 0, std::strlen(name), name), nullptr);
  const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return found;
}

// The index-th 32-bit value of a property of the window, or nothing when it has none that long.
inline std::optional<quint32> value(quint32 window, xcb_atom_t name, xcb_atom_t type, int index = 0) {
  xcb_get_property_reply_t *reply = xcb_get_property_reply(
      connection(), xcb_get_property(connection(), 0, window, name, type, 0, index + 1), nullptr);
  std::optional<quint32> found;
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4 * (index + 1))
    found = static_cast<const quint32 *>(xcb_get_property_value(reply))[index];
  std::free(reply);
  return found;
}

inline std::optional<quint32> value(const QWidget &window, xcb_atom_t name, xcb_atom_t type, int index = 0) {
  return value(quint32(window.winId()), name, type, index);
}

// The user time the window manager reads: on the window Qt names for it, when there is one.
inline std::optional<quint32> userTime(const QWidget &window) {
  const std::optional<quint32> holder = value(window, atom("_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW);
  return value(holder.value_or(quint32(window.winId())), atom("_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL);
}

// Whether the window asks the window manager for the keyboard (ICCCM's input hint); nothing when
// it says nothing.
inline std::optional<bool> takesInput(const QWidget &window) {
  const std::optional<quint32> flags = value(window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0);
  const std::optional<quint32> input = value(window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 1);
  constexpr quint32 kInputHint = 1; // ICCCM 4.1.2.4: the input field is set
  if (!flags || !(*flags & kInputHint) || !input)
    return std::nullopt;
  return *input != 0;
}

} // namespace XProperties
