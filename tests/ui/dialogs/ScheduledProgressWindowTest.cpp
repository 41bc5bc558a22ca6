// The window manager reads from its X properties how to treat a window that maps: a progress
// window of work nobody attends asks not to be activated (a user time of 0), and stands over its
// own pool's window (transient for it), never over the window the user types in.
#include "base/Feedback.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/wProgressBar.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include <xcb/xcb.h>

namespace {

xcb_connection_t *connection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(const char *name) {
  xcb_intern_atom_reply_t *reply =
      xcb_intern_atom_reply(connection(), xcb_intern_atom(connection(), 0, std::strlen(name), name), nullptr);
  const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return found;
}

// A 32-bit property of the window, or nothing when it has none.
std::optional<quint32> property(const QWidget &window, xcb_atom_t name, xcb_atom_t type) {
  xcb_get_property_reply_t *reply = xcb_get_property_reply(
      connection(), xcb_get_property(connection(), 0, window.winId(), name, type, 0, 1), nullptr);
  std::optional<quint32> value;
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
    value = *static_cast<const quint32 *>(xcb_get_property_value(reply));
  std::free(reply);
  return value;
}

} // namespace

TEST(ScheduledProgress, TheRunsProgressWindowAsksNotToBeActivatedAndStandsOverItsPool) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  GuiFeedback feedback;
  const auto restore =
      qScopeGuard([previous = Feedback::install(&feedback)] { Feedback::install(previous); });
  QWidget poolWindow;
  QObject pool(&poolWindow);
  poolWindow.resize(400, 300);
  poolWindow.show();
  QLineEdit user;
  user.show();
  user.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&user));
  const xcb_atom_t userTime = atom("_NET_WM_USER_TIME");
  for (const bool unattended : {true, false}) {
    SCOPED_TRACE(unattended ? "a scheduled run" : "work the user started");
    std::optional<UnattendedRun> run;
    if (unattended)
      run.emplace(&pool);
    const ProgressOwner owner(&pool);
    feedback.progressBegin(QStringLiteral("Writing the web site..."), 10);
    feedback.progressSetValue(3);
    wProgressBar *progress = feedback.progressWindow();
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(progress));
    EXPECT_EQ(property(*progress, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW), quint32(poolWindow.winId()))
        << "the progress window does not stand over its pool's window";
    const std::optional<quint32> time = property(*progress, userTime, XCB_ATOM_CARDINAL);
    if (unattended) {
      EXPECT_EQ(time, quint32(0)) << "the window manager would activate the run's progress window";
      EXPECT_EQ(QGuiApplication::focusWindow(), user.windowHandle());
    } else {
      EXPECT_NE(time, quint32(0)) << "the user's own work shows its progress like any window";
    }
    feedback.progressEnd();
  }
}
