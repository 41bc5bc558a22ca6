#include "base/InputHold.h"

#include "base/TimeBudget.h"
#include "common/ScriptedFeedback.h"
#include "common/WaitUntil.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/wProgressBar.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QLineEdit>
#include <QMetaEnum>
#include <QMimeData>
#include <QPointingDevice>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabletEvent>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A surface a finger or a pen draws on: every touch and pen event of a stroke leaves its mark,
// named after it.
class Sketch : public QWidget {
public:
  Sketch() {
    setAttribute(Qt::WA_AcceptTouchEvents);
    setMinimumHeight(60);
  }
  QStringList marks;

protected:
  bool event(QEvent *event) override {
    if (!dynamic_cast<QTouchEvent *>(event) && !dynamic_cast<QTabletEvent *>(event))
      return QWidget::event(event);
    marks << QString::fromLatin1(QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type()));
    event->accept();
    return true;
  }
};

// A window with a text field, a button, a spin box, a sketch and a shortcut, each telling what it
// saw.
class HeldWindow : public QWidget {
public:
  HeldWindow() {
    auto *layout = new QVBoxLayout(this);
    edit = new QLineEdit;
    button = new QPushButton(QStringLiteral("Go"));
    spin = new QSpinBox;
    sketch = new Sketch;
    // Keys typed after a click or a wheel turn on them still go to the text field; the button
    // takes the keyboard only when it is given it.
    button->setFocusPolicy(Qt::TabFocus);
    spin->setFocusPolicy(Qt::NoFocus);
    // The field's menu is the window's, so that the menu asked for shows in what the window took.
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QLineEdit::customContextMenuRequested, this, [this] { log << QStringLiteral("menu"); });
    layout->addWidget(edit);
    layout->addWidget(button);
    layout->addWidget(spin);
    layout->addWidget(sketch);
    auto *shortcut = new QAction(this);
    shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    shortcut->setShortcutContext(Qt::WindowShortcut);
    addAction(shortcut);
    connect(button, &QPushButton::clicked, this, [this] { log << QStringLiteral("click"); });
    connect(shortcut, &QAction::triggered, this, [this] { log << QStringLiteral("shortcut"); });
    resize(300, 150);
    show();
    activateWindow();
    edit->setFocus();
  }
  // What the window took: the text typed or dropped, the clicks and shortcuts, a wheel turn.
  QString state() const {
    QStringList parts = log;
    if (!edit->text().isEmpty())
      parts.prepend(edit->text());
    if (spin->value() != 0)
      parts << QStringLiteral("spin:%1").arg(spin->value());
    if (!sketch->marks.isEmpty())
      parts << QStringLiteral("sketch:") + sketch->marks.join(u',');
    return parts.join(u' ');
  }
  void reset() {
    edit->clear();
    log.clear();
    spin->setValue(0);
    sketch->marks.clear();
    edit->setFocus();
  }
  QPoint buttonCentre() const { return centreOf(button); }
  QPoint centreOf(const QWidget *control) const { return control->mapTo(this, control->rect().center()); }
  QLineEdit *edit;
  QPushButton *button;
  QSpinBox *spin;
  Sketch *sketch;
  QStringList log;
};

// A turn as long work hands out while it runs.
void turn() {
  TimeBudget budget(0);
  budget.tick();
}

} // namespace

// Input as the window system hands it in, made while work holds the program.
struct InputKind {
  const char *name;
  std::function<void(HeldWindow &)> make;
  bool tellsTheUser; // a press or a key press: refused with a beep
};

// Delivers an event to a window as the window system does. sendEvent() would take its
// spontaneity away, and the hold lets the program's own events through.
void fromWindowSystem(QWindow *window, QEvent &event) {
  QSpontaneKeyEvent::setSpontaneous(&event);
  QCoreApplication::instance()->notify(window, &event);
}

