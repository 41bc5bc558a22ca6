/*
 * Tests the outcome engine at two levels. Through Possibilities, its counts and best scores on
 * simulated pools are compared with a brute force. Run directly, it is checked for the order in
 * which it visits outcomes, for equal counts however many threads share the walk, and for stopping
 * when its progress hook says so. The setting for wide vectors is static and shared by all
 * engines, so a test that changes it has to put it back.
 */
#include "standings/OutcomeEngine.h"
#include "RealPool.h"
#include "StandingsFixture.h"
#include "common/ScriptedFeedback.h"
#include "standings/Possibilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

namespace {

// The three shares are fractions of the entries: 1.0 for quikPiks makes all of them quik piks. The
// seed makes a case repeatable, and the name must be a valid identifier because it ends up in the
// test's name.
struct AgreementCase {
  const char *name;
  int teamsLeft;
  int entries;
  int places;
  double quikPiks, bogus, dontCounts;
  bool outOfOrder, fractional, upsets;
  int spread;
  std::uint32_t seed;
};

std::ostream &operator<<(std::ostream &os, const AgreementCase &c) {
  return os << c.name;
}

// Each case on the walk of one thread and on the walk split among several.
class EngineAgreesWithBruteForce : public ::testing::TestWithParam<std::tuple<AgreementCase, int>> {};

std::string agreementCaseAndThreads(const ::testing::TestParamInfo<std::tuple<AgreementCase, int>> &info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param)) +
         "Threads";
}

// Builds the pool from its seed each time it is called, so the wide and the portable run start
// from identical, untouched entries.
void checkAgainstBruteForce(const AgreementCase &c, int threads) {
  PoolOptions o;
  o.entries = c.entries;
  o.teamsLeft = c.teamsLeft;
  o.quikPikShare = c.quikPiks;
  o.bogusShare = c.bogus;
  o.dontCountShare = c.dontCounts;
  o.decideOutOfOrder = c.outOfOrder;
  o.fractional = c.fractional;
  o.upsets = c.upsets;
  o.scoreSpread = c.spread;
  SimulatedPool pool = generatePool(c.seed, o);
  // No count can be negative, so a place the analysis failed to write would still show -7.
  for (auto &e : pool.entries)
    e->finish = QList<int>(c.places + 1, -7);

  // The reference is indexed by position in the pool as generated. The analysis reorders the
  // entries, so their positions are noted by ID beforehand and looked up again when the counts are
  // compared.
  const ReferenceCounts ref = bruteForce(pool, c.places);
  std::map<int, int> indexOfId;
  for (qsizetype i = 1; i < pool.entries.size(); ++i)
    indexOfId[pool.entries[i]->ID] = int(i);

  ScriptedFeedback script;
  Possibilities poss;
  poss.threads = threads;
  ASSERT_EQ(poss.Get_Possibilities(pool.pool(c.places)), Possibilities::Result::Completed);
  EXPECT_TRUE(poss.poss_calculated);
  EXPECT_TRUE(script.notices.isEmpty());

  // IDs must rise strictly from one entry to the next. Starting at -1 lets an ID of 0 pass for the
  // first.
  int previousId = -1;
  qint64 placedAnywhere = 0;
  for (qsizetype i = 1; i < pool.entries.size(); ++i) {
    const EntryClass &e = *pool.entries[i];
    EXPECT_LT(previousId, e.ID) << "entries end in ID order";
    previousId = e.ID;
    const int r = indexOfId.at(e.ID);
    for (int p = 1; p <= c.places; ++p) {
      EXPECT_EQ(e.finish[p], ref.finish[r][p - 1]) << "entry " << r << " place " << p;
      placedAnywhere += e.finish[p];
    }
    EXPECT_NEAR(e.bestPossScore, ref.best[r], 1e-9) << "entry " << r;
  }
  // Without paid places the loop above adds nothing and the sum stays 0, so it is checked just for
  // pools that pay. In those it shows that the agreement is not one of empty counts.
  if (c.places > 0) {
    EXPECT_GT(placedAnywhere, 0);
  }
}

// Counts with the wide vector path and with the portable one.
TEST_P(EngineAgreesWithBruteForce, CountsAndBestScores) {
  // Both paths get the same case, and the trace names the one that failed.
  for (bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "wide vectors" : "portable");
    OutcomeEngine::setWideVectors(wide);
    checkAgainstBruteForce(std::get<0>(GetParam()), std::get<1>(GetParam()));
  }
  // Switched back on for the tests that follow in this process.
  OutcomeEngine::setWideVectors(true);
}

