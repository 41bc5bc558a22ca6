// Closing pools' windows and quitting while another pool's question is up, with real keys: no
// box is answered for the user, a refusal says its true reason, and what is free to close closes.
#include "MainWindowFixture.h"
#include "base/CommandIds.h"
#include "base/Feedback.h"
#include "base/InputHold.h"
#include "base/TimeBudget.h"
#include "base/WorkUnderWay.h"
#include "common/WaitUntil.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/ModalDriver.h"
#include "ui/window/MenuBars.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <optional>

namespace {

QByteArray bytesOf(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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

  // Pools A, B, ... each with a change, and their files as written before it.
  struct ChangedPools {
    QList<QPointer<MainWindow>> windows;
    QStringList files;
    QList<QByteArray> before;
  };
  ChangedPools openChanged(int count) {
    ChangedPools pools;
    for (int i = 0; i < count; ++i) {
      MainWindow *window = openNamed(QStringLiteral("%1.kvl").arg(QChar(u'A' + i)));
      if (!window)
        break;
      pools.windows.append(window);
      pools.files.append(window->document().file());
      pools.before.append(bytesOf(pools.files.last()));
      window->document().appendEntry(std::make_shared<EntryClass>());
    }
    return pools;
  }
};

// What holds the input while A's question is up: nothing, A's own work, or a wait that names no
// pool; or the question is the one A's own close asks, to save.
enum class Held { ByNothing, ByWorkOfA, ByAWait, ByItsClose };

const char *const kBusy =
    "The pool cannot be closed while it is busy: wait until the current operation has finished.";
const char *const kQuestionUp =
    "The pool cannot be closed while its question is up: answer the question first.";
// A Quit that a pool's refusal ended says so, and why, on every pool it leaves open.
const char *const kQuitEndsAtAsQuestion =
    "Quitting was cancelled: the pool \"A\" cannot be closed while its question is up: answer the question "
    "first.";
const char *const kQuitEndsAtBBusy =
    "Quitting was cancelled: the pool \"B\" cannot be closed while it is busy: "
    "wait until the current operation has finished.";

// Pool A's work asks a question over A's window alone, holding the input meanwhile. Ctrl+W or
// Ctrl+Q typed in pool B answers no box: the question stays up until its own button answers it.
// B, which A's work does not hold, closes, and Quit then stops at A, which says that the Quit
// ended there, and why. A wait that names no pool may hold B: B stays, and both pools say why.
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
      {"Ctrl+Q, nothing holding", Qt::CTRL | Qt::Key_Q, Held::ByNothing, true, kQuitEndsAtAsQuestion, ""},
      // The Quit waits on the answer to A's own question, which may close A and go on.
      {"Ctrl+Q, A's close asking", Qt::CTRL | Qt::Key_Q, Held::ByItsClose, true, "", ""},
      {"Ctrl+W, A's work holding", Qt::CTRL | Qt::Key_W, Held::ByWorkOfA, true, "", ""},
      {"Ctrl+Q, A's work holding", Qt::CTRL | Qt::Key_Q, Held::ByWorkOfA, true, kQuitEndsAtAsQuestion, ""},
      {"Ctrl+W, a wait holding", Qt::CTRL | Qt::Key_W, Held::ByAWait, false, "", kBusy},
      {"Ctrl+Q, a wait holding", Qt::CTRL | Qt::Key_Q, Held::ByAWait, false, kQuitEndsAtBBusy,
       kQuitEndsAtBBusy},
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
      // The close asks in a turn of its own; its Cancel, pressed below, keeps the window.
      a->close();
      ASSERT_TRUE(
          TestWait::until([&] { return typed && !QApplication::activeModalWidget(); }, "the question"));
      answer = a && a->isVisible() ? Feedback::kAction : Feedback::kCancel;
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

namespace {

// Where a close comes from: the window manager's close (the title-bar X), a key or a menu item
// of the window in front, or Quit.
enum class CloseFrom { TitleBarX, CtrlW, MenuClose, CtrlQ, MenuQuit };

struct CloseSource {
  const char *name;
  CloseFrom from;
  bool quits;
};

const CloseSource kSources[] = {
    {"title-bar X", CloseFrom::TitleBarX, false},  {"Ctrl+W", CloseFrom::CtrlW, false},
    {"File > Close", CloseFrom::MenuClose, false}, {"Ctrl+Q", CloseFrom::CtrlQ, true},
    {"File > Quit", CloseFrom::MenuQuit, true},
};

// The key goes up where it went down, only while that window still lives.
void typeInto(MainWindow &window, Qt::Key key) {
  QPointer<QWidget> focus = QApplication::focusWidget();
  if (!focus || focus->window() != &window)
    focus = &window;
  QTest::keyPress(focus, key, Qt::ControlModifier);
  if (focus)
    QTest::keyRelease(focus, key, Qt::ControlModifier);
  else
    ADD_FAILURE() << "the window went inside the key press that closed it";
}

void closeFrom(CloseFrom from, MainWindow &window) {
  switch (from) {
  case CloseFrom::TitleBarX:
    QWindowSystemInterface::handleCloseEvent(window.windowHandle());
    break;
  case CloseFrom::CtrlW:
    typeInto(window, Qt::Key_W);
    break;
  case CloseFrom::CtrlQ:
    typeInto(window, Qt::Key_Q);
    break;
  case CloseFrom::MenuClose:
    Menu::instance().findItem(Cmd::FileClose)->trigger();
    break;
  case CloseFrom::MenuQuit:
    Menu::instance().findItem(Cmd::FileQuit)->trigger();
    break;
  }
}

MainWindow *poolOf(const QWidget &box) {
  return qobject_cast<MainWindow *>(WorkUnderWay::windowOf(&box));
}

// Whatever would end the program (Quit, the last window's close) calls `ends`, and the program
// goes on: the test notes what was left open.
class ProgramEnd : public QObject {
public:
  explicit ProgramEnd(std::function<void()> ends) : ends_(std::move(ends)) {
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::lastWindowClosed, this, [this] { ends_(); });
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched != qApp || event->type() != QEvent::Quit)
      return false;
    ends_();
    return true;
  }

private:
  std::function<void()> ends_;
};

} // namespace

