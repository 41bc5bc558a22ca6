// A desktop logout, from a real session manager (XSMP over ICE, run by the test as a desktop runs
// one): its save request asks what Quit asks where the manager lets the program ask, a Cancel
// cancels the logout, and where the program may not ask, nothing is saved and the answer comes at
// once. The program's own application object connects to the manager as it is made, as under a
// desktop.
#include "MainWindowFixture.h"
#include "SessionManagerPeer.h"
#include "app/KestrovaApplication.h"
#include "base/Feedback.h"
#include "base/InputHold.h"
#include "common/ThreadsLabel.h"
#include "common/WaitUntil.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QSessionManager>
#include <QStatusBar>
#include <QTest>

#include <functional>
#include <iostream>
#include <string>

namespace {

// Lines of the manager, as one text a failure shows whole.
std::string joined(const QList<QByteArray> &lines) {
  return lines.join(" | ").toStdString();
}

QByteArray bytesOf(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the message boxes that come up while it lives.
class BoxesShown : public QObject {
public:
  BoxesShown() { qApp->installEventFilter(this); }
  int count = 0;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Show && qobject_cast<QMessageBox *>(watched))
      ++count;
    return false;
  }
};

const char *const kLogout = "save-yourself type=both shutdown=1 interact=any fast=0";

class DesktopLogoutTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // The program registered with the manager as its application object was made.
    if (!registered_)
      ASSERT_EQ(joined(manager.takeUntil("register-client")), "register-client");
    registered_ = true;
    previous_ = Feedback::install(&gui_);
  }
  void TearDown() override {
    Feedback::install(previous_);
    EXPECT_EQ(joined(manager.takeSaid()), "") << "the manager heard more than the case took";
    MainWindowFixture::TearDown();
  }

  // A pool's window with a change, its file as written before the change.
  struct Changed {
    QPointer<MainWindow> window;
    QString file;
    QByteArray before;
  };
  Changed openChanged(const QString &name) {
    const QString file = dir.filePath(name);
    EXPECT_TRUE(PoolFiles::writeEnciphered(file, PoolFiles::documentText(PoolFiles::generate(2))));
    Changed pool{MainWindow::openFile(file), file, bytesOf(file)};
    if (!pool.window) {
      ADD_FAILURE() << "the pool did not open";
      return pool;
    }
    pool.window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(pool.window, TestWait::kHangBoundMs));
    pool.window->document().appendEntry(std::make_shared<EntryClass>());
    EXPECT_FALSE(pool.window->document().Saved());
    return pool;
  }

  // Sends the save request and takes what the program answered, up to its last word.
  QList<QByteArray> request(const char *line) {
    manager.send(line);
    return manager.takeUntil("save-yourself-done");
  }

  SessionManagerPeer &manager = SessionManagerPeer::instance();

private:
  static inline bool registered_ = false;
  GuiFeedback gui_;
  Feedback *previous_ = nullptr;
};

// A checkpoint records the session and ends nothing: however much the manager lets the program
// ask, it asks nothing and saves nothing, and the pool stays changed.
TEST_F(DesktopLogoutTest, ACheckpointAsksNothingAndSavesNothing) {
  const Changed pool = openChanged(QStringLiteral("A.kvl"));
  for (const char *line : {"save-yourself type=both shutdown=0 interact=any fast=0",
                           "save-yourself type=global shutdown=0 interact=errors fast=0",
                           "save-yourself type=global shutdown=0 interact=none fast=1"}) {
    SCOPED_TRACE(line);
    const BoxesShown boxes;
    EXPECT_EQ(joined(request(line)), "save-yourself-done success=1");
    manager.send("save-complete");
    EXPECT_EQ(boxes.count, 0);
    EXPECT_EQ(bytesOf(pool.file), pool.before);
    EXPECT_FALSE(pool.window->document().Saved());
    EXPECT_EQ(pool.window->statusBar()->currentMessage().toStdString(), "");
  }
}

