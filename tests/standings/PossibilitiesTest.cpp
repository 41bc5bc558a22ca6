#include "standings/Possibilities.h"
#include "StandingsFixture.h"
#include "common/ScriptedFeedback.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

SimulatedPool poolWith(int teamsLeft, int entries = 6, std::uint32_t seed = 3) {
  return generatePool(seed, PoolOptions{.entries = entries, .teamsLeft = teamsLeft, .quikPikShare = 0.3});
}

struct ProgressCase {
  int teamsLeft;
  int maximum;
  int finalValue;
};

// The bar moves the same whether the walk runs on one thread or several.
class ProgressSteps : public ::testing::TestWithParam<std::tuple<ProgressCase, int>> {};

TEST_P(ProgressSteps, LabelMaximumAndAdvances) {
  const ProgressCase c = std::get<0>(GetParam());
  SimulatedPool pool = poolWith(c.teamsLeft);
  ScriptedFeedback script;
  Possibilities poss;
  poss.threads = std::get<1>(GetParam());
  ASSERT_EQ(poss.Get_Possibilities(pool.pool(5)), Possibilities::Result::Completed);
  if (c.maximum == 0) {
    EXPECT_TRUE(script.labels.isEmpty());
    return;
  }
  ASSERT_EQ(script.labels.size(), 1);
  EXPECT_EQ(script.labels.first(), QStringLiteral("Calculating %1 Possible Outcomes for 6 Brackets...")
                                       .arg(qint64(1) << (c.teamsLeft - 1)));
  EXPECT_EQ(script.progressMaximum, c.maximum);
  EXPECT_EQ(script.progressValue, c.finalValue);
  EXPECT_FALSE(script.progressOpen);
}

// Step size 2^(T-1) div maximum; the bar moves after outcomes S+1, 2S+1, ... and once when S is 0.
INSTANTIATE_TEST_SUITE_P(
    TeamsLeft, ProgressSteps,
    ::testing::Combine(::testing::Values(ProgressCase{16, 50, 50}, ProgressCase{13, 50, 50},
                                         ProgressCase{12, 50, 51}, ProgressCase{9, 50, 51},
                                         ProgressCase{8, 25, 25}, ProgressCase{7, 25, 31},
                                         ProgressCase{6, 25, 31}, ProgressCase{5, 25, 1},
                                         ProgressCase{4, 0, 0}, ProgressCase{2, 0, 0}),
                       ::testing::Values(1, 4)));

// Cancelling, and entries changed while the walk yields, on one thread and on several.
class CancelledWalk : public ::testing::TestWithParam<int> {};

TEST_P(CancelledWalk, CancelLeavesNoCountsAndNothingComputed) {
  SimulatedPool pool = poolWith(16, 8);
  for (auto &e : pool.entries) {
    e->finish = QList<int>(6, 9);
    e->bestPossScore = 99;
  }
  QList<int> idsBefore;
  for (auto &e : pool.entries)
    idsBefore.append(e->ID);
  ScriptedFeedback script;
  script.cancelAfterValue = 10;
  Possibilities poss;
  poss.threads = GetParam();
  poss.poss_calculated = true;
  EXPECT_EQ(poss.Get_Possibilities(pool.pool(5)), Possibilities::Result::Cancelled);
  EXPECT_FALSE(poss.poss_calculated);
  EXPECT_FALSE(script.progressOpen);
  EXPECT_EQ(script.progressValue, 10) << "no outcome after the cancel is counted";
  for (qsizetype i = 1; i < pool.entries.size(); ++i) {
    EXPECT_EQ(pool.entries[i]->finish, QList<int>({9, 0, 0, 0, 0, 0}));
    EXPECT_EQ(pool.entries[i]->bestPossScore, 0);
    EXPECT_EQ(pool.entries[i]->ID, idsBefore[i]);
  }
}

TEST_P(CancelledWalk, OnlyTheSixteenTeamWalkCanBeCancelled) {
  SimulatedPool pool = poolWith(8);
  ScriptedFeedback script;
  script.cancelAfterValue = 1;
  Possibilities poss;
  poss.threads = GetParam();
  EXPECT_EQ(poss.Get_Possibilities(pool.pool(5)), Possibilities::Result::Completed);
  EXPECT_TRUE(poss.poss_calculated);
}

