#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <memory>

// One team of the tournament. A team's ID is its index in the pool's team array; element 0
// is the placeholder team (seed 0) that every empty pick looks up.
class TeamClass {
public:
  TeamClass() = default;

  QString abbr;
  int buttonIndex = 0; // bracket slot 128..135 of a First Four team; not stored
  bool eliminated = false;
  int ID = 0;
  QString name;
  QString record; // wins and losses joined by "-"
  int seed = 0;

  // Seeds run from 1 to 16 within a region (0 for the placeholder). A seed read from a file
  // is held to that range: the scoring subtracts seeds, and a hostile file could overflow it.
  static constexpr int kMaxSeed = 16;
  static int boundedSeed(int value) { return std::clamp(value, 0, kMaxSeed); }

  // Resets name, record, seed, ID and buttonIndex; abbr and eliminated are kept.
  void Constructor();
};

using TeamRef = std::shared_ptr<TeamClass>;
using TeamArray = QList<TeamRef>;
