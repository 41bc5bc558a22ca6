#include "PoolFixture.h"

#include "common/ScriptedFeedback.h"
#include "model/KestrovaGlobals.h"
#include "model/NumberFormat.h"
#include "sample/PoolGenerator.h"

#include <gtest/gtest.h>

TEST(ScoringRound, Boundaries) {
  const std::pair<int, int> cases[] = {{1, 1},  {32, 1}, {33, 2}, {48, 2}, {49, 3}, {56, 3}, {57, 4},
                                       {60, 4}, {61, 5}, {62, 5}, {63, 6}, {64, 0}, {67, 0}};
  for (const auto &[game, round] : cases)
    EXPECT_EQ(ScoringSystemClass::scoringRound(game), round) << game;
}

class Scoring : public ::testing::Test, public PoolFixture {
protected:
  void basic(QList<double> points) {
    store.SetBoolean(QStringLiteral("Using Basic Scoring"), true);
    store.SetArrayDouble(QStringLiteral("Scoring: Basic"), points);
  }
  const ScoringSystemClass &sys() { return *pool.ScoringSystem; }
};

TEST_F(Scoring, DefaultsOfAPoolWithoutScoringKeys) {
  EXPECT_TRUE(sys().prefUseBasicScoring);
  EXPECT_FALSE(sys().prefUseSeedXround || sys().prefUseUpsetPoints || sys().prefUseUpsetSeeds);
  EXPECT_TRUE(sys().prefIncludeUpsetsInTotal && sys().prefIncludeUpsetsInScores);
  EXPECT_TRUE(sys().prefUseDontCountsInPct);
  EXPECT_EQ(sys().prefPayoutPlaces, 5);
  for (int g = 1; g <= 67; ++g)
    EXPECT_EQ(sys().ScoreForGame[g], 0);
}

TEST_F(Scoring, BasicPointsDoNotDependOnResults) {
  basic({0, 5, 10, 20, 30, 40, 50});
  decide(1, false);
  score();
  for (int g = 1; g <= 67; ++g) {
    const double expected = QList<double>{0, 5, 10, 20, 30, 40, 50}[ScoringSystemClass::scoringRound(g)];
    EXPECT_EQ(sys().ScoreForGame[g], expected) << g;
    EXPECT_EQ(sys().ScoreForGameScores[g], expected) << g;
    EXPECT_EQ(sys().ScoreForGameUpsets[g], 0) << g;
  }
}

TEST_F(Scoring, SeedTimesWeightUsesTheWinnersSeed) {
  // Game 3 is played in slots 5 and 6: a 5 seed against the First Four winner (a 12 seed).
  store.SetBoolean(QStringLiteral("Using Basic Scoring"), false);
  store.SetBoolean(QStringLiteral("Using Seed X Round"), true);
  store.SetArrayDouble(QStringLiteral("Scoring: Seed X Weights"), {0, 2, 0, 0, 0, 0, 0, 0});
  decide(64, true);
  const int winner = decide(3, false);
  score();
  EXPECT_EQ(pool.poolTeams[winner]->seed, 12);
  EXPECT_EQ(sys().ScoreForGame[3], 24);
  EXPECT_EQ(sys().ScoreForGame[4], 0); // no result yet
}

TEST_F(Scoring, TwelveSeedBeatingFiveSeed) {
  store.SetBoolean(QStringLiteral("Using Basic Scoring"), false);
  store.SetBoolean(QStringLiteral("Using Upset Seeds"), true);
  store.SetArrayDouble(QStringLiteral("Scoring: Upset Seed Differential"), {0, 1, 0, 0, 0, 0, 0});
  decide(64, true);
  decide(3, false); // 12 over 5
  decide(19, true); // game 19: slots 37 (5 seed) and 38 (12 seed); the 5 seed wins
  score();
  EXPECT_EQ(sys().ScoreForGame[3], 7);
  EXPECT_EQ(sys().ScoreForGameUpsets[3], 7);
  EXPECT_EQ(sys().ScoreForGame[19], 0);

  auto entry = addEntry(QStringLiteral("Upset picker"), {{3, results->picks(3)}, {19, results->picks(19)}});
  pool.CalculateAllScores();
  EXPECT_EQ(entry->score, 7);
  EXPECT_EQ(entry->upsetsScore, 7);
  EXPECT_EQ(entry->scores[1], 7);
}