// Pools with a change each, closed from every source. Each save question comes up, and while it
// is up the window manager closes its pool's window (a second click on the title-bar X): the
// question stays up, the window stays shown, and the program does not end. The
// answer then decides alone: Save writes the pool and closes it, Don't Save closes it unwritten,
// Cancel keeps it shown (and ends a Quit). A Quit asks about each pool in turn.
TEST_F(ClosingWindowsTest, ACloseFromAnySourceAsksAndTheQuestionOutlastsTheWindowManagersClose) {
  GuiFeedback gui;
  const auto restore = qScopeGuard([previous = Feedback::install(&gui)] { Feedback::install(previous); });
  const char *const answers[] = {"Save", "Don't Save", "Cancel"};
  for (const CloseSource &source : kSources)
    for (int pools = 1; pools <= 3; ++pools)
      for (const QString answer : answers) {
        SCOPED_TRACE(
            QStringLiteral("%1, %2 pool(s), %3").arg(source.name).arg(pools).arg(answer).toStdString());
        ChangedPools changed = openChanged(pools);
        ASSERT_EQ(changed.windows.size(), pools) << "a pool did not open";
        const QList<QPointer<MainWindow>> &windows = changed.windows;
        const QStringList &files = changed.files;
        const QList<QByteArray> &before = changed.before;
        for (const QPointer<MainWindow> &window : windows)
          ASSERT_FALSE(window->document().Saved());
        MainWindow *const a = windows.first();
        a->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(a, TestWait::kHangBoundMs));

        QStringList faults;
        QList<MainWindow *> asked;
        QObject context;
        const ProgramEnd ending([&] {
          for (const QPointer<MainWindow> &w : windows)
            if (w && w->isVisible())
              faults << QStringLiteral("the program ended with a pool open");
          if (QApplication::activeModalWidget())
            faults << QStringLiteral("the program ended with a question up");
        });
        // The question is answered from its own loop, as the user would, after the window
        // manager's close of its pool.
        QTimer answering;
        answering.setInterval(10);
        QObject::connect(&answering, &QTimer::timeout, &context, [&] {
          auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
          if (!box || !box->isVisible() || box->property("answered").toBool())
            return;
          box->setProperty("answered", true);
          MainWindow *pool = poolOf(*box);
          if (!pool) {
            faults << QStringLiteral("a question over no pool's window");
            return;
          }
          asked << pool;
          QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
              pool->windowHandle());
          if (!box->isVisible())
            faults << QStringLiteral("the question vanished unanswered");
          for (const QPointer<MainWindow> &w : windows)
            if (w && !w->isVisible())
              faults << QStringLiteral("a window went while its pool stayed open");
          // The toolkit gives a window a box stands over no close; one that reaches it is refused.
          if (const QString said = pool->statusBar()->currentMessage();
              !said.isEmpty() && said != kQuestionUp)
            faults << QStringLiteral("the refused close said: ") + said;
          const QPointer<MainWindow> answered(pool);
          if (box->isVisible())
            for (QAbstractButton *button : box->buttons())
              if (button->text() == answer)
                button->click();
          // Save and Don't Save close the pool's window as they are given.
          if (answer != QLatin1String("Cancel") && answered && answered->isVisible())
            faults << QStringLiteral("the pool stayed after its ") + answer;
          // The answer acts at once: a Quit goes on to the next pool in the same turn, whose close
          // is then under way (its question comes in the turn after).
          if (source.quits && answer != QLatin1String("Cancel") &&
              std::any_of(windows.cbegin(), windows.cend(),
                          [&](const QPointer<MainWindow> &w) { return w && w != pool && w->isVisible(); }) &&
              std::none_of(windows.cbegin(), windows.cend(), [&](const QPointer<MainWindow> &w) {
                return w && w != pool && w->isVisible() && w->document().closing();
              }))
            faults << QStringLiteral("the Quit did not go on after ") + answer;
        });
        answering.start();
        closeFrom(source.from, *a);

        const bool cancel = answer == QLatin1String("Cancel");
        const int expectedAsks = source.quits && !cancel ? pools : 1;
        EXPECT_TRUE(TestWait::until(
            [&] {
              QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
              bool settled = true;
              for (int i = 0; i < pools; ++i) {
                const QPointer<MainWindow> &w = windows[i];
                settled &= !cancel && (i == 0 || source.quits) ? !w || !w->isVisible() : w && w->isVisible();
              }
              return (asked.size() >= expectedAsks || !faults.isEmpty()) &&
                     !QApplication::activeModalWidget() && (settled || !faults.isEmpty());
            },
            "every question answered and the windows closed or kept"));
        answering.stop();
        EXPECT_EQ(faults.join(u'|').toStdString(), "");
        EXPECT_EQ(asked.size(), expectedAsks);
        EXPECT_EQ(asked.value(0), a) << "the first question is not about the pool closed";
        for (const QPointer<MainWindow> &w : windows) {
          if (w) {
            EXPECT_TRUE(w->isVisible()) << "a pool stays open with its window hidden";
          }
        }
        for (int i = 0; i < pools; ++i) {
          const bool closes = !cancel && (i == 0 || source.quits);
          EXPECT_EQ(bytesOf(files[i]) != before[i], closes && answer == QLatin1String("Save"))
              << "written: " << files[i].toStdString();
        }
        for (MainWindow *window : MainWindow::windows()) {
          window->document().SetSaved(true);
          delete window;
        }
      }
}

