// The windows of the work under way, as the window system and the window manager see them: each
// work's progress window stands on its own pool's window, and a key typed in a window belongs to
// the work of that window's pool, or to that window.
#include "base/Feedback.h"
#include "base/InputHold.h"
#include "base/WhenFree.h"
#include "common/ClickThroughWindow.h"
#include "common/LoopTurns.h"
#include "common/WaitUntil.h"
#include "ui/controls/WorkPanels.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/wProgressBar.h"

#include <QCheckBox>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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

// The windows the X server shows now (mapped children of the root): a window of its own that any
// work maps, whatever the window manager would do with it, is one more.
QList<xcb_window_t> mappedWindows() {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
  xcb_query_tree_reply_t *tree =
      xcb_query_tree_reply(connection(), xcb_query_tree(connection(), root), nullptr);
  QList<xcb_window_t> mapped;
  if (tree) {
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
          connection(), xcb_get_window_attributes(connection(), children[i]), nullptr);
      if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
        mapped.append(children[i]);
      std::free(attributes);
    }
  }
  std::free(tree);
  return mapped;
}

// What the X server has been told so far, every request the program made handled.
QList<xcb_window_t> mappedWindowsNow() {
  QCoreApplication::processEvents();
  std::free(xcb_get_input_focus_reply(connection(), xcb_get_input_focus(connection()), nullptr));
  return mappedWindows();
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

// An upload's progress panel with its Abort, as the FTP page shows one, telling whether its Abort
// took a click.
struct UploadPanel {
  UploadPanel() {
    (new QVBoxLayout(&panel))->addWidget(abort);
    panel.setMinimumSize(253, 123);
    QObject::connect(abort, &QPushButton::clicked, [this] { aborted = true; });
  }
  void showIn(QWidget &window) {
    WorkPanels::adopt(panel, window);
    panel.show();
  }
  QWidget panel;
  QPushButton *abort = new QPushButton(QStringLiteral("Abort"), &panel);
  bool aborted = false;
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

// Every progress stands on its own pool's window, within the screen, whoever started the work:
// never at the screen's top over another window's menus. Two pools working at once each show
// their own: the user's work a window the window manager keeps over its pool, a run a panel
// inside its pool's window.
TEST(WorkWindows, EachProgressWindowStandsOnItsOwnPoolsWindow) {
  Sink sink;
  PoolWindow first(QRect(60, 500, 500, 300));
  PoolWindow second(QRect(900, 700, 600, 400));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&first, TestWait::kHangBoundMs));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&second, TestWait::kHangBoundMs));
  const QRect screen = first.screen()->availableGeometry();
  const auto standsOn = [&](wProgressBar *progress, const PoolWindow &pool, bool unattended) {
    ASSERT_NE(progress, nullptr);
    if (unattended) {
      EXPECT_EQ(progress->window(), &pool);
      EXPECT_TRUE(pool.rect().contains(progress->geometry())) << "not within its pool's window";
      EXPECT_NEAR(progress->geometry().center().x(), pool.rect().center().x(), 2);
      return;
    }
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
    standsOn(firstProgress, first, unattended);
    inATurn([&] {
      const WorkOn secondWork(&second.pool, unattended);
      sink.feedback.progressBegin(QStringLiteral("Gathering Data..."), 8);
      standsOn(sink.feedback.progressWindow(), second, unattended);
      ASSERT_TRUE(firstProgress);
      EXPECT_TRUE(firstProgress->isVisible()) << "the first pool's progress window went";
      sink.feedback.progressEnd();
    });
    sink.feedback.progressEnd();
  }
}

