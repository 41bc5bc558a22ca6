/*
 * Adds, copies, deletes and marks entries in the pool, and records what each change makes out of
 * date. Additions meet in appendEntry and removals in entriesRemoved, which keep the ID map in
 * step with the entry array and drop the calculated possibilities. The functions that take pool
 * indexes first pass them through participantIndexes, so index 0, the results entry, is never
 * deleted or marked.
 */
#include "bracket/entries/EntryEdits.h"

#include "document/PoolDocument.h"
#include "model/KestrovaGlobals.h"

#include <algorithm>

namespace EntryEdits {

namespace {

// Pool indexes of participants' entries, each once, highest first.
QList<int> participantIndexes(const PoolDocument &doc, QList<int> indexes) {
  // With 6 entries, 3, 0, 5, 3, 9 becomes 5, 3. Highest first matters to deleteEntries: removing 5
  // leaves 3 where it was, while the other order would shift 5 down.
  const qsizetype size = doc.pool.poolEntries.size();
  indexes.removeIf([size](int i) { return i <= 0 || i >= size; });
  std::sort(indexes.begin(), indexes.end(), std::greater<int>());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  return indexes;
}

// A new entry changes what the standings and the outcome counts hold, not anyone's score.
int appendEntry(PoolDocument &doc, const EntryRef &entry) {
  EntryArray &entries = doc.pool.poolEntries;
  entries.append(entry);
  const int index = int(entries.size() - 1);
  // One insert is enough, since appending moves no other entry's index.
  doc.pool.idToIndexMap.insert(entry->ID, index);
  doc.possibilities.poss_calculated = false;
  doc.possibilitiesCalculated = false;
  doc.reportsNeedUpdating = true;
  doc.SetSaved(false);
  return index;
}

int nextId(PoolDocument &doc) {
  // Without fc the ID is the entry count, taken before the append: with 5 entries it is 5, the
  // same as the new entry's index.
  return doc.fc ? KestrovaGlobals::getNextID(*doc.fc) : doc.pool.poolEntries.size();
}

} // namespace

int addEntry(PoolDocument &doc, bool quikPik) {
  const EntryRef entry = doc.pool.newEntry();
  entry->ID = nextId(doc);
  entry->quikPik = quikPik;
  entry->name = QStringLiteral("New Entry");
  return appendEntry(doc, entry);
}

int duplicateEntry(PoolDocument &doc, const EntryClass &source, const QString &name) {
  const EntryRef copy = doc.pool.newEntry();
  KestrovaGlobals::CopyEntry(source, *copy);
  // ID and name are set after the copy, so that the source's values cannot replace them.
  copy->ID = nextId(doc);
  copy->name = name;
  return appendEntry(doc, copy);
}

int deleteEntries(PoolDocument &doc, const QList<int> &poolIndexes) {
  const QList<int> doomed = participantIndexes(doc, poolIndexes);
  for (int i : doomed)
    doc.pool.poolEntries.removeAt(i);
  if (!doomed.isEmpty())
    entriesRemoved(doc);
  return int(doomed.size());
}

void entriesRemoved(PoolDocument &doc) {
  // Entries behind a removed one have moved down, so the whole map is rebuilt, once after the last
  // removal.
  doc.pool.rebuildIdToIndexMap();
  doc.possibilities.poss_calculated = false;
  doc.possibilitiesCalculated = false;
  doc.markScoresChanged();
  doc.markEntriesChanged();
}

bool toggleBogus(PoolDocument &doc, const QList<int> &poolIndexes) {
  const QList<int> chosen = participantIndexes(doc, poolIndexes);
  if (chosen.isEmpty())
    return false;
  // The first entry in the caller's order (the list's row order) decides.
  const auto first =
      std::find_if(poolIndexes.begin(), poolIndexes.end(), [&chosen](int i) { return chosen.contains(i); });
  // The chosen entries all get the opposite of the first one's state, not each its own opposite: a
  // bogus first entry and a normal second both end up not bogus. Marking as bogus also marks as
  // paid, and clearing it leaves paid as it is.
  const bool bogus = !doc.pool.poolEntries[*first]->bogus;
  for (int i : chosen) {
    EntryClass &entry = *doc.pool.poolEntries[i];
    entry.bogus = bogus;
    if (bogus)
      entry.paid = true;
  }
  // Bogus entries are left out of the ranking.
  doc.markScoresChanged();
  return bogus;
}

void markPaid(PoolDocument &doc, const QList<int> &poolIndexes) {
  // Sets paid without toggling, so entries already paid stay so; the scores are not marked as
  // changed.
  for (int i : participantIndexes(doc, poolIndexes))
    doc.pool.poolEntries[i]->paid = true;
  doc.reportsNeedUpdating = true;
  doc.SetSaved(false);
}

} // namespace EntryEdits
