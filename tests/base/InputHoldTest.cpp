#include "base/InputHold.h"

#include "base/TimeBudget.h"
#include "common/WaitUntil.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/wProgressBar.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window with a text field, a button and a shortcut, each telling what it saw when it ran.
class HeldWindow : public QWidget {
public:
  HeldWindow() {
    auto *layout = new QVBoxLayout(this);
    edit = new QLineEdit;
    button = new QPushButton(QStringLiteral("Go"));
    // Keys typed after a click on it still go to the text field.
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit);
    layout->addWidget(button);
    auto *shortcut = new QAction(this);
    shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    shortcut->setShortcutContext(Qt::WindowShortcut);
    addAction(shortcut);
    connect(button, &QPushButton::clicked, this, [this] { log << QStringLiteral("click:") + edit->text(); });
    connect(shortcut, &QAction::triggered, this,
            [this] { log << QStringLiteral("shortcut:") + edit->text(); });
    resize(300, 120);
    show();
    activateWindow();
    edit->setFocus();
  }
  QLineEdit *edit;
  QPushButton *button;
  QStringList log;
};

// A turn as long work hands out while it runs.
void turn() {
  TimeBudget budget(0);
  budget.tick();
}

} // namespace

// What the user does while input is held is done afterwards, in the order it was done: the keys
// typed, the click, the shortcut pressed (which runs then, not at once).
TEST(InputHold, ClicksKeysAndShortcutsMadeWhileHeldAreDoneAfterwardsInOrder) {
  HeldWindow window;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  {
    const InputHold held;
    QTest::keyClicks(window.edit, QStringLiteral("ab"));
    // Through the window, as the window system hands a click in.
    const QPoint centre = window.button->mapTo(&window, window.button->rect().center());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    // A shortcut pressed as the window system hands keys in, through the window.
    QTest::keyClick(window.windowHandle(), Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(window.windowHandle(), 'c');
    turn();
    turn();
    EXPECT_EQ(window.edit->text(), QString()) << "keys were taken while input was held";
    EXPECT_TRUE(window.log.isEmpty()) << window.log.join(u' ').toStdString();
  }
  EXPECT_TRUE(TestWait::untilEqual(
      "the text typed", [&] { return window.edit->text(); }, QStringLiteral("abc")));
  EXPECT_EQ(window.log, QStringList({QStringLiteral("click:ab"), QStringLiteral("shortcut:ab")}));
}

// Holds nest: input waits for the outermost; the next hold keeps what the last one left, and
// input made between them waits behind it.
TEST(InputHold, NestedAndFollowingHoldsKeepTheOrder) {
  HeldWindow window;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  {
    const InputHold outer;
    {
      const InputHold inner;
      QTest::keyClicks(window.edit, QStringLiteral("x"));
    }
    turn();
    EXPECT_EQ(window.edit->text(), QString());
    EXPECT_TRUE(InputHold::active());
  }
  EXPECT_FALSE(InputHold::active());
  // Typed before the kept key was handed on: it comes after it.
  QTest::keyClicks(window.edit, QStringLiteral("y"));
  EXPECT_TRUE(TestWait::untilEqual(
      "the text typed", [&] { return window.edit->text(); }, QStringLiteral("xy")));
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
  EXPECT_TRUE(TestWait::until([&] { return fired == 1; }, "the timer after the hold"));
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

// A question the work asks takes its answer at once; a dialog that was up before the hold waits
// like the rest.
TEST(InputHold, TheWorksOwnQuestionTakesInputAndAnEarlierDialogWaits) {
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
    QTimer::singleShot(0, [] {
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
  }
  EXPECT_TRUE(TestWait::until([&] { return !before.isVisible(); }, "the kept Escape closing the dialog"));
  Feedback::install(previous);
}
