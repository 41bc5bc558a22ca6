/*
 * Runs Get_Possibilities on pools from makeRealPool and compares each entry's finish counts and
 * best possible score with references that reach them by other means. The reference is worked out
 * before the analysis and matched by entry ID, so a changed order of the entries does not matter.
 * Further tests cover a scoring failure, a busy pool, a champion entered early, and large pools on
 * which the engine's own paths are held against one another.
 */
#include "RealPool.h"
#include "common/ScriptedFeedback.h"
#include "model/FileClass.h"
#include "standings/OutcomeEngine.h"
#include "standings/Possibilities.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <tuple>

// The analysis on a pool of the real model, against every outcome scored by the pool's own
// scoring (the entries rescored on copies, each pool sorted and placed).
namespace {

// The seed fixes the generated pool, so a failing case can be repeated. The name becomes part of
// the test's name and has to be a valid identifier.
struct RealCase {
  const char *name;
  int teamsLeft;
  int entries;
  int places;
  bool upsets;
  quint32 seed;
};

std::ostream &operator<<(std::ostream &os, const RealCase &c) {
  return os << c.name;
}

// Each pool on the walk of one thread and on the walk split among several.
class RealScoring : public ::testing::TestWithParam<std::tuple<RealCase, int>> {};

std::string realCaseAndThreads(const ::testing::TestParamInfo<std::tuple<RealCase, int>> &info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param)) +
         "Threads";
}

TEST_P(RealScoring, EngineAgreesWithEveryOutcomeRescored) {
  const RealCase c = std::get<0>(GetParam());
  auto rp = makeRealPool({.teamsLeft = c.teamsLeft,
                          .entries = c.entries,
                          .places = c.places,
                          .upsets = c.upsets,
                          .seed = c.seed});
  PoolContext &pool = rp->pool;
  ASSERT_EQ(pool.Teams_Left, c.teamsLeft);
  // Taken before the analysis, which overwrites the finish counts and best scores on the pool's
  // entries.
  const ExpectedById expected = everyOutcome(*rp, c.places);
  // Keeps the pointer as well as the score: the analysis has to leave the same results object in
  // element 0, with its score unchanged.
  const auto resultsBefore = pool.poolEntries[0];
  const double resultsScore = resultsBefore->score;

  ScriptedFeedback script;
  Possibilities poss;
  poss.threads = std::get<1>(GetParam());
  ASSERT_EQ(poss.Get_Possibilities(pool), Possibilities::Result::Completed);
  EXPECT_TRUE(script.notices.isEmpty());
  // The analysis must have released the pool by the time it returns.
  EXPECT_EQ(pool.busy, 0);
  EXPECT_EQ(pool.poolEntries[0], resultsBefore);
  EXPECT_EQ(pool.poolEntries[0]->score, resultsScore);
  // Adds up all finishes, so that a run in which both sides counted nothing cannot pass as
  // agreement.
  qint64 counted = 0;
  for (qsizetype i = 1; i < pool.poolEntries.size(); ++i) {
    const EntryClass &e = *pool.poolEntries[i];
    // The map from ID to position must match the order in which the analysis leaves the entries.
    EXPECT_EQ(pool.idToIndexMap.value(e.ID), i);
    const Expected &x = expected.at(e.ID);
    for (int p = 1; p <= c.places; ++p) {
      // The entry keeps place p at index p, the reference at p - 1.
      EXPECT_EQ(e.finish[p], x.finish[p - 1]) << e.name.toStdString() << " place " << p;
      counted += e.finish[p];
    }
    EXPECT_NEAR(e.bestPossScore, x.best, 1e-9) << e.name.toStdString();
  }
  EXPECT_GT(counted, 0);
}

// Nine pools on one and on four threads give 18 tests. The cases with 15 and 16 teams left have
// the fewest entries because the reference rescores them in each outcome: 16 teams leave 15 open
// games, or 32768 outcomes.
INSTANTIATE_TEST_SUITE_P(Pools, RealScoring,
                         ::testing::Combine(::testing::Values(RealCase{"OneLeft", 1, 14, 5, true, 1},
                                                              RealCase{"TwoLeft", 2, 14, 5, true, 2},
                                                              RealCase{"ThreeLeft", 3, 14, 3, false, 3},
                                                              RealCase{"FourLeft", 4, 16, 5, true, 4},
                                                              RealCase{"FiveLeft", 5, 16, 5, false, 5},
                                                              RealCase{"EightLeft", 8, 16, 4, true, 6},
                                                              RealCase{"NineLeft", 9, 14, 5, true, 7},
                                                              RealCase{"FifteenLeft", 15, 8, 5, true, 8},
                                                              RealCase{"SixteenLeft", 16, 8, 5, false, 9}),
                                            ::testing::Values(1, 4)),
                         realCaseAndThreads);

} // namespace

