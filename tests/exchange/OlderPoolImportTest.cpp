/*
 * Builds pool files on disk, imports them into the fixture's open pool with Import_File, and
 * checks which brackets arrive and what the user is told. Data runs from a pool changed in memory,
 * through its document text, to an enciphered or plain file and from there into doc. Imports
 * within a test add to the same doc, so positions and totals are counted from the entry count
 * taken just before.
 */
#include "ExchangeFixture.h"

#include "../mainwindow/PoolFiles.h"
#include "exchange/OlderPoolImport.h"

#include <QFile>

namespace {

using namespace OlderPoolImport;

class OlderPoolImportTest : public ExchangeFixture {};

TEST_F(OlderPoolImportTest, BracketsOfAnotherPoolArriveWithNewIdsAndScores) {
  // The other pool: a copy of this one's entries with flags and a don't-count pick.
  GeneratedPool other = PoolFiles::generate(3, 1, 99);
  other.entries[1]->bogus = true;
  other.entries[2]->paid = true;
  other.entries[3]->setPicks(4, -other.entries[3]->picks(4));
  const QString text = PoolFiles::documentText(other);
  const EntryRef ownResults = doc.results();
  // The second pass brings the same three brackets in again: they are added once more under new
  // IDs, not matched to the first three by name.
  for (bool enciphered : {true, false}) {
    const QString file = dir.filePath(enciphered ? QStringLiteral("other.kvl") : QStringLiteral("plain.kvl"));
    ASSERT_TRUE(enciphered ? PoolFiles::writeEnciphered(file, text) : PoolFiles::writePlain(file, text));
    const int before = entryCount();
    // With a counter of 10, the three arrivals must get IDs 11, 12 and 13, whatever IDs they had
    // in their own file.
    const int counter = nextId();
    ASSERT_EQ(Import_File(doc, file).value_or(ImportResult{}).added, 3);
    ASSERT_EQ(entryCount(), before + 3);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(entry(before + k).name, other.entries[k]->name);
      EXPECT_EQ(entry(before + k).ID, counter + k);
    }
    EXPECT_TRUE(entry(before + 1).bogus);
    EXPECT_TRUE(entry(before + 2).paid);
    EXPECT_LT(entry(before + 3).picksArray[4], 0);
    EXPECT_EQ(doc.results(), ownResults);
    EXPECT_FALSE(doc.scoresNeedUpdating()) << "the new entries are scored";
  }
}

TEST_F(OlderPoolImportTest, OlderLayoutIsMigratedAndOtherFilesAddNothing) {
  PoolFiles::OlderPool older;
  older.teams = 64;
  // The second list is the only bracket, hence the single entry added. An older game sits one slot
  // higher than it does now: slot 2 becomes game 1 and slot 64 becomes game 63. Slot 64 of the new
  // 68 lies past the older layout's last game and stays 0.
  older.picks = {QList<int>(65, 0), QList<int>(65, 0)};
  older.picks[1][2] = 1;  // game 1 in the older layout
  older.picks[1][64] = 9; // game 63
  const QString file = dir.filePath(QStringLiteral("old.kv9"));
  ASSERT_TRUE(PoolFiles::writeEnciphered(file, PoolFiles::olderDocumentText(older)));
  ASSERT_EQ(Import_File(doc, file).value_or(ImportResult{}).added, 1);
  const EntryClass &e = entry(entryCount());
  ASSERT_EQ(e.picksArray.size(), 68);
  EXPECT_EQ(e.picksArray[1], 1);
  EXPECT_EQ(e.picksArray[63], 9);
  EXPECT_EQ(e.picksArray[64], 0);

  // A missing file gives no value at all, unlike a readable file without brackets, which gives a
  // result with zero counts.
  EXPECT_FALSE(Import_File(doc, dir.filePath(QStringLiteral("missing.kvl"))).has_value());
}

