/*
 * Picks each game's favourite by slot position and stores it through BracketFill, so later games
 * read the winners just set.
 */
#include "entries/FavoritePicks.h"

#include "entries/BracketFill.h"

namespace {
bool lowerIsFavorite(int game) {
  for (int region = 0; region < 4; ++region) {
    // Region 0 gives games 34 to 36 and 50, region 3 games 46 to 48 and 56.
    const int first = 34 + 4 * region;
    if ((game >= first && game <= first + 2) || game == 50 + 2 * region)
      return true;
  }
  return false;
}
} // namespace

int FavoritePicks::favoriteSlot(const BracketFill &fill, int game) {
  return game <= 63 && lowerIsFavorite(game) ? fill.lowerSlot(game) : fill.upperSlot(game);
}

void FavoritePicks::PickTheFavorites(const BracketFill &fill, EntryClass &entry, int lastGame) {
  for (int game : fill.games()) {
    // A limit of 32 decides games 1 to 32 and no First Four game.
    const bool decided = lastGame == kAllRounds || (game <= 63 && game <= lastGame);
    if (decided)
      fill.setPick(entry, game, fill.teamIn(entry, favoriteSlot(fill, game)));
  }
}
