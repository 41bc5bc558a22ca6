#include "StandingsFixture.h"
#include "base/WorkerThreads.h"
#include "common/ScriptedFeedback.h"
#include "standings/Possibilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

// The outcome analysis starts threads of its own, not base/Parallel's, for both of its walks (with
// and without decided games to rescore): each start is counted, so a test program that reaches
// them is known to run work on worker threads; kept on one thread, the walk starts none.
struct WalkCase {
  const char *name;
  int threads;
  bool rescored;
  bool startsThreads;
};

std::ostream &operator<<(std::ostream &os, const WalkCase &c) {
  return os << c.name;
}

class OutcomeWalkThreads : public ::testing::TestWithParam<WalkCase> {};

TEST_P(OutcomeWalkThreads, AreCountedAsWorkerThreads) {
  const WalkCase &c = GetParam();
  SimulatedPool pool = generatePool(71, PoolOptions{.entries = 1000,
                                                    .teamsLeft = 8,
                                                    .quikPikShare = 0.2,
                                                    .decideOutOfOrder = c.rescored,
                                                    .upsets = c.rescored});
  for (auto &e : pool.entries)
    e->finish = QList<int>(6, 0);
  ScriptedFeedback script;
  Possibilities poss;
  poss.threads = c.threads;
  const std::uint64_t before = WorkerThreads::started();
  ASSERT_EQ(poss.Get_Possibilities(pool.pool(5)), Possibilities::Result::Completed);
  const std::uint64_t started = WorkerThreads::started() - before;
  if (c.startsThreads) {
    EXPECT_GE(started, std::uint64_t(c.threads)) << "every walker's thread counts";
  } else {
    EXPECT_EQ(started, 0u);
  }
}

const WalkCase kWalks[] = {
    {"OneThread", 1, false, false},
    {"OneThreadRescored", 1, true, false},
    {"FourThreads", 4, false, true},
    {"FourThreadsRescored", 4, true, true},
};

INSTANTIATE_TEST_SUITE_P(Standings, OutcomeWalkThreads, ::testing::ValuesIn(kWalks),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