// The window manager closes a pool's window behind the one in front, while the pool's work holds
// it: the refusal says so on the pool's window, and names the pool on the window in front, where
// the user looks.
TEST_F(ClosingWindowsTest, ARefusedCloseNamesThePoolOnTheWindowInFront) {
  const QPointer<MainWindow> a(openNamed(QStringLiteral("A.kvl")));
  const QPointer<MainWindow> b(openNamed(QStringLiteral("B.kvl")));
  ASSERT_TRUE(a && b);
  b->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(b, TestWait::kHangBoundMs));
  {
    const BusyGuard busy = a->document().holdBusy();
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(a->windowHandle());
    ASSERT_TRUE(a && a->isVisible()) << "the busy pool's window closed";
  }
  EXPECT_EQ(a->statusBar()->currentMessage().toStdString(), kBusy);
  EXPECT_EQ(
      b->statusBar()->currentMessage().toStdString(),
      "The pool \"A\" cannot be closed while it is busy: wait until the current operation has finished.");
}

namespace {

// A pool's close question, shown and not yet answered; nullptr when none is up over its window.
QMessageBox *questionOver(const MainWindow *pool) {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && poolOf(*box) == pool)
      return box;
  return nullptr;
}

void press(QMessageBox &box, const QString &caption) {
  for (QAbstractButton *button : box.buttons())
    if (button->text() == caption) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  ADD_FAILURE() << "no button " << caption.toStdString();
}