// Twenty pools on one and on four threads give 40 tests, each of which runs both vector paths. The
// cases cover the edges: a single team left, no paid places, more places than entries (6 against
// 4), and games decided ahead of their feeders.
INSTANTIATE_TEST_SUITE_P(
    Pools, EngineAgreesWithBruteForce,
    ::testing::Combine(
        ::testing::Values(
            AgreementCase{"OneTeamLeft", 1, 12, 3, 0.2, 0.1, 0.1, false, false, false, 0, 1},
            AgreementCase{"TwoTeamsLeft", 2, 15, 5, 0.3, 0.1, 0.2, false, false, false, 40, 2},
            AgreementCase{"ThreeTeamsLeft", 3, 15, 5, 0.3, 0.1, 0.1, false, false, true, 30, 3},
            AgreementCase{"FourTeamsLeftTies", 4, 25, 4, 0.3, 0.2, 0.1, false, false, false, 60, 4},
            AgreementCase{"FiveTeamsLeft", 5, 20, 5, 0.25, 0.1, 0.1, false, true, false, 20, 5},
            AgreementCase{"EightTeamsLeft", 8, 30, 5, 0.3, 0.1, 0.15, false, false, true, 30, 6},
            AgreementCase{"NineTeamsLeft", 9, 25, 3, 0.3, 0.1, 0.1, false, true, true, 20, 7},
            AgreementCase{"FifteenTeamsLeft", 15, 16, 5, 0.3, 0.1, 0.1, false, false, true, 30, 8},
            AgreementCase{"SixteenTeamsLeft", 16, 14, 5, 0.3, 0.1, 0.1, false, false, false, 30, 9},
            AgreementCase{"SixteenFractional", 16, 10, 2, 0.0, 0.1, 0.1, false, true, true, 10, 10},
            AgreementCase{"OnlyQuikPiks", 6, 20, 5, 1.0, 0.0, 0.0, false, false, false, 50, 11},
            AgreementCase{"MorePlacesThanEntries", 5, 4, 6, 0.0, 0.25, 0.0, false, false, false, 0, 12},
            AgreementCase{"NoPaidPlaces", 4, 10, 0, 0.2, 0.0, 0.0, false, false, false, 0, 13},
            AgreementCase{"ResultsOutOfRoundOrder", 12, 20, 5, 0.2, 0.1, 0.1, true, false, false, 30, 14},
            AgreementCase{"ManyEntriesFewPaid", 10, 300, 3, 0.2, 0.05, 0.05, false, false, false, 0, 15},
            AgreementCase{"TwelvePaidManyTies", 9, 90, 12, 0.2, 0.05, 0.05, false, false, false, 0, 18},
            AgreementCase{"SixteenPaidUpsets", 8, 70, 16, 0.3, 0.05, 0.05, false, false, true, 10, 19},
            AgreementCase{"MorePaidThanLanesHold", 8, 60, 20, 0.2, 0.05, 0.05, false, false, false, 5, 20},
            // A game decided before its feeders is worth what its upset points make of the team
            // that reaches it in each outcome.
            AgreementCase{"OutOfOrderWithUpsetPoints", 12, 20, 5, 0.2, 0.1, 0.1, true, false, true, 30, 16},
            AgreementCase{"OutOfOrderFewTeamsUpsets", 6, 30, 3, 0.3, 0.1, 0.1, true, true, true, 20, 17}),
        ::testing::Values(1, 4)),
    agreementCaseAndThreads);

// Runs the engine with the results alone, without entries or points, and records the winners of
// each outcome in the order visited. Index 0 of each array is no game; games 1 to 63 use their own
// number.
std::vector<std::array<int, 64>> engineOrder(const EntryClass &results) {
  OutcomeInput in;
  for (int g = 1; g <= 63; ++g)
    in.result[g] = results.picks(g);
  OutcomeEngine engine(in);
  std::vector<std::array<int, 64>> seen;
  // The observer is handed a reference, so each outcome is copied as it passes.
  engine.setObserver([&](const std::array<int, 64> &w) { seen.push_back(w); });
  engine.run();
  return seen;
}