// Holds the two references against each other, so that a mismatch with the engine elsewhere can be
// traced to the engine and not to its yardstick. The best scores must agree to within a few units
// in the last place, tighter than the 1e-9 allowed to the engine.
TEST(LiteralLoops, AgreeWithEveryOutcomeRescored) {
  for (int teamsLeft : {16, 3}) {
    auto rp = makeRealPool({.teamsLeft = teamsLeft, .entries = 8, .upsets = true, .seed = 40});
    const ExpectedById literal = literalPossibilities(*rp, 5);
    const ExpectedById every = everyOutcome(*rp, 5);
    for (const auto &[id, x] : every) {
      EXPECT_EQ(literal.at(id).finish, x.finish) << teamsLeft << " left, entry " << id;
      EXPECT_DOUBLE_EQ(literal.at(id).best, x.best) << teamsLeft << " left, entry " << id;
    }
  }
}

TEST(RealPoolAnalysis, ScoringThatCannotValueAGameFailsWithoutCounts) {
  auto rp = makeRealPool({.teamsLeft = 4, .entries = 6, .upsets = true, .seed = 12});
  // Fills the counts with a value that must not survive in the paid places, so that stale results
  // would show after the failure.
  for (const EntryRef &e : rp->pool.poolEntries)
    e->finish = QList<int>(6, 2);
  // Leaves indexes 0 and 1, so nearly all winners in the results point past the end of the list.
  rp->pool.poolTeams.resize(2); // the winners are no longer teams of the pool
  ScriptedFeedback script;
  Possibilities poss;
  EXPECT_EQ(poss.Get_Possibilities(rp->pool), Possibilities::Result::Failed);
  EXPECT_TRUE(script.notices.contains(QStringLiteral("Handled by Get Possibilities")));
  EXPECT_FALSE(poss.poss_calculated);
  EXPECT_EQ(rp->pool.busy, 0);
  // The places 1 to 5 are set to zero although the run failed, while index 0, which is no place,
  // keeps its old 2.
  for (qsizetype i = 1; i < rp->pool.poolEntries.size(); ++i)
    EXPECT_EQ(rp->pool.poolEntries[i]->finish, QList<int>({2, 0, 0, 0, 0, 0}));
}

TEST(RealPoolAnalysis, BusyPoolIsRefusedUntouched) {
  auto rp = makeRealPool({.teamsLeft = 4, .entries = 6, .seed = 13});
  for (const EntryRef &e : rp->pool.poolEntries)
    e->finish = QList<int>(6, 2);
  // Copies the pointers, not the entries. Comparing it later proves the same objects in the same
  // order, and the loop over finish checks their contents.
  const EntryArray before = rp->pool.poolEntries;
  ScriptedFeedback script;
  Possibilities poss;
  // Set beforehand to show that a refused call does not discard the state of an earlier analysis.
  poss.poss_calculated = true;
  rp->pool.busy = 1; // another long operation holds the pool
  EXPECT_EQ(poss.Get_Possibilities(rp->pool), Possibilities::Result::Busy);
  // Released here because the test took it. The refused call must not have done the counting down
  // itself.
  rp->pool.busy = 0;
  EXPECT_TRUE(poss.poss_calculated);
  EXPECT_EQ(rp->pool.poolEntries, before);
  for (const EntryRef &e : rp->pool.poolEntries)
    EXPECT_EQ(e->finish, QList<int>(6, 2));
  EXPECT_TRUE(script.notices.isEmpty());
}