// Steps run in order from a timer, in whatever loop runs (a question's own, if one waits in a loop):
// each acts once what it waits for holds. So a question that holds another's answer back cannot
// hang the test; the steps go on and say what they saw.
class Script : public QObject {
public:
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  // `watch` runs at every tick, before the step due.
  explicit Script(QList<Step> steps, std::function<void()> watch = {})
      : steps_(std::move(steps)), watch_(std::move(watch)) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (watch_)
        watch_();
      if (next_ < steps_.size() && steps_[next_].ready()) {
        const Step step = steps_[next_++];
        step.act();
      }
    });
    timer_.start(10);
  }
  bool done() const { return next_ == steps_.size(); }

private:
  QList<Step> steps_;
  std::function<void()> watch_;
  qsizetype next_ = 0;
  QTimer timer_;
};

} // namespace

// A close made while the pool's close is already under way (asked, its question not yet up) is
// refused saying why, and the pool asks once.
TEST_F(ClosingWindowsTest, ACloseWhileTheCloseIsUnderWayIsRefusedAndThePoolAsksOnce) {
  GuiFeedback gui;
  const auto restore = qScopeGuard([previous = Feedback::install(&gui)] { Feedback::install(previous); });
  const QPointer<MainWindow> a(openNamed(QStringLiteral("A.kvl")));
  ASSERT_TRUE(a);
  a->document().appendEntry(std::make_shared<EntryClass>());
  int questions = 0;
  QTimer answering;
  QObject::connect(&answering, &QTimer::timeout, &answering, [&] {
    QMessageBox *question = questionOver(a);
    if (!question || question->property("counted").toBool())
      return;
    question->setProperty("counted", true);
    ++questions;
    press(*question, QStringLiteral("Cancel"));
  });
  answering.start(10);
  for (int close = 0; close < 2; ++close)
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(a->windowHandle());
  EXPECT_EQ(a->statusBar()->currentMessage().toStdString(), kQuestionUp);
  ASSERT_TRUE(TestWait::until([&] { return questions > 0 && !questionOver(a); }, "the question answered"));
  EXPECT_FALSE(a->document().closing()) << "the pool still counts as closing after its Cancel";
  // A second close that went through would ask in the turn after the first's answer.
  for (int turn = 0; turn < 3; ++turn)
    QCoreApplication::sendPostedEvents();
  EXPECT_EQ(questions, 1);
  EXPECT_TRUE(a->isVisible());
}

