// Generated pools and whole pool documents saved and read back.
#include "StoreTestHelpers.h"
#include "model/FileClass.h"
#include "sample/PoolGenerator.h"
#include "store/ZrCrypt.h"

#include <QLocale>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

PoolSpec spec(int entries, int round, quint32 seed = 7) {
  PoolSpec s;
  s.seed = seed;
  s.entries = entries;
  s.resultsThroughRound = round;
  return s;
}

} // namespace

TEST(PoolGenerator, SameSeedSamePoolOtherSeedOtherPool) {
  const QString a = PoolGenerator::DocumentText(PoolGenerator(1).Generate(spec(50, 2, 1)));
  const QString b = PoolGenerator::DocumentText(PoolGenerator(1).Generate(spec(50, 2, 1)));
  const QString c = PoolGenerator::DocumentText(PoolGenerator(2).Generate(spec(50, 2, 2)));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

// A seed makes the pool it made once, whatever the compiler that built the generator: a name's
// two parts are drawn in one order. The names below are those the seed gave when first made.
TEST(PoolGenerator, ASeedMakesThePoolItMadeOnce) {
  const GeneratedPool pool = PoolGenerator(1).Generate(spec(4, -1, 1));
  QStringList names;
  for (qsizetype i = 1; i < pool.entries.size(); ++i)
    names << pool.entries[i]->name;
  EXPECT_EQ(names.join(u'|').toStdString(), "Ciarán García #1|Chloé Ferreira|María Müller|Élodie Öztürk #4");
}

TEST(PoolGenerator, TeamsAndRegions) {
  const GeneratedPool pool = PoolGenerator(3).Generate(spec(0, -1));
  ASSERT_EQ(pool.teams.size(), 69);
  EXPECT_EQ(pool.teams[0]->seed, 0);
  QSet<QString> names;
  for (int id = 1; id <= 68; ++id) {
    const TeamClass &t = *pool.teams[id];
    EXPECT_EQ(t.ID, id);
    EXPECT_GE(t.seed, 1);
    EXPECT_LE(t.seed, 16);
    EXPECT_FALSE(t.abbr.isEmpty());
    EXPECT_TRUE(t.record.contains(u'-'));
    EXPECT_FALSE(t.eliminated);
    names << t.name;
  }
  EXPECT_EQ(names.size(), 68);
  // Each region holds seeds 1 to 16 once.
  for (int r = 0; r < 4; ++r) {
    QSet<int> seeds;
    for (int p = 1; p <= 16; ++p)
      seeds << pool.teams[r * 16 + p]->seed;
    EXPECT_EQ(seeds.size(), 16);
  }
  EXPECT_EQ(pool.regionNames.size(), 5);
  EXPECT_EQ(pool.regionNames[4], "FINAL FOUR");
}

class ResultsThroughRound : public ::testing::TestWithParam<int> {};

TEST_P(ResultsThroughRound, DecidesExactlyTheGamesOfThoseRoundsValidly) {
  const int round = GetParam();
  const GeneratedPool pool = PoolGenerator(11).Generate(spec(0, round));
  const EntryClass &results = *pool.entries[0];
  EXPECT_EQ(results.name, "The Results");
  int decided = 0;
  for (int g = 1; g <= 67; ++g) {
    const bool played = PoolGenerator::RoundOfGame(g) <= round;
    EXPECT_EQ(results.picksArray[g] != 0, played) << "game " << g;
    decided += played;
  }
  EXPECT_TRUE(PoolGenerator::IsValidBracket(results.picksArray, pool.firstFourTargets));
  int eliminated = 0;
  for (const TeamRef &t : pool.teams)
    eliminated += t->eliminated;
  EXPECT_EQ(eliminated, decided); // every decided game knocks out one team
}

INSTANTIATE_TEST_SUITE_P(Store, ResultsThroughRound, ::testing::Values(-1, 0, 1, 3, 6));

TEST(PoolGenerator, ContendersFollowTheFirstFourWiring) {
  QList<int> picks(68, 0);
  const QList<int> targets = PoolGenerator::DefaultFirstFourTargets();
  EXPECT_EQ(PoolGenerator::Contenders(picks, 64, targets), std::make_pair(6, 65));
  EXPECT_EQ(PoolGenerator::Contenders(picks, 67, targets), std::make_pair(50, 68));
  // Slot 6 is empty until its First Four game has a winner.
  EXPECT_EQ(PoolGenerator::Contenders(picks, 3, targets), std::make_pair(5, 0));
  picks[64] = -65; // a don't-count pick still decides who stands in the slot
  EXPECT_EQ(PoolGenerator::Contenders(picks, 3, targets), std::make_pair(5, 65));
  picks[1] = 2;
  picks[2] = 3;
  EXPECT_EQ(PoolGenerator::Contenders(picks, 33, targets), std::make_pair(2, 3));
  picks[33] = 1; // team 1 lost game 1 to team 2
  EXPECT_FALSE(PoolGenerator::IsValidBracket(picks, targets));
}

TEST(PoolGenerator, EntriesAreValidAndVaried) {
  const GeneratedPool pool = PoolGenerator(5).Generate(spec(400, 2));
  ASSERT_EQ(pool.entries.size(), 401);
  QSet<int> ids;
  int quikPiks = 0, bogus = 0, unfinished = 0, dontCount = 0, nonAscii = 0;
  for (int i = 1; i <= 400; ++i) {
    const EntryClass &e = *pool.entries[i];
    ids << e.ID;
    EXPECT_TRUE(PoolGenerator::IsValidBracket(e.picksArray, pool.firstFourTargets)) << "entry " << i;
    quikPiks += e.quikPik;
    bogus += e.bogus;
    unfinished += e.picksArray[63] == 0;
    dontCount += std::count_if(e.picksArray.begin(), e.picksArray.end(), [](int p) { return p < 0; });
    for (const QString &text : QStringList{e.name} + e.info)
      nonAscii += std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 127; });
    EXPECT_FALSE(e.email.isEmpty());
  }
  EXPECT_EQ(ids.size(), 400);
  EXPECT_EQ(pool.nextId, 400);
  EXPECT_GT(quikPiks, 20);
  EXPECT_GT(bogus, 2);
  EXPECT_GT(unfinished, 0);
  EXPECT_GT(dontCount, 0);
  EXPECT_GT(nonAscii, 100);
}

