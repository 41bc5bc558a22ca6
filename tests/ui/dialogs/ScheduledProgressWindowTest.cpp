// The window manager reads from its X properties how to treat a window that maps: the progress
// of work nobody attends maps no window at all (it shows inside its own pool's window), and the
// user's own work's progress window stands over its pool's window (transient for it).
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

TEST(ScheduledProgress, TheRunsProgressMapsNoWindowAndTheUsersStandsOverItsPool) {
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
    if (unattended) {
      EXPECT_FALSE(progress->isWindow()) << "the run's progress is a window the window manager stacks";
      EXPECT_EQ(progress->internalWinId(), WId(0)) << "the run's progress has a window of its own";
      EXPECT_EQ(QGuiApplication::focusWindow(), user.windowHandle());
    } else {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(progress, TestWait::kHangBoundMs));
      EXPECT_EQ(XProperties::value(*progress, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW),
                quint32(poolWindow.winId()))
          << "the progress window does not stand over its pool's window";
      EXPECT_NE(XProperties::userTime(*progress), quint32(0))
          << "the user's own work shows its progress like any window";
    }
    feedback.progressEnd();
  }
}