// A scheduled run's progress never comes to the front: shown again with the user's window over
// its pool's, the user's window stays in front, and the run maps no window above it.
TEST(WorkWindows, AScheduledRunsProgressWindowIsNeverRaised) {
  Sink sink;
  PoolWindow runs(QRect(60, 80, 500, 300));
  PoolWindow users(QRect(100, 120, 500, 300));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&users, TestWait::kHangBoundMs));
  UnattendedRun run(&runs.pool);
  sink.feedback.progressBegin(QStringLiteral("Number of Reports left to create: 5"), 5);
  wProgressBar *progress = sink.feedback.progressWindow();
  ASSERT_NE(progress, nullptr);
  users.raise();
  QCoreApplication::processEvents();
  ASSERT_TRUE(TestWait::runUntil([&] { return stackingPlace(users) > stackingPlace(runs); }));
  const QList<xcb_window_t> before = mappedWindowsNow();
  sink.feedback.progressBegin(QStringLiteral("Gathering Data..."), 8);
  EXPECT_EQ(mappedWindowsNow(), before) << "the run mapped a window";
  EXPECT_GT(stackingPlace(users), stackingPlace(runs)) << "the run's pool window came to the front";
  EXPECT_FALSE(progress->isWindow());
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

// What waits goes on beside a dialog, box or sheet that stands over another pool's window, and
// waits for one over its own pool's window or over the whole program: a dialog modal to every
// window, a menu, a box tied to no window. A box stands over the pool it is about and every
// window it is tied to, through a dialog between: a question about one pool tied over another
// pool's dialog holds both. Work on no pool waits for each.
struct StandsOverCase {
  const char *name;
  // Puts the window up over the pools' windows (`a`, `b`): made and shown by `up`, kept in `made`.
  std::function<void(QWidget &a, QWidget &b, std::vector<std::unique_ptr<QWidget>> &made)> up;
  bool aGoes;
  bool bGoes;
};

std::unique_ptr<QMessageBox> windowModalBox(QWidget *over) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Kestrova"),
                                           QStringLiteral("Connection Lost"), QMessageBox::Ok, over);
  box->setWindowModality(Qt::WindowModal);
  return box;
}

std::unique_ptr<QWidget> otherPoolsDialog(QWidget &b) {
  auto dialog = std::make_unique<QDialog>(&b);
  dialog->setWindowTitle(QStringLiteral("Preferences"));
  dialog->show();
  return dialog;
}

void PrintTo(const StandsOverCase &c, std::ostream *out) {
  *out << c.name;
}

class WhatStandsOver : public ::testing::TestWithParam<StandsOverCase> {};

