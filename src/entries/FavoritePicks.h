#pragma once

#include "model/EntryClass.h"

class BracketFill;

// Fills a bracket with the favourite of every game up to a round. The favourite is found by
// position in the standard seed order, never by reading seeds: in most games the upper
// feeder holds the better seed; in four games per region (the round-of-32 games of the 5/12,
// 6/11 and 7/10 quarters and the Sweet 16 game of the 3 against the 2) the lower one does.
// Between equal seeds the upper side wins, and each First Four game goes to the added team.
class FavoritePicks {
public:
  static constexpr int kAllRounds = -1;

  // The feeder slot holding the game's favourite.
  static int favoriteSlot(const BracketFill &fill, int game);
  // Decides games 1 to lastGame (kAllRounds: every game, the First Four included); later
  // picks that carried a team that now loses follow the favourite.
  static void PickTheFavorites(const BracketFill &fill, EntryClass &entry, int lastGame);
};
