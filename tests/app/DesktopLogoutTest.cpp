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
#include "base/WorkUnderWay.h"
#include "common/ThreadsLabel.h"
#include "common/WaitUntil.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <iostream>
#include <optional>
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

// Counts the message boxes that come up while it lives, none of which the case expects: each is
// refused with its Escape as soon as it is up, so that the code waiting on it goes on and the case
// fails at once rather than at the hang bound.
class BoxesShown : public QObject {
  Q_OBJECT
public:
  BoxesShown() { qApp->installEventFilter(this); }
  int count = 0;

signals:
  void shown();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *box = qobject_cast<QMessageBox *>(watched);
    if (event->type() != QEvent::Show || !box)
      return false;
    ++count;
    emit shown();
    QTimer::singleShot(0, box, [box] {
      if (box->isVisible())
        ModalDriver::press(*box, Qt::Key_Escape);
    });
    return false;
  }
};

const char *const kLogout = "save-yourself type=both shutdown=1 interact=any fast=0";
const char *const kAnsweredLogout = "interact-request dialog=normal | interact-done cancel=0 | "
                                    "save-yourself-done success=1";
const char *const kCancelledLogout = "interact-request dialog=normal | interact-done cancel=1 | "
                                     "save-yourself-done success=0";

// How the user answers a pool's save question: Save and Cancel by their keys, Don't Save, which has
// none, by a click.
enum class Answer { Save, DontSave, Cancel };

const char *nameOf(Answer answer) {
  return answer == Answer::Save ? "Save" : answer == Answer::DontSave ? "Don't Save" : "Cancel";
}

void give(QMessageBox &question, Answer answer) {
  if (answer == Answer::Save) {
    ModalDriver::press(question, Qt::Key_Return);
    return;
  }
  if (answer == Answer::Cancel) {
    ModalDriver::press(question, Qt::Key_Escape);
    return;
  }
  for (QAbstractButton *button : question.buttons())
    if (button->text() == QLatin1String("Don't Save")) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  ADD_FAILURE() << "no Don't Save on the question: " << question.text().toStdString();
}

// Answers each question the program asks, in turn, and notes the pool whose window each stood over
// (by its file: an answered pool's window goes).
class Answering : public QObject {
public:
  explicit Answering(QList<Answer> answers) : answers_(std::move(answers)) {
    poll_.setInterval(10);
    connect(&poll_, &QTimer::timeout, this, &Answering::look);
    poll_.start();
  }
  QStringList over;
  QStringList asked;

private:
  void look() {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box->property("answered").toBool())
      return;
    box->setProperty("answered", true);
    ModalDriver::hideIfLeftOpen(*box);
    asked << box->text();
    auto *pool = qobject_cast<MainWindow *>(WorkUnderWay::windowOf(box));
    over << (pool ? pool->document().file() : QStringLiteral("(no pool's window)"));
    if (answers_.isEmpty()) {
      ADD_FAILURE() << "a question more than the case answers: " << box->text().toStdString();
      ModalDriver::press(*box, Qt::Key_Escape);
      return;
    }
    // In the question's own loop, as the user would.
    QTimer::singleShot(0, box, [box = QPointer<QMessageBox>(box), answer = answers_.takeFirst()] {
      if (box)
        give(*box, answer);
    });
  }

  QList<Answer> answers_;
  QTimer poll_;
};

// What the pools' files hold when the program's answer to the save request is complete: the
// moment the manager hears it, before anything else runs.
class AtTheAnswer : public QObject {
public:
  explicit AtTheAnswer(QStringList files) : files_(std::move(files)) {
    // After the program's own handler, which the application object connected first.
    connect(
        qApp, &QGuiApplication::commitDataRequest, this,
        [this] {
          bytes.clear();
          for (const QString &file : std::as_const(files_))
            bytes << bytesOf(file);
        },
        Qt::DirectConnection);
  }
  QList<QByteArray> bytes;

private:
  QStringList files_;
};