TEST_F(Scoring, EveryUpsetBonusAndItsInclusionFlags) {
  store.SetBoolean(QStringLiteral("Using Basic Scoring"), false);
  store.SetBoolean(QStringLiteral("Using Upset Points"), true);
  store.SetBoolean(QStringLiteral("Using Upset Seeds"), true);
  store.SetArrayDouble(QStringLiteral("Scoring: Every Upset"), {9, 0, 3, 0, 0, 0, 0});
  store.SetArrayDouble(QStringLiteral("Scoring: Upset Seed Differential"), {1, 0, 0, 0, 0, 0, 0});
  store.SetBoolean(QStringLiteral("Include Upsets In Total Score"), false);
  // Game 40 is played in slots 79/80, fed by games 15/16 (slots 29-32: seeds 7, 10, 2, 15).
  decide(15, false); // 10 seed
  decide(16, true);  // 2 seed
  decide(40, true);  // the 10 seed beats the 2 seed
  // First Four game 64: both teams are 12 seeds, so no upset at all.
  decide(64, false);
  score();
  EXPECT_EQ(sys().ScoreForGameUpsets[40], 3);
  EXPECT_EQ(sys().ScoreForGame[40], 0);       // not in the total
  EXPECT_EQ(sys().ScoreForGameScores[40], 3); // but in the round scores
  EXPECT_EQ(sys().ScoreForGameUpsets[64], 0);

  auto entry = addEntry(QStringLiteral("Upset picker"), {{40, results->picks(40)}});
  pool.CalculateAllScores();
  EXPECT_EQ(entry->upsetsScore, 3);
  EXPECT_EQ(entry->score, 0);
  EXPECT_EQ(entry->scores[2], 3);
}

TEST_F(Scoring, FirstFourUpsetUsesOnlyTheDifferential) {
  // Give the extra team of pair 1 a better seed, so the target's own team wins as an upset.
  pool.poolTeams[65]->seed = 11;
  store.SetBoolean(QStringLiteral("Using Basic Scoring"), false);
  store.SetBoolean(QStringLiteral("Using Upset Points"), true);
  store.SetBoolean(QStringLiteral("Using Upset Seeds"), true);
  store.SetArrayDouble(QStringLiteral("Scoring: Every Upset"), {9, 0, 0, 0, 0, 0, 0});
  store.SetArrayDouble(QStringLiteral("Scoring: Upset Seed Differential"), {2, 0, 0, 0, 0, 0, 0});
  decide(64, false); // slot 129: team 6, the 12 seed, beats the 11 seed
  score();
  EXPECT_EQ(sys().ScoreForGameUpsets[64], 2); // (12 - 11) x round-0 weight, no every-upset bonus
}

TEST_F(Scoring, NoUpsetOverAnEmptySlot) {
  store.SetBoolean(QStringLiteral("Using Basic Scoring"), false);
  store.SetBoolean(QStringLiteral("Using Upset Points"), true);
  store.SetBoolean(QStringLiteral("Using Upset Seeds"), true);
  store.SetArrayDouble(QStringLiteral("Scoring: Every Upset"), {0, 4, 4, 4, 4, 4, 4});
  store.SetArrayDouble(QStringLiteral("Scoring: Upset Seed Differential"), {1, 1, 1, 1, 1, 1, 1});
  // Game 3 (slots 5 and 6) decided before the First Four game that fills slot 6.
  const int winner = decide(3, true);
  score();
  EXPECT_EQ(pool.poolTeams[winner]->seed, 5);
  EXPECT_EQ(sys().UpsetSeeds[3], 0);
  EXPECT_EQ(sys().ScoreForGame[3], 0);
  EXPECT_EQ(sys().ScoreForGameUpsets[3], 0);
  // Once the First Four game is in, a 12 seed beating the 5 seed is an upset again.
  results->setPicks(3, 0);
  decide(64, false);
  decide(3, false);
  score();
  EXPECT_EQ(sys().ScoreForGameUpsets[3], 7 + 4);
}

