// Closing pools' windows and quitting while another pool's question is up, with real keys: no
// box is answered for the user, a refusal says its true reason, and what is free to close closes.
#include "MainWindowFixture.h"
#include "base/CommandIds.h"
#include "base/Feedback.h"
#include "base/InputHold.h"
#include "common/WaitUntil.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/ModalDriver.h"
#include "ui/window/MenuBars.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

class ClosingWindowsTest : public MainWindowFixture {
protected:
  MainWindow *openNamed(const QString &name) {
    const QString file = dir.filePath(name);
    if (!PoolFiles::writeEnciphered(file, PoolFiles::documentText(PoolFiles::generate(2))))
      return nullptr;
    MainWindow *window = MainWindow::openFile(file);
    if (window)
      window->show();
    return window;
  }
};

// What holds the input while A's question is up: nothing, A's own work, or a wait that names no
// pool; or the question is the one A's own close asks, to save.
enum class Held { ByNothing, ByWorkOfA, ByAWait, ByItsClose };

const char *const kBusy =
    "The pool cannot be closed while it is busy: wait until the current operation has finished.";
const char *const kQuestionUp =
    "The pool cannot be closed while its question is up: answer the question first.";

// Pool A's work asks a question over A's window alone, holding the input meanwhile. Ctrl+W or
// Ctrl+Q typed in pool B answers no box: the question stays up until its own button answers it.
// B, which A's work does not hold, closes, and Quit then stops at A, which says why. A wait that
// names no pool may hold B: B stays, and says so.
TEST_F(ClosingWindowsTest, KeysInAnotherPoolLeaveAPoolsQuestionUpAndRefuseOnlyForTrueReasons) {
  GuiFeedback gui;
  const auto restore = qScopeGuard([previous = Feedback::install(&gui)] { Feedback::install(previous); });
  const struct {
    const char *typed;
    QKeyCombination key;
    Held held;
    bool bCloses;
    const char *aSays;
    const char *bSays; // when B stays
  } cases[] = {
      {"Ctrl+Q, nothing holding", Qt::CTRL | Qt::Key_Q, Held::ByNothing, true, kQuestionUp, ""},
      {"Ctrl+Q, A's close asking", Qt::CTRL | Qt::Key_Q, Held::ByItsClose, true, kQuestionUp, ""},
      {"Ctrl+W, A's work holding", Qt::CTRL | Qt::Key_W, Held::ByWorkOfA, true, "", ""},
      {"Ctrl+Q, A's work holding", Qt::CTRL | Qt::Key_Q, Held::ByWorkOfA, true, kQuestionUp, ""},
      {"Ctrl+W, a wait holding", Qt::CTRL | Qt::Key_W, Held::ByAWait, false, "", kBusy},
      {"Ctrl+Q, a wait holding", Qt::CTRL | Qt::Key_Q, Held::ByAWait, false, "", kBusy},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    const QPointer<MainWindow> a(openNamed(QStringLiteral("A.kvl")));
    const QPointer<MainWindow> b(openNamed(QStringLiteral("B.kvl")));
    ASSERT_TRUE(a && b);
    bool typed = false, boxStayed = false;
    QString aSaid, bSaid;
    const auto watch = ModalDriver::whenModalShows<QMessageBox>([&](QMessageBox &question) {
      b->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(b, TestWait::kHangBoundMs));
      QTest::keyClick(b->windowHandle(), c.key.key(), c.key.keyboardModifiers());
      typed = true;
      // A closed window's deletion comes in a later turn.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      boxStayed = question.isVisible();
      aSaid = a ? a->statusBar()->currentMessage() : QStringLiteral("(gone)");
      bSaid = b && b->isVisible() ? b->statusBar()->currentMessage() : QStringLiteral("(gone)");
      if (boxStayed)
        for (QAbstractButton *button : question.buttons())
          if (button->text() == QLatin1String(c.held == Held::ByItsClose ? "Cancel" : "Yes"))
            button->click();
    });
    Question question;
    question.message = QStringLiteral("Possible Outcomes have been computed. Show them?");
    question.actionCaption = QStringLiteral("Yes");
    question.cancelCaption = QStringLiteral("No");
    int answer = Feedback::kCancel;
    if (c.held == Held::ByItsClose) {
      a->document().SetSaved(false);
      // Its Cancel, pressed below, keeps the window.
      answer = a->close() ? Feedback::kCancel : Feedback::kAction;
      a->document().SetSaved(true);
    } else {
      std::optional<InputHold> wait, work;
      if (c.held == Held::ByAWait)
        wait.emplace();
      const ProgressOwner owner(&a->document());
      if (c.held != Held::ByNothing)
        work.emplace();
      answer = gui.ask(question);
    }
    ASSERT_TRUE(typed);
    EXPECT_TRUE(boxStayed) << "the question closed unanswered";
    EXPECT_EQ(answer, Feedback::kAction) << "the question was answered for the user";
    ASSERT_TRUE(a && a->isVisible());
    EXPECT_EQ(aSaid.toStdString(), c.aSays);
    if (c.bCloses) {
      EXPECT_EQ(bSaid.toStdString(), "(gone)");
    } else {
      EXPECT_EQ(bSaid.toStdString(), c.bSays);
    }
    for (MainWindow *window : MainWindow::windows())
      delete window;
  }
}

// Quit answers no dialog for the user: a dialog that stands over no window (made without a
// parent) stays up for its own buttons once the pools' windows have closed, and keeps the
// program, which a Quit that closed it would have ended.
TEST_F(ClosingWindowsTest, QuitLeavesADialogOverNoWindowUpAndTheProgramRunning) {
  const QPointer<MainWindow> pool(openNamed(QStringLiteral("A.kvl")));
  ASSERT_TRUE(pool);
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("A dialog over no window"));
  bool answered = false;
  QObject::connect(&dialog, &QDialog::finished, [&answered] { answered = true; });
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, TestWait::kHangBoundMs));
  // From the event loop, as the menu item or its key runs it; the program is ended in the next
  // turn when Quit has not ended it.
  QTimer::singleShot(0, &dialog, [&dialog] {
    Menu::instance().findItem(Cmd::FileQuit)->trigger();
    QTimer::singleShot(0, &dialog, [] { QCoreApplication::exit(5); });
  });
  EXPECT_EQ(QApplication::exec(), 5) << "Quit ended the program with a dialog up";
  EXPECT_FALSE(answered) << "Quit answered the dialog";
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(pool && pool->isVisible()) << "the pool's window, free to close, stayed";
}

} // namespace