// A bracket is taken only when every pick names a team of this pool: the other pool may have had
// more teams, and scoring such a bracket fails. An import that adds nothing (another kind of
// file, a pool without brackets) says so and leaves the pool saved.
TEST_F(OlderPoolImportTest, BracketsPickingAbsentTeamsAreLeftOutAndCounted) {
  // Slot 0 of the team list is a placeholder, so the highest valid team number is one less than
  // the size. With 68 teams, bracket 2 picks 69 and bracket 4 picks -75; the minus only marks the
  // pick, and the number behind it must still be a team.
  const int teams = static_cast<int>(doc.poolTeams().size()) - 1;
  GeneratedPool other = PoolFiles::generate(4, 1, 99);
  other.entries[2]->setPicks(5, teams + 1);
  other.entries[4]->setPicks(60, -(teams + 7)); // a don't-count pick of no team either
  const QString mixed = dir.filePath(QStringLiteral("mixed.kvl"));
  ASSERT_TRUE(PoolFiles::writeEnciphered(mixed, PoolFiles::documentText(other)));
  // The mixed file is already written, so these changes reach only the next one, where brackets 2
  // and 4 keep their bad picks and all four are refused.
  other.entries[1]->setPicks(1, teams + 1);
  other.entries[3]->setPicks(9, 5000);
  const QString absent = dir.filePath(QStringLiteral("absent.kvl"));
  ASSERT_TRUE(PoolFiles::writeEnciphered(absent, PoolFiles::documentText(other)));
  const QString stranger = dir.filePath(QStringLiteral("notes.txt"));
  ASSERT_TRUE(PoolFiles::writePlain(stranger, QStringLiteral("just some text")));
  QByteArray noise(64 * 1024, '\0');
  for (qsizetype i = 0; i < noise.size(); ++i)
    noise[i] = char((i * 7919) % 251);
  const QString binary = dir.filePath(QStringLiteral("noise.kvl"));
  QFile file(binary);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(noise) == noise.size());
  file.close();
  const QString empty = dir.filePath(QStringLiteral("empty.kvl"));
  ASSERT_TRUE(PoolFiles::writeEnciphered(empty, PoolFiles::documentText(PoolFiles::generate(0, 1, 99))));

  const struct {
    const char *label;
    QString path;
    int added, refused;
    QString notice, explanationHas;
  } cases[] = {
      {"two of four pick absent teams", mixed, 2, 2, "2 Brackets were added.",
       "2 Brackets pick teams this pool does not have and were left out."},
      {"every bracket picks absent teams", absent, 0, 4, "No Brackets were Imported.",
       "4 Brackets pick teams this pool does not have and were left out. The pool was not changed."},
      {"a text file", stranger, 0, 0, "No Brackets were Imported.", "The file holds no Brackets."},
      {"a binary file", binary, 0, 0, "No Brackets were Imported.", "The pool was not changed."},
      {"a pool without brackets", empty, 0, 0, "No Brackets were Imported.", "The file holds no Brackets."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    // A case that added brackets leaves the pool unsaved, which would fail the Saved() check of a
    // later case that adds nothing.
    doc.SetSaved(true);
    feedback.questions.clear();
    const int before = entryCount();
    const std::optional<ImportResult> result = Import_File(doc, c.path);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->added, c.added);
    EXPECT_EQ(result->refused, c.refused);
    EXPECT_EQ(entryCount(), before + c.added);
    EXPECT_EQ(doc.Saved(), c.added == 0) << "a pool the import did not change stays saved";
    for (const Question &q : feedback.questions)
      ADD_FAILURE() << "the import raised " << q.message.toStdString();
    // Cleared after the import, so that the single notice counted below can only come from
    // tellImportResult.
    feedback.notices.clear();
    feedback.noticeExplanations.clear();
    tellImportResult(*result);
    ASSERT_EQ(feedback.notices.size(), 1);
    EXPECT_EQ(feedback.notices[0].toStdString(), c.notice.toStdString());
    EXPECT_TRUE(feedback.noticeExplanations[0].contains(c.explanationHas))
        << feedback.noticeExplanations[0].toStdString();
  }
  // Every bracket of the file taken: nothing to tell beyond the list itself.
  feedback.notices.clear();
  tellImportResult({3, 0});
  EXPECT_TRUE(feedback.notices.isEmpty());
}

} // namespace