TEST_P(WhatStandsOver, WorkWaitsOnlyForWhatStandsOverItsPoolOrTheWholeProgram) {
  const StandsOverCase &c = GetParam();
  PoolWindow a(QRect(60, 80, 400, 260));
  PoolWindow b(QRect(500, 80, 400, 260));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&b, TestWait::kHangBoundMs));
  ASSERT_TRUE(WhenFree::now());
  std::vector<std::unique_ptr<QWidget>> made;
  // A box goes before the dialog it is a child of.
  const auto unmake = qScopeGuard([&] {
    while (!made.empty())
      made.pop_back();
  });
  c.up(a, b, made);
  QWidget &shown = *made.back();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown, TestWait::kHangBoundMs));
  // What can go on goes at once.
  bool aWent = false;
  bool bWent = false;
  bool noPoolsWent = false;
  QObject noPool;
  WhenFree::call(&a.pool, {}, [&] { aWent = true; });
  WhenFree::call(&b.pool, {}, [&] { bWent = true; });
  WhenFree::call(&noPool, {}, [&] { noPoolsWent = true; });
  EXPECT_EQ(aWent, c.aGoes) << (c.aGoes ? "the first pool's work waited on what stands over the other"
                                        : "the first pool's work went on under what stands over it");
  EXPECT_EQ(bWent, c.bGoes) << (c.bGoes ? "the second pool's work waited on what stands over the other"
                                        : "the second pool's work went on under what stands over it");
  EXPECT_FALSE(noPoolsWent) << "work on no pool went on while a window was up";
  EXPECT_FALSE(WhenFree::now());
  for (auto &window : made)
    window->close();
  EXPECT_TRUE(
      TestWait::until([&] { return aWent && bWent && noPoolsWent; }, "every wait once nothing was up"));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WhatStandsOver,
    ::testing::Values(StandsOverCase{"ABoxOverTheOtherPool",
                                     [](QWidget &, QWidget &b, auto &made) {
                                       made.push_back(windowModalBox(&b));
                                       made.back()->show();
                                     },
                                     true, false},
                      StandsOverCase{"AProgressSheetOverTheOtherPool",
                                     [](QWidget &, QWidget &b, auto &made) {
                                       // As an upload's progress, with its Abort.
                                       auto sheet = std::make_unique<QDialog>(&b);
                                       sheet->setWindowModality(Qt::WindowModal);
                                       sheet->show();
                                       made.push_back(std::move(sheet));
                                     },
                                     true, false},
                      StandsOverCase{"ABoxOverTheOtherPoolsDialog",
                                     [](QWidget &, QWidget &b, auto &made) {
                                       made.push_back(otherPoolsDialog(b));
                                       made.push_back(windowModalBox(made.front().get()));
                                       made.back()->show();
                                     },
                                     true, false},
                      StandsOverCase{"AQuestionAboutThisPoolTiedOverTheOtherPoolsDialog",
                                     [](QWidget &a, QWidget &b, auto &made) {
                                       made.push_back(otherPoolsDialog(b));
                                       made.push_back(windowModalBox(&a));
                                       made.back()->show();
                                       // As the questions over a dialog are tied to it.
                                       made.back()->windowHandle()->setTransientParent(
                                           made.front()->windowHandle());
                                     },
                                     false, false},
                      StandsOverCase{"ABoxOverThisPool",
                                     [](QWidget &a, QWidget &, auto &made) {
                                       made.push_back(windowModalBox(&a));
                                       made.back()->show();
                                     },
                                     false, true},
                      StandsOverCase{"ADialogModalToEveryWindow",
                                     [](QWidget &, QWidget &b, auto &made) {
                                       made.push_back(windowModalBox(&b));
                                       made.back()->setWindowModality(Qt::ApplicationModal);
                                       made.back()->show();
                                     },
                                     false, false},
                      StandsOverCase{"ABoxTiedToNoWindow",
                                     [](QWidget &, QWidget &, auto &made) {
                                       made.push_back(windowModalBox(nullptr));
                                       made.back()->show();
                                     },
                                     false, false},
                      StandsOverCase{"AMenuOverTheOtherPool",
                                     [](QWidget &, QWidget &b, auto &made) {
                                       auto menu = std::make_unique<QMenu>(&b);
                                       menu->addAction(QStringLiteral("Close"));
                                       menu->popup(b.mapToGlobal(QPoint(20, 20)));
                                       made.push_back(std::move(menu));
                                     },
                                     false, false}),
    [](const ::testing::TestParamInfo<StandsOverCase> &info) { return std::string(info.param.name); });

// A box over another pool that waits in a loop of its own (a notice's) holds this pool nothing:
// what waited for this pool goes on inside that loop, first, and what comes there goes at once.
// Work on that pool, or on none, waits for the box. The program's own loop is the first.
TEST(WorkWindows, AnotherPoolsBoxWaitingInALoopOfItsOwnHoldsThisPoolNothing) {
  PoolWindow a(QRect(60, 80, 400, 260));
  PoolWindow b(QRect(500, 80, 400, 260));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&b, TestWait::kHangBoundMs));
  QStringList went;
  QObject noPool;
  const auto wait = [&](QObject *context, const char *name,
                        WhenFree::Dialogs dialogs = WhenFree::Dialogs::Wait) {
    WhenFree::call(
        context, {}, [&went, name] { went << QLatin1String(name); }, dialogs);
  };
  QStringList wentInTheLoop;
  bool boxUp = false;
  WhenFree::call(
      &a.pool, [&] { return !boxUp; }, [&went] { went << QStringLiteral("waited before"); });
  QEventLoop program;
  QMetaObject::invokeMethod(
      &program,
      [&] {
        const auto box = windowModalBox(&b);
        QTimer::singleShot(0, box.get(), [&, shown = box.get()] {
          boxUp = shown->isVisible();
          wait(&b.pool, "the other pool's");
          wait(&noPool, "no pool's");
          wait(&noPool, "no pool's, its sheet aside", WhenFree::Dialogs::Ignore);
          wait(&a.pool, "this pool's");
          wait(&a.pool, "this pool's, its sheet aside", WhenFree::Dialogs::Ignore);
          wentInTheLoop = went;
          shown->close();
        });
        box->exec();
        program.quit();
      },
      Qt::QueuedConnection);
  program.exec();
  ASSERT_TRUE(boxUp);
  EXPECT_EQ(wentInTheLoop.join(u',').toStdString(), "waited before,this pool's,this pool's, its sheet aside");
  EXPECT_TRUE(TestWait::until([&] { return went.size() == 6; }, "every wait once the box had gone"));
}

