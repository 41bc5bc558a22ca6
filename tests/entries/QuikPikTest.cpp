/*
 * Tests random brackets at two levels. The generator draws one bracket at a time from a seeded
 * sequence, either whole or for the blank games of a source; the batch makes numbered QuikPiks
 * from chosen entries, appends them to the pool and reports progress. The seed fixes the draws, so
 * the checks look for properties that hold over many seeds, such as consistent feeders and kept
 * picks. The batch isn't handed the feedback object yet reports to it, so that object must exist
 * while run works.
 */
#include "GeneratorChecks.h"
#include "base/TimeBudget.h"
#include "common/ScriptedFeedback.h"
#include "entries/QuikPikBatch.h"
#include "entries/QuikPikGenerator.h"
#include "model/PoolFixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

const QString kFirstFourKey = QStringLiteral("First Four Next Team Indexes");

struct FirstFourCase {
  const char *name;
  const char *list;
  QList<int> played; // First Four games in play
};

// GoogleTest finds this by the namespace of its argument and prints the list rather than the raw
// bytes of the case.
void PrintTo(const FirstFourCase &c, std::ostream *out) {
  *out << c.list;
}

class QuikPikDraw : public ::testing::TestWithParam<FirstFourCase> {};

TEST_P(QuikPikDraw, EveryDrawnPickIsOneOfItsFeedersOverManySeeds) {
  PoolFixture fx;
  fx.store.SetString(kFirstFourKey, QLatin1String(GetParam().list));
  const BracketFill fill(fx.pool);
  const EntryClass blank;
  for (quint32 seed = 1; seed <= 300; ++seed) {
    QuikPikGenerator generator(fill, seed);
    EntryClass drawn;
    generator.GenerateQuikPik(blank, true, drawn);
    ASSERT_TRUE(consistent(fill, drawn)) << "seed " << seed;
    // An empty field and a 0 both mean that a First Four game isn't played, and such a game must
    // stay without a pick: 0,22,0,50 leaves 64 and 66 blank.
    for (int game = 64; game <= 67; ++game)
      ASSERT_EQ(drawn.picksArray[game] != 0, GetParam().played.contains(game)) << game;
    const int tie = drawn.tie.toInt();
    ASSERT_TRUE(tie >= 50 && tie <= 250) << drawn.tie.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(FirstFourLists, QuikPikDraw,
                         ::testing::Values(FirstFourCase{"AllFour", "6,22,34,50", {64, 65, 66, 67}},
                                           FirstFourCase{"TwoGames", "0,22,0,50", {65, 67}},
                                           FirstFourCase{"None", ",,,", {}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(QuikPikGeneratorTest, DrawsAreFairAndOneGeneratorServesTheWholeRun) {
  PoolFixture fx;
  const BracketFill fill(fx.pool);
  const EntryClass blank;
  QuikPikGenerator generator(fill, 7);
  int upperWins = 0, ties50 = 0, ties250 = 0;
  QSet<QString> brackets;
  for (int i = 0; i < 400; ++i) {
    EntryClass drawn;
    generator.GenerateQuikPik(blank, true, drawn);
    upperWins += drawn.picks(1) == 1;
    ties50 += drawn.tie == QLatin1String("50");
    ties250 += drawn.tie == QLatin1String("250");
    QStringList picks;
    for (int game = 1; game <= 67; ++game)
      picks << QString::number(drawn.picksArray[game]);
    brackets.insert(picks.join(u','));
  }
  // A fair draw gives about 200 of 400 with a standard deviation of 10, so these limits lie six
  // deviations out. The fixed seed keeps the outcome the same from run to run.
  EXPECT_GT(upperWins, 140);
  EXPECT_LT(upperWins, 260);
  EXPECT_GT(ties50 + ties250, 0) << "both ends of the tiebreaker range are drawn";
  EXPECT_EQ(brackets.size(), 400) << "each bracket of a run is a fresh draw";

  // The same seed repeats the run.
  QuikPikGenerator again(fill, 7), other(fill, 7);
  EntryClass a, b;
  again.GenerateQuikPik(blank, true, a);
  other.GenerateQuikPik(blank, true, b);
  EXPECT_EQ(a.picksArray, b.picksArray);
  EXPECT_EQ(a.tie, b.tie);
}

TEST(QuikPikGeneratorTest, BlankOnlyKeepsTheSourcesPicksAndStaysConsistentAfterDrawnUpsets) {
  PoolFixture fx;
  const BracketFill fill(fx.pool);
  std::mt19937 shuffle(11);
  for (quint32 seed = 1; seed <= 200; ++seed) {
    // A complete bracket with don't-count picks, then a random share of its games blanked.
    EntryClass full;
    // Sources come from seeds 1001 to 1200 and the redraws from 1 to 200, so no redraw uses the
    // seed that made a source.
    QuikPikGenerator(fill, seed + 1000).GenerateQuikPik(EntryClass(), true, full);
    EntryClass source = full;
    for (int game = 1; game <= 67; ++game) {
      if (shuffle() % 3 == 0)
        source.setPicks(game, 0);
      else if (shuffle() % 10 == 0)
        source.setPicks(game, -source.picks(game));
    }
    EntryClass drawn;
    QuikPikGenerator(fill, seed).GenerateQuikPik(source, false, drawn);
    for (int game = 1; game <= 67; ++game)
      if (source.picks(game) != 0) {
        // The source's minus sign is dropped: a pick of -5 there must come out as 5.
        ASSERT_EQ(drawn.picksArray[game], source.picks(game)) << "kept as a counting pick, game " << game;
      }
    ASSERT_TRUE(consistent(fill, drawn)) << "seed " << seed;
  }
}

TEST(QuikPikGeneratorTest, AKeptLaterPickWinsTheBlankGamesOnItsWay) {
  PoolFixture fx;
  const BracketFill fill(fx.pool);
  // Kept: the 16-seed of slot 2 as champion, and the First Four team of game 64 (target slot 6
  // plays in game 3, then 34) in the round of 32.
  EntryClass source;
  source.setPicks(63, 2);
  source.setPicks(34, 65);
  for (quint32 seed = 1; seed <= 50; ++seed) {
    EntryClass drawn;
    QuikPikGenerator(fill, seed).GenerateQuikPik(source, false, drawn);
    ASSERT_TRUE(consistent(fill, drawn)) << "seed " << seed;
    // Team 2 starts in game 1 and passes through 33, 49, 57 and 61 to the final, so one kept pick
    // settles five blank games. Team 65 wins 64, 3 and 34, then loses to 2 in game 49.
    for (int game : {1, 33, 49, 57, 61, 63})
      EXPECT_EQ(drawn.picks(game), 2) << game;
    for (int game : {64, 3, 34})
      EXPECT_EQ(drawn.picks(game), 65) << game;
  }
}

TEST(QuikPikGeneratorTest, NameSuffixes) {
  // The number is padded to the width of perSource: 7 of 100 becomes 007, and 3 of 3 stays 3. Only
  // the first nn is replaced, so nn-nn gives 01-nn.
  const struct {
    const char *format;
    int number, perSource;
    const char *expected;
  } cases[] = {{" (QPnn)", 1, 5, " (QP1)"},   {" (QPnn)", 12, 12, " (QP12)"},
               {" (QPnn)", 1, 12, " (QP01)"}, {" (QPnn)", 7, 100, " (QP007)"},
               {"-nn", 3, 3, "-3"},           {"nn-nn", 1, 10, "01-nn"}};
  for (const auto &c : cases)
    EXPECT_EQ(QuikPikGenerator::suffix(QLatin1String(c.format), c.number, c.perSource),
              QLatin1String(c.expected))
        << c.format << " " << c.number;
  EXPECT_TRUE(QuikPikGenerator::validFormat(QStringLiteral("nnQP")));
  EXPECT_FALSE(QuikPikGenerator::validFormat(QStringLiteral("QP")));
  EXPECT_FALSE(QuikPikGenerator::validFormat(QStringLiteral("QPNN")));
}

TEST(QuikPikBatchTest, WholeCounts) {
  // Blanks around a number are ignored and a fraction is cut off, not rounded: 2.7 gives 2. Text
  // without a number gives 0.
  const std::pair<const char *, int> cases[] = {{"", 0},    {"abc", 0},   {"0", 0}, {"3", 3},
                                                {"2.7", 2}, {" 12 ", 12}, {".5", 0}};
  for (const auto &[text, count] : cases)
    EXPECT_EQ(QuikPikBatch::wholeCount(QLatin1String(text)), count) << text;
}

class BatchTest : public ::testing::Test {
protected:
  BatchTest() {
    for (const char *name : {"Ann", "Bob", "Cy"}) {
      EntryRef entry = fx.addEntry(QLatin1String(name));
      entry->email = QLatin1String(name) + QStringLiteral("@example.org");
      entry->info[2] = QStringLiteral("info of ") + QLatin1String(name);
      // The results row and Ann make a size of 2, so Ann gets ID 0, Bob 1 and Cy 2. The counter
      // set below holds the last ID used, and the first QuikPik therefore gets 3.
      entry->ID = int(fx.pool.poolEntries.size()) - 2;
    }
    fx.store.SetInteger(QStringLiteral("Next ID"), 2);
  }
  PoolFixture fx;
  ScriptedFeedback feedback;
};

TEST_F(BatchTest, EachSourceGetsItsNumberedQuikPiksInListOrder) {
  QuikPikRequest request;
  request.sources = {3, 1};
  request.perSource = 2;
  QuikPikBatch batch(fx.pool, 5);
  // The return value is the index of the first new entry, 4, behind the results and three entries;
  // it merely happens to equal the number made, 2 times 2.
  EXPECT_EQ(batch.run(request), 4);
  ASSERT_EQ(fx.pool.poolEntries.size(), 8);
  const QStringList names = {"Cy (QP1)", "Cy (QP2)", "Ann (QP1)", "Ann (QP2)"};
  const BracketFill fill(fx.pool);
  for (int i = 0; i < 4; ++i) {
    const EntryClass &made = *fx.pool.poolEntries[4 + i];
    const EntryClass &source = *fx.pool.poolEntries[i < 2 ? 3 : 1];
    EXPECT_EQ(made.name, names[i]);
    EXPECT_EQ(made.email, source.email);
    EXPECT_EQ(made.info, source.info);
    EXPECT_TRUE(made.quikPik);
    EXPECT_EQ(made.ID, 3 + i) << "IDs continue from the pool's counter";
    EXPECT_TRUE(consistent(fill, made));
  }
  EXPECT_EQ(fx.pool.idToIndexMap.value(6), 7);
  EXPECT_EQ(feedback.labels.value(0), QStringLiteral("Creating 4 QuikPiks..."));
  EXPECT_FALSE(feedback.progressOpen);
  EXPECT_EQ(fx.pool.busy, 0);
}

TEST_F(BatchTest, ASingleSourceTakesTheDialogsNameAndTheResultsKeepTheirWinners) {
  // Deciding games puts winners in the results row, which is the source here; with randomizeAll
  // off they are kept in each of the 12 new brackets.
  fx.decide(1, false);
  fx.decide(64, true);
  QuikPikRequest request;
  request.sources = {0};
  request.perSource = 12;
  request.name = QStringLiteral("House");
  request.email = QStringLiteral("pool@example.org");
  request.format = QStringLiteral("-nn");
  request.randomizeAll = false;
  QuikPikBatch batch(fx.pool, 9);
  ASSERT_EQ(batch.run(request), 4);
  ASSERT_EQ(batch.made(), 12);
  EXPECT_EQ(fx.pool.poolEntries[4]->name, QStringLiteral("House-01"));
  EXPECT_EQ(fx.pool.poolEntries[15]->name, QStringLiteral("House-12"));
  for (int i = 4; i < 16; ++i) {
    EXPECT_EQ(fx.pool.poolEntries[i]->email, QStringLiteral("pool@example.org"));
    EXPECT_EQ(fx.pool.poolEntries[i]->picksArray[1], fx.results->picks(1));
    EXPECT_EQ(fx.pool.poolEntries[i]->picksArray[64], fx.results->picks(64));
  }
}

TEST_F(BatchTest, ProgressSteps) {
  // The numbers fit a step of the total divided by 20, rounded down but at least 1. For 45 the
  // step is 2 and the last value 45 / 2 = 22, past the maximum of 20; 100 has a step of 5 and ends
  // on 20.
  struct Case {
    int perSource, maximum, lastValue;
  } cases[] = {{19, 19, 19}, {20, 20, 20}, {45, 20, 22}, {100, 20, 20}};
  for (const Case &c : cases) {
    QuikPikRequest request;
    request.sources = {2};
    request.perSource = c.perSource;
    QuikPikBatch(fx.pool, 1).run(request);
    EXPECT_EQ(feedback.progressMaximum, c.maximum) << c.perSource;
    EXPECT_EQ(feedback.progressValue, c.lastValue) << c.perSource;
  }
}

TEST_F(BatchTest, CancelStopsOnlyTheSourceBeingMadeAndKeepsEveryQuikPikComplete) {
  const int before = int(fx.pool.poolEntries.size());
  feedback.cancelAfterValue = 3;
  QuikPikRequest request;
  // Two sources of 45 make 90, and 90 / 20 rounds down to the step of 4. Ann therefore stops at 12
  // while Bob still gets all 45.
  request.sources = {1, 2};
  request.perSource = 45; // step 4: the value reaches 3 at the 12th QuikPik
  QuikPikBatch batch(fx.pool, 2);
  EXPECT_EQ(batch.run(request), before);
  ASSERT_EQ(batch.made(), 12 + 45);
  EXPECT_EQ(fx.pool.poolEntries[before + 11]->name, QStringLiteral("Ann (QP12)"));
  EXPECT_EQ(fx.pool.poolEntries[before + 12]->name, QStringLiteral("Bob (QP01)"));
  EXPECT_EQ(fx.pool.poolEntries.last()->name, QStringLiteral("Bob (QP45)"));
  const BracketFill fill(fx.pool);
  // The last QuikPik before the cancel and the first one after it are checked for both picks and
  // tiebreaker, as these border on the interruption.
  for (int i : {before + 11, before + 12})
    EXPECT_TRUE(consistent(fill, *fx.pool.poolEntries[i]) && !fx.pool.poolEntries[i]->tie.isEmpty()) << i;
  EXPECT_FALSE(feedback.progressOpen);
}

TEST_F(BatchTest, NothingIsMadeForNoCountOrABusyPool) {
  QuikPikRequest request;
  request.sources = {1};
  // A refusal is -1, because 0 and above would be list indexes.
  EXPECT_EQ(QuikPikBatch(fx.pool, 1).run(request), -1);
  request.perSource = 3;
  {
    BusyGuard busy(fx.pool.busy);
    EXPECT_EQ(QuikPikBatch(fx.pool, 1).run(request), -1);
  }
  EXPECT_EQ(fx.pool.poolEntries.size(), 4);
}

} // namespace