TEST(Possibilities, ShortFinishArrayFailsWithoutCounts) {
  SimulatedPool pool = poolWith(4);
  for (auto &e : pool.entries)
    e->finish = QList<int>(6, 4);
  pool.entries[2]->finish = QList<int>(3, 4);
  ScriptedFeedback script;
  Possibilities poss;
  EXPECT_EQ(poss.Get_Possibilities(pool.pool(5)), Possibilities::Result::Failed);
  EXPECT_EQ(script.notices, QStringList{QStringLiteral("Handled by Get Possibilities")});
  EXPECT_FALSE(poss.poss_calculated);
  EXPECT_EQ(pool.entries[1]->finish, QList<int>({4, 0, 0, 0, 0, 0}));
  EXPECT_EQ(pool.entries[2]->finish, QList<int>({4, 0, 0}));
}

TEST(Possibilities, MoreThanSixteenTeamsLeavesZerosInIdOrder) {
  SimulatedPool pool = poolWith(20);
  for (auto &e : pool.entries) {
    e->finish = QList<int>(6, 3);
    e->bestPossScore = 50;
  }
  ScriptedFeedback script;
  Possibilities poss;
  EXPECT_EQ(poss.Get_Possibilities(pool.pool(5)), Possibilities::Result::Completed);
  for (qsizetype i = 1; i < pool.entries.size(); ++i) {
    EXPECT_EQ(pool.entries[i]->finish, QList<int>({3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(pool.entries[i]->bestPossScore, 0);
    if (i > 1) {
      EXPECT_LT(pool.entries[i - 1]->ID, pool.entries[i]->ID);
    }
  }
  EXPECT_EQ(pool.entries[0]->name, QStringLiteral("The Results"));
}

TEST(Possibilities, PoolWithoutEntriesCompletes) {
  SimulatedPool pool = poolWith(16, 0);
  ScriptedFeedback script;
  Possibilities poss;
  EXPECT_EQ(poss.Get_Possibilities(pool.pool(5)), Possibilities::Result::Completed);
  EXPECT_EQ(script.labels.first(), QStringLiteral("Calculating 32768 Possible Outcomes for 0 Brackets..."));
}

// Hand-made pools with one team left: the real scores are the single outcome.
struct PlaceCase {
  const char *name;
  QList<double> scores;
  QList<bool> bogus;
  int places;
  QList<int> expectedPlace; // 0: not counted
};

class SingleOutcomePlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(SingleOutcomePlaces, SharedPlacesAndPaidCutOff) {
  const PlaceCase c = GetParam();
  EntryArray entries{std::make_shared<EntryClass>()};
  for (qsizetype i = 0; i < c.scores.size(); ++i) {
    auto e = std::make_shared<EntryClass>();
    e->ID = int(i) + 1;
    e->score = c.scores[i];
    e->bogus = c.bogus.value(i);
    e->finish = QList<int>(c.places + 1, 0);
    e->bestPossScore = 5;
    entries.append(e);
  }
  PossibilitiesPool pool;
  pool.entries = &entries;
  pool.teamsLeft = 1;
  pool.payoutPlaces = c.places;
  for (int g = 1; g <= 63; ++g)
    entries[0]->setPicks(g, 1);
  Possibilities poss;
  ASSERT_EQ(poss.Get_Possibilities(pool), Possibilities::Result::Completed);
  for (qsizetype i = 0; i < c.scores.size(); ++i) {
    const EntryClass &e = *entries[i + 1];
    EXPECT_EQ(e.bestPossScore, 0) << "no game is scored with one team left";
    for (int p = 1; p <= c.places; ++p)
      EXPECT_EQ(e.finish[p], p == c.expectedPlace[i] ? 1 : 0) << c.name << " entry " << i << " place " << p;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SingleOutcomePlaces,
    ::testing::Values(PlaceCase{"TwoShareFirst", {50, 50, 40}, {}, 2, {1, 1, 0}},
                      PlaceCase{"TiedWithLastPaidPlace", {60, 50, 50, 50}, {}, 2, {1, 2, 2, 2}},
                      PlaceCase{"AllZeroShareFirst", {0, 0, 0}, {true, true, true}, 5, {1, 1, 1}},
                      PlaceCase{"BogusScoresZero", {30, 20, 10}, {false, true, false}, 5, {1, 3, 2}},
                      PlaceCase{"NoPaidPlaces", {30, 20}, {}, 0, {0, 0}},
                      PlaceCase{"NegativePaidPlacesCountNothing", {30, 20}, {}, -1, {0, 0}}));

// A command that ignored the busy pool while the walk yielded: it removes an entry.
class EntryRemovingFeedback : public ScriptedFeedback {
public:
  explicit EntryRemovingFeedback(EntryArray &entries) : entries_(entries) {}
  void progressSetValue(int value) override {
    ScriptedFeedback::progressSetValue(value);
    if (value == 2)
      entries_.removeLast();
  }

private:
  EntryArray &entries_;
};

TEST_P(CancelledWalk, EntriesChangedWhileYieldingGetNoCounts) {
  SimulatedPool pool = poolWith(9, 6);
  for (auto &e : pool.entries)
    e->finish = QList<int>(6, 7);
  EntryRemovingFeedback script(pool.entries);
  Possibilities poss;
  poss.threads = GetParam();
  EXPECT_EQ(poss.Get_Possibilities(pool.pool(5)), Possibilities::Result::Failed);
  EXPECT_FALSE(poss.poss_calculated);
  EXPECT_EQ(script.notices, QStringList{QStringLiteral("Handled by Get Possibilities")});
  EXPECT_FALSE(script.progressOpen);
  ASSERT_EQ(pool.entries.size(), 6);
  for (qsizetype i = 1; i < pool.entries.size(); ++i)
    EXPECT_EQ(pool.entries[i]->finish, QList<int>({7, 0, 0, 0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Threads, CancelledWalk, ::testing::Values(1, 4));

TEST(Possibilities, DontCountPickOfTheWinnerNeverScores) {
  SimulatedPool pool = poolWith(2, 2);
  const int champion = pool.entries[0]->picks(61);
  for (int i = 1; i <= 2; ++i) {
    pool.entries[i]->quikPik = false;
    pool.entries[i]->bogus = false;
    pool.entries[i]->score = 10;
    pool.entries[i]->ID = i;
  }
  pool.entries[1]->setPicks(63, -champion);
  pool.entries[2]->setPicks(63, pool.entries[0]->picks(62));
  Possibilities poss;
  ASSERT_EQ(poss.Get_Possibilities(pool.pool(1)), Possibilities::Result::Completed);
  EXPECT_EQ(pool.entries[1]->bestPossScore, 10);
  EXPECT_EQ(pool.entries[1]->finish[1], 1) << "first only where neither scores";
  EXPECT_EQ(pool.entries[2]->finish[1], 2);
}

TEST(Possibilities, TwoPoolsAreIndependent) {
  SimulatedPool pool = poolWith(4, 3);
  for (int i = 1; i <= 3; ++i) {
    pool.entries[i]->ID = i;
    pool.entries[i]->bogus = false;
    pool.entries[i]->quikPik = i == 3;
  }
  pool.entries[3]->score = 1000; // the QuikPik leads in every outcome
  pool.entries[1]->score = 500;
  pool.entries[2]->score = 0;
  Possibilities poss;
  ASSERT_EQ(poss.Get_Possibilities(pool.pool(5)), Possibilities::Result::Completed);
  EXPECT_EQ(pool.entries[1]->finish[1], 8);
  EXPECT_EQ(pool.entries[3]->finish[1], 8);
}

TEST(Possibilities, TwoPoolDocumentsShareNothing) {
  SimulatedPool a = poolWith(6, 10, 41), b = poolWith(6, 10, 42);
  const ReferenceCounts refB = bruteForce(b, 5);
  std::map<int, int> indexOfId;
  for (qsizetype i = 1; i < b.entries.size(); ++i)
    indexOfId[b.entries[i]->ID] = int(i);
  Possibilities pa, pb;
  ASSERT_EQ(pa.Get_Possibilities(a.pool(5)), Possibilities::Result::Completed);
  ASSERT_EQ(pb.Get_Possibilities(b.pool(5)), Possibilities::Result::Completed);
  for (qsizetype i = 1; i < b.entries.size(); ++i)
    for (int p = 1; p <= 5; ++p)
      EXPECT_EQ(b.entries[i]->finish[p], refB.finish[indexOfId[b.entries[i]->ID]][p - 1]);
}

} // namespace