// A scheduled run shows its progress inside its own pool's window: no window of its own maps, so
// the window manager can stack nothing of the run's over the window the user works in, and a
// click meant for that window never lands on the run's Cancel. The user's own work keeps its
// progress window.
TEST(WorkWindows, AScheduledRunsProgressIsAPanelInsideItsPoolsWindowAndMapsNoWindow) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  Sink sink;
  PoolWindow runs(QRect(60, 80, 600, 400));
  PoolWindow users(QRect(300, 200, 500, 300));
  users.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&users, TestWait::kHangBoundMs));
  for (const bool minimised : {false, true}) {
    SCOPED_TRACE(minimised ? "the run's pool minimised" : "the run's pool behind the user's");
    if (minimised) {
      runs.showMinimized();
      QCoreApplication::processEvents();
    }
    const QList<xcb_window_t> before = mappedWindowsNow();
    UnattendedRun run(&runs.pool);
    sink.feedback.progressBegin(QStringLiteral("Gathering Data..."), 8);
    sink.feedback.progressOfferCancel();
    sink.feedback.progressSetLabel(QStringLiteral("Number of Reports left to create: 5"));
    wProgressBar *progress = sink.feedback.progressWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(mappedWindowsNow(), before) << "the run mapped a window of its own";
    EXPECT_FALSE(progress->isWindow());
    EXPECT_EQ(progress->window(), &runs);
    EXPECT_TRUE(progress->isVisibleTo(&runs));
    EXPECT_TRUE(runs.rect().contains(progress->geometry())) << "not within its pool's window";
    EXPECT_EQ(QApplication::activeWindow(), &users);
    // Its Cancel, clicked where it shows, stops the run while the run holds its pool's input.
    if (!minimised) {
      const InputHold runsHold;
      clickThroughItsWindow(*progress->findChild<QPushButton *>(QStringLiteral("bCancel")));
      EXPECT_TRUE(sink.feedback.progressCancelled()) << "the run's Cancel did not stop it";
    }
    sink.feedback.progressEnd();
  }
  runs.showNormal();
  const ProgressOwner own(&users.pool);
  sink.feedback.progressBegin(QStringLiteral("Saving File..."), 10);
  wProgressBar *progress = sink.feedback.progressWindow();
  ASSERT_NE(progress, nullptr);
  EXPECT_TRUE(progress->isWindow()) << "the user's own work lost its progress window";
  EXPECT_EQ(transientFor(*progress), users.winId());
  sink.feedback.progressEnd();
}

// One pool's panels stand in a column inside its window: a second progress shown for the same
// pool (the FTP upload's beside the site build's) covers no button of the first, and each
// button takes its click.
TEST(WorkWindows, OnePoolsPanelsCoverNoneOfEachOthersButtons) {
  Sink sink;
  PoolWindow runs(QRect(60, 80, 600, 400));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&runs, TestWait::kHangBoundMs));
  UnattendedRun run(&runs.pool);
  UploadPanel upload;
  upload.showIn(runs);
  sink.feedback.progressBegin(QStringLiteral("Gathering Data..."), 8);
  sink.feedback.progressOfferCancel();
  wProgressBar *progress = sink.feedback.progressWindow();
  ASSERT_NE(progress, nullptr);
  QCoreApplication::processEvents();
  for (const QString &line : {QStringLiteral("Gathering Data..."), QString(300, u'W')}) {
    SCOPED_TRACE(line.size() > 100 ? "a line wider than the window" : "a short line");
    sink.feedback.progressSetLabel(line);
    QCoreApplication::processEvents();
    EXPECT_FALSE(progress->geometry().intersects(upload.panel.geometry()))
        << "the two panels overlap: the second covers the first's buttons";
    EXPECT_TRUE(runs.rect().contains(upload.panel.geometry()));
    EXPECT_TRUE(runs.rect().contains(progress->geometry().topLeft()));
  }
  clickThroughItsWindow(*upload.abort);
  EXPECT_TRUE(upload.aborted) << "the Abort under the other panel took no click";
  clickThroughItsWindow(*progress->findChild<QPushButton *>(QStringLiteral("bCancel")));
  EXPECT_TRUE(sink.feedback.progressCancelled());
  // The first gone, the second takes its place within the window.
  upload.panel.hide();
  QCoreApplication::processEvents();
  EXPECT_TRUE(runs.rect().contains(progress->geometry().topLeft()));
  sink.feedback.progressEnd();
}

