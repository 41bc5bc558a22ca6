// The user hears that input made while work holds the program went nowhere: the X server's bell
// rings. A client of the test's own on the same server is told of every ring (XKB's bell notice),
// so the program's path to the bell is the one it always takes.
#include "base/InputHold.h"
#include "document/PoolDocument.h"
#include "reports/service/ReportService.h"
#include "reports/web/pane/wCSS.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/wPromptForName.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

// Last: it brings Xlib's macros.
#include "common/BellListener.h"
#include "common/WaitUntil.h"

// A click or a key made in a window while work holds the program goes nowhere: the bell rings
// once for it, and the window says why on its status line.
TEST(RefusedInput, APressMadeWhileWorkHoldsTheProgramRingsTheBellAndTheWindowSaysWhy) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  BellListener bell;
  ASSERT_TRUE(bell.listening()) << "no XKB on the X server";
  GuiFeedback feedback;
  const auto restore =
      qScopeGuard([previous = Feedback::install(&feedback)] { Feedback::install(previous); });
  QMainWindow window;
  auto *button = new QPushButton(QStringLiteral("Go"));
  window.setCentralWidget(button);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, TestWait::kHangBoundMs));
  ASSERT_EQ(bell.rings(), 0) << "the bell rang before anything was refused";
  const struct {
    const char *press;
    std::function<void()> make;
  } presses[] = {
      {"a click",
       [&] { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, button->geometry().center()); }},
      {"a key", [&] { QTest::keyClick(window.windowHandle(), Qt::Key_A); }},
  };
  for (const auto &p : presses) {
    SCOPED_TRACE(p.press);
    window.statusBar()->clearMessage();
    {
      const InputHold held;
      p.make();
    }
    EXPECT_EQ(bell.rings(), 1) << "a refused press is one ring";
    EXPECT_EQ(window.statusBar()->currentMessage().toStdString(),
              "The key or click went nowhere: wait until the current operation has finished.");
  }
}

// A click refused in a dialog up over one pool's window is said on that pool's line, whichever
// pool's window was in front: the sentence is about the window the click was made in.
TEST(RefusedInput, ARefusalInADialogIsSaidOnItsOwnPoolsLine) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  GuiFeedback feedback;
  const auto restore =
      qScopeGuard([previous = Feedback::install(&feedback)] { Feedback::install(previous); });
  QMainWindow clicked;
  QMainWindow inFront;
  clicked.setGeometry(40, 40, 500, 300);
  inFront.setGeometry(600, 400, 500, 300);
  for (QMainWindow *window : {&clicked, &inFront}) {
    window->statusBar()->clearMessage();
    window->show();
  }
  QDialog dialog(&clicked);
  auto *button = new QPushButton(QStringLiteral("OK"), &dialog);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, TestWait::kHangBoundMs));
  inFront.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&inFront, TestWait::kHangBoundMs));
  {
    const InputHold held;
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
  }
  EXPECT_EQ(clicked.statusBar()->currentMessage().toStdString(),
            "The key or click went nowhere: wait until the current operation has finished.");
  EXPECT_TRUE(inFront.statusBar()->currentMessage().isEmpty()) << "said on another pool's line";
}

// Every dialog or box up when the work began is refused its clicks while the work holds the
// program, not only the one in front: a dialog over one pool's window and another over a second
// pool's, both up before the hold. A box opened since, over a third pool's window, takes its click.
TEST(RefusedInput, EveryDialogUpBeforeTheWorkIsRefusedAndABoxOpenedSinceTakesItsClick) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  GuiFeedback feedback;
  const auto restore =
      qScopeGuard([previous = Feedback::install(&feedback)] { Feedback::install(previous); });
  QMainWindow pools[3];
  for (int i = 0; i < 3; ++i) {
    pools[i].setGeometry(40 + 420 * i, 40 + 300 * i, 400, 260);
    pools[i].show();
  }
  struct Up {
    const char *which;
    QDialog *dialog = nullptr;
    QPushButton *button = nullptr;
    int clicks = 0;
  } behind{"the dialog up behind"}, front{"the dialog up in front"}, since{"the box opened since"};
  const auto openOver = [](QMainWindow &pool, Up &up) {
    up.dialog = new QDialog(&pool);
    up.button = new QPushButton(QStringLiteral("OK"), up.dialog);
    QObject::connect(up.button, &QPushButton::clicked, [&up] { ++up.clicks; });
    up.dialog->setWindowModality(Qt::WindowModal);
    up.dialog->show();
    return QTest::qWaitForWindowExposed(up.dialog, TestWait::kHangBoundMs);
  };
  ASSERT_TRUE(openOver(pools[0], behind));
  ASSERT_TRUE(openOver(pools[1], front));
  ASSERT_EQ(QGuiApplication::modalWindow(), front.dialog->windowHandle()) << "not the one in front";
  {
    const InputHold held;
    ASSERT_TRUE(openOver(pools[2], since));
    for (Up *up : {&behind, &front, &since})
      QTest::mouseClick(up->dialog->windowHandle(), Qt::LeftButton, {}, up->button->geometry().center());
  }
  EXPECT_EQ(behind.clicks, 0) << behind.which << " took a click during the work";
  EXPECT_EQ(front.clicks, 0) << front.which << " took a click during the work";
  EXPECT_EQ(since.clicks, 1) << since.which << " took no click";
}

// Escape on a window with a Cancel answers Cancel, as in every box: no bell rings, and the window
// goes.
TEST(RefusedInput, EscapeOnAWindowWithACancelAnswersItWithoutTheBell) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  BellListener bell;
  ASSERT_TRUE(bell.listening()) << "no XKB on the X server";
  PoolDocument doc;
  doc.replaceStore();
  ReportService reports(doc);
  const struct {
    const char *window;
    std::function<std::unique_ptr<QDialog>()> make;
  } cases[] = {
      {"the name prompt", [] { return std::make_unique<wPromptForName>(); }},
      {"the web style editor", [&] { return std::make_unique<wCSS>(doc, reports.manager()); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.window);
    const std::unique_ptr<QDialog> window = c.make();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), TestWait::kHangBoundMs));
    ASSERT_EQ(bell.rings(), 0) << "the bell rang before Escape";
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(bell.rings(), 0);
    EXPECT_FALSE(window->isVisible());
  }
}