class SavedPoolDocument : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    previous_ = QLocale();
    if (GetParam())
      QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  }
  void TearDown() override { QLocale::setDefault(previous_); }
  QLocale previous_;
};

// Saved through the container and read back, a pool document is identical key for key.
TEST_P(SavedPoolDocument, ReadsBackIdenticalKeyForKey) {
  QTemporaryDir dir;
  const GeneratedPool pool = PoolGenerator(21).Generate(spec(300, 3, 21));
  FileClass saved;
  PoolGenerator::Store(pool, saved);
  const QString path = dir.filePath("pool.kvl");
  ASSERT_TRUE(PoolGenerator::WriteDocumentFile(pool, path));

  QString text = ZrCrypt::DecryptFile(path);
  text.remove(u'\n');
  FileClass opened(text, true);
  ASSERT_EQ(opened.Count(), saved.Count());
  for (int i = 0; i < saved.Count(); ++i)
    ASSERT_EQ(opened.StoredValue(saved.Key(i)), saved.StoredValue(saved.Key(i)))
        << saved.Key(i).toStdString();

  EntryArray entries;
  TeamArray teams;
  ReportArray reports;
  opened.Get_KV_Array_Team("Pool Teams", teams);
  opened.Get_KV_Array_Entry("Pool Entries", entries);
  opened.Get_Report_Array("Reports", reports);
  ASSERT_EQ(entries.size(), pool.entries.size());
  ASSERT_EQ(teams.size(), pool.teams.size());
  ASSERT_EQ(reports.size(), pool.reports.size());
  for (int i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(FileClass::EntryRecord(*entries[i]), FileClass::EntryRecord(*pool.entries[i]));
    EXPECT_EQ(entries[i]->info, pool.entries[i]->info);
  }
  // Saving the opened document again gives the same file.
  ASSERT_TRUE(ZrCrypt::EncryptFile(opened.WriteDataString(), dir.filePath("again.kvl")));
  EXPECT_EQ(StoreTest::readAll(dir.filePath("again.kvl")), StoreTest::readAll(path));
}

INSTANTIATE_TEST_SUITE_P(Store, SavedPoolDocument, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "commaDecimalLocale" : "cLocale"; });
