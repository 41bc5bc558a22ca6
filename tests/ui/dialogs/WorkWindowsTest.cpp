// The windows of the work under way, as the window system and the window manager see them: each
// work's progress window stands on its own pool's window, and a key typed in a window belongs to
// the work of that window's pool, or to that window.
#include "base/Feedback.h"
#include "base/InputHold.h"
#include "base/WhenFree.h"
#include "common/LoopTurns.h"
#include "common/WaitUntil.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/wProgressBar.h"

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

namespace {

xcb_connection_t *connection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The window a window manager would keep the progress window over.
xcb_window_t transientFor(const QWidget &window) {
  xcb_get_property_reply_t *reply = xcb_get_property_reply(
      connection(),
      xcb_get_property(connection(), 0, window.winId(), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
      nullptr);
  xcb_window_t found = XCB_WINDOW_NONE;
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
    found = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
  std::free(reply);
  return found;
}

// Where a window stands among the screen's windows, bottom first (no window manager reparents
// them here).
int stackingPlace(const QWidget &window) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
  xcb_query_tree_reply_t *tree =
      xcb_query_tree_reply(connection(), xcb_query_tree(connection(), root), nullptr);
  int place = -1;
  if (tree) {
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
      if (children[i] == window.winId())
        place = i;
  }
  std::free(tree);
  return place;
}

// A pool's window: a text field that tells which keys reached it, with the pool document inside.
class PoolWindow : public QWidget {
public:
  explicit PoolWindow(const QRect &geometry) {
    auto *layout = new QVBoxLayout(this);
    edit = new QLineEdit;
    layout->addWidget(edit);
    edit->installEventFilter(this);
    setGeometry(geometry);
    show();
  }
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
      ++escapes;
    return QWidget::eventFilter(watched, event);
  }
  QObject pool{this};
  QLineEdit *edit = nullptr;
  int escapes = 0;
};

using LoopTurns::inATurn;

// Work on a pool, the user's or a scheduled run's, for as long as it lives.
class WorkOn {
public:
  WorkOn(QObject *pool, bool unattended) {
    if (unattended)
      run_.emplace(pool);
    else
      own_.emplace(pool);
  }

private:
  std::optional<UnattendedRun> run_;
  std::optional<ProgressOwner> own_;
};

struct Sink {
  GuiFeedback feedback;
  Feedback *previous = Feedback::install(&feedback);
  ~Sink() { Feedback::install(previous); }
};

} // namespace

// A cancel key belongs to the work of the window it is typed in: Escape in one pool's window
// never stops another pool's scheduled build, and reaches that window, whichever work runs now.
TEST(WorkWindows, ACancelKeyStopsOnlyTheWorkOfItsOwnWindow) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  Sink sink;
  PoolWindow users(QRect(60, 80, 500, 300));
  PoolWindow runs(QRect(700, 500, 500, 300));
  users.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&users, TestWait::kHangBoundMs));
  UnattendedRun run(&runs.pool);
  sink.feedback.progressBegin(QStringLiteral("Number of Reports left to create: 5"), 5);
  sink.feedback.progressOfferCancel();
  wProgressBar *runsProgress = sink.feedback.progressWindow();
  ASSERT_NE(runsProgress, nullptr);
  const InputHold runsHold;
  // Typed while the run hands out its turns, and between them.
  for (int i = 0; i < 3; ++i)
    inATurn([&] { QTest::keyClick(users.windowHandle(), Qt::Key_Escape); });
  QTest::keyClick(users.windowHandle(), Qt::Key_Period, Qt::ControlModifier);
  QTest::keyClick(users.windowHandle(), Qt::Key_Escape);
  EXPECT_FALSE(sink.feedback.progressCancelled()) << "a key in another pool's window stopped the run";
  EXPECT_EQ(users.escapes, 4) << "the user's keys were swallowed";
  // The user's own work on the other pool, in one of the run's turns, takes its own window's key.
  inATurn([&] {
    const ProgressOwner own(&users.pool);
    sink.feedback.progressBegin(QStringLiteral("Saving File..."), 10);
    sink.feedback.progressOfferCancel();
    QTest::keyClick(users.windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(sink.feedback.progressCancelled()) << "the user's key did not stop the user's work";
    sink.feedback.progressEnd();
  });
  EXPECT_FALSE(sink.feedback.progressCancelled()) << "the user's key stopped the run";
  // The run's own window, or its progress window, stops the run.
  inATurn([&] { QTest::keyClick(runs.windowHandle(), Qt::Key_Escape); });
  EXPECT_TRUE(sink.feedback.progressCancelled()) << "Escape in the run's pool window did not stop it";
  EXPECT_EQ(runs.escapes, 0) << "the run's held window took the key";
  sink.feedback.progressEnd();
}

