#include "ExchangeFixture.h"

#include "exchange/BracketTextFile.h"
#include "exchange/EntryInfoUpdate.h"

namespace {

using namespace EntryInfoUpdate;

const QString kTab = QStringLiteral("\t");

class EntryInfoUpdateTest : public ExchangeFixture {};

TEST_F(EntryInfoUpdateTest, ExportedFileRewritesEveryFieldAndCountsColumns) {
  entry(2).setPicks(7, -entry(2).picks(7));
  entry(2).info[4] = QStringLiteral("two\nlines");
  QStringList before;
  for (int i = 1; i <= entryCount(); ++i)
    before.append(carried(entry(i)));
  const QString text = BracketTextFile::exportText(doc);
  for (int i = 1; i <= entryCount(); ++i) {
    entry(i).name = QStringLiteral("changed");
    entry(i).info = QStringList(5);
    entry(i).paid = !entry(i).paid;
    entry(i).setPicks(1, 0);
  }
  const UpdateResult result = UpdateBracketInfoFromTextFile(doc, text, kTab);
  EXPECT_FALSE(result.failed);
  EXPECT_EQ(result.updated, 6) << "the blank line after the last line end names no entry";
  EXPECT_EQ(result.fieldCount, 78);
  for (int i = 1; i <= entryCount(); ++i)
    EXPECT_EQ(carried(entry(i)), before[i - 1]);
  EXPECT_GT(entry(2).picksArray[7], 0) << "a don't-count pick becomes an ordinary one";
  tellUpdateResult(result);
  EXPECT_EQ(feedback.notices.last(), QStringLiteral("78 Fields of 6 Brackets were updated."));
}

TEST_F(EntryInfoUpdateTest, PartialColumnsMatchWithoutRegardToCase) {
  const QString team5 = doc.poolTeams()[5]->name;
  const QString id1 = QString::number(entry(1).ID), id2 = QString::number(entry(2).ID);
  const int pick2Before = entry(2).picks(2);
  const QString text = QStringLiteral("unique id\tTIEBREAKER\tpick 1\tPick 2\tnotes\n") + id1 + kTab +
                       QStringLiteral("150\t") + team5.toUpper() + QStringLiteral("\t\tnote\n") + id2 +
                       QStringLiteral("\t99\tNo Such Team\tNo Such Team\t\n") +
                       QStringLiteral("987654\t1\t\t\t\n\n");
  const UpdateResult result = UpdateBracketInfoFromTextFile(doc, text, kTab);
  EXPECT_EQ(result.updated, 2) << "an ID that no entry has is skipped";
  EXPECT_EQ(result.fieldCount, 4);
  EXPECT_EQ(entry(1).tie, QStringLiteral("150"));
  EXPECT_EQ(entry(1).picks(1), 5);
  EXPECT_EQ(entry(1).picks(2), 0) << "an empty cell clears the pick";
  EXPECT_EQ(entry(1).info[4], QStringLiteral("note"));
  EXPECT_EQ(entry(2).picks(2), pick2Before) << "an unknown team name leaves the pick";
  EXPECT_FALSE(doc.Saved());
}

TEST_F(EntryInfoUpdateTest, FailurePartWayKeepsEarlierChangesRescoredAndUnsaved) {
  const QString text = QStringLiteral("Unique ID\tTiebreaker\n") + QString::number(entry(1).ID) +
                       QStringLiteral("\t77\n") + QString::number(entry(2).ID) + QStringLiteral("\n") +
                       QString::number(entry(3).ID) + QStringLiteral("\t88\n");
  doc.scoresNeedUpdating = true;
  const UpdateResult result = UpdateBracketInfoFromTextFile(doc, text, kTab);
  EXPECT_TRUE(result.failed);
  EXPECT_EQ(entry(1).tie, QStringLiteral("77"));
  EXPECT_NE(entry(3).tie, QStringLiteral("88"));
  EXPECT_FALSE(doc.Saved());
  EXPECT_FALSE(doc.scoresNeedUpdating);
  tellUpdateResult(result);
  EXPECT_EQ(feedback.notices.last(),
            QStringLiteral("Problem occured with import. Be sure this is a text file."));
}

TEST_F(EntryInfoUpdateTest, WithoutUniqueIdNothingIsUpdated) {
  const UpdateResult result = UpdateBracketInfoFromTextFile(doc, QStringLiteral("Tiebreaker\n5\n"), kTab);
  EXPECT_EQ(result.updated, 0);
  tellUpdateResult(result);
  EXPECT_EQ(feedback.notices.last(),
            QStringLiteral("No Brackets were updated. Is file correctly formatted?"));
}

} // namespace