// Two and three pools with their close questions up at once. Each answer takes effect the moment it
// is given, whatever question opened after it: Save writes the pool and closes its window at once,
// a Cancel leaves the pool free to ask again, and a Cancel ends the Quit that waits on its question.
TEST_F(ClosingWindowsTest, EachAnswerActsWhenGivenWhateverQuestionOpenedAfterIt) {
  GuiFeedback gui;
  const auto restore = qScopeGuard([previous = Feedback::install(&gui)] { Feedback::install(previous); });
  ChangedPools changed = openChanged(3);
  ASSERT_EQ(changed.windows.size(), 3) << "a pool did not open";
  const QList<QPointer<MainWindow>> &pools = changed.windows;
  QStringList &files = changed.files;
  QList<QByteArray> &before = changed.before;
  const QPointer<MainWindow> a = pools[0], b = pools[1], c = pools[2];
  const auto written = [&](int i) { return bytesOf(files[i]) != before[i]; };
  const auto up = [](const QPointer<MainWindow> &pool) {
    return [pool] { return questionOver(pool) != nullptr; };
  };
  const auto always = [] { return true; };
  const auto said = [](bool yes) { return yes ? QStringLiteral("true") : QStringLiteral("false"); };
  QStringList seen;

  // A's Save while B's question is up; then A's Cancel while B's is up, and A asks again.
  {
    const Script script({
        {always, [&] { closeFrom(CloseFrom::TitleBarX, *a); }},
        {up(a), [&] { closeFrom(CloseFrom::TitleBarX, *b); }},
        {up(b),
         [&] {
           press(*questionOver(a), QStringLiteral("Save"));
           seen << QStringLiteral("A written at its Save: %1").arg(said(written(0)));
           seen << QStringLiteral("A closed at its Save: %1").arg(said(!a || !a->isVisible()));
           seen << QStringLiteral("B's question still up: %1").arg(said(questionOver(b) != nullptr));
         }},
        {always,
         [&] {
           press(*questionOver(b), QStringLiteral("Cancel"));
           EXPECT_FALSE(b->document().closing()) << "B still counts as closing after its Cancel";
         }},
        {always, [&] { closeFrom(CloseFrom::TitleBarX, *c); }},
        {up(c), [&] { closeFrom(CloseFrom::TitleBarX, *b); }},
        {up(b),
         [&] {
           press(*questionOver(c), QStringLiteral("Cancel"));
           EXPECT_FALSE(c->document().closing()) << "C still counts as closing after its Cancel";
           QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
               c->windowHandle());
           seen << QStringLiteral("C refused after its Cancel: \"%1\"").arg(c->statusBar()->currentMessage());
         }},
        // C asks again, or its close was refused.
        {[&] { return questionOver(c) || !c->statusBar()->currentMessage().isEmpty(); },
         [&] {
           if (QMessageBox *again = questionOver(c))
             press(*again, QStringLiteral("Cancel"));
           press(*questionOver(b), QStringLiteral("Cancel"));
         }},
    });
    // A pool a Cancel left closing would ask nothing more: the steps would wait on it for ever.
    ASSERT_TRUE(
        TestWait::until([&] { return (script.done() && !QApplication::activeModalWidget()) || HasFailure(); },
                        "the questions of A, B and C answered"));
  }
  EXPECT_EQ(seen.join(u'\n').toStdString(), "A written at its Save: true\n"
                                            "A closed at its Save: true\n"
                                            "B's question still up: true\n"
                                            "C refused after its Cancel: \"\"");
  EXPECT_FALSE(written(1));
  EXPECT_FALSE(written(2));
  ASSERT_TRUE(b && b->isVisible() && c && c->isVisible());

  // Quit in B, then closes in C and a new pool D: three questions. B's Don't Save closes B and the
  // Quit goes on to C, whose question was up already; C's Save writes and closes C, and the Quit
  // goes on to D; D's Cancel ends the Quit: D stays, asked once.
  const QPointer<MainWindow> d(openNamed(QStringLiteral("D.kvl")));
  ASSERT_TRUE(d);
  files.append(d->document().file());
  before.append(bytesOf(files.last()));
  d->document().appendEntry(std::make_shared<EntryClass>());
  // Each question over D is counted once; one after the first is cancelled.
  int dAsked = 0;
  const auto countD = [&] {
    QMessageBox *question = questionOver(d);
    if (!question || question->property("counted").toBool())
      return;
    question->setProperty("counted", true);
    if (++dAsked > 1)
      press(*question, QStringLiteral("Cancel"));
  };
  b->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(b, TestWait::kHangBoundMs));
  seen.clear();
  {
    const Script script(
        {
            {always, [&] { closeFrom(CloseFrom::MenuQuit, *b); }},
            {up(b), [&] { closeFrom(CloseFrom::TitleBarX, *c); }},
            {up(c), [&] { closeFrom(CloseFrom::TitleBarX, *d); }},
            {up(d),
             [&] {
               countD();
               press(*questionOver(b), QStringLiteral("Don't Save"));
               seen << QStringLiteral("B closed at its Don't Save: %1").arg(said(!b || !b->isVisible()));
               press(*questionOver(c), QStringLiteral("Save"));
               seen << QStringLiteral("C written and closed at its Save: %1")
                           .arg(said(written(2) && (!c || !c->isVisible())));
               press(*questionOver(d), QStringLiteral("Cancel"));
             }},
        },
        // A Quit that went on asks D again, in whatever loop.
        countD);
    ASSERT_TRUE(
        TestWait::until([&] { return (script.done() && !QApplication::activeModalWidget()) || HasFailure(); },
                        "the questions of B, C and D answered"));
    // A Quit that went on would ask D again in a later turn: the script answers it there.
    for (int turn = 0; turn < 3; ++turn) {
      QCoreApplication::sendPostedEvents();
      countD();
    }
  }
  EXPECT_EQ(seen.join(u'\n').toStdString(), "B closed at its Don't Save: true\n"
                                            "C written and closed at its Save: true");
  EXPECT_FALSE(written(1));
  EXPECT_FALSE(written(3));
  EXPECT_EQ(dAsked, 1) << "the Cancel did not end the Quit";
  EXPECT_TRUE(d && d->isVisible());
}

