#pragma once

#include "model/EntryClass.h"

#include <array>

class BracketFill;

// The bracket that the pool's entries picked most often: per game, the feeder whose team was
// picked to win that game's round by more of the counted entries; ties go to the favourite.
class MostPicked {
public:
  static constexpr int kTeams = 69; // team IDs 0 (no pick) to 68
  static constexpr int kRounds = 7;
  using Counts = std::array<std::array<int, kRounds>, kTeams>;

  // Counts the picks of entries 1 on (never the results) whose QuikPik flag equals quikPiks.
  // A don't-count pick counts for its team, a missing pick for team 0.
  static Counts count(const EntryArray &entries, bool quikPiks);
  // Fills every game in play of the target from the counts.
  static void fill(const BracketFill &fill, const Counts &counts, EntryClass &target);
};
