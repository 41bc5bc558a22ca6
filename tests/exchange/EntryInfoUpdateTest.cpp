/*
 * Applies text files to brackets already in the pool, matching lines to brackets by the Unique ID
 * column. Most tests write such a text, from a full export or by hand with a few columns, run
 * UpdateBracketInfoFromTextFile and check the brackets and the pool's marks. The result is also
 * passed to tellUpdateResult, and its wording is read from the fixture's feedback.
 */
#include "ExchangeFixture.h"

#include "exchange/BracketTextFile.h"
#include "exchange/EntryInfoUpdate.h"

#include <functional>

namespace {

using namespace EntryInfoUpdate;

class EntryInfoUpdateTest : public ExchangeFixture {};

TEST_F(EntryInfoUpdateTest, ExportedFileRewritesEveryField) {
  // Makes one pick a don't-count pick. The export writes picks without that mark, which is why the
  // value read back at the end is positive.
  entry(2).setPicks(7, -entry(2).picks(7));
  entry(2).info[4] = QStringLiteral("two\nlines");
  QStringList before;
  for (int i = 1; i <= entryCount(); ++i)
    before.append(carried(entry(i)));
  const QString text = BracketTextFile::exportText(doc);
  // Spoils fields of every kind after the export, so the final comparison can succeed only if the
  // file has written them back. The IDs are left alone, since they are what a line is matched by.
  for (int i = 1; i <= entryCount(); ++i) {
    entry(i).name = QStringLiteral("changed");
    entry(i).info = QStringList(5);
    entry(i).paid = !entry(i).paid;
    entry(i).setPicks(1, 0);
  }
  const UpdateResult result = UpdateBracketInfoFromTextFile(doc, text, kTab);
  EXPECT_FALSE(result.failed);
  EXPECT_EQ(result.updated, 6) << "the blank line after the last line end names no entry";
  for (int i = 1; i <= entryCount(); ++i)
    EXPECT_EQ(carried(entry(i)), before[i - 1]);
  EXPECT_GT(entry(2).picksArray[7], 0) << "a don't-count pick becomes an ordinary one";
}

// The message counts the fields the file changed, not the columns it has, and an update that
// changes nothing leaves the pool saved.
TEST_F(EntryInfoUpdateTest, MessageCountsTheFieldsThatChanged) {
  const QString text = BracketTextFile::exportText(doc);
  struct Case {
    const char *label;
    std::function<void()> edit; // made to the pool before the file is applied
    const char *message;
    bool savedAfter;
  };
  // An edit makes the pool differ from the exported text by a known number of fields. In the
  // second case these are the name and paid mark of bracket 1 and one pick of bracket 2: 3 fields,
  // 2 brackets.
  const Case cases[] = {
      {"one tiebreaker", [&] { entry(3).tie = QStringLiteral("elsewhere"); },
       "1 Field of 1 Bracket was updated.", false},
      {"three fields of two brackets",
       [&] {
         entry(1).name = QStringLiteral("changed");
         entry(1).paid = !entry(1).paid;
         entry(2).setPicks(7, -entry(2).picks(7)); // the file makes it an ordinary pick
       },
       "3 Fields of 2 Brackets were updated.", false},
      {"nothing to change", [] {}, "No Brackets were changed; they already hold the file's values.", true},
  };
  // The generated pool may hold don't-count picks, which the file turns into ordinary ones. Doing
  // that once beforehand keeps them out of the counts below, and each later update brings the pool
  // back to the file's values.
  UpdateBracketInfoFromTextFile(doc, text, kTab); // don't-count picks become ordinary ones first
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    c.edit();
    doc.SetSaved(true);
    tellUpdateResult(UpdateBracketInfoFromTextFile(doc, text, kTab));
    EXPECT_EQ(feedback.notices.last(), QString::fromUtf8(c.message));
    EXPECT_EQ(doc.Saved(), c.savedAfter);
  }
}

TEST_F(EntryInfoUpdateTest, PartialColumnsMatchWithoutRegardToCase) {
  const QString team5 = doc.poolTeams()[5]->name;
  const QString id1 = QString::number(entry(1).ID), id2 = QString::number(entry(2).ID);
  const int pick2Before = entry(2).picks(2);
  // The column names differ in letter case from the pool's, and so does the team name in the first
  // line. The lines are for bracket 1, for bracket 2 with two unknown teams, and for an ID nobody
  // has; a blank line ends the text.
  const QString text = QStringLiteral("unique id\tTIEBREAKER\tpick 1\tPick 2\tnotes\n") + id1 + kTab +
                       QStringLiteral("150\t") + team5.toUpper() + QStringLiteral("\t\tnote\n") + id2 +
                       QStringLiteral("\t99\tNo Such Team\tNo Such Team\t\n") +
                       QStringLiteral("987654\t1\t\t\t\n\n");
  const UpdateResult result = UpdateBracketInfoFromTextFile(doc, text, kTab);
  EXPECT_EQ(result.updated, 2) << "an ID that no entry has is skipped";
  EXPECT_EQ(entry(1).tie, QStringLiteral("150"));
  EXPECT_EQ(entry(1).picks(1), 5);
  EXPECT_EQ(entry(1).picks(2), 0) << "an empty cell clears the pick";
  EXPECT_EQ(entry(1).info[4], QStringLiteral("note"));
  EXPECT_EQ(entry(2).picks(2), pick2Before) << "an unknown team name leaves the pick";
  EXPECT_FALSE(doc.Saved());
}

