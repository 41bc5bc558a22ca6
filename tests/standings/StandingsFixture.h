#pragma once

#include "model/EntryClass.h"
#include "standings/OutcomeInput.h"
#include "standings/Possibilities.h"

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

// Scoring rules of the pool, written straight from the scoring settings: basic points, seed
// times weight, every-upset bonus and upset seed differential per scoring round.
struct ScoringRules {
  std::array<double, 7> basic{0, 1, 2, 4, 8, 16, 32};
  std::array<double, 7> seedWeight{};
  std::array<double, 7> upsetBonus{};
  std::array<double, 7> upsetDiff{};
  bool includeUpsetsInTotal = true;

  static int round(int game);
  // Points of a correct pick of `game` won by a team of seed w, the feeding slots holding
  // teams of seeds h (lower slot) and l.
  double gamePoints(int game, int w, int h, int l) const;
};

// A pool with every result of a simulated tournament and the number of games decided. Named
// apart from the sample generator's pool: one program links both, and two classes of one name
// would share their inline members.
struct SimulatedPool {
  std::array<int, 69> seed{};       // by team ID; team 0 is the placeholder, seed 0
  std::array<int, 64> fullResult{}; // the simulated winner of every game 1 to 63
  EntryArray entries;               // element 0: the results entry
  int teamsLeft = 64;
  ScoringRules rules;

  double points(int game, int winner, int loser) const {
    return rules.gamePoints(game, seed[winner], seed[winner], seed[loser]);
  }
  // The total score of raw picks against results (0 = open), rescoring every game.
  double scoreAgainst(const std::array<int, 64> &results, const QList<int> &raw) const;
  void rescoreAll();
  PossibilitiesPool pool(int payoutPlaces);
};

struct PoolOptions {
  int entries = 20;
  int teamsLeft = 16;
  double quikPikShare = 0;
  double bogusShare = 0;
  double dontCountShare = 0;
  bool decideOutOfOrder = false; // decide later games while some earlier ones stay open
  bool fractional = false;       // point values with fractions
  bool upsets = false;           // the two upset options on
  int scoreSpread = 0;           // pull entries' picks toward the results, so scores tie more
};

// One seeded generator for tests and benchmarks.
SimulatedPool generatePool(std::uint32_t seed, const PoolOptions &options);

// Counts per entry index (1..N) of the pool: finish[p-1] and the best possible score.
struct ReferenceCounts {
  std::vector<std::vector<int>> finish;
  std::vector<double> best;
  qint64 outcomes = 0;
};

// Every assignment of the open games, each entry rescored in full and each pool sorted and
// placed: slow and obviously right.
ReferenceCounts bruteForce(const SimulatedPool &pool, int payoutPlaces);