TEST_F(Scoring, EqualSeedsInTheFinalAreNoUpset) {
  store.SetBoolean(QStringLiteral("Using Upset Points"), true);
  store.SetBoolean(QStringLiteral("Using Upset Seeds"), true);
  store.SetArrayDouble(QStringLiteral("Scoring: Every Upset"), {0, 1, 1, 1, 1, 1, 1});
  store.SetArrayDouble(QStringLiteral("Scoring: Upset Seed Differential"), {1, 1, 1, 1, 1, 1, 1});
  // The high side wins every game, which brings each region's 1 seed to the final four.
  for (int g = 1; g <= 63; ++g)
    decide(g, true);
  score();
  EXPECT_EQ(pool.poolTeams[results->picks(61)]->seed, 1);
  EXPECT_EQ(pool.poolTeams[results->picks(62)]->seed, 1);
  EXPECT_EQ(sys().ScoreForGameUpsets[63], 0);
}

TEST_F(Scoring, UpsetTestReadsTheFeedingWinners) {
  for (int g = 1; g <= 60; ++g)
    decide(g, true);
  for (const auto &[game, a, b] : {std::tuple{61, 57, 58}, {62, 59, 60}}) {
    const auto [high, low] = teamsOf(game);
    EXPECT_EQ(high, results->picks(a));
    EXPECT_EQ(low, results->picks(b));
  }
  decide(61, true);
  decide(62, false);
  const auto [high, low] = teamsOf(63);
  EXPECT_EQ(high, results->picks(61));
  EXPECT_EQ(low, results->picks(62));
}

TEST_F(Scoring, PublishedWinnersFollowTheResults) {
  decide(1, true);
  decide(64, false);
  score();
  for (int g = 1; g <= 67; ++g)
    EXPECT_EQ(pool.bracket.GetTeamID(pool.bracket.winnerSlot(g)), results->picks(g)) << g;
}

TEST_F(Scoring, PoolWithoutFirstFourHasNoFirstFourGames) {
  store.SetString(QStringLiteral("First Four Next Team Indexes"), QStringLiteral(",,,"));
  basic({1, 5, 10, 20, 30, 40, 50});
  pool.drawTeams();
  score();
  for (int g = 64; g <= 67; ++g) {
    EXPECT_EQ(pool.bracket.winnerSlot(g), 0);
    EXPECT_EQ(sys().ScoreForGame[g], 1); // only round-0 basic points
  }
  // Those games can never be scored, so they add nothing to what is still reachable.
  auto entry = addEntry(QStringLiteral("No picks"));
  pool.CalculateAllScores();
  EXPECT_EQ(entry->bestScore, 0);
}

// ---- entry scoring ----

TEST_F(Scoring, NoResultsYet) {
  basic({1, 5, 10, 20, 30, 40, 50});
  auto entry = addEntry(QStringLiteral("E"), {{1, 1}, {33, 1}, {64, 65}});
  score();
  EXPECT_EQ(entry->score, 0);
  EXPECT_EQ(entry->upsetsScore, 0);
  EXPECT_EQ(entry->correctPicksPct, QStringLiteral("--"));
  EXPECT_EQ(entry->bestScore, 5 + 10 + 1); // only the games the entry picked a live team for
  EXPECT_EQ(results->bestScore, 0);
}

TEST_F(Scoring, RoundScoresAndPercentages) {
  basic({1, 5, 10, 20, 30, 40, 50});
  const int ff = decide(64, true);
  const int w1 = decide(1, true);
  const int w2 = decide(2, true);
  const int w3 = decide(3, true);
  // Correct in the First Four and game 1; a don't-count pick of game 2's winner; wrong in game 3.
  auto entry = addEntry(QStringLiteral("E"), {{64, ff}, {1, w1}, {2, -w2}, {3, w3 == 5 ? 6 : 5}});
  score();
  EXPECT_TRUE(entry->correctPicks[64]);
  EXPECT_TRUE(entry->correctPicks[1]);
  EXPECT_FALSE(entry->correctPicks[2]);
  EXPECT_EQ(entry->scores[0], 1);
  EXPECT_EQ(entry->scores[1], 5);
  EXPECT_EQ(entry->score, 6);
  EXPECT_EQ(entry->correctPicksPct, QStringLiteral("50.0%")); // 2 of 4, the don't-count counted

  store.SetBoolean(QStringLiteral("Include Dont Counts In Pct"), false);
  score();
  EXPECT_EQ(entry->correctPicksPct, QStringLiteral("66.7%")); // 2 of 3
  EXPECT_EQ(results->correctPicksPct, QStringLiteral("100.0%"));
  EXPECT_EQ(results->score, 1 + 5 + 5 + 5);
}

