#pragma once

#include "entries/BracketFill.h"

#include <gtest/gtest.h>

// Every pick of a game in play names one of the two teams its feeders hold in the same
// bracket: a later pick never names a team that lost an earlier game.
inline ::testing::AssertionResult consistent(const BracketFill &fill, const EntryClass &entry) {
  for (int game : fill.games()) {
    const int pick = entry.picks(game);
    const int upper = fill.teamIn(entry, fill.upperSlot(game));
    const int lower = fill.teamIn(entry, fill.lowerSlot(game));
    if (pick == 0 || (pick != upper && pick != lower))
      return ::testing::AssertionFailure()
             << "game " << game << " picks " << pick << " between " << upper << " and " << lower;
  }
  return ::testing::AssertionSuccess();
}