// A line that lacks a cell of a known column is not applied at all, and the message names it;
// lines before it stay applied, rescored and unsaved.
TEST_F(EntryInfoUpdateTest, FailingLineIsAppliedWhollyOrNotAtAllAndNamed) {
  // Kept because the line for bracket 2 has a name but no tiebreaker cell. Neither value may
  // change, although the name could have been applied before the gap was noticed.
  const QString name2 = entry(2).name, tie2 = entry(2).tie;
  const QString text = QStringLiteral("Unique ID\tName\tTiebreaker\n") + QString::number(entry(1).ID) +
                       QStringLiteral("\tNew One\t77\n") + QString::number(entry(2).ID) +
                       QStringLiteral("\tHalf\n") + QString::number(entry(3).ID) +
                       QStringLiteral("\tNew Three\t88\n");
  // Set so that the check for false below proves the update rescored the pool even though it
  // failed partway.
  doc.setScoresNeedUpdating(true);
  const UpdateResult result = UpdateBracketInfoFromTextFile(doc, text, kTab);
  EXPECT_TRUE(result.failed);
  EXPECT_EQ(entry(1).name, QStringLiteral("New One"));
  EXPECT_EQ(entry(1).tie, QStringLiteral("77"));
  EXPECT_EQ(entry(2).name, name2) << "the failing line changed its name";
  EXPECT_EQ(entry(2).tie, tie2);
  // The update stops at the failing line, so the one after it is not applied.
  EXPECT_NE(entry(3).tie, QStringLiteral("88"));
  EXPECT_FALSE(doc.Saved());
  EXPECT_FALSE(doc.scoresNeedUpdating());
  tellUpdateResult(result);
  EXPECT_EQ(feedback.notices.last(),
            QStringLiteral("Problem occured with import. Be sure this is a text file."));
  const QString explanation = feedback.noticeExplanations.last();
  EXPECT_TRUE(explanation.contains(QStringLiteral("Line 3"))) << explanation.toStdString();
  EXPECT_TRUE(explanation.contains(QStringLiteral("Tiebreaker"))) << explanation.toStdString();
}

TEST_F(EntryInfoUpdateTest, WithoutUniqueIdNothingIsUpdated) {
  // Without the ID column there is nothing to match the line to a bracket by, even though
  // Tiebreaker is a known column.
  const UpdateResult result = UpdateBracketInfoFromTextFile(doc, QStringLiteral("Tiebreaker\n5\n"), kTab);
  EXPECT_EQ(result.updated, 0);
  tellUpdateResult(result);
  EXPECT_EQ(feedback.notices.last(),
            QStringLiteral("No Brackets were updated. Is file correctly formatted?"));
  EXPECT_TRUE(feedback.noticeExplanations.last().contains(QStringLiteral("contain valid header fields")));
}

// A header alone, with or without a line end, is a valid header that names no bracket: the
// notice says so instead of asking for a valid header.
TEST_F(EntryInfoUpdateTest, HeaderAloneUpdatesNothingAndSaysItWasValid) {
  const QString header = BracketTextFile::CreateImportExportHeader(doc);
  // Three valid headers: the full one without a line end, the same with one, and a partial one
  // that ends in CR LF.
  for (const QString &text : {header, header + u'\n', QStringLiteral("Unique ID\tTiebreaker\r\n")}) {
    SCOPED_TRACE(text.left(40).toStdString());
    doc.SetSaved(true);
    const UpdateResult result = UpdateBracketInfoFromTextFile(doc, text, kTab);
    EXPECT_EQ(result.updated, 0);
    EXPECT_TRUE(doc.Saved());
    tellUpdateResult(result);
    EXPECT_EQ(feedback.notices.last(), QStringLiteral("No Brackets were updated."));
    EXPECT_EQ(feedback.noticeExplanations.last(),
              QStringLiteral("The file holds valid header fields but no Brackets."));
  }
}

} // namespace
