// File > "Import from Text File..." as the pool manager runs it: the file dialog, the
// Append/Overwrite question and the notice that tells what became of the pool.
#include "ImportCommandFixture.h"
#include "common/FileDialogAnswer.h"

#include "exchange/BracketTextFile.h"

#include <QFile>

namespace {

class BracketImportCommandTest : public ImportCommandFixture {};

// An overwrite takes every bracket out of the pool before it reads the file's: the notice says
// so, and how many the pool holds now, so the manager does not save an emptied pool unaware.
TEST_F(BracketImportCommandTest, NoticeSaysWhatBecameOfThePoolsBrackets) {
  // What goes into the import file. Every variant starts from the open pool's own header, so it
  // differs from a plain acceptable file only in the point under test.
  enum Lines { HeaderOnly, HeaderWithoutLineEnd, TwoBrackets, OtherHeader };
  const struct {
    const char *label;
    Lines lines;
    int answer;
    int bracketsAfter;
    QString notice;
    QStringList explanationHas; // empty: no explanation
    QString explanationLacks;
  } cases[] = {
      {"overwrite with a header alone",
       HeaderOnly,
       Feedback::kAlternate,
       0,
       QStringLiteral("No Brackets were Imported. The pool's 40 Brackets were removed."),
       {QStringLiteral("the pool now holds none"), QStringLiteral("close the pool without saving it")},
       QStringLiteral("correctly formatted")},
      {"overwrite with a header alone, no line end",
       HeaderWithoutLineEnd,
       Feedback::kAlternate,
       0,
       QStringLiteral("No Brackets were Imported. The pool's 40 Brackets were removed."),
       {QStringLiteral("the pool now holds none")},
       QStringLiteral("correctly formatted")},
      {"append a header alone",
       HeaderWithoutLineEnd,
       Feedback::kAction,
       40,
       QStringLiteral("No Brackets were Imported."),
       {QStringLiteral("valid header but no Brackets"), QStringLiteral("The pool was not changed.")},
       QStringLiteral("must be tab-delimited")},
      {"overwrite with two brackets",
       TwoBrackets,
       Feedback::kAlternate,
       2,
       QStringLiteral("2 Brackets were updated."),
       {QStringLiteral("The pool's 40 Brackets were removed."),
        QStringLiteral("now holds only the 2 Brackets"), QStringLiteral("close the pool without saving it")},
       {}},
      {"append two brackets",
       TwoBrackets,
       Feedback::kAction,
       42,
       QStringLiteral("2 Brackets were added."),
       {},
       {}},
      {"overwrite with another pool's header",
       OtherHeader,
       Feedback::kAlternate,
       40,
       QStringLiteral("No Brackets were Imported. Is file correctly formatted?"),
       {QStringLiteral("File must be tab-delimited and contain a valid header")},
       QStringLiteral("removed")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    MainWindow *window = open(40);
    ASSERT_NE(window, nullptr);
    PoolDocument &doc = window->document();
    // Starting from a saved pool means the Saved() check below can turn false only through the
    // import.
    doc.SetSaved(true);
    QString text = BracketTextFile::CreateImportExportHeader(doc) + u'\n';
    // Brackets sit at index 1 and up, which is why the count below subtracts one from size(). Both
    // lines repeat brackets the pool already holds, yet an append adds them as new ones: 40 + 2 =
    // 42.
    if (c.lines == TwoBrackets)
      text += BracketTextFile::Export_Entry(doc, *doc.poolEntries()[1]) + u'\n' +
              BracketTextFile::Export_Entry(doc, *doc.poolEntries()[2]) + u'\n';
    // Takes off the text's single line end, so the file stops right after the last header field.
    if (c.lines == HeaderWithoutLineEnd)
      text.chop(1);
    // One renamed column is enough to make the header another pool's. The file has to be refused
    // before the overwrite removes anything, so all 40 brackets stay and the explanation must not
    // speak of a removal.
    if (c.lines == OtherHeader)
      text.replace(QStringLiteral("Tiebreaker"), QStringLiteral("Tie"));
    const QString path = dir.filePath(QStringLiteral("Brackets.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();

    // The feedback object serves all cases; emptied here, it holds exactly one notice after the
    // import, at index 0.
    feedback.notices.clear();
    feedback.noticeExplanations.clear();
    // Answers the Append/Overwrite question: kAction appends, kAlternate overwrites.
    feedback.answers = {c.answer};
    bool answered = false;
    // Set up before the command runs, because the command does not return until its file dialog is
    // answered. The returned watch has to stay in scope until then.
    const auto fileAnswer = answerNextFileDialog(path, answered);
    ASSERT_TRUE(window->runCommand(QStringLiteral("FileImportfromTextFile")));
    EXPECT_TRUE(answered);
    EXPECT_EQ(doc.poolEntries().size() - 1, c.bracketsAfter);
    // A count of 40 can stand for an unchanged pool because the imports that change it end at 0, 2
    // or 42.
    EXPECT_EQ(doc.Saved(), c.bracketsAfter == 40) << "a changed pool is unsaved";
    ASSERT_EQ(feedback.notices.size(), 1);
    EXPECT_EQ(feedback.notices[0].toStdString(), c.notice.toStdString());
    const QString explanation = feedback.noticeExplanations[0];
    EXPECT_EQ(explanation.isEmpty(), c.explanationHas.isEmpty()) << explanation.toStdString();
    for (const QString &part : c.explanationHas)
      EXPECT_TRUE(explanation.contains(part)) << part.toStdString() << " in " << explanation.toStdString();
    if (!c.explanationLacks.isEmpty()) {
      EXPECT_FALSE(explanation.contains(c.explanationLacks)) << explanation.toStdString();
    }
    // Puts the saved mark back after an import that changed the pool, so the window is not deleted
    // with unsaved changes.
    doc.SetSaved(true);
    delete window;
  }
}

} // namespace