void wheel(QWidget *target) {
  const QPointF at = target->mapTo(target->window(), target->rect().center());
  QWheelEvent turnIt(at, target->mapToGlobal(target->rect().center()), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
  fromWindowSystem(target->window()->windowHandle(), turnIt);
}

QPointingDevice *touchScreen() {
  static QPointingDevice *const screen = QTest::createTouchDevice();
  return screen;
}

// A pen on the sketch as the platform hands it in: to the window, which passes it on.
void pen(HeldWindow &w, QEvent::Type type) {
  static QPointingDevice *const stylus = new QPointingDevice(
      QStringLiteral("stylus"), 2, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
      QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2, QString(),
      QPointingDeviceUniqueId(), QCoreApplication::instance());
  const QPointF at = w.centreOf(w.sketch);
  const bool down = type != QEvent::TabletRelease;
  QTabletEvent event(type, stylus, at, w.mapToGlobal(at), down ? 0.5 : 0.0, 0, 0, 0, 0, 0, Qt::NoModifier,
                     type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                     down ? Qt::LeftButton : Qt::NoButton);
  fromWindowSystem(w.windowHandle(), event);
}

// A pen drawing on the sketch.
void penStroke(HeldWindow &w) {
  pen(w, QEvent::TabletPress);
  pen(w, QEvent::TabletMove);
  pen(w, QEvent::TabletRelease);
}

const InputKind kInputKinds[] = {
    {"keys typed",
     [](HeldWindow &w) {
       QTest::keyClick(w.windowHandle(), 'a');
       QTest::keyClick(w.windowHandle(), 'b');
     },
     true},
    {"a click",
     [](HeldWindow &w) { QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, w.buttonCentre()); }, true},
    {"a shortcut", [](HeldWindow &w) { QTest::keyClick(w.windowHandle(), Qt::Key_B, Qt::ControlModifier); },
     true},
    {"the wheel", [](HeldWindow &w) { wheel(w.spin); }, false},
    // As an input method commits composed text: a plain event to the focus object.
    {"text an input method commits",
     [](HeldWindow &) {
       QInputMethodEvent commit;
       commit.setCommitString(QStringLiteral("\u00e9"));
       QCoreApplication::sendEvent(QGuiApplication::focusObject(), &commit);
     },
     false},
    // As the platform hands a drag in: plain events to the window.
    {"a drag dropped",
     [](HeldWindow &w) {
       QMimeData data;
       data.setText(QStringLiteral("dropped"));
       const QPoint at = w.edit->mapTo(&w, w.edit->rect().center());
       QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
       QCoreApplication::sendEvent(w.windowHandle(), &enter);
       QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
       QCoreApplication::sendEvent(w.windowHandle(), &drop);
     },
     false},
    {"a touch",
     [](HeldWindow &w) {
       QTest::touchEvent(w.windowHandle(), touchScreen()).press(0, w.buttonCentre());
       QTest::touchEvent(w.windowHandle(), touchScreen()).release(0, w.buttonCentre());
     },
     false},
    {"a pen drawing", penStroke, false},
    // As the platform hands the key in: the menu it asks for, then the key itself.
    {"the context-menu key",
     [](HeldWindow &w) {
       const QPoint at = w.centreOf(w.edit);
       QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, w.mapToGlobal(at));
       fromWindowSystem(w.windowHandle(), menu);
       QTest::keyClick(w.windowHandle(), Qt::Key_Menu);
     },
     true},
};