TEST(RealPoolAnalysis, ChampionEnteredBeforeTheSemifinalsIsValuedPerOutcome) {
  auto rp = makeRealPool({.teamsLeft = 6, .entries = 12, .places = 3, .upsets = true, .seed = 55});
  PoolContext &pool = rp->pool;
  EntryClass &results = *pool.poolEntries[0];
  // The first semifinal has no winner yet, so the champion set below stands in the results ahead
  // of a game that leads to it.
  ASSERT_EQ(results.picks(61), 0);
  auto seedOf = [&](int game) { return pool.poolTeams[results.picks(game)]->seed; };
  // An underdog champion entered early: its upset points follow the team it beats in each outcome.
  const int champion = seedOf(57) > seedOf(58) ? 57 : 58;
  ASSERT_GT(seedOf(champion), std::min(seedOf(59), seedOf(60)));
  results.setPicks(63, results.picks(champion));
  for (qsizetype i = 1; i < pool.poolEntries.size(); ++i)
    pool.poolEntries[i]->setPicks(63, i % 2 ? results.picks(champion) : results.picks(59));
  // The picks have changed, so the scores are worked out again before both the reference and the
  // analysis start from them.
  ASSERT_TRUE(pool.CalculateAllScores());
  const ExpectedById expected = everyOutcome(*rp, 3);
  ScriptedFeedback script;
  Possibilities poss;
  ASSERT_EQ(poss.Get_Possibilities(pool), Possibilities::Result::Completed);
  for (qsizetype i = 1; i < pool.poolEntries.size(); ++i) {
    const EntryClass &e = *pool.poolEntries[i];
    const Expected &x = expected.at(e.ID);
    for (int p = 1; p <= 3; ++p)
      EXPECT_EQ(e.finish[p], x.finish[p - 1]) << e.name.toStdString() << " place " << p;
    EXPECT_NEAR(e.bestPossScore, x.best, 1e-9) << e.name.toStdString();
  }
}

// On pools too large for the rescoring reference, the two ways of finding each outcome's paid
// entries (wide vectors, and the portable bounds), on one thread and on several, must count
// alike, and every outcome must pay at least the paid places in each pool.
TEST(RealPoolAnalysis, WidePortableAndThreadedPathsCountAlikeOnLargePools) {
  struct Case {
    int teamsLeft, entries, places;
    bool upsets;
  };
  for (const Case c : {Case{16, 600, 5, true}, Case{16, 400, 12, false}, Case{13, 900, 3, true}}) {
    SCOPED_TRACE(testing::Message() << c.teamsLeft << " left, " << c.entries << " entries");
    auto rp = makeRealPool(
        {.teamsLeft = c.teamsLeft, .entries = c.entries, .places = c.places, .upsets = c.upsets, .seed = 77});
    struct Path {
      bool wide;
      int threads;
    };
    // The portable path on one thread comes first and is the one the other three are compared
    // with.
    const Path paths[] = {{false, 1}, {true, 1}, {false, 3}, {true, 8}};
    // Keyed by entry ID, so the order in which a run leaves the entries plays no part in the
    // comparison.
    std::map<int, QList<int>> finishes[std::size(paths)];
    for (size_t at = 0; at < std::size(paths); ++at) {
      // The setting is static and outlives this engine, so it is switched back on after the last
      // path.
      OutcomeEngine::setWideVectors(paths[at].wide);
      ScriptedFeedback script;
      Possibilities poss;
      poss.threads = paths[at].threads;
      ASSERT_EQ(poss.Get_Possibilities(rp->pool), Possibilities::Result::Completed);
      // All paths analyse the same pool object. The counts are copied out here because the next
      // run writes over them.
      for (qsizetype i = 1; i < rp->pool.poolEntries.size(); ++i)
        finishes[at][rp->pool.poolEntries[i]->ID] = rp->pool.poolEntries[i]->finish;
    }
    OutcomeEngine::setWideVectors(true);
    for (size_t at = 1; at < std::size(paths); ++at)
      EXPECT_EQ(finishes[at], finishes[0]) << "path " << at;
    qint64 firstPlaces = 0;
    // Tied entries can share a first place, so the sum may exceed one per outcome and pool. That
    // is why the check is a lower bound.
    for (const auto &[id, finish] : finishes[1])
      firstPlaces += finish[1];
    // With n teams left n - 1 games are open, each with two possible winners. For 16 teams that is
    // 32768 outcomes and at least 65536 first places, for 13 teams 4096 and 8192.
    const qint64 outcomes = qint64(1) << (c.teamsLeft - 1);
    EXPECT_GE(firstPlaces, 2 * outcomes); // a first place in each of the two pools at least
  }
}