// A command that runs in a turn of another pool's run shows its own progress window (over its own
// pool when it names one), and leaves the run its window and its Cancel: whether or not the
// command names its pool, it is not the run's work.
TEST(WorkWindows, ACommandInARunsTurnShowsItsOwnProgress) {
  Sink sink;
  PoolWindow users(QRect(60, 80, 500, 300));
  PoolWindow runs(QRect(700, 500, 500, 300));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&runs, TestWait::kHangBoundMs));
  for (const bool namesItsPool : {true, false}) {
    SCOPED_TRACE(namesItsPool ? "a command on a pool" : "a command that names no pool");
    UnattendedRun run(&runs.pool);
    sink.feedback.progressBegin(QStringLiteral("Number of Reports left to create: 5"), 5);
    sink.feedback.progressOfferCancel();
    const QPointer<wProgressBar> runsProgress = sink.feedback.progressWindow();
    ASSERT_TRUE(runsProgress);
    QPointer<wProgressBar> commands;
    bool answeredByTheRun = true;
    inATurn([&] {
      std::optional<ProgressOwner> own;
      if (namesItsPool)
        own.emplace(&users.pool);
      answeredByTheRun = UnattendedRun::current() != nullptr;
      sink.feedback.progressBegin(QStringLiteral("Gathering Data..."), 8);
      commands = sink.feedback.progressWindow();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(commands.data(), TestWait::kHangBoundMs));
      sink.feedback.progressEnd();
    });
    EXPECT_FALSE(answeredByTheRun);
    ASSERT_TRUE(commands);
    EXPECT_NE(commands, runsProgress) << "the command took the run's progress window";
    if (namesItsPool) {
      EXPECT_EQ(commands->parentWidget(), &users);
    }
    ASSERT_TRUE(runsProgress) << "the command's end closed the run's progress window";
    EXPECT_TRUE(runsProgress->isVisible());
    EXPECT_EQ(sink.feedback.progressWindow(), runsProgress);
    EXPECT_TRUE(runsProgress->isCancellable());
    sink.feedback.progressEnd();
  }
}

// Every progress window stands on its own pool's window, within the screen, whoever started the
// work: never at the screen's top over another window's menus. Two pools working at once each
// show their own; the window manager keeps each over its own pool.
TEST(WorkWindows, EachProgressWindowStandsOnItsOwnPoolsWindow) {
  Sink sink;
  PoolWindow first(QRect(60, 500, 500, 300));
  PoolWindow second(QRect(900, 700, 600, 400));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&first, TestWait::kHangBoundMs));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&second, TestWait::kHangBoundMs));
  const QRect screen = first.screen()->availableGeometry();
  const auto standsOn = [&](wProgressBar *progress, const PoolWindow &pool) {
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(progress, TestWait::kHangBoundMs));
    EXPECT_EQ(transientFor(*progress), pool.winId());
    const QRect frame = progress->frameGeometry();
    EXPECT_TRUE(pool.frameGeometry().contains(frame.center()))
        << "at " << frame.x() << "," << frame.y() << ", not on its pool's window";
    EXPECT_TRUE(screen.contains(frame)) << "not within the screen";
    EXPECT_NEAR(frame.center().x(), pool.frameGeometry().center().x(), 2);
  };
  for (const bool unattended : {false, true}) {
    SCOPED_TRACE(unattended ? "scheduled runs" : "the user's work");
    const WorkOn firstWork(&first.pool, unattended);
    sink.feedback.progressBegin(QStringLiteral("Saving File..."), 10);
    const QPointer<wProgressBar> firstProgress = sink.feedback.progressWindow();
    standsOn(firstProgress, first);
    inATurn([&] {
      const WorkOn secondWork(&second.pool, unattended);
      sink.feedback.progressBegin(QStringLiteral("Gathering Data..."), 8);
      standsOn(sink.feedback.progressWindow(), second);
      ASSERT_TRUE(firstProgress);
      EXPECT_TRUE(firstProgress->isVisible()) << "the first pool's progress window went";
      sink.feedback.progressEnd();
    });
    sink.feedback.progressEnd();
  }
}

// A scheduled run's progress window never comes to the front: shown again over a window the user
// raised, it stays behind it.
TEST(WorkWindows, AScheduledRunsProgressWindowIsNeverRaised) {
  Sink sink;
  PoolWindow runs(QRect(60, 80, 500, 300));
  PoolWindow users(QRect(100, 120, 500, 300));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&users, TestWait::kHangBoundMs));
  UnattendedRun run(&runs.pool);
  sink.feedback.progressBegin(QStringLiteral("Number of Reports left to create: 5"), 5);
  wProgressBar *progress = sink.feedback.progressWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(progress, TestWait::kHangBoundMs));
  users.raise();
  QCoreApplication::processEvents();
  ASSERT_TRUE(TestWait::runUntil([&] { return stackingPlace(users) > stackingPlace(*progress); }));
  sink.feedback.progressBegin(QStringLiteral("Gathering Data..."), 8);
  QCoreApplication::processEvents();
  xcb_flush(connection());
  EXPECT_GT(stackingPlace(users), stackingPlace(*progress)) << "the run's progress window came to the front";
  sink.feedback.progressEnd();
}

// Nothing that waits to go on runs while the user has a dialog, box or menu up: a menu popped up
// runs no modality of its own.
TEST(WorkWindows, NothingGoesOnWhileTheUserHasAMenuOrADialogUp) {
  PoolWindow users(QRect(60, 80, 500, 300));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&users, TestWait::kHangBoundMs));
  ASSERT_TRUE(WhenFree::now());
  QMenu menu;
  menu.addAction(QStringLiteral("Close"));
  menu.popup(users.mapToGlobal(QPoint(20, 20)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu, TestWait::kHangBoundMs));
  bool went = false;
  WhenFree::call(&users, {}, [&] { went = true; });
  EXPECT_FALSE(went) << "it went on inside an open menu";
  EXPECT_FALSE(WhenFree::now());
  menu.close();
  EXPECT_TRUE(TestWait::runUntil([&] { return went; }));
  QDialog dialog(&users);
  dialog.setModal(true);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, TestWait::kHangBoundMs));
  went = false;
  WhenFree::call(&users, {}, [&] { went = true; });
  EXPECT_FALSE(went) << "it went on inside a dialog";
  EXPECT_FALSE(WhenFree::now());
  dialog.close();
  EXPECT_TRUE(TestWait::runUntil([&] { return went; }));
}
