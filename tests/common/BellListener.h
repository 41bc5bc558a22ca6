#pragma once

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>

// Last: Xlib's macros (None, Bool, KeyPress) would take the place of names in the headers above,
// and in those of a test that includes this one last.
#include <X11/XKBlib.h>
#include <xcb/xcb.h>

// A connection of its own to the program's X server, told of each ring of the bell (XKB's bell
// notice), so that a test hears the bell by the path the program always takes to it.
class BellListener {
public:
  BellListener() : display_(XOpenDisplay(nullptr)) {
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (display_ && XkbQueryExtension(display_, &opcode, &xkbEvent_, &error, &major, &minor))
      listening_ = XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  }
  ~BellListener() {
    if (display_)
      XCloseDisplay(display_);
  }
  BellListener(const BellListener &) = delete;
  BellListener &operator=(const BellListener &) = delete;

  bool listening() const { return listening_; }

  // The rings since the last call, up to the program's latest request. No waiting: the program's
  // connection makes a round trip, so the server has handled its bell and sent the notice before
  // it answers; a round trip of ours then comes after that notice.
  int rings() {
    xcb_connection_t *program = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    std::free(xcb_get_input_focus_reply(program, xcb_get_input_focus(program), nullptr));
    XSync(display_, False);
    int count = 0;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == xkbEvent_ && reinterpret_cast<const XkbAnyEvent &>(event).xkb_type == XkbBellNotify)
        ++count;
    }
    return count;
  }

private:
  Display *display_;
  int xkbEvent_ = 0;
  bool listening_ = false;
};