// Whatever the user does while input is held is refused: nothing happens then, nothing happens
// once the hold has ended (input made after it is the next thing done), and a press or key tells
// the user it went nowhere.
TEST(InputHold, InputMadeWhileHeldIsRefusedNowAndLater) {
  ScriptedFeedback feedback;
  HeldWindow window;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, TestWait::kHangBoundMs));
  for (const InputKind &kind : kInputKinds) {
    SCOPED_TRACE(kind.name);
    window.reset();
    feedback.refusedInputs = 0;
    {
      const InputHold held;
      kind.make(window);
      turn();
      turn();
      EXPECT_EQ(window.state().toStdString(), "") << "taken while input was held";
      EXPECT_EQ(feedback.refusedInputs > 0, kind.tellsTheUser);
    }
    // Input made after the hold comes first: nothing of the refused input was kept to follow.
    QTest::keyClick(window.windowHandle(), 'z');
    // Whatever the window takes first ends the wait: refused input that was kept would come
    // with the key or before it.
    EXPECT_TRUE(TestWait::until([&] { return !window.state().isEmpty(); }, "what the window took"));
    EXPECT_EQ(window.state(), QStringLiteral("z"));
    turn();
    EXPECT_EQ(window.state(), QStringLiteral("z"));
  }
}

// A press made before the work began and released during it leaves no control held down, and
// does not click it.
TEST(InputHold, APressMadeBeforeTheHoldIsTakenBackByItsRelease) {
  ScriptedFeedback feedback;
  HeldWindow window;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, TestWait::kHangBoundMs));
  QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, window.buttonCentre());
  ASSERT_TRUE(window.button->isDown());
  {
    const InputHold held;
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, window.buttonCentre());
    EXPECT_FALSE(window.button->isDown()) << "the button is still held down";
  }
  turn();
  EXPECT_FALSE(window.button->isDown());
  EXPECT_EQ(window.state(), QString());
  // The next click is the button's own again.
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, window.buttonCentre());
  EXPECT_EQ(window.state(), QStringLiteral("click"));
}

// Input begun before the work and ended while it holds the program: the beginning reached its
// control, the rest of it reaches the control neither then nor later.
TEST(InputHold, InputBegunBeforeTheHoldIsNotCarriedOnDuringIt) {
  const struct {
    const char *name;
    std::function<void(HeldWindow &)> begin;
    std::function<void(HeldWindow &)> carryOn;
    QStringList wouldShow; // what the window would take of the rest
    // What the control that took the beginning was told, so that it holds nothing half done
    // (a key's release is the feedback sink's: AKeyPressedBeforeTheHoldLeavesNoControlDown).
    QString letGo;
  } cases[] = {
      {"a key held down on the button",
       [](HeldWindow &w) {
         w.button->setFocus();
         QTest::keyPress(w.windowHandle(), Qt::Key_Space);
         EXPECT_TRUE(w.button->isDown());
       },
       [](HeldWindow &w) { QTest::keyRelease(w.windowHandle(), Qt::Key_Space); },
       {QStringLiteral("click")},
       QString()},
      {"a finger drawing on the sketch",
       [](HeldWindow &w) {
         QTest::touchEvent(w.windowHandle(), touchScreen()).press(0, w.centreOf(w.sketch));
       },
       [](HeldWindow &w) {
         const QPoint to = w.centreOf(w.sketch) + QPoint(10, 0);
         QTest::touchEvent(w.windowHandle(), touchScreen()).move(0, to);
         QTest::touchEvent(w.windowHandle(), touchScreen()).release(0, to);
       },
       {QStringLiteral("TouchUpdate"), QStringLiteral("TouchEnd")},
       QStringLiteral("TouchCancel")},
  };
  ScriptedFeedback feedback;
  HeldWindow window;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, TestWait::kHangBoundMs));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const auto carriedOn = [&] {
      QStringList shown;
      for (const QString &part : c.wouldShow)
        if (window.state().contains(part))
          shown << part;
      return shown.join(u' ').toStdString();
    };
    window.reset();
    c.begin(window);
    {
      const InputHold held;
      c.carryOn(window);
      turn();
      EXPECT_EQ(carriedOn(), "") << "taken while input was held";
    }
    turn();
    EXPECT_EQ(carriedOn(), "");
    if (!c.letGo.isEmpty()) {
      EXPECT_TRUE(window.sketch->marks.contains(c.letGo)) << window.sketch->marks.join(u' ').toStdString();
    }
  }
}