// Quit chosen in C while the close questions of A and B (their title-bar X) are up, or only A's:
// the Quit is one, and waits on every one of those questions as on the one it asks itself, whatever
// closes come to their pools meanwhile. Each answer acts as it is given: Save writes the pool and closes it,
// Don't Save closes it, and a Cancel in any of them ends the Quit. An ended Quit asks nothing more (each pool
// is asked once), and every pool it leaves open says so on its status line, and why; an answer given after it
// ended still closes its own pool. No Cancel: every pool goes.
TEST_F(ClosingWindowsTest, AQuitWaitsOnEveryCloseQuestionUpAndACancelInAnyEndsIt) {
  GuiFeedback gui;
  const auto restore = qScopeGuard([previous = Feedback::install(&gui)] { Feedback::install(previous); });
  const struct {
    const char *name;
    const char *upFirst;                          // the pools whose question is up before the Quit
    QList<std::pair<char, const char *>> answers; // in order; each waits for its question
    const char *open;                             // the pools left open
    const char *written;                          // the pools whose file was written
    const char *said;                             // on the line of each pool left open
  } cases[] = {
      {"C Save, A Cancel, B Don't Save",
       "AB",
       {{'C', "Save"}, {'A', "Cancel"}, {'B', "Don't Save"}},
       "A",
       "C",
       "Quitting was cancelled: the pool \"A\" stays open, its changes not saved."},
      {"A Cancel, C Save, B Don't Save",
       "AB",
       {{'A', "Cancel"}, {'C', "Save"}, {'B', "Don't Save"}},
       "A",
       "C",
       "Quitting was cancelled: the pool \"A\" stays open, its changes not saved."},
      {"C Cancel, A Save, B Don't Save",
       "AB",
       {{'C', "Cancel"}, {'A', "Save"}, {'B', "Don't Save"}},
       "C",
       "A",
       "Quitting was cancelled: the pool \"C\" stays open, its changes not saved."},
      {"B Don't Save, A Save, C Save",
       "AB",
       {{'B', "Don't Save"}, {'A', "Save"}, {'C', "Save"}},
       "",
       "AC",
       ""},
      // B asks once the Quit comes to it, after C; A's Cancel then ends the Quit with B's question up,
      // whose answer still closes B. Else the Quit waits on A's once B has closed.
      {"A only: C Save, A Cancel, B Don't Save",
       "A",
       {{'C', "Save"}, {'A', "Cancel"}, {'B', "Don't Save"}},
       "A",
       "C",
       "Quitting was cancelled: the pool \"A\" stays open, its changes not saved."},
      {"A only: C Don't Save, B Save, A Don't Save",
       "A",
       {{'C', "Don't Save"}, {'B', "Save"}, {'A', "Don't Save"}},
       "",
       "B",
       ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ChangedPools changed = openChanged(3);
    ASSERT_EQ(changed.windows.size(), 3) << "a pool did not open";
    const QList<QPointer<MainWindow>> &pools = changed.windows;
    const QStringList &files = changed.files;
    const QList<QByteArray> &before = changed.before;
    const auto pool = [&](char name) { return pools[name - 'A']; };
    // Each question is counted once, by the pool it stands over.
    QList<QPointer<QMessageBox>> seen;
    QMap<char, int> asked;
    const auto count = [&] {
      for (char name : {'A', 'B', 'C'})
        if (QMessageBox *question = questionOver(pool(name)); question && !seen.contains(question)) {
          seen.append(question);
          ++asked[name];
        }
    };
    for (const char *up = c.upFirst; *up; ++up) {
      closeFrom(CloseFrom::TitleBarX, *pool(*up));
      ASSERT_TRUE(
          TestWait::until([&] { return questionOver(pool(*up)) != nullptr; }, "the close's question"));
      count();
    }
    // Front to back C, B, A: the Quit closes C first, then comes to B, then to A.
    for (const char name : {'B', 'C'}) {
      if (questionOver(pool(name)))
        continue;
      pool(name)->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(pool(name), TestWait::kHangBoundMs));
    }
    // A close asks in the turns after it, as whatever an answer sets going does: each question is
    // up by the time the one before it has been answered and those turns have run.
    const auto turns = [&] {
      for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        count();
      }
    };
    closeFrom(CloseFrom::MenuQuit, *pool('C'));
    turns();
    bool cancelled = false;
    for (const auto &step : c.answers) {
      const char name = step.first;
      const char *const answer = step.second;
      SCOPED_TRACE(std::string(1, name) + " " + answer);
      ASSERT_NE(questionOver(pool(name)), nullptr) << "no question over " << name;
      // While the Quit goes on, the title-bar X of the pool, as the program hands it on to a window
      // a question stands over: refused, it leaves the question and the Quit to the answer.
      if (!cancelled) {
        EXPECT_FALSE(MenuRouter::closeWindow(*pool(name)));
        ASSERT_NE(questionOver(pool(name)), nullptr);
      }
      press(*questionOver(pool(name)), QString::fromLatin1(answer));
      cancelled = cancelled || QLatin1String(answer) == QLatin1String("Cancel");
      // The answer acts as it is given, in the pool it was given in.
      const QPointer<MainWindow> answered = pool(name);
      ASSERT_EQ(answered && answered->isVisible(), QLatin1String(answer) == QLatin1String("Cancel"))
          << "the pool did not do as answered";
      turns();
    }
    QString open, written;
    for (int i = 0; i < 3; ++i) {
      const char name = char('A' + i);
      EXPECT_EQ(asked.value(name), 1) << "asked about " << name;
      if (pools[i] && pools[i]->isVisible()) {
        open += QChar(name);
        EXPECT_EQ(pools[i]->statusBar()->currentMessage().toStdString(), c.said) << "on " << name;
        EXPECT_FALSE(pools[i]->document().closing()) << name << " still closing";
      }
      if (bytesOf(files[i]) != before[i])
        written += QChar(name);
    }
    EXPECT_EQ(open.toStdString(), c.open);
    EXPECT_EQ(written.toStdString(), c.written);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a question is still up";
    for (MainWindow *window : MainWindow::windows()) {
      window->document().SetSaved(true);
      delete window;
    }
  }
}

