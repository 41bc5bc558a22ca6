#include "base/Feedback.h"
#include "base/Parallel.h"
#include "base/ResourcePaths.h"
#include "base/TimeBudget.h"
#include "common/ScriptedFeedback.h"
#include "common/ThreadsLabel.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

TEST(Feedback, ScriptedSinkIsInstalledForItsLifetimeOnly) {
  EXPECT_EQ(Feedback::instance().ask(Question{}), Feedback::kAction);
  {
    ScriptedFeedback script;
    script.answers = {Feedback::kCancel};
    EXPECT_EQ(&Feedback::instance(), &script);
    Question q;
    q.message = QStringLiteral("Save?");
    EXPECT_EQ(Feedback::instance().ask(q), Feedback::kCancel);
    ASSERT_EQ(script.questions.size(), 1);
    EXPECT_EQ(script.questions.first().message, QStringLiteral("Save?"));
  }
  EXPECT_NE(dynamic_cast<SilentFeedback *>(&Feedback::instance()), nullptr);
}

// A run nobody attends agrees to nothing and shows nothing: what it would have asked or said is
// kept once, a line each, for its status line; the sink installed sees none of it.
TEST(Feedback, UnattendedRunAnswersCancelAndKeepsEachLineOnce) {
  ScriptedFeedback script; // would answer every question with its action button
  QStringList said;
  {
    const UnattendedRun run;
    Question overwrite;
    overwrite.message = QStringLiteral("Replace the pages in the folder?");
    overwrite.actionCaption = QStringLiteral("Yes");
    overwrite.cancelCaption = QStringLiteral("No");
    EXPECT_EQ(Feedback::instance().ask(overwrite), Feedback::kCancel);
    bool checked = false;
    EXPECT_EQ(Feedback::instance().askWithCheckBox(overwrite, checked), Feedback::kCancel);
    Feedback::instance().notify(QStringLiteral("The folder is gone."));
    Feedback::instance().notify(QStringLiteral(" The folder is gone. "));
    Feedback::instance().notify(QStringLiteral("Two\nlines"), QStringLiteral("and why"));
    said = run.said();
  }
  EXPECT_EQ(said.join(u'|').toStdString(),
            "Replace the pages in the folder?|The folder is gone.|Two lines and why");
  EXPECT_TRUE(script.questions.isEmpty());
  EXPECT_TRUE(script.notices.isEmpty());
}

TEST(ResourcePaths, NamesCannotLeaveTheFolder) {
  EXPECT_TRUE(ResourcePaths::file(QStringLiteral("../etc/passwd")).isEmpty());
  EXPECT_TRUE(ResourcePaths::file(QStringLiteral("/etc/passwd")).isEmpty());
  EXPECT_TRUE(ResourcePaths::file(QStringLiteral("DefaultPreferences.txt"))
                  .endsWith(QStringLiteral("/DefaultPreferences.txt")));
}

// A scheduled run answers for its own code: a handler that runs in a turn of the event loop the
// run hands out is another command's, whose question reaches the user and whose notice the run
// does not report as its own.
TEST(Feedback, AnUnattendedRunAnswersForItsOwnCodeOnly) {
  ScriptedFeedback user;
  int othersAnswer = -1;
  UnattendedRun run;
  queueAnotherCommandsQuestion(othersAnswer);
  TimeBudget budget(0);
  ASSERT_TRUE(budget.tick());
  EXPECT_EQ(othersAnswer, Feedback::kAction) << "the run answered another command's question";
  EXPECT_EQ(user.questions.size(), 1);
  EXPECT_EQ(user.notices, QStringList{QStringLiteral("The server refused the mail.")});
  EXPECT_TRUE(run.said().isEmpty()) << run.said().join(u'\n').toStdString();
  // Once the turn is over, the run answers for its own code again.
  Feedback::instance().notify(QStringLiteral("Two brackets were warned."));
  EXPECT_EQ(run.said(), QStringList{QStringLiteral("Two brackets were warned.")});
  EXPECT_EQ(user.notices.size(), 1);
}

// A run started by another run's own code (a site build inside a scheduled upload) is part of it:
// what it and its workers say is the outer run's to report too.
TEST(Feedback, ANestedRunsLinesAreTheOuterRunsToo) {
  ScriptedFeedback user;
  QObject pool;
  UnattendedRun outer(&pool);
  {
    const UnattendedRun inner;
    Feedback::instance().notify(QStringLiteral("The folder is gone."));
    Parallel::Background worker([] { Feedback::instance().notify(QStringLiteral("A page was cut.")); });
    worker.wait();
    EXPECT_EQ(inner.said().join(u'|').toStdString(), "The folder is gone.|A page was cut.");
  }
  EXPECT_EQ(outer.said().join(u'|').toStdString(), "The folder is gone.|A page was cut.");
  EXPECT_TRUE(user.notices.isEmpty());
}

// A thread that no work started (a library's, or one a test starts) is no more the main thread's
// than a worker is: whoever started it, and whatever run is under way, its questions are answered
// with their cancel button and nothing it says reaches the sink installed, whose boxes are the
// main thread's.
TEST(Feedback, AThreadNoWorkStartedNeverReachesTheSinkInstalled) {
  ScriptedFeedback user; // would answer every question with its action button
  for (const bool inARun : {false, true}) {
    SCOPED_TRACE(inARun ? "while a run is under way" : "with no run");
    std::optional<UnattendedRun> run;
    if (inARun)
      run.emplace();
    int answer = -1;
    bool checked = true;
    int answerWithBox = -1;
    std::thread other = ThreadsLabel::programThread([&] {
      Question q;
      q.message = QStringLiteral("Replace the pages?");
      answer = Feedback::instance().ask(q);
      answerWithBox = Feedback::instance().askWithCheckBox(q, checked);
      Feedback::instance().notify(QStringLiteral("A page was cut."));
    });
    other.join();
    EXPECT_EQ(answer, Feedback::kCancel);
    EXPECT_EQ(answerWithBox, Feedback::kCancel);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(user.questions.isEmpty()) << "the thread reached the sink installed";
    EXPECT_TRUE(user.notices.isEmpty()) << "the thread reached the sink installed";
    if (run) {
      EXPECT_TRUE(run->said().isEmpty()) << "a run that did not start the thread reported it";
    }
  }
}
