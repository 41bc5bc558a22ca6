#pragma once

#include "model/FileClass.h"
#include "model/PoolContext.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// A pool of the real model made by the shared generator, with a given number of teams left:
// whole rounds of results, then the last games of a round reopened.
struct RealPoolOptions {
  int teamsLeft = 16;
  int entries = 10;
  int places = 5;
  bool upsets = false; // seed times weight and both upset options on, besides basic points
  quint32 seed = 1;
  double quikPikShare = 0.3;
  double bogusShare = 0.1;
  double dontCountShare = 0.05;
};

struct RealPool {
  FileClass store;
  PoolContext pool{&store};
  QList<int> targets; // First Four target slots
};

std::unique_ptr<RealPool> makeRealPool(const RealPoolOptions &options);

// What an entry (by ID) should end with: finish counts for places 1..P and best possible score.
struct Expected {
  std::vector<int> finish;
  double best = 0;
};
using ExpectedById = std::map<int, Expected>;

// Every assignment of the open games: each entry rescored on a copy with the pool's own scoring
// system, each pool sorted and placed.
ExpectedById everyOutcome(RealPool &rp, int places);

// The analysis as the original loops make it: nested loops from the first enumerated round,
// the scoring tables recomputed for each outcome, work entries rescored, each pool sorted with
// the model's sort and placed. `observer` sees the winners of games 1 to 63 of each outcome.
ExpectedById literalPossibilities(RealPool &rp, int places,
                                  const std::function<void(const std::array<int, 64> &)> &observer = {});