// A Quit is one round over the pools open when it was chosen. A pool opened while it waits on a
// question stays when the round ends, asked nothing, changed or not. Quit chosen again meanwhile,
// from another pool in front, is the same Quit: it asks nothing new while it waits, and goes on in
// its own order, one question at a time, each pool asked once.
TEST_F(ClosingWindowsTest, AQuitIsOneRoundOverThePoolsOpenWhenItWasChosen) {
  GuiFeedback gui;
  const auto restore = qScopeGuard([previous = Feedback::install(&gui)] { Feedback::install(previous); });
  // A close asks in the turns after it, as whatever an answer sets going does.
  const auto turns = [] {
    for (int turn = 0; turn < 3; ++turn)
      QCoreApplication::sendPostedEvents();
  };
  const auto closeAll = [] {
    for (MainWindow *window : MainWindow::windows()) {
      window->document().SetSaved(true);
      delete window;
    }
  };
  for (const bool changedLater : {false, true}) {
    SCOPED_TRACE(changedLater ? "the pool opened meanwhile has a change"
                              : "the pool opened meanwhile has none");
    ChangedPools changed = openChanged(2);
    ASSERT_EQ(changed.windows.size(), 2) << "a pool did not open";
    const QPointer<MainWindow> a = changed.windows[0], b = changed.windows[1];
    a->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(a, TestWait::kHangBoundMs));
    closeFrom(CloseFrom::MenuQuit, *a);
    turns();
    ASSERT_NE(questionOver(a), nullptr) << "the Quit did not ask about A";
    const QPointer<MainWindow> later(openNamed(QStringLiteral("C.kvl")));
    ASSERT_TRUE(later);
    if (changedLater)
      later->document().appendEntry(std::make_shared<EntryClass>());
    press(*questionOver(a), QStringLiteral("Don't Save"));
    turns();
    ASSERT_NE(questionOver(b), nullptr) << "the Quit did not go on to B";
    press(*questionOver(b), QStringLiteral("Don't Save"));
    turns();
    EXPECT_FALSE(a && a->isVisible());
    EXPECT_FALSE(b && b->isVisible());
    EXPECT_TRUE(later && later->isVisible()) << "the Quit closed the pool opened after it began";
    EXPECT_EQ(questionOver(later), nullptr) << "the Quit asked about the pool opened after it began";
    closeAll();
  }

  ChangedPools changed = openChanged(3);
  ASSERT_EQ(changed.windows.size(), 3) << "a pool did not open";
  const QList<QPointer<MainWindow>> &pools = changed.windows;
  const auto questionsUp = [&] {
    QString up;
    for (int i = 0; i < pools.size(); ++i)
      if (questionOver(pools[i]))
        up += QChar(u'A' + i);
    return up;
  };
  pools[0]->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(pools[0], TestWait::kHangBoundMs));
  closeFrom(CloseFrom::MenuQuit, *pools[0]);
  turns();
  ASSERT_EQ(questionsUp().toStdString(), "A");
  pools[1]->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(pools[1], TestWait::kHangBoundMs));
  closeFrom(CloseFrom::MenuQuit, *pools[1]);
  turns();
  EXPECT_EQ(questionsUp().toStdString(), "A") << "Quit chosen again asked while the Quit waited on A";
  QMap<QChar, int> asked;
  for (QString up = questionsUp(); !up.isEmpty(); up = questionsUp()) {
    ASSERT_EQ(up.size(), 1) << "questions up at once: " << up.toStdString();
    ASSERT_EQ(asked.value(up[0]), 0) << "asked again about " << up.toStdString();
    ++asked[up[0]];
    press(*questionOver(pools[up[0].unicode() - u'A']), QStringLiteral("Don't Save"));
    turns();
  }
  for (int i = 0; i < pools.size(); ++i) {
    SCOPED_TRACE(std::string(1, char('A' + i)));
    EXPECT_EQ(asked.value(QChar(u'A' + i)), 1);
    EXPECT_FALSE(pools[i] && pools[i]->isVisible()) << "the Quit left the pool open";
  }
}