// Where the manager lets the program ask nothing, the answer comes at once and nothing is saved:
// it says the save failed where a pool has changes, which go with the session, and says so on the
// pool's status line. Where it lets the program tell of errors alone, that failure cancels the
// logout. A pool without changes lets the logout go.
TEST_F(DesktopLogoutTest, WithoutLeaveToAskNothingIsSavedAndTheAnswerComesAtOnce) {
  const struct {
    const char *interact;
    bool changed;
    const char *answers;
    const char *says;
  } cases[] = {
      {"none", true, "save-yourself-done success=0",
       "The desktop logged out without letting the program ask: the changes to this pool were not saved."},
      {"none", false, "save-yourself-done success=1", ""},
      {"errors", true,
       "interact-request dialog=error | interact-done cancel=1 | save-yourself-done success=0",
       "The logout was cancelled: the desktop let the program ask nothing, and this pool has changes that "
       "are not saved. Save them, then log out again."},
      {"errors", false, "save-yourself-done success=1", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.interact) + (c.changed ? ", changed" : ", saved"));
    const Changed pool = openChanged(QStringLiteral("A.kvl"));
    ASSERT_TRUE(pool.window);
    if (!c.changed)
      pool.window->document().SetSaved(true);
    const BoxesShown boxes;
    const QByteArray line =
        QByteArray("save-yourself type=both shutdown=1 interact=") + c.interact + " fast=0";
    EXPECT_EQ(joined(request(line.constData())), c.answers);
    manager.send("shutdown-cancelled");
    EXPECT_EQ(boxes.count, 0);
    EXPECT_EQ(bytesOf(pool.file), pool.before);
    EXPECT_EQ(pool.window->document().Saved(), !c.changed);
    EXPECT_EQ(pool.window->statusBar()->currentMessage().toStdString(), c.says);
    pool.window->document().SetSaved(true);
    delete pool.window;
  }
}

// What holds the program when the logout comes: a question of its own, waiting in its loop; a
// dialog; work holding the input. The logout asks nothing inside it: it is cancelled, the pool's
// status line says why, and what was up stays and answers as before.
TEST_F(DesktopLogoutTest, ALogoutWhileAQuestionIsUpOrWorkHoldsIsCancelledSayingWhy) {
  const Changed pool = openChanged(QStringLiteral("A.kvl"));
  ASSERT_TRUE(pool.window);
  const auto logoutRefused = [&](const char *why) {
    pool.window->statusBar()->clearMessage();
    EXPECT_EQ(joined(request(kLogout)),
              "interact-request dialog=error | interact-done cancel=1 | save-yourself-done success=0");
    manager.send("shutdown-cancelled");
    EXPECT_EQ(pool.window->statusBar()->currentMessage().toStdString(), why);
    EXPECT_EQ(bytesOf(pool.file), pool.before);
    EXPECT_FALSE(pool.window->document().Saved());
  };

  {
    SCOPED_TRACE("a question up");
    bool stayed = false;
    const auto watch = ModalDriver::whenModalShows<QMessageBox>([&](QMessageBox &question) {
      logoutRefused("The logout was cancelled while a question is up: answer the question first, then log "
                    "out again.");
      stayed = question.isVisible() && QApplication::activeModalWidget() == &question;
      ModalDriver::press(question, Qt::Key_Return);
    });
    Question question;
    question.message = QStringLiteral("Possible Outcomes have been computed. Show them?");
    question.actionCaption = QStringLiteral("Yes");
    question.cancelCaption = QStringLiteral("No");
    EXPECT_EQ(Feedback::instance().ask(question), Feedback::kAction);
    EXPECT_TRUE(stayed) << "the question went, or another came over it";
  }
  {
    SCOPED_TRACE("a dialog open");
    QDialog dialog(pool.window);
    const auto watch = ModalDriver::whenModalShows<QDialog>([&](QDialog &shown) {
      logoutRefused("The logout was cancelled while a dialog is open: close the dialog first, then log out "
                    "again.");
      ModalDriver::press(shown, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  }
  {
    SCOPED_TRACE("work holding the input");
    const ProgressOwner owner(&pool.window->document());
    const InputHold work;
    logoutRefused("The logout was cancelled while the program is busy: wait until the current operation has "
                  "finished, then log out again.");
  }
}

// Where the manager lets the program ask, it asks for its turn first and waits for it, and once
// the questions are answered it says it is done, with the logout free to go on.
TEST_F(DesktopLogoutTest, WithLeaveToAskTheProgramWaitsForItsTurnToAsk) {
  const Changed pool = openChanged(QStringLiteral("A.kvl"));
  ASSERT_TRUE(pool.window);
  pool.window->document().SetSaved(true);
  manager.send("auto-interact 0");
  const auto automatic = qScopeGuard([this] { manager.send("auto-interact 1"); });
  QList<QByteArray> beforeItsTurn;
  // The program waits in a loop of its own for its turn, which the manager gives from there.
  manager.whenSaid("interact-request", [&] {
    beforeItsTurn = manager.takeSaid();
    manager.send("interact");
  });
  EXPECT_EQ(joined(request(kLogout)), "interact-done cancel=0 | save-yourself-done success=1");
  EXPECT_EQ(joined(beforeItsTurn), "interact-request dialog=normal");
  manager.send("shutdown-cancelled");
}

} // namespace

int main(int argc, char **argv) {
  // The manager listens before the application object is made, which connects to it.
  const std::string failed = SessionManagerPeer::startBeforeApplication(KESTROVA_XSMP_MANAGER);
  if (!failed.empty()) {
    std::cerr << failed << std::endl;
    return 1;
  }
  KestrovaApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return ThreadsLabel::runAllTests(argv[0]);
}