// The wait shows from its first moment, over every window, and ends with it.
TEST(InputHold, ABusyCursorShowsWhileHeld) {
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  {
    const InputHold outer;
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    const InputHold inner;
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A socket that becomes readable while work holds the program is read then, in the work's turns
// and in a loop inside the work (a question it asks), as the program's own dispatcher (glib)
// reads it without a hold: a pause that left it unread would leave it ready, spin every loop and
// let the peer's reply time out.
TEST(InputHold, ASocketIsReadWhileTheWorkRuns) {
  ASSERT_TRUE(QByteArray(QAbstractEventDispatcher::instance()->metaObject()->className()).contains("Glib"))
      << "not the dispatcher the program runs on";
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, server.serverPort());
  ASSERT_TRUE(TestWait::until([&] { return server.hasPendingConnections(); }, "the connection"));
  std::unique_ptr<QTcpSocket> accepted(server.nextPendingConnection());
  ASSERT_TRUE(
      TestWait::until([&] { return client.state() == QAbstractSocket::ConnectedState; }, "connected"));
  QByteArray read;
  QObject::connect(accepted.get(), &QTcpSocket::readyRead, [&] { read += accepted->readAll(); });
  const InputHold held;
  client.write("read in a turn");
  ASSERT_TRUE(client.waitForBytesWritten(TestWait::kHangBoundMs));
  // Turns of the work: bounded, so that an unread socket fails rather than hangs.
  for (int i = 0; i < 1000 && read.isEmpty(); ++i) {
    QThread::msleep(1);
    turn();
  }
  EXPECT_EQ(read, QByteArray("read in a turn"));
  // A question's own loop, which ends on the read or, failing it, after a while.
  read.clear();
  QEventLoop question;
  QObject::connect(accepted.get(), &QTcpSocket::readyRead, &question, &QEventLoop::quit);
  QTimer::singleShot(10000, &question, &QEventLoop::quit);
  client.write("read in a question's loop");
  question.exec();
  EXPECT_EQ(read, QByteArray("read in a question's loop"));
}

// The work's last stretch may give the loop no turn: what the window system handed in before the
// hold ended was made during the work all the same, and is refused, not done after it.
TEST(InputHold, InputHandedInJustBeforeTheHoldEndsIsRefused) {
  ScriptedFeedback feedback;
  HeldWindow window;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, TestWait::kHangBoundMs));
  window.reset();
  feedback.refusedInputs = 0;
  {
    const InputHold held;
    // Queued for the next turn, as the platform queues what it reads from the display.
    for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease})
      QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
          window.windowHandle(), type, Qt::Key_S, Qt::ControlModifier);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window.windowHandle(), QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
  }
  EXPECT_EQ(feedback.refusedInputs, 2) << "not refused with a beep";
  QTest::keyClick(window.windowHandle(), 'z');
  EXPECT_TRUE(TestWait::until([&] { return !window.state().isEmpty(); }, "what the window took"));
  EXPECT_EQ(window.state(), QStringLiteral("z"));
}

// Space held on a focused button before the work and let go during it would click the button
// after the work, or leave it down: it goes up unclicked, as when a modal window takes the focus.
TEST(InputHold, AKeyPressedBeforeTheHoldLeavesNoControlDown) {
  GuiFeedback feedback;
  Feedback *previous = Feedback::install(&feedback);
  HeldWindow window;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, TestWait::kHangBoundMs));
  auto *focused = new QPushButton(QStringLiteral("Focused"), &window);
  focused->setFocusPolicy(Qt::StrongFocus);
  focused->show();
  int clicks = 0;
  QObject::connect(focused, &QPushButton::clicked, [&clicks] { ++clicks; });
  focused->setFocus();
  ASSERT_TRUE(TestWait::until([&] { return focused->hasFocus(); }, "the focus"));
  QTest::keyPress(window.windowHandle(), Qt::Key_Space);
  ASSERT_TRUE(focused->isDown());
  {
    const InputHold held;
    QTest::keyRelease(window.windowHandle(), Qt::Key_Space);
    EXPECT_FALSE(focused->isDown()) << "the button is still held down";
  }
  turn();
  EXPECT_FALSE(focused->isDown());
  EXPECT_EQ(clicks, 0);
  // The next Space is the button's own again.
  QTest::keyClick(window.windowHandle(), Qt::Key_Space);
  EXPECT_EQ(clicks, 1);
  Feedback::install(previous);
}

