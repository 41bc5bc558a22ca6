#include "ExchangeFixture.h"

#include "../mainwindow/PoolFiles.h"
#include "exchange/OlderPoolImport.h"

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
  for (bool enciphered : {true, false}) {
    const QString file = dir.filePath(enciphered ? QStringLiteral("other.kvl") : QStringLiteral("plain.kvl"));
    ASSERT_TRUE(enciphered ? PoolFiles::writeEnciphered(file, text) : PoolFiles::writePlain(file, text));
    const int before = entryCount();
    const int counter = nextId();
    ASSERT_EQ(Import_File(doc, file), 3);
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
  older.picks = {QList<int>(65, 0), QList<int>(65, 0)};
  older.picks[1][2] = 1;  // game 1 in the older layout
  older.picks[1][64] = 9; // game 63
  const QString file = dir.filePath(QStringLiteral("old.kv9"));
  ASSERT_TRUE(PoolFiles::writeEnciphered(file, PoolFiles::olderDocumentText(older)));
  ASSERT_EQ(Import_File(doc, file), 1);
  const EntryClass &e = entry(entryCount());
  ASSERT_EQ(e.picksArray.size(), 68);
  EXPECT_EQ(e.picksArray[1], 1);
  EXPECT_EQ(e.picksArray[63], 9);
  EXPECT_EQ(e.picksArray[64], 0);

  const QString stranger = dir.filePath(QStringLiteral("notes.txt"));
  ASSERT_TRUE(PoolFiles::writePlain(stranger, QStringLiteral("just some text")));
  EXPECT_EQ(Import_File(doc, stranger), 0);
  EXPECT_FALSE(Import_File(doc, dir.filePath(QStringLiteral("missing.kvl"))).has_value());
}

} // namespace