// A button that shows never moves under the pointer: a panel gaining its Cancel, above or below
// another panel's Abort, leaves the Abort where it stood, and a click made at that place reaches it.
TEST(WorkWindows, APanelThatGrowsMovesNoOtherPanelsButton) {
  for (const bool growingAbove : {true, false}) {
    SCOPED_TRACE(growingAbove ? "the growing panel above the Abort" : "the growing panel below the Abort");
    Sink sink;
    PoolWindow runs(QRect(60, 80, 600, 400));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&runs, TestWait::kHangBoundMs));
    UnattendedRun run(&runs.pool);
    UploadPanel upload;
    if (!growingAbove)
      upload.showIn(runs);
    sink.feedback.progressBegin(QStringLiteral("Gathering Data..."), 8);
    if (growingAbove)
      upload.showIn(runs);
    wProgressBar *progress = sink.feedback.progressWindow();
    ASSERT_NE(progress, nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(progress->y() < upload.panel.y(), growingAbove);
    const QPoint abortAt = upload.abort->mapToGlobal(upload.abort->rect().center());
    const int heightBefore = progress->height();
    sink.feedback.progressOfferCancel();
    QCoreApplication::processEvents();
    ASSERT_GT(progress->height(), heightBefore) << "the panel did not grow with its Cancel";
    EXPECT_EQ(upload.abort->mapToGlobal(upload.abort->rect().center()), abortAt) << "the Abort moved";
    EXPECT_FALSE(progress->geometry().intersects(upload.panel.geometry()))
        << "the grown panel covers the Abort";
    QTest::mouseClick(runs.windowHandle(), Qt::LeftButton, {}, runs.mapFromGlobal(abortAt));
    EXPECT_TRUE(upload.aborted) << "the click at the Abort's place missed it";
    sink.feedback.progressEnd();
  }
}

// A window made smaller keeps its panels inside it, where there is room: the panel that stood
// in the middle moves up, and its Abort stays within reach of a click.
TEST(WorkWindows, APanelStaysWithinAWindowMadeSmaller) {
  PoolWindow runs(QRect(60, 80, 600, 400));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&runs, TestWait::kHangBoundMs));
  UploadPanel upload;
  upload.showIn(runs);
  QCoreApplication::processEvents();
  ASSERT_TRUE(runs.rect().contains(upload.panel.geometry()));
  runs.resize(600, 200);
  ASSERT_TRUE(TestWait::untilEqual(
      "the window's height", [&] { return runs.height(); }, 200));
  QCoreApplication::processEvents();
  EXPECT_TRUE(runs.rect().contains(upload.panel.geometry()))
      << "the panel stands at " << TestWait::describe(upload.panel.geometry()) << " in a window of "
      << TestWait::describe(runs.size());
  QTest::mouseClick(runs.windowHandle(), Qt::LeftButton, {},
                    upload.abort->mapTo(&runs, upload.abort->rect().center()));
  EXPECT_TRUE(upload.aborted) << "the Abort took no click";
}