TEST_F(Scoring, ReachableScoreCountsOnlyLivePicks) {
  basic({0, 5, 10, 20, 30, 40, 50});
  store.SetBoolean(QStringLiteral("Using Seed X Round"), true);
  store.SetArrayDouble(QStringLiteral("Scoring: Seed X Weights"), {0, 0, 2, 0, 0, 0, 0, 0});
  const int loser1 = teamsOf(1).second;
  decide(1, true);
  const int alive = 3; // team 3 (an 8 seed) still plays game 2
  auto entry = addEntry(QStringLiteral("E"), {{33, loser1}, {34, alive}, {35, -alive}});
  score();
  // Game 33: its pick is out. Game 34: 10 basic + 2 x 8. Game 35: a don't-count pick never scores.
  EXPECT_EQ(entry->bestScore, 10 + 16);
}

TEST_F(Scoring, ResultsOutsideTheTeamArrayAreReported) {
  ScriptedFeedback feedback;
  auto broken = addEntry(QStringLiteral("Broken"), {{33, 500}});
  auto fine = addEntry(QStringLiteral("Fine"), {{33, 1}});
  score();
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_EQ(feedback.questions[0].message, QStringLiteral("ERROR: Problem occured when calclulating score"));
  EXPECT_EQ(fine->correctPicksPct, QStringLiteral("--"));
  (void)broken;
}

TEST(NumberPatternPercent, Examples) {
  const std::pair<double, const char *> cases[] = {{0.75, "75.0%"}, {2.0 / 3, "66.7%"}, {0, "0.0%"},
                                                   {1, "100.0%"},   {1.0 / 3, "33.3%"}, {0.25, "25.0%"}};
  for (const auto &[ratio, text] : cases)
    EXPECT_EQ(NumberFormat::percent(ratio), QString::fromLatin1(text));
}

// The tables are recomputed for every outcome the analysis values: they record the games and
// leave telling the user to the pool's rescoring.
TEST_F(Scoring, ResultTeamsOutsideThePoolAreRecordedPerGame) {
  ScriptedFeedback feedback;
  results->setPicks(1, 200);
  results->setPicks(2, 300);
  pool.CalculateAllScores();
  QStringList messages;
  for (const Question &q : feedback.questions)
    messages << q.message;
  EXPECT_EQ(messages.count(QStringLiteral("ERROR: Problem in UpsetSeedScore_Buttons method")), 0);
  EXPECT_EQ(sys().gamesWithTeamsOutside(), (QList<int>{1, 2}));
  EXPECT_EQ(sys().UpsetSeeds[1], 0);

  feedback.questions.clear();
  store.SetBoolean(QStringLiteral("Using Seed X Round"), true);
  pool.ScoringSystem->SetPrefs(store);
  EXPECT_FALSE(pool.CalculateAllScores());
  EXPECT_EQ(feedback.questions.last().message,
            QStringLiteral("ERROR: Problem occured when calculating all scores"));
}

TEST(GeneratedPool, DecidedTournamentLeavesNothingReachable) {
  PoolSpec spec;
  spec.entries = 60;
  spec.resultsThroughRound = 6;
  GeneratedPool generated = PoolGenerator(spec.seed).Generate(spec);
  FileClass store;
  PoolGenerator::Store(generated, store);
  store.SetBoolean(QStringLiteral("Using Upset Points"), true);
  store.SetArrayDouble(QStringLiteral("Scoring: Every Upset"), {0, 1, 2, 3, 4, 5, 6});
  PoolContext pool(&store);
  pool.poolTeams = generated.teams;
  pool.poolEntries = generated.entries;
  pool.drawTeams();
  pool.createScoringSystem();
  const EntryClass &results = *pool.poolEntries[0];
  EXPECT_EQ(results.correctPicksPct, QStringLiteral("100.0%"));
  for (const EntryRef &entry : std::as_const(pool.poolEntries)) {
    EXPECT_EQ(entry->bestScore, entry->score) << entry->name.toStdString();
    EXPECT_LE(entry->score, results.score);
    double rounds = 0;
    for (double s : entry->scores)
      rounds += s;
    EXPECT_DOUBLE_EQ(rounds, entry->score);
  }
}
