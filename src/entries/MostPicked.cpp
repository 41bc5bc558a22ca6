#include "entries/MostPicked.h"

#include "entries/BracketFill.h"
#include "entries/FavoritePicks.h"
#include "model/ScoringSystemClass.h"

MostPicked::Counts MostPicked::count(const EntryArray &entries, bool quikPiks) {
  Counts counts{};
  for (qsizetype i = 1; i < entries.size(); ++i) {
    const EntryClass &entry = *entries[i];
    if (entry.quikPik != quikPiks)
      continue;
    for (int game = 1; game <= 67 && game <= entry.UBoundPicks(); ++game) {
      const int team = entry.picks(game);
      // Picks read from a file may name no team at all.
      if (team >= 0 && team < kTeams)
        ++counts[team][ScoringSystemClass::scoringRound(game)];
    }
  }
  return counts;
}

void MostPicked::fill(const BracketFill &fill, const Counts &counts, EntryClass &target) {
  auto countOf = [&](int team, int round) { return team >= 0 && team < kTeams ? counts[team][round] : 0; };
  // The First Four first, so a target slot shows its most-picked team when its game is decided.
  for (int game : fill.games()) {
    if (game > target.UBoundPicks())
      continue;
    const int round = ScoringSystemClass::scoringRound(game);
    const int favorite = FavoritePicks::favoriteSlot(fill, game);
    const int other = favorite == fill.upperSlot(game) ? fill.lowerSlot(game) : fill.upperSlot(game);
    const int favoriteTeam = fill.teamIn(target, favorite);
    const int otherTeam = fill.teamIn(target, other);
    target.setPicks(game,
                    countOf(otherTeam, round) > countOf(favoriteTeam, round) ? otherTeam : favoriteTeam);
  }
}