// A question about one pool's work waits over that pool's window only, its input held as the
// work asks it: another pool's run goes on taking its Cancel, clicked or typed in its own
// window, and its upload's Abort, while the question is up; and the question stands over its own
// pool, not over a dialog up in another pool's window.
TEST(WorkWindows, AQuestionAboutOnePoolLeavesAnotherPoolsCancelWorking) {
  Sink sink;
  PoolWindow users(QRect(60, 80, 500, 300));
  PoolWindow runs(QRect(700, 500, 500, 400));
  PoolWindow third(QRect(60, 700, 400, 300));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&runs, TestWait::kHangBoundMs));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&third, TestWait::kHangBoundMs));
  // The third pool's own dialog, up over its window alone.
  QDialog thirds(&third);
  thirds.setWindowModality(Qt::WindowModal);
  thirds.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&thirds, TestWait::kHangBoundMs));
  UnattendedRun run(&runs.pool);
  sink.feedback.progressBegin(QStringLiteral("Gathering Data..."), 8);
  sink.feedback.progressOfferCancel();
  wProgressBar *runsProgress = sink.feedback.progressWindow();
  ASSERT_NE(runsProgress, nullptr);
  // The run's upload, with an Abort of its own.
  QWidget upload;
  markStopsWork(upload);
  auto *abort = new QPushButton(QStringLiteral("Abort"));
  (new QVBoxLayout(&upload))->addWidget(abort);
  WorkPanels::adopt(upload, runs);
  upload.show();
  int aborts = 0;
  QObject::connect(abort, &QPushButton::clicked, [&] { ++aborts; });
  enum class Stop { Clicked, Typed, Aborted };
  // Typed first: a click on the run's Cancel leaves the focus there, and the panel takes the key.
  for (const Stop stop : {Stop::Typed, Stop::Clicked, Stop::Aborted}) {
    SCOPED_TRACE(stop == Stop::Clicked ? "its Cancel clicked"
                 : stop == Stop::Typed ? "Escape typed in the run's window"
                                       : "its upload's Abort clicked");
    QPointer<QWidget> askedOver;
    Qt::WindowModality modality = Qt::NonModal;
    bool stoppedMeanwhile = false;
    inATurn([&] {
      const ProgressOwner own(&users.pool);
      const InputHold asking;
      const auto turn = TestWait::nextTurn([&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
          ADD_FAILURE() << "no question came up";
          return;
        }
        askedOver = box->parentWidget();
        modality = box->windowModality();
        if (stop == Stop::Typed)
          QTest::keyClick(runs.windowHandle(), Qt::Key_Escape);
        else
          clickThroughItsWindow(stop == Stop::Aborted
                                    ? *abort
                                    : *runsProgress->findChild<QPushButton *>(QStringLiteral("bCancel")));
        stoppedMeanwhile = stop == Stop::Aborted ? aborts == 1 : runsProgress->cancelRequested();
        box->button(QMessageBox::Ok)->click();
      });
      sink.feedback.notify(QStringLiteral("Possible Outcomes have been computed."));
    });
    EXPECT_EQ(askedOver, &users) << "the question stands over another pool's window or dialog";
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_TRUE(stoppedMeanwhile) << "the other pool's work took no stop while the question was up";
    EXPECT_EQ(runs.escapes, 0);
    runsProgress->clearCancelRequest();
    aborts = 0;
  }
  sink.feedback.progressEnd();
}

