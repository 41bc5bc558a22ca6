#pragma once

// What the tests of a close during work on the server watch: the question the close asks and
// its answer, and the window's going.
#include "FtpPaneFixture.h"
#include "common/WaitUntil.h"
#include "ftp/engine/FTPSocket.h"
#include "ftp/pane/FtpSiteSettings.h"
#include "ui/dialogs/GuiFeedback.h"

#include "base/WhenFree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

// Notes, as the window goes, whether the work still ran and what the FTP page's line said.
class HideWatch : public QObject {
public:
  HideWatch(QWidget &window, const FtpSiteSettings &site, std::function<bool()> running)
      : site_(site), running_(std::move(running)) {
    window.installEventFilter(this);
  }
  bool hidden = false;
  bool runningWhenHidden = false;
  QString lineWhenHidden;

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Hide && !hidden) {
      hidden = true;
      runningWhenHidden = running_();
      lineWhenHidden = site_.stStatus()->text();
    }
    return false;
  }

private:
  const FtpSiteSettings &site_;
  std::function<bool()> running_;
};

// Answers the close's question with the button captioned `answer` as soon as it is up, from the
// box's own loop, as the user would; notes the question and whether the work still ran then. A
// question asked after that one is noted too, and answered Cancel: nothing was to ask it.
class QuestionAnswerer {
public:
  QuestionAnswerer(const QString &answer, std::function<bool()> running) : running_(std::move(running)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
      auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!question || !question->isVisible() || question == answered_)
        return;
      const QString text = question->text() + QLatin1Char('|') + question->informativeText();
      if (!asked.isEmpty()) {
        askedAgain = text;
        for (QAbstractButton *button : question->buttons())
          if (button->text() == QLatin1String("Cancel"))
            button->click();
        return;
      }
      answered_ = question;
      asked = text;
      runningWhenAnswered = running_();
      for (QAbstractButton *button : question->buttons())
        if (button->text() == answer)
          button->click();
      if (onAnswered)
        onAnswered();
    });
    timer_.start();
  }
  // The question's text and explanation, joined by '|'; empty until one was up.
  QString asked;
  // A later question's, likewise.
  QString askedAgain;
  bool runningWhenAnswered = false;
  std::function<void()> onAnswered;

private:
  std::function<bool()> running_;
  QPointer<QMessageBox> answered_;
  QTimer timer_;
};

// How a stop ended for the window: the events run until the window goes, or until the stop has
// ended, the connection is idle and the program free, with the window still there: what waits for
// that moment (the close) goes before the test's own turn.
enum class AfterTheStop { Closed, Stayed, AskedAgain, Hung };

inline AfterTheStop afterTheStop(const HideWatch &watch, const QPointer<FTPSocket> &socket,
                                 const QuestionAnswerer &answering) {
  QObject context;
  bool asked = false;
  bool freeTurn = false;
  TestWait::runUntil([&] {
    if (watch.hidden || !socket || !answering.askedAgain.isEmpty())
      return true;
    if (!asked && socket->IsIdle()) {
      asked = true;
      WhenFree::call(&context, {}, [&freeTurn] { freeTurn = true; });
    }
    return freeTurn;
  });
  if (!answering.askedAgain.isEmpty())
    return AfterTheStop::AskedAgain;
  if (watch.hidden || !socket)
    return AfterTheStop::Closed;
  return freeTurn ? AfterTheStop::Stayed : AfterTheStop::Hung;
}

// After a stop that left every page whole: the window closes once the stop has run, without asking
// again. After one that left a page cut short, the window stays, and nothing more is asked.
inline ::testing::AssertionResult endedOnceStopped(const HideWatch &watch, const QPointer<FTPSocket> &socket,
                                                   const QuestionAnswerer &answering, AfterTheStop expected) {
  switch (afterTheStop(watch, socket, answering)) {
  case AfterTheStop::AskedAgain:
    return ::testing::AssertionFailure()
           << "the close asked again after the answer: " << answering.askedAgain.toStdString();
  case AfterTheStop::Hung:
    return ::testing::AssertionFailure()
           << "waited " << TestWait::seconds(TestWait::kHangBound) << " in vain for the stop to end";
  case AfterTheStop::Closed:
    if (expected == AfterTheStop::Closed)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window closed once the stop had run";
  case AfterTheStop::Stayed:
    if (expected == AfterTheStop::Stayed)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the stop has ended, the connection is idle and the program free, yet the window stays";
  }
  return ::testing::AssertionFailure();
}

inline ::testing::AssertionResult closedOnceStopped(const HideWatch &watch, const QPointer<FTPSocket> &socket,
                                                    const QuestionAnswerer &answering) {
  return endedOnceStopped(watch, socket, answering, AfterTheStop::Closed);
}

// The pool's window on show with the program's own boxes, whose questions a close asks.
class FtpCloseTest : public FtpPaneTest {
protected:
  void TearDown() override {
    if (previous_)
      Feedback::install(std::exchange(previous_, nullptr));
    FtpPaneTest::TearDown();
  }
  void showWithRealBoxes() {
    previous_ = Feedback::install(&gui_);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestWait::kHangBoundMs));
  }
  // Another pool's window on show: a Quit typed there closes it first, then this pool's.
  void openOtherPool(QPointer<MainWindow> &other) {
    const QString file = dir.filePath(QStringLiteral("Other Pool.kvl"));
    ASSERT_TRUE(PoolFiles::writeEnciphered(file, PoolFiles::documentText(PoolFiles::generate(2))));
    other = MainWindow::openFile(file);
    ASSERT_TRUE(other);
    other->show();
  }

private:
  GuiFeedback gui_;
  Feedback *previous_ = nullptr;
};