// Timers may start work on the pool: a turn that long work hands out while input is held fires
// none; they fire once the hold has ended.
TEST(InputHold, TimersWaitForTheHoldsEnd) {
  int fired = 0;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
  {
    const InputHold held;
    timer.start(0);
    turn();
    turn();
    EXPECT_EQ(fired, 0) << "a timer fired in a held turn";
  }
  // A timer started after the hold comes due after it: once that one has fired, so has the
  // held one, unless the hold lost it.
  bool after = false;
  const auto turn = TestWait::nextTurn([&after] { after = true; });
  EXPECT_TRUE(TestWait::until([&] { return after; }, "a timer started after the hold"));
  EXPECT_EQ(fired, 1) << "the timer held back did not fire after the hold";
}

// The progress window's Cancel and the user-cancel key reach the work at once.
TEST(InputHold, CancelReachesTheWorkAtOnce) {
  GuiFeedback feedback;
  Feedback *previous = Feedback::install(&feedback);
  HeldWindow window;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::kHangBoundMs));
  {
    const ProgressOwner owner(&window);
    feedback.progressBegin(QStringLiteral("Working"), 10);
    feedback.progressOfferCancel();
    wProgressBar *progress = feedback.progressWindow();
    ASSERT_NE(progress, nullptr);
    auto *cancel = progress->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(cancel->isVisible());
    const InputHold held;
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(feedback.progressCancelled()) << "the Cancel button waited";
    feedback.progressClearCancel();
    QTest::keyClick(window.edit, Qt::Key_Escape);
    EXPECT_TRUE(feedback.progressCancelled()) << "the user-cancel key waited";
    feedback.progressEnd();
  }
  Feedback::install(previous);
}

// A question the work asks takes its answer at once; a dialog that was up before the hold is
// refused like the rest.
TEST(InputHold, TheWorksOwnQuestionTakesInputAndAnEarlierDialogIsRefused) {
  GuiFeedback feedback;
  // However the case ends, the cases after it do not meet a sink that is gone.
  const auto restore =
      qScopeGuard([previous = Feedback::install(&feedback)] { Feedback::install(previous); });
  HeldWindow window;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::kHangBoundMs));
  QDialog before(&window);
  before.setModal(true);
  before.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&before, TestWait::kHangBoundMs));
  {
    const InputHold held;
    QTest::keyClick(&before, Qt::Key_Escape);
    turn();
    EXPECT_TRUE(before.isVisible()) << "a dialog that was up before the hold took a key";
    // The answer comes from the question's own event loop, as the user's would. Should the key
    // not reach it, the question is closed unanswered after a while, which fails the check.
    // The pointer over the question is the usual one.
    Qt::CursorShape pointer = Qt::BusyCursor;
    const auto turn = TestWait::nextTurn([&pointer] {
      if (const QCursor *cursor = QGuiApplication::overrideCursor())
        pointer = cursor->shape();
      if (QWidget *question = QApplication::activeModalWidget())
        QTest::keyClick(question, Qt::Key_Return);
    });
    QTimer unanswered;
    unanswered.setSingleShot(true);
    QObject::connect(&unanswered, &QTimer::timeout, [] {
      if (auto *question = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        question->reject();
    });
    unanswered.start(5000);
    Question question;
    question.message = QStringLiteral("Go on?");
    question.cancelCaption = QStringLiteral("No");
    EXPECT_EQ(feedback.ask(question), Feedback::kAction);
    EXPECT_EQ(pointer, Qt::ArrowCursor);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "the work goes on";
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor) << "the work goes on";
  }
  turn();
  EXPECT_TRUE(before.isVisible()) << "the refused Escape closed the dialog after the hold";
}

