#pragma once

#include "model/BracketModel.h"
#include "model/EntryClass.h"

#include <QList>

class PoolContext;

// The tournament tree of one pool as the bracket generators read it: which two slots feed each
// game and which team a fixed slot holds. The picks live in the entry alone, so a generator
// fills brackets without a view and never depends on what one happens to show.
class BracketFill {
public:
  explicit BracketFill(const PoolContext &pool);

  // The games of the pool in the order generators decide them: the First Four games in play
  // first (their winners enter the first round), then games 1 to 63.
  const QList<int> &games() const { return games_; }
  int winnerSlot(int game) const { return model_.winnerSlot(game); }
  int upperSlot(int game) const;
  int lowerSlot(int game) const;
  // The team (absolute ID, 0 none) that a slot holds in this entry's bracket.
  int teamIn(const EntryClass &entry, int slot) const;
  // The game the next slot after a game's winner slot records; 0 after the final.
  int nextGame(int game) const;
  // Stores a pick. Later picks that carried the team it replaces take the new team (each
  // keeping its own don't-count sign), so no later pick names a team that lost here.
  void setPick(EntryClass &entry, int game, int value) const;

private:
  int gameOfSlot(int slot) const;

  BracketModel model_;
  QList<int> games_;
};
