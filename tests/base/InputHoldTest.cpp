#include "base/InputHold.h"

#include "base/TimeBudget.h"
#include "common/ScriptedFeedback.h"
#include "common/WaitUntil.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/wProgressBar.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

// A window with a text field, a button, a spin box and a shortcut, each telling what it saw.
class HeldWindow : public QWidget {
public:
  HeldWindow() {
    auto *layout = new QVBoxLayout(this);
    edit = new QLineEdit;
    button = new QPushButton(QStringLiteral("Go"));
    spin = new QSpinBox;
    // Keys typed after a click or a wheel turn on them still go to the text field.
    button->setFocusPolicy(Qt::NoFocus);
    spin->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit);
    layout->addWidget(button);
    layout->addWidget(spin);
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
    return parts.join(u' ');
  }
  void reset() {
    edit->clear();
    log.clear();
    spin->setValue(0);
    edit->setFocus();
  }
  QPoint buttonCentre() const { return button->mapTo(this, button->rect().center()); }
  QLineEdit *edit;
  QPushButton *button;
  QSpinBox *spin;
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

void wheel(QWidget *target) {
  const QPointF at = target->mapTo(target->window(), target->rect().center());
  QWheelEvent turnIt(at, target->mapToGlobal(target->rect().center()), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&turnIt);
  QCoreApplication::sendEvent(target->window()->windowHandle(), &turnIt);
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
       static QPointingDevice *screen = QTest::createTouchDevice();
       QTest::touchEvent(w.windowHandle(), screen).press(0, w.buttonCentre());
       QTest::touchEvent(w.windowHandle(), screen).release(0, w.buttonCentre());
     },
     false},
};

// Whatever the user does while input is held is refused: nothing happens then, nothing happens
// once the hold has ended (input made after it is the next thing done), and a press or key tells
// the user it went nowhere.
TEST(InputHold, InputMadeWhileHeldIsRefusedNowAndLater) {
  ScriptedFeedback feedback;
  HeldWindow window;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (const InputKind &kind : kInputKinds) {
    SCOPED_TRACE(kind.name);
    window.reset();
    feedback.refusedInputs = 0;
    {
      const InputHold held;
      kind.make(window);
      turn();
      turn();
      EXPECT_EQ(window.state(), QString()) << "taken while input was held";
      EXPECT_EQ(feedback.refusedInputs > 0, kind.tellsTheUser);
    }
    // Input made after the hold comes first: nothing of the refused input was kept to follow.
    QTest::keyClick(window.windowHandle(), 'z');
    EXPECT_TRUE(TestWait::untilEqual(
        "what the window took", [&] { return window.state(); }, QStringLiteral("z"),
        std::chrono::seconds(10)));
    turn();
    EXPECT_EQ(window.state(), QStringLiteral("z"));
  }
}

// A press made before the work began and released during it leaves no control held down, and
// does not click it.
TEST(InputHold, APressMadeBeforeTheHoldIsTakenBackByItsRelease) {
  ScriptedFeedback feedback;
  HeldWindow window;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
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
  ASSERT_TRUE(TestWait::until([&] { return server.hasPendingConnections(); }, "the connection",
                              std::chrono::seconds(10)));
  std::unique_ptr<QTcpSocket> accepted(server.nextPendingConnection());
  ASSERT_TRUE(TestWait::until([&] { return client.state() == QAbstractSocket::ConnectedState; }, "connected",
                              std::chrono::seconds(10)));
  QByteArray read;
  QObject::connect(accepted.get(), &QTcpSocket::readyRead, [&] { read += accepted->readAll(); });
  const InputHold held;
  client.write("read in a turn");
  ASSERT_TRUE(client.waitForBytesWritten(10000));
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
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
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
  EXPECT_TRUE(TestWait::untilEqual(
      "what the window took", [&] { return window.state(); }, QStringLiteral("z"), std::chrono::seconds(10)));
}

// Space held on a focused button before the work and let go during it would click the button
// after the work, or leave it down: it goes up unclicked, as when a modal window takes the focus.
TEST(InputHold, AKeyPressedBeforeTheHoldLeavesNoControlDown) {
  GuiFeedback feedback;
  Feedback *previous = Feedback::install(&feedback);
  HeldWindow window;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto *focused = new QPushButton(QStringLiteral("Focused"), &window);
  focused->setFocusPolicy(Qt::StrongFocus);
  focused->show();
  int clicks = 0;
  QObject::connect(focused, &QPushButton::clicked, [&clicks] { ++clicks; });
  focused->setFocus();
  ASSERT_TRUE(TestWait::until([&] { return focused->hasFocus(); }, "the focus", std::chrono::seconds(10)));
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
  EXPECT_TRUE(
      TestWait::until([&] { return fired == 1; }, "the timer after the hold", std::chrono::seconds(10)));
}

// The progress window's Cancel and the user-cancel key reach the work at once.
TEST(InputHold, CancelReachesTheWorkAtOnce) {
  GuiFeedback feedback;
  Feedback *previous = Feedback::install(&feedback);
  HeldWindow window;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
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
  Feedback *previous = Feedback::install(&feedback);
  HeldWindow window;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QDialog before(&window);
  before.setModal(true);
  before.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&before));
  {
    const InputHold held;
    QTest::keyClick(&before, Qt::Key_Escape);
    turn();
    EXPECT_TRUE(before.isVisible()) << "a dialog that was up before the hold took a key";
    // The answer comes from the question's own event loop, as the user's would. Should the key
    // not reach it, the question is closed unanswered after a while, which fails the check.
    // The pointer over the question is the usual one.
    Qt::CursorShape pointer = Qt::BusyCursor;
    QTimer::singleShot(0, [&pointer] {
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
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor) << "the work goes on";
  }
  turn();
  EXPECT_TRUE(before.isVisible()) << "the refused Escape closed the dialog after the hold";
  Feedback::install(previous);
}