// Two pools' questions up at once while the user's work holds the input, each over its own pool's
// window (one pool's work asks, then a close of another pool asks whether to stop its upload):
// the question asked first keeps taking its own clicks and keys while the later one is up, and
// the later one its own.
TEST(WorkWindows, EveryQuestionUpTakesItsOwnInputWhateverOpenedAfterIt) {
  Sink sink;
  PoolWindow working(QRect(60, 80, 500, 300));
  PoolWindow uploading(QRect(700, 500, 500, 400));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&working, TestWait::kHangBoundMs));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&uploading, TestWait::kHangBoundMs));
  QPointer<QMessageBox> first;
  bool firstTicked = false;
  bool firstAnswered = false;
  int laterAnswer = -1;
  int firstAnswer = -1;
  bool checked = false;
  inATurn([&] {
    const ProgressOwner own(&working.pool);
    const InputHold held;
    QTimer::singleShot(0, [&] {
      first = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!first) {
        ADD_FAILURE() << "the first question never came up";
        return;
      }
      const ProgressOwner closing(&uploading.pool);
      QTimer::singleShot(0, [&] {
        auto *later = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!later || later == first) {
          ADD_FAILURE() << "the later question never came up";
          return;
        }
        clickThroughItsWindow(*first->checkBox());
        firstTicked = first->checkBox()->isChecked();
        QTest::keyClick(first->windowHandle(), Qt::Key_Return);
        firstAnswered = !first->isVisible();
        QTest::keyClick(later->windowHandle(), Qt::Key_Escape);
        // A first question that took nothing is answered here, so that the test goes on.
        QTimer::singleShot(0, first, [&] {
          if (first && first->isVisible())
            first->button(QMessageBox::Ok) ? first->button(QMessageBox::Ok)->click() : first->reject();
        });
      });
      Question stop;
      stop.message = QStringLiteral("The web site of the document is still being uploaded.");
      stop.actionCaption = QStringLiteral("Stop Upload");
      stop.cancelCaption = QStringLiteral("Cancel");
      stop.cancelIsDefault = true;
      laterAnswer = sink.feedback.ask(stop);
    });
    Question outcome;
    outcome.message = QStringLiteral("Possible Outcomes have been computed.");
    outcome.checkBoxCaption = QStringLiteral("Don't show again");
    outcome.actionCaption = QStringLiteral("Yes");
    outcome.cancelCaption = QStringLiteral("No");
    firstAnswer = sink.feedback.askWithCheckBox(outcome, checked);
  });
  EXPECT_TRUE(firstTicked) << "the first question's check box took no click while the later one was up";
  EXPECT_TRUE(firstAnswered) << "the first question took no Return while the later one was up";
  EXPECT_EQ(firstAnswer, Feedback::kAction);
  EXPECT_TRUE(checked);
  EXPECT_EQ(laterAnswer, Feedback::kCancel) << "the later question took no Escape";
}

// While the user's own work holds the input, the cancel key reaches only the window whose pool's
// work offers a Cancel: typed in another pool's window it is refused there, though some work
// somewhere is cancellable.
TEST(WorkWindows, TheHoldTakesTheCancelKeyOnlyForTheWorkOfItsWindow) {
  Sink sink;
  PoolWindow users(QRect(60, 80, 500, 300));
  PoolWindow other(QRect(700, 500, 500, 300));
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other, TestWait::kHangBoundMs));
  const ProgressOwner own(&users.pool);
  sink.feedback.progressBegin(QStringLiteral("Saving File..."), 10);
  sink.feedback.progressOfferCancel();
  const InputHold held;
  QTest::keyClick(other.windowHandle(), Qt::Key_Escape);
  EXPECT_EQ(other.escapes, 0) << "the held key reached a window whose pool has no work";
  EXPECT_FALSE(sink.feedback.progressCancelled()) << "a key in another window stopped the work";
  QTest::keyClick(users.windowHandle(), Qt::Key_Escape);
  EXPECT_TRUE(sink.feedback.progressCancelled());
  sink.feedback.progressEnd();
}

// The user's own progress window stands over its pool's window and within the screen, over a
// window that hangs off the screen's edge too.
TEST(WorkWindows, TheUsersProgressWindowStaysWithinTheScreen) {
  Sink sink;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  PoolWindow edge(QRect(screen.right() - 200, screen.bottom() - 100, 500, 400));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&edge, TestWait::kHangBoundMs));
  const ProgressOwner own(&edge.pool);
  sink.feedback.progressBegin(QStringLiteral("Saving File..."), 10);
  wProgressBar *progress = sink.feedback.progressWindow();
  ASSERT_NE(progress, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(progress, TestWait::kHangBoundMs));
  EXPECT_TRUE(screen.contains(progress->frameGeometry()))
      << "at " << progress->x() << "," << progress->y() << ", off the screen";
  EXPECT_TRUE(edge.frameGeometry().intersects(progress->frameGeometry()));
  sink.feedback.progressEnd();
}