// A desktop logout asks at once what Quit asks, window by window from the front, each answer acting
// as it is given: Save writes and closes, Don't Save closes, and a Cancel, or a pool that cannot be
// closed now (its work holds it), stops the asking, which cancels the logout: the pools left open
// say so, and why.
TEST_F(ClosingWindowsTest, ALogoutAsksWhatQuitAsksAndStopsAtTheFirstWindowThatStays) {
  const struct {
    const char *name;
    QList<int> answers; // for A, B, C in turn, as far as asked
    int busy;           // the pool whose work holds it, -1 for none
    bool goesOn;
    const char *open;    // which pools stay open
    const char *written; // which pools were written
    const char *said;    // on the line of each pool left open
  } cases[] = {
      {"Save, Don't Save, Cancel",
       {Feedback::kAction, Feedback::kAlternate, Feedback::kCancel},
       -1,
       false,
       "C",
       "A",
       "The logout was cancelled: the pool \"C\" stays open, its changes not saved."},
      {"all Don't Save",
       {Feedback::kAlternate, Feedback::kAlternate, Feedback::kAlternate},
       -1,
       true,
       "",
       "",
       ""},
      {"B busy",
       {Feedback::kAction},
       1,
       false,
       "BC",
       "A",
       "The logout was cancelled: the pool \"B\" cannot be closed while it is busy: wait until the current "
       "operation has finished."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QList<QPointer<MainWindow>> pools;
    QList<QByteArray> before;
    for (const char *name : {"C.kvl", "B.kvl", "A.kvl"}) {
      pools.prepend(openNamed(QString::fromLatin1(name)));
      ASSERT_TRUE(pools.first());
      before.prepend(bytesOf(pools.first()->document().file()));
      pools.first()->document().appendEntry(std::make_shared<EntryClass>());
    }
    // The front window is asked first, as Quit asks the one the user looks at first.
    for (int i = 2; i >= 0; --i) {
      pools[i]->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(pools[i], TestWait::kHangBoundMs));
    }
    const QStringList files = {pools[0]->document().file(), pools[1]->document().file(),
                               pools[2]->document().file()};
    feedback.questions.clear();
    feedback.answers = c.answers;
    if (c.busy >= 0) {
      // Work of that pool: its hold names the pool, and holds no other.
      const ProgressOwner work(&pools[c.busy]->document());
      const BusyGuard busy = pools[c.busy]->document().holdBusy();
      EXPECT_EQ(MenuRouter::askBeforeLogout(), c.goesOn);
    } else {
      EXPECT_EQ(MenuRouter::askBeforeLogout(), c.goesOn);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QString open, written;
    for (int i = 0; i < 3; ++i) {
      if (pools[i] && pools[i]->isVisible()) {
        open += QChar(u'A' + i);
        EXPECT_EQ(pools[i]->statusBar()->currentMessage().toStdString(), c.said) << "on " << char('A' + i);
      }
      if (bytesOf(files[i]) != before[i])
        written += QChar(u'A' + i);
    }
    EXPECT_EQ(open.toStdString(), c.open);
    EXPECT_EQ(written.toStdString(), c.written);
    EXPECT_EQ(feedback.questions.size(), c.answers.size());
    for (MainWindow *window : MainWindow::windows()) {
      window->document().SetSaved(true);
      delete window;
    }
  }
}