// The session ends the program: Die, then its own loop, which ends when the program does. Unless
// the case answers them, a question that comes up instead ends the loop at once, as a failure (6).
int dieAndRun(SessionManagerPeer &manager, bool answered = false) {
  std::optional<BoxesShown> boxes;
  QObject context;
  if (!answered) {
    boxes.emplace();
    QObject::connect(&*boxes, &BoxesShown::shown, &context, [] { QCoreApplication::exit(6); });
  }
  QTimer::singleShot(TestWait::kHangBound, &context, [] { QCoreApplication::exit(5); });
  manager.send("die");
  return QApplication::exec();
}

class DesktopLogoutTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // The program registered with the manager as its application object was made.
    if (!registered_) {
      ASSERT_EQ(joined(manager.takeUntil("register-client")), "register-client");
    }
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
  QList<QByteArray> request(const QByteArray &line) {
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
// pool's status line; so too where the manager asks for the session's state alone. Where it lets
// the program tell of errors alone, that failure cancels the logout. A pool without changes lets
// the logout go.
TEST_F(DesktopLogoutTest, WithoutLeaveToAskNothingIsSavedAndTheAnswerComesAtOnce) {
  const char *const notSaved =
      "The desktop's logout let the program ask nothing: the changes to this pool were not saved. Save them "
      "before the session ends.";
  const struct {
    const char *request;
    bool changed;
    const char *answers;
    const char *says;
  } cases[] = {
      {"save-yourself type=both shutdown=1 interact=none fast=0", true, "save-yourself-done success=0",
       notSaved},
      {"save-yourself type=local shutdown=1 interact=none fast=1", true, "save-yourself-done success=0",
       notSaved},
      {"save-yourself type=global shutdown=1 interact=none fast=0", false, "save-yourself-done success=1",
       ""},
      {"save-yourself type=both shutdown=1 interact=errors fast=0", true,
       "interact-request dialog=error | interact-done cancel=1 | save-yourself-done success=0",
       "The logout was cancelled: the desktop let the program ask nothing, and this pool has changes that "
       "are not saved. Save them, then log out again."},
      {"save-yourself type=both shutdown=1 interact=errors fast=0", false, "save-yourself-done success=1",
       ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.request) + (c.changed ? ", changed" : ", saved"));
    const Changed pool = openChanged(QStringLiteral("A.kvl"));
    ASSERT_TRUE(pool.window);
    if (!c.changed)
      pool.window->document().SetSaved(true);
    const BoxesShown boxes;
    EXPECT_EQ(joined(request(c.request)), c.answers);
    manager.send("shutdown-cancelled");
    EXPECT_EQ(boxes.count, 0);
    EXPECT_EQ(bytesOf(pool.file), pool.before);
    EXPECT_EQ(pool.window->document().Saved(), !c.changed);
    EXPECT_EQ(pool.window->statusBar()->currentMessage().toStdString(), c.says);
    pool.window->document().SetSaved(true);
    delete pool.window;
  }
}

