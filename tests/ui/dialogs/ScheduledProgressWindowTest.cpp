// The window manager reads from its X properties how to treat a window that maps: a progress
// window of work nobody attends asks not to be activated (a user time of 0), and stands over its
// own pool's window (transient for it), never over the window the user types in.
#include "base/Feedback.h"
#include "common/WaitUntil.h"
#include "common/XProperties.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/wProgressBar.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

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
  ASSERT_TRUE(QTest::qWaitForWindowActive(&user, TestWait::kHangBoundMs));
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(progress, TestWait::kHangBoundMs));
    EXPECT_EQ(XProperties::value(*progress, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW),
              quint32(poolWindow.winId()))
        << "the progress window does not stand over its pool's window";
    const std::optional<quint32> time = XProperties::userTime(*progress);
    if (unattended) {
      EXPECT_EQ(time, quint32(0)) << "the window manager would activate the run's progress window";
      EXPECT_EQ(QGuiApplication::focusWindow(), user.windowHandle());
    } else {
      EXPECT_NE(time, quint32(0)) << "the user's own work shows its progress like any window";
    }
    feedback.progressEnd();
  }
}