TEST(OutcomeOrder, FourTeamsGoDepthFirstFromTheEarliestGame) {
  SimulatedPool pool = generatePool(21, PoolOptions{.entries = 2, .teamsLeft = 4});
  // The four teams left are the winners of games 57 to 60, numbered here from 1 to 4.
  int contender[5];
  for (int r = 1; r <= 4; ++r)
    contender[r] = pool.entries[0]->picks(56 + r);
  // Each row gives the winners of games 61, 62 and 63. The last game changes fastest: in the first
  // row team 1 wins its semifinal and beats team 3 in the final, and in the second just the final
  // is turned round. Game 61 changes once, halfway through.
  const int expected[8][3] = {{1, 3, 1}, {1, 3, 3}, {1, 4, 1}, {1, 4, 4},
                              {2, 3, 2}, {2, 3, 3}, {2, 4, 2}, {2, 4, 4}};
  const auto seen = engineOrder(*pool.entries[0]);
  ASSERT_EQ(seen.size(), 8u);
  for (int o = 0; o < 8; ++o)
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(seen[o][61 + i], contender[expected[o][i]]) << "outcome " << o << " game " << 61 + i;
}

TEST(OutcomeOrder, SameOutcomesInSameOrderAsTheNestedLoops) {
  // The literal loops and the engine must agree position by position, not merely on the set of
  // outcomes. The sizes run from 2^15 = 32768 outcomes down to one, when a single team is left and
  // no game is open.
  for (int teamsLeft : {16, 15, 3, 2, 1}) {
    auto rp = makeRealPool({.teamsLeft = teamsLeft, .entries = 1, .seed = quint32(30 + teamsLeft)});
    const EntryClass &results = *rp->pool.poolEntries[0];
    std::vector<std::array<int, 64>> literal;
    literalPossibilities(*rp, 5, [&](const std::array<int, 64> &w) { literal.push_back(w); });
    const auto seen = engineOrder(results);
    ASSERT_EQ(seen.size(), size_t(1) << (teamsLeft - 1)) << teamsLeft;
    ASSERT_EQ(literal.size(), seen.size()) << teamsLeft;
    for (size_t o = 0; o < seen.size(); ++o)
      ASSERT_EQ(seen[o], literal[o]) << teamsLeft << " teams, outcome " << o;
    // With 15 teams left 49 games are decided, so game 49 is settled while others of its round are
    // still open. The walk must not touch it.
    if (teamsLeft == 15) {
      for (const auto &w : seen)
        ASSERT_EQ(w[49], results.picks(49)) << "a decided game keeps its winner";
    }
  }
}

TEST(OutcomeOrder, OutOfOrderResultsEnumerateExactlyTheOpenGames) {
  SimulatedPool pool = generatePool(5, PoolOptions{.entries = 1, .teamsLeft = 16});
  pool.entries[0]->setPicks(63, pool.fullResult[63]); // the champion entered early
  pool.entries[0]->setPicks(48, 0);                   // a second-round game still open
  const auto seen = engineOrder(*pool.entries[0]);
  // Sixteen teams left means games 1 to 48 are decided and 15 are open. Entering game 63 closes
  // one and clearing game 48 opens another, so there are again 15 open games and 2^15 outcomes.
  ASSERT_EQ(seen.size(), size_t(1) << 15);
  for (const auto &w : seen) {
    ASSERT_EQ(w[63], pool.fullResult[63]);
    ASSERT_NE(w[48], 0);
  }
}

// The engine's own input for a generated pool. A decided game fed by an open one keeps its
// points unless `decidedFollow`: then they follow the teams that reach it in each outcome.
OutcomeInput inputOf(const SimulatedPool &pool, int places, bool decidedFollow = false) {
  OutcomeInput in;
  in.payoutPlaces = places;
  for (int g = 1; g <= 63; ++g)
    in.result[g] = pool.entries[0]->picks(g);
  // The callbacks hold a reference to the pool, so it has to outlive the input and any engine made
  // from it.
  in.points = [&pool](int g, int w, int l) { return pool.points(g, w, l); };
  if (decidedFollow)
    in.decidedPoints = [&pool](int g, int upper, int lower) {
      // The winner is the one entered in the results and stays fixed. The other two seeds belong
      // to the teams that reach the game in the outcome being scored.
      return pool.rules.gamePoints(g, pool.seed[pool.entries[0]->picks(g)], pool.seed[upper],
                                   pool.seed[lower]);
    };
  // Element 0 holds the results and does not compete, so it is not added.
  for (qsizetype i = 1; i < pool.entries.size(); ++i) {
    const EntryClass &e = *pool.entries[i];
    in.addEntry({e.ID, e.quikPik, e.bogus, e.score}, e.picksArray.constData(), int(e.picksArray.size()));
  }
  return in;
}

