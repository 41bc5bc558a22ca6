/*
 * Compares each First Four pick with the results and replaces a wrong one, then carries the winner
 * into games 1 to 63.
 */
#include "entries/FirstFourCorrection.h"

bool FirstFourCorrection::MakeFirstFourCorrectForBracket(EntryClass &entry, const EntryClass &results,
                                                         const QList<int> &firstFour) {
  bool changed = false;
  for (int game = 64; game <= 67; ++game) {
    // Game 65 reads item 1 of the list; an item beyond its end reads as 0, not played.
    if (firstFour.value(game - 64) == 0 || game > results.UBoundPicks() || game > entry.UBoundPicks())
      continue;
    const int winner = results.picks(game);
    if (winner == 0 || entry.picks(game) == winner)
      continue;
    // Kept before the overwrite, since the later picks are matched against it. With 40 picked and
    // 52 the winner, this game gets -52 and later 40s become 52.
    const int old = entry.picksArray[game];
    entry.setPicks(game, -winner);
    changed = true;
    // An empty pick would otherwise match every empty later game and fill it with the winner.
    if (old == 0)
      continue;
    for (int later = 1; later <= 63 && later <= entry.UBoundPicks(); ++later)
      if (entry.picksArray[later] == old)
        entry.setPicks(later, winner);
  }
  return changed;
}

int FirstFourCorrection::correct(const EntryArray &entries, const QList<int> &indexes,
                                 const QList<int> &firstFour) {
  const EntryRef results = entries.value(0);
  if (!results)
    return 0;
  int count = 0;
  for (int index : indexes)
    if (index > 0 && index < entries.size() &&
        MakeFirstFourCorrectForBracket(*entries[index], *results, firstFour))
      ++count;
  return count;
}
