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
// and without decided games to rescore), and for the slices of entries it prepares side by side:
// each start is counted, so a test program that reaches them is known to run work on worker
// threads; kept on one thread, the analysis starts none.
struct WalkCase {
  const char *name;
  int threads;
  bool rescored;
  int payoutPlaces;
  std::uint64_t started;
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
    e->finish = QList<int>(c.payoutPlaces + 1, 0);
  ScriptedFeedback script;
  Possibilities poss;
  poss.threads = c.threads;
  const std::uint64_t before = WorkerThreads::started();
  ASSERT_EQ(poss.Get_Possibilities(pool.pool(c.payoutPlaces)), Possibilities::Result::Completed);
  EXPECT_EQ(WorkerThreads::started() - before, c.started);
}

// On four threads: the four walkers; without rescoring, also two threads beside the caller's for
// the entries' score ranges (1,000 entries make three slices), and two more to set up the walk
// when all of them can still be paid (when few can, they are set up on the calling thread).
const WalkCase kWalks[] = {
    {"OneThread", 1, false, 5, 0},          {"OneThreadRescored", 1, true, 5, 0},
    {"FourThreads", 4, false, 5, 6},        {"FourThreadsEveryEntryWalked", 4, false, 1000, 8},
    {"FourThreadsRescored", 4, true, 5, 4},
};

INSTANTIATE_TEST_SUITE_P(Standings, OutcomeWalkThreads, ::testing::ValuesIn(kWalks),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