// After a logout that let the program ask nothing, the session's end asks as Quit asks, for a
// manager that waits for its programs to end, and the answer decides: Save writes the pool.
TEST_F(DesktopLogoutTest, AfterALogoutWithoutQuestionsTheSessionsEndAsksAsQuitAsks) {
  for (const Answer answer : {Answer::Save, Answer::DontSave}) {
    SCOPED_TRACE(nameOf(answer));
    const Changed pool = openChanged(QStringLiteral("A.kvl"));
    ASSERT_TRUE(pool.window);
    EXPECT_EQ(joined(request("save-yourself type=both shutdown=1 interact=none fast=0")),
              "save-yourself-done success=0");
    const Answering user({answer});
    EXPECT_EQ(dieAndRun(manager, true), 0) << "the program did not end as the session did";
    EXPECT_EQ(user.asked.size(), 1);
    EXPECT_FALSE(pool.window && pool.window->isVisible());
    EXPECT_EQ(bytesOf(pool.file) != pool.before, answer == Answer::Save);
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

// The wait for the program's turn to ask runs a loop: what the user began meanwhile (a dialog,
// work) holds the program when the turn comes, and the logout is cancelled then, saying why,
// not let go with the pool unasked.
TEST_F(DesktopLogoutTest, WhatBeganWhileTheProgramWaitedForItsTurnCancelsTheLogout) {
  manager.send("auto-interact 0");
  const auto automatic = qScopeGuard([this] { manager.send("auto-interact 1"); });
  const Changed pool = openChanged(QStringLiteral("A.kvl"));
  ASSERT_TRUE(pool.window);
  const struct {
    const char *name;
    bool work; // else a dialog
    const char *why;
  } cases[] = {
      {"a dialog", false,
       "The logout was cancelled while a dialog is open: close the dialog first, then log out again."},
      {"work", true,
       "The logout was cancelled while the program is busy: wait until the current operation has "
       "finished, then log out again."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    pool.window->statusBar()->clearMessage();
    QDialog dialog(pool.window);
    std::optional<ProgressOwner> owner;
    std::optional<InputHold> work;
    manager.whenSaid("interact-request", [&] {
      if (c.work) {
        owner.emplace(&pool.window->document());
        work.emplace();
      } else {
        dialog.open();
      }
      manager.send("interact");
    });
    const BoxesShown boxes;
    EXPECT_EQ(joined(request(kLogout)), kCancelledLogout);
    manager.send("shutdown-cancelled");
    EXPECT_EQ(boxes.count, 0) << "the logout asked over what the user began";
    EXPECT_EQ(pool.window->statusBar()->currentMessage().toStdString(), c.why);
    EXPECT_EQ(bytesOf(pool.file), pool.before);
    work.reset();
    owner.reset();
    dialog.reject();
  }
  EXPECT_FALSE(pool.window->document().Saved());
}

// Where the manager lets the program ask, it asks for its turn first and asks nothing until the
// manager gives it (another program may be asking the user meanwhile); then it asks, and says it is
// done once answered, with the logout free to go on: whether the manager asks for the program's
// data, its session state, or both.
TEST_F(DesktopLogoutTest, WithLeaveToAskTheProgramWaitsForItsTurnToAsk) {
  manager.send("auto-interact 0");
  const auto automatic = qScopeGuard([this] { manager.send("auto-interact 1"); });
  for (const char *type : {"global", "local", "both"}) {
    SCOPED_TRACE(type);
    const Changed pool = openChanged(QStringLiteral("A.kvl"));
    ASSERT_TRUE(pool.window);
    QList<QByteArray> beforeItsTurn;
    bool askedBeforeItsTurn = false;
    // The program waits in a loop of its own for its turn, which the manager gives from there.
    manager.whenSaid("interact-request", [&] {
      beforeItsTurn = manager.takeSaid();
      askedBeforeItsTurn = QApplication::activeModalWidget() != nullptr;
      manager.send("interact");
    });
    const Answering user({Answer::Save});
    const QByteArray line = QByteArray("save-yourself type=") + type + " shutdown=1 interact=any fast=0";
    EXPECT_EQ(joined(request(line)), "interact-done cancel=0 | save-yourself-done success=1");
    EXPECT_EQ(joined(beforeItsTurn), "interact-request dialog=normal");
    EXPECT_FALSE(askedBeforeItsTurn);
    EXPECT_EQ(user.asked.size(), 1);
    EXPECT_NE(bytesOf(pool.file), pool.before);
    manager.send("shutdown-cancelled");
  }
}

// Where the manager lets the program ask, the logout asks what Quit asks, once the manager gives it
// its turn, over the pool's own window; each answer acts as it is given. Save writes the pool
// before the manager hears back, and Don't Save leaves the file: either way the session's Die then
// ends the program with no second question. Cancel cancels the logout, and the pool stays open
// with its change.
TEST_F(DesktopLogoutTest, TheLogoutAsksAsQuitAsksAndEachAnswerActsBeforeTheManagerHearsBack) {
  for (const Answer answer : {Answer::Save, Answer::DontSave, Answer::Cancel}) {
    SCOPED_TRACE(nameOf(answer));
    const Changed pool = openChanged(QStringLiteral("A.kvl"));
    ASSERT_TRUE(pool.window);
    const AtTheAnswer answered({pool.file});
    const Answering user({answer});
    const bool cancel = answer == Answer::Cancel;
    EXPECT_EQ(joined(request(kLogout)), cancel ? kCancelledLogout : kAnsweredLogout);
    ASSERT_EQ(user.asked.size(), 1);
    EXPECT_EQ(user.asked.first().toStdString(),
              "Do you want to save the changes you made in the document 'A.kvl'?");
    EXPECT_EQ(user.over.first(), pool.file) << "the question stands over another window";
    ASSERT_EQ(answered.bytes.size(), 1);
    EXPECT_EQ(answered.bytes.first() != pool.before, answer == Answer::Save)
        << "the file as the manager heard the answer";
    if (cancel) {
      manager.send("shutdown-cancelled");
      ASSERT_TRUE(pool.window);
      EXPECT_TRUE(pool.window->isVisible());
      EXPECT_FALSE(pool.window->document().Saved());
      EXPECT_EQ(bytesOf(pool.file), pool.before);
      pool.window->document().SetSaved(true);
      delete pool.window;
      continue;
    }
    EXPECT_EQ(dieAndRun(manager), 0) << "the program did not end as the session did (6: a question came up)";
    EXPECT_FALSE(pool.window && pool.window->isVisible());
    EXPECT_EQ(bytesOf(pool.file) != pool.before, answer == Answer::Save);
  }
}

// Pools with changes are asked about in turn, each once. Once every one is answered the session's
// Die ends the program with each file as chosen; a Cancel stops the asking there, and the logout.
TEST_F(DesktopLogoutTest, SeveralPoolsAreAskedAboutInTurnAndACancelStopsTheAsking) {
  const QList<QList<Answer>> cases = {
      {Answer::Save, Answer::DontSave},
      {Answer::DontSave, Answer::Save, Answer::Save},
      {Answer::Save, Answer::Cancel, Answer::Save},
  };
  for (const QList<Answer> &answers : cases) {
    std::string names;
    for (const Answer answer : answers)
      names += std::string(names.empty() ? "" : ", ") + nameOf(answer);
    SCOPED_TRACE(names);
    QList<Changed> pools;
    QStringList files;
    for (qsizetype i = 0; i < answers.size(); ++i) {
      pools << openChanged(QStringLiteral("%1.kvl").arg(QChar(char16_t(u'A' + i))));
      ASSERT_TRUE(pools.last().window);
      files << pools.last().file;
    }
    const qsizetype cancelAt = answers.indexOf(Answer::Cancel);
    const qsizetype asks = cancelAt < 0 ? answers.size() : cancelAt + 1;
    const AtTheAnswer answered(files);
    const Answering user(answers.mid(0, asks));
    EXPECT_EQ(joined(request(kLogout)), cancelAt < 0 ? kAnsweredLogout : kCancelledLogout);
    EXPECT_EQ(user.asked.size(), asks);
    EXPECT_EQ(QSet<QString>(user.over.cbegin(), user.over.cend()).size(), user.over.size())
        << "a pool was asked about twice";
    // The answer each pool got, by the turn it was asked in; none for a pool not asked about.
    QList<std::optional<Answer>> got;
    for (const Changed &pool : std::as_const(pools)) {
      const qsizetype turn = user.over.indexOf(pool.file);
      got << (turn >= 0 && turn < asks ? std::optional<Answer>(answers[turn]) : std::nullopt);
    }
    ASSERT_EQ(answered.bytes.size(), pools.size());
    for (qsizetype i = 0; i < pools.size(); ++i)
      EXPECT_EQ(answered.bytes[i] != pools[i].before, got[i] == Answer::Save) << files[i].toStdString();
    if (cancelAt >= 0) {
      manager.send("shutdown-cancelled");
      // The pools not answered for stay open with their changes.
      for (qsizetype i = 0; i < pools.size(); ++i)
        if (got[i] != Answer::Save && got[i] != Answer::DontSave) {
          ASSERT_TRUE(pools[i].window);
          EXPECT_TRUE(pools[i].window->isVisible());
          EXPECT_FALSE(pools[i].window->document().Saved());
        }
      for (MainWindow *window : MainWindow::windows()) {
        window->document().SetSaved(true);
        delete window;
      }
      continue;
    }
    EXPECT_EQ(dieAndRun(manager), 0) << "the program did not end as the session did (6: a question came up)";
    for (qsizetype i = 0; i < pools.size(); ++i) {
      EXPECT_FALSE(pools[i].window && pools[i].window->isVisible());
      EXPECT_EQ(bytesOf(files[i]) != pools[i].before, got[i] == Answer::Save) << files[i].toStdString();
    }
  }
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

#include "DesktopLogoutTest.moc"