// A scheduled run holds the windows of its own pool only: the user typing in another window
// beside it keeps every key, then and after, and sees no busy cursor there. Work the user started
// holds every window, also when it runs in one of the run's turns.
TEST(InputHold, AScheduledRunHoldsOnlyItsOwnPoolsWindows) {
  GuiFeedback feedback;
  const auto restore =
      qScopeGuard([previous = Feedback::install(&feedback)] { Feedback::install(previous); });
  HeldWindow poolWindow;
  QObject pool(&poolWindow);
  HeldWindow user;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&user, TestWait::kHangBoundMs));
  const auto type = [](HeldWindow &w) {
    QTest::keyClick(w.windowHandle(), 'a');
    QTest::keyClick(w.windowHandle(), 'b');
    turn();
  };
  {
    UnattendedRun run(&pool);
    const InputHold held;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "a busy cursor over the user's windows";
    EXPECT_EQ(poolWindow.cursor().shape(), Qt::BusyCursor) << "the run's pool does not show its wait";
    EXPECT_EQ(user.cursor().shape(), Qt::ArrowCursor);
    type(user);
    EXPECT_EQ(user.state(), QStringLiteral("ab")) << "the user's keys were held from another pool's run";
    type(poolWindow);
    EXPECT_EQ(poolWindow.state(), QString()) << "the run's own pool took input";
    // A command of the user's that runs in the run's turn and holds input for its own work.
    user.reset();
    bool ranInTurn = false;
    const auto turn = TestWait::nextTurn([&] {
      const InputHold own;
      ranInTurn = true;
      type(user);
    });
    {
      const LoopTurn aside;
      QCoreApplication::processEvents();
    }
    ASSERT_TRUE(ranInTurn);
    EXPECT_EQ(user.state(), QString()) << "input reached a window while the user's own work held it";
  }
  EXPECT_EQ(poolWindow.cursor().shape(), Qt::ArrowCursor) << "the wait outlived the run";
  turn();
  EXPECT_EQ(poolWindow.state(), QString()) << "refused input was done after the run";
  EXPECT_EQ(user.state(), QString());
}

// A command's handler that runs in a hold's last turn is that command's, not the held work's: a
// scheduled run does not answer its question for the user.
TEST(InputHold, AHandlerInTheHoldsLastTurnIsNotAnsweredByTheRun) {
  ScriptedFeedback user;
  int othersAnswer = -1;
  UnattendedRun run;
  {
    const InputHold held;
    queueAnotherCommandsQuestion(othersAnswer);
  }
  EXPECT_EQ(othersAnswer, Feedback::kAction) << "the run answered another command's question";
  EXPECT_TRUE(run.said().isEmpty()) << run.said().join(u'\n').toStdString();
}

// The user's own work that runs in a turn of a scheduled run holds input as any work does: what
// the window system handed in for its pool's window before its hold ended is refused, not done
// after it, though the run's hold goes on.
TEST(InputHold, AHoldInAScheduledRunsTurnRefusesWhatCameBeforeItsEnd) {
  ScriptedFeedback feedback;
  HeldWindow runsPool;
  QObject pool(&runsPool);
  HeldWindow user;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&user, TestWait::kHangBoundMs));
  user.reset();
  {
    UnattendedRun run(&pool);
    const InputHold runsHold;
    bool ranInTurn = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
          const InputHold own;
          // Queued for the next turn, as the platform queues what it reads from the display.
          QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
              user.windowHandle(), QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
          ranInTurn = true;
        },
        Qt::QueuedConnection);
    turn();
    ASSERT_TRUE(ranInTurn);
    turn();
  }
  turn();
  EXPECT_EQ(user.state(), QString()) << "a key made during the user's work was typed after it";
}