// Pools too large for the brute force: every split of the walk counts what one thread counts.
TEST(ThreadedWalk, CountsWhatOneThreadCounts) {
  struct Case {
    const char *name;
    PoolOptions pool;
    int places;
    bool decidedFollow = false;
  };
  // ThreeLeft has just 2^2 = 4 outcomes, so with eight threads there are more threads than
  // outcomes to share out. OutOfOrderRescored is the one case in which decided games are valued
  // anew per outcome.
  const Case cases[] = {
      {"SixteenLeft", {.entries = 400, .teamsLeft = 16, .quikPikShare = 0.2, .bogusShare = 0.05}, 5},
      {"Fractional", {.entries = 300, .teamsLeft = 16, .quikPikShare = 0.2, .fractional = true}, 5},
      {"ManyTiesTwelvePaid", {.entries = 500, .teamsLeft = 13, .quikPikShare = 0.3, .scoreSpread = 40}, 12},
      {"OutOfOrder", {.entries = 200, .teamsLeft = 12, .decideOutOfOrder = true}, 3},
      {"OutOfOrderRescored",
       {.entries = 150, .teamsLeft = 12, .quikPikShare = 0.2, .decideOutOfOrder = true, .upsets = true},
       3,
       true},
      {"ThreeLeft", {.entries = 50, .teamsLeft = 3, .scoreSpread = 20}, 3},
  };
  for (const Case &c : cases) {
    const SimulatedPool pool = generatePool(71, c.pool);
    const OutcomeInput in = inputOf(pool, c.places, c.decidedFollow);
    OutcomeEngine one(in);
    one.setThreads(1);
    const OutcomeCounts expected = one.run();
    ASSERT_TRUE(expected.completed) << c.name;
    // Makes sure that the yardstick itself covered the whole walk before other runs are compared
    // with it.
    ASSERT_EQ(expected.outcomes, one.outcomeCount()) << c.name;
    // Three is not a power of two, so the outcomes, whose number is one, cannot be split evenly.
    for (int threads : {2, 3, 8}) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads");
      OutcomeEngine engine(in);
      engine.setThreads(threads);
      std::vector<qint64> reported;
      // Returning true lets the walk go on. The values recorded must never fall, even when several
      // threads add to the progress.
      const OutcomeCounts counts = engine.run([&](qint64 done) {
        reported.push_back(done);
        return true;
      });
      EXPECT_TRUE(counts.completed);
      EXPECT_EQ(counts.outcomes, expected.outcomes);
      EXPECT_EQ(counts.finish, expected.finish);
      EXPECT_EQ(counts.bestPossScore, expected.bestPossScore);
      EXPECT_EQ(engine.walkedEntries(), one.walkedEntries());
      ASSERT_FALSE(reported.empty());
      EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
      EXPECT_EQ(reported.back(), expected.outcomes) << "the hook sees the last outcome";
    }
  }
}

// Threads, and whether every outcome is rescored for decided games whose points follow it.
class StoppedWalk : public ::testing::TestWithParam<std::tuple<int, bool>> {};

// The hook stops the walk at its first call, long before the end: no thread goes on placing
// outcomes, the hook is asked no more, and the counts say they are incomplete.
TEST_P(StoppedWalk, EveryThreadStopsAndTheRunIsIncomplete) {
  // A rescored pool has 12 teams left and 2^11 = 2048 outcomes, the other 16 teams and 2^15 =
  // 32768. The 5000 entries make each outcome costly, which leaves the threads time to notice the
  // stop.
  const auto [threads, rescored] = GetParam();
  const SimulatedPool pool = generatePool(rescored ? 71 : 73, PoolOptions{.entries = 5000,
                                                                          .teamsLeft = rescored ? 12 : 16,
                                                                          .quikPikShare = 0.2,
                                                                          .decideOutOfOrder = rescored,
                                                                          .upsets = rescored,
                                                                          .scoreSpread = 10});
  const OutcomeInput in = inputOf(pool, 5, rescored);
  OutcomeEngine engine(in);
  engine.setThreads(threads);
  int calls = 0;
  const OutcomeCounts counts = engine.run([&](qint64) {
    ++calls;
    return false;
  });
  EXPECT_FALSE(counts.completed);
  EXPECT_EQ(calls, 1) << "a stopped walk asks the hook no more";
  // One thread asks the hook after its first outcome and stops there, so the count is exact. With
  // several, the others may finish outcomes before they see the stop, so the test just requires
  // fewer than half: 1024 or 16384.
  if (threads == 1) {
    EXPECT_EQ(counts.outcomes, 1);
  } else {
    EXPECT_LT(counts.outcomes, engine.outcomeCount() / 2) << "the threads stopped soon after the hook";
  }
}

// Combines both thread counts with both ways of valuing decided games, four tests in all.
INSTANTIATE_TEST_SUITE_P(Threads, StoppedWalk,
                         ::testing::Combine(::testing::Values(1, 4), ::testing::Bool()));

} // namespace
