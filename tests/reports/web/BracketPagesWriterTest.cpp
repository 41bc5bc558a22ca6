// Writing bracket pages into files: the site's script page or one static page per entry, with
// progress, Cancel, and failures that never leave a broken or empty page behind.
#include "BracketFixture.h"

#include "base/AtomicFile.h"
#include "common/HeldAtEveryStep.h"
#include "model/FileClass.h"
#include "reports/web/BracketPageStatic.h"
#include "reports/web/BracketPagesWriter.h"

#include <QDir>
#include <QFile>

namespace {

// Names come in sorted order, so lists can be compared directly; subfolders are left out.
QStringList fileNames(const QString &folder) {
  return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class BracketPagesWriting : public BracketPoolTest {
protected:
  // Entry 0 holds the results, so the five participants are entries 1 to 5. Their IDs, 10 to 50,
  // differ from their indexes, which shows that file names come from the ID.
  BracketPagesWriting() : BracketPoolTest(5, 1) {
    fc().SetBoolean(QStringLiteral("Use Javascript Brackets"), false);
    for (int i = 1; i <= 5; ++i)
      entry(i).ID = i * 10;
  }
  BracketPagesWriter::Result writeAll(const QString &extension = QStringLiteral(".htm")) {
    BracketPagesWriter writer(doc, rc);
    return writer.writeBracketPages(site.path(), extension, writer.participants());
  }
};

TEST(BracketPagesProgress, AtMostTwentyStepsOfWholeEntries) {
  // Up to 20 entries, each is a step of its own. Beyond that the maximum stays 20 and the step is
  // the whole part of entries / 20: 45 / 20 gives 2, 5000 / 20 gives 250.
  struct Case {
    int entries, maximum, step;
  } cases[] = {{1, 1, 1}, {19, 19, 1}, {20, 20, 1}, {45, 20, 2}, {100, 20, 5}, {5000, 20, 250}};
  for (const Case &c : cases) {
    const BracketPagesWriter::ProgressPlan plan = BracketPagesWriter::progressPlan(c.entries);
    EXPECT_EQ(plan.maximum, c.maximum) << c.entries;
    EXPECT_EQ(plan.step, c.step) << c.entries;
  }
}

TEST_F(BracketPagesWriting, OneStaticPagePerParticipantNamedByItsId) {
  const BracketPagesWriter::Result result = writeAll(QStringLiteral(".html"));
  EXPECT_TRUE(result.ok()) << result.error.toStdString();
  EXPECT_EQ(fileNames(site.path()), (QStringList{"bracket10.html", "bracket20.html", "bracket30.html",
                                                 "bracket40.html", "bracket50.html"}));
  EXPECT_EQ(result.written.size(), 5);
  EXPECT_EQ(readFile(site.filePath(QStringLiteral("bracket30.html"))),
            BracketPageStatic(doc, rc).page(entry(3)));
  // The label counts the entries still to come after the one being written.
  EXPECT_EQ(feedback.labels,
            (QStringList{QString(), "Brackets remaing to be built: 3", "Brackets remaing to be built: 2",
                         "Brackets remaing to be built: 1", "Brackets remaing to be built: 0"}));
  EXPECT_EQ(feedback.progressMaximum, 5);
  // The last value set is 3 although the maximum is 5: the progress closes without running to its
  // end.
  EXPECT_EQ(feedback.progressValue, 3);
  EXPECT_FALSE(feedback.progressOpen);
  EXPECT_TRUE(feedback.questions.isEmpty());
}

TEST_F(BracketPagesWriting, ScriptModeWritesTheOnePageOnly) {
  // The constructor chose static pages, so script mode has to be switched back on. One page serves
  // all entries, hence no count and no label.
  fc().SetBoolean(QStringLiteral("Use Javascript Brackets"), true);
  const BracketPagesWriter::Result result = writeAll();
  EXPECT_TRUE(result.ok()) << result.error.toStdString();
  EXPECT_EQ(fileNames(site.path()), QStringList{"Bracket.htm"});
  EXPECT_TRUE(feedback.labels.isEmpty());
}

TEST_F(BracketPagesWriting, NothingToWriteShowsNoProgress) {
  BracketPagesWriter writer(doc, rc);
  EXPECT_TRUE(writer.writeBracketPages(site.path(), QStringLiteral(".htm"), {}).ok());
  EXPECT_TRUE(fileNames(site.path()).isEmpty());
  EXPECT_TRUE(feedback.labels.isEmpty());
}

TEST_F(BracketPagesWriting, PageThatCannotBeMadeKeepsTheOldFileAndTheRestAreWritten) {
  const QString old = site.filePath(QStringLiteral("bracket20.htm"));
  ASSERT_TRUE(AtomicFile::Write(old, "last week's page"));
  // No team has index 500, so this page cannot be made. The failure costs only this entry: the
  // other four are written, and the old file stays because nothing is written over it.
  entry(2).setPicks(7, 500);
  const BracketPagesWriter::Result result = writeAll();
  EXPECT_TRUE(result.error.contains(entry(2).name)) << result.error.toStdString();
  EXPECT_TRUE(result.error.contains(QStringLiteral("team 500"))) << result.error.toStdString();
  EXPECT_EQ(readFile(old), QStringLiteral("last week's page"));
  EXPECT_EQ(result.written.size(), 4);
  // The writer leaves telling the user to its caller, which reports the cause once.
  EXPECT_TRUE(feedback.questions.isEmpty());
  // report gets nothing but the result, so the result itself has to tell a data failure from a
  // file failure.
  BracketPagesWriter::report(result);
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_EQ(feedback.questions[0].message,
            QStringLiteral("Could not make the 'Bracket' page from this pool's data."))
      << "a bad pick is no file in use";
  EXPECT_EQ(feedback.questions[0].explanation, result.error);
}

// Saving chosen entries' pages: a page the pool's data cannot make and a file that cannot be
// written each get their own message, with the cause.
TEST_F(BracketPagesWriting, SavedPageFailuresSayWhetherTheDataOrTheFileFailed) {
  struct Case {
    const char *label;
    int badPick;
    QString path;
    QString message;
  };
  const Case cases[] = {
      {"a pick of no team", 500, site.filePath(QStringLiteral("mine.htm")),
       QStringLiteral("Could not make the 'Bracket' page from this pool's data.")},
      {"a folder that is gone", 0, site.filePath(QStringLiteral("gone/mine.htm")),
       BracketPageStatic::failureMessage()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    feedback.questions.clear();
    // Both cases use the same entry, so the second has to undo the bad pick of the first; 0 stands
    // for no bad pick and puts in team 1.
    entry(2).setPicks(7, c.badPick ? c.badPick : 1);
    BracketPagesWriter writer(doc, rc);
    // Unlike writeBracketPages, saveSelectedEntries raises the question itself. Its list holds
    // entry indexes, not IDs, and the callback gives the path to write.
    const BracketPagesWriter::Result result =
        writer.saveSelectedEntries({2}, QStringLiteral(".htm"), [&](const QString &) { return c.path; });
    EXPECT_TRUE(result.written.isEmpty());
    ASSERT_EQ(feedback.questions.size(), 1);
    EXPECT_EQ(feedback.questions[0].message, c.message);
    EXPECT_EQ(feedback.questions[0].explanation, result.error);
  }
}

TEST_F(BracketPagesWriting, SharedIdIsReportedNotOverwritten) {
  // Entries 2 and 4 would now both be bracket20.htm. The earlier one keeps the file, the later one
  // is reported, and four pages result.
  entry(4).ID = 20;
  const BracketPagesWriter::Result result = writeAll();
  EXPECT_TRUE(result.error.contains(QStringLiteral("share the ID 20"))) << result.error.toStdString();
  EXPECT_EQ(readFile(site.filePath(QStringLiteral("bracket20.htm"))),
            BracketPageStatic(doc, rc).page(entry(2)));
  EXPECT_EQ(result.written.size(), 4);
}

TEST_F(BracketPagesWriting, UnwritableFolderStopsAtTheFirstPage) {
  const QString missing = site.filePath(QStringLiteral("gone/deeper"));
  BracketPagesWriter writer(doc, rc);
  // A file that cannot be written ends the run, where a page that cannot be made is only skipped:
  // the next file would go to the same folder.
  const BracketPagesWriter::Result result =
      writer.writeBracketPages(missing, QStringLiteral(".htm"), writer.participants());
  EXPECT_TRUE(result.written.isEmpty());
  EXPECT_TRUE(result.error.contains(QStringLiteral("bracket10.htm"))) << result.error.toStdString();
  EXPECT_FALSE(feedback.progressOpen);
}

TEST_F(BracketPagesWriting, ExtensionCannotLeadOutOfTheFolder) {
  // The extension becomes part of the file name, so one with a slash would name another folder. It
  // gives an error and no page in static mode, and an error in script mode too.
  const BracketPagesWriter::Result result = writeAll(QStringLiteral("/../escaped.htm"));
  EXPECT_FALSE(result.error.isEmpty());
  EXPECT_TRUE(result.written.isEmpty());
  EXPECT_FALSE(QFile::exists(QDir(site.path()).absoluteFilePath(QStringLiteral("../escaped.htm"))));
  fc().SetBoolean(QStringLiteral("Use Javascript Brackets"), true);
  EXPECT_FALSE(writeAll(QStringLiteral("/x.htm")).error.isEmpty());
}

// The event loop gets its turns between the pages: meanwhile the pool is busy and the user's input
// held, so that nothing changes the entries the pages show.
TEST_F(BracketPagesWriting, StaticPagesAreWrittenWithThePoolHeld) {
  QString error;
  // heldAtEveryStep returns only its verdict, so the lambda passes the writer's error out through
  // a captured variable.
  EXPECT_TRUE(heldAtEveryStep(feedback, doc, [&] { error = writeAll().error; }));
  EXPECT_EQ(error.toStdString(), "");
}

TEST_F(BracketPagesWriting, CancelKeepsThePagesWrittenAndSaysNothing) {
  // Cancel comes once the progress value reaches 1; three pages are finished when the run stops
  // and stay, and a cancelled run is no error.
  feedback.cancelAfterValue = 1;
  const BracketPagesWriter::Result result = writeAll();
  EXPECT_TRUE(result.cancelled);
  EXPECT_TRUE(result.error.isEmpty());
  EXPECT_EQ(fileNames(site.path()), (QStringList{"bracket10.htm", "bracket20.htm", "bracket30.htm"}));
  EXPECT_FALSE(feedback.progressOpen);
  EXPECT_TRUE(feedback.questions.isEmpty());
}

TEST_F(BracketPagesWriting, SavingSelectedEntriesStopsAtTheFirstCancelledDialog) {
  QStringList suggested;
  int asked = 0;
  BracketPagesWriter writer(doc, rc);
  // An empty path means the dialog was cancelled. The second call returns one, so entry 4 is never
  // offered and only the first page exists.
  const BracketPagesWriter::Result result =
      writer.saveSelectedEntries({0, 3, 4}, QStringLiteral(".htm"), [&](const QString &name) {
        suggested << name;
        return ++asked == 1 ? site.filePath(QStringLiteral("mine.htm")) : QString();
      });
  EXPECT_TRUE(result.cancelled);
  // The results entry is offered under its own ID.
  EXPECT_EQ(suggested, (QStringList{"bracket" + QString::number(results().ID) + ".htm", "bracket30.htm"}));
  EXPECT_EQ(fileNames(site.path()), QStringList{"mine.htm"});
  EXPECT_EQ(readFile(site.filePath(QStringLiteral("mine.htm"))), BracketPageStatic(doc, rc).page(results()));
}
