#pragma once

#include "model/FileClass.h"
#include "model/PoolContext.h"

// A pool of 68 teams seeded as the tournament seeds them, with a results entry and no
// participants; scoring options are set on `store` before scoring.
struct PoolFixture {
  PoolFixture();

  // Seed of the team that starts in first-round slot i (1..64).
  static int seedOfSlot(int slot);

  // Adds a participant with the given picks (game -> team, negative for a don't-count pick).
  EntryRef addEntry(const QString &name, const QList<std::pair<int, int>> &picks = {});
  // The two teams that play game g given the results so far (high-side slot first).
  std::pair<int, int> teamsOf(int game);
  // Enters a result: the high-side or the low-side team wins game g. Returns the winner.
  int decide(int game, bool highSideWins);
  void score(); // rebuilds the scoring system from the store and scores every entry

  FileClass store;
  PoolContext pool{&store};
  EntryRef results;
};
