#include "base/NumberText.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolContext.h"
#include "model/PoolSettings.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace KestrovaGlobals {

namespace {

// Partition sort by exchanges: no allocation, since the outcome enumeration sorts for every
// possible outcome. Both scans compare strictly, so equal scores keep no particular order.
void sortRange(EntryArray &entries, int lo, int hi) {
  while (true) {
    const double pivot = entries[lo + (hi - lo) / 2]->score;
    int i = lo;
    int j = hi;
    while (i <= j) {
      while (entries[i]->score > pivot)
        ++i;
      while (entries[j]->score < pivot)
        --j;
      if (i <= j) {
        if (i != j)
          entries.swapItemsAt(i, j);
        ++i;
        --j;
      }
    }
    // Recurse into the smaller side and loop on the larger, so the depth stays logarithmic.
    if (j - lo < hi - i) {
      if (lo < j)
        sortRange(entries, lo, j);
      if (i >= hi)
        return;
      lo = i;
    } else {
      if (i < hi)
        sortRange(entries, i, hi);
      if (lo >= j)
        return;
      hi = j;
    }
  }
}

} // namespace

void SortEntriesByScore(EntryArray &entries, int lo, int hi) {
  if (lo < 0 || hi >= entries.size() || lo > hi) {
    if (lo < 0 || hi >= entries.size() || entries.isEmpty())
      MsgBoxZr(QStringLiteral("ERROR: Sort Entries by score"));
    return;
  }
  sortRange(entries, lo, hi);
}

void SetRankings2(EntryArray &entries, const PoolContext &pool) {
  const int kind = pool.tiebreaker;
  const QString resultsTie = pool.poolEntries.isEmpty() ? QString() : pool.poolEntries[0]->tie;
  const double actual = NumberText::Parse(resultsTie);
  const bool secondPass = pool.Teams_Left == 1 && (kind == 3 || (kind == 2 && actual != 0));
  const int last = int(entries.size()) - 1;

  // The tiebreak key is the pair (score group, distance); the pair keeps groups apart
  // however large the distance and loses no precision.
  struct Key {
    int group = 0;
    double distance = 0;
    bool operator==(const Key &) const = default;
    bool operator<(const Key &o) const { return group != o.group ? group < o.group : distance < o.distance; }
  };
  QList<Key> keys(entries.size());
  int group = 1;
  int current = 1;
  int next = 1;
  for (int i = 0; i <= last; ++i) {
    EntryClass &entry = *entries[i];
    if (entry.bogus) {
      entry.rank = QStringLiteral("--");
    } else {
      entry.rank = QString::number(current);
      ++next;
    }
    if (kind == 2)
      keys[i] = {group, std::fabs(actual - NumberText::Parse(entry.tie))};
    else if (kind == 3)
      keys[i] = {group, 100 - NumberText::Parse(entry.correctPicksPct)};
    if (i < last && entries[i + 1]->score != entry.score) {
      current = next;
      ++group;
    }
  }
  if (!secondPass || last < 0)
    return;

  QList<int> order(entries.size());
  std::iota(order.begin(), order.end(), 0);
  // Entries with equal keys are put in an order of their own, not the one the score sort left
  // them in, so that the same pool ranks alike whatever its file order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (!(keys[a] == keys[b]))
      return keys[a] < keys[b];
    const int byGuess = entries[a]->tie.compare(entries[b]->tie, Qt::CaseInsensitive);
    return byGuess != 0 ? byGuess < 0 : entries[a]->ID < entries[b]->ID;
  });
  EntryArray sorted;
  QList<Key> sortedKeys;
  sorted.reserve(entries.size());
  sortedKeys.reserve(entries.size());
  for (int index : order) {
    sorted.append(entries[index]);
    sortedKeys.append(keys[index]);
  }
  entries = sorted;

  const bool firstPlaceOnly = pool.fc && PoolSettings::kTiebreakerFirstPlace.get(*pool.fc);
  const int limit = firstPlaceOnly ? 1 : last;
  current = next = 1;
  for (int j = 0; j <= last; ++j) {
    EntryClass &entry = *entries[j];
    if (NumberText::Parse(entry.rank) > limit)
      break;
    if (entry.rank == u"--")
      continue;
    entry.rank = QString::number(current);
    ++next;
    if (j < last) {
      const EntryClass &following = *entries[j + 1];
      // Closest-number guesses tie only when typed alike; percentages when they are equal.
      const bool tied = following.score == entry.score &&
                        (kind == 3 ? sortedKeys[j] == sortedKeys[j + 1]
                                   : following.tie.compare(entry.tie, Qt::CaseInsensitive) == 0);
      if (!tied)
        current = next;
    }
  }
}

void ReDimEntryFinishes(const EntryArray &entries, int places) {
  // The count comes from the pool document: it sizes one array per entry.
  places = std::clamp(places, 0, kMaxPayoutPlaces);
  for (const EntryRef &entry : entries)
    entry->finish.resize(places + 1);
}

} // namespace KestrovaGlobals
