// The user hears that input made while work holds the program went nowhere: the X server's bell
// rings. A client of the test's own on the same server is told of every ring (XKB's bell notice),
// so the program's path to the bell is the one it always takes.
#include "base/InputHold.h"
#include "ui/dialogs/GuiFeedback.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <cstdlib>

// Last: Xlib's macros (None, Bool, KeyPress) would take the place of names in the headers above.
#include <X11/XKBlib.h>
#include <xcb/xcb.h>

namespace {

// A connection of its own to the program's X server, told of each ring of the bell.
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

} // namespace

TEST(RefusedInput, APressMadeWhileWorkHoldsTheProgramRingsTheBell) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  BellListener bell;
  ASSERT_TRUE(bell.listening()) << "no XKB on the X server";
  GuiFeedback feedback;
  const auto restore =
      qScopeGuard([previous = Feedback::install(&feedback)] { Feedback::install(previous); });
  QPushButton button(QStringLiteral("Go"));
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  ASSERT_EQ(bell.rings(), 0) << "the bell rang before anything was refused";
  {
    const InputHold held;
    QTest::mouseClick(button.windowHandle(), Qt::LeftButton, {}, button.rect().center());
  }
  EXPECT_EQ(bell.rings(), 1) << "a refused click is one refused press";
}
