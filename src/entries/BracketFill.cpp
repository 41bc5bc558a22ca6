/*
 * Builds a bracket model from the pool's First Four list and teams once, then answers which slots
 * feed a game and which team an entry has in a slot. Decided slots are read from the entry's picks
 * on each call, so a game's feeders must be picked before the game itself, which is why generators
 * walk games() in order.
 */
#include "entries/BracketFill.h"

#include "model/FileClass.h"
#include "model/PoolContext.h"
#include "model/PoolSettings.h"

#include <cstdlib>

BracketFill::BracketFill(const PoolContext &pool) {
  model_.ApplyFirstFour(PoolSettings::kFirstFourNextTeamIndexes.checked(pool.fc));
  model_.PlaceTeams(pool.poolTeams);
  // A First Four game with winner slot 0 is not in play and is left out.
  for (int game = 64; game <= BracketModel::kNumberOfGames; ++game)
    if (model_.winnerSlot(game) != 0)
      games_.append(game);
  for (int game = 1; game <= 63; ++game)
    games_.append(game);
}

int BracketFill::upperSlot(int game) const {
  return model_.bTeam.at(winnerSlot(game)).highSeed;
}

int BracketFill::lowerSlot(int game) const {
  return model_.bTeam.at(winnerSlot(game)).lowSeed;
}

int BracketFill::gameOfSlot(int slot) const {
  if (slot <= 0 || slot >= BracketModel::kSlotCount)
    return 0;
  // A slot that was a First Four target under an earlier list keeps its old game number.
  const int game = model_.bTeam.at(slot).pickIndex;
  return game > 0 && model_.winnerSlot(game) == slot ? game : 0;
}

int BracketFill::teamIn(const EntryClass &entry, int slot) const {
  if (slot <= 0 || slot >= BracketModel::kSlotCount)
    return 0;
  const int game = gameOfSlot(slot);
  // No game decides this slot, so its team comes from the model, without its sign.
  if (game == 0)
    return std::abs(model_.bTeam.at(slot).teamID);
  return game <= entry.UBoundPicks() ? entry.picks(game) : 0;
}

int BracketFill::nextGame(int game) const {
  return gameOfSlot(model_.bTeam.at(winnerSlot(game)).nextTeamIdx);
}

void BracketFill::setPick(EntryClass &entry, int game, int value) const {
  if (game <= 0 || game > entry.UBoundPicks())
    return;
  const int old = entry.picks(game);
  entry.setPicks(game, value);
  const int team = EntryClass::teamOf(value);
  // An empty old pick or a mere change of sign leaves the later rounds alone.
  if (old == 0 || old == team)
    return;
  // A path is at most seven games long; the bound keeps a damaged wiring from looping.
  int at = game;
  for (int step = 0; step < 8; ++step) {
    at = nextGame(at);
    if (at == 0 || at > entry.UBoundPicks() || entry.picks(at) != old)
      return;
    // When 20 replaces 12, a later 12 becomes 20 and a later -12 becomes -20; the walk ends at the
    // first game picked differently.
    entry.setPicks(at, entry.picksArray[at] < 0 ? -team : team);
  }
}
