#include "entries/EntryEdits.h"

#include "document/PoolDocument.h"
#include "model/KestrovaGlobals.h"

#include <algorithm>

namespace EntryEdits {

namespace {

// A new entry changes what the standings and the outcome counts hold, not anyone's score.
int appendEntry(PoolDocument &doc, const EntryRef &entry) {
  return doc.appendEntry(entry);
}

// The results entry is never flagged.
QList<int> participants(QList<int> indexes) {
  indexes.removeIf([](int i) { return i <= 0; });
  return indexes;
}

} // namespace

int addEntry(PoolDocument &doc, bool quikPik) {
  const EntryRef entry = doc.pool().newEntry();
  entry->quikPik = quikPik;
  entry->name = QStringLiteral("New Entry");
  return appendEntry(doc, entry);
}

int duplicateEntry(PoolDocument &doc, const EntryClass &source, const QString &name) {
  const EntryRef copy = doc.pool().newEntry();
  KestrovaGlobals::CopyEntry(source, *copy);
  copy->name = name;
  return appendEntry(doc, copy);
}

int deleteEntries(PoolDocument &doc, const QList<int> &poolIndexes) {
  const QList<int> doomed = doc.removeEntries(poolIndexes);
  if (!doomed.isEmpty())
    doc.markScoresChanged();
  return int(doomed.size());
}

void entriesRemoved(PoolDocument &doc) {
  doc.rebuildIdMap();
  doc.setOutcomesCurrent(false);
  doc.markScoresChanged();
  doc.markEntriesChanged();
}

bool toggleBogus(PoolDocument &doc, const QList<int> &poolIndexes) {
  const qsizetype size = doc.pool().poolEntries.size();
  // The first entry in the caller's order (the list's row order) decides.
  const auto first =
      std::find_if(poolIndexes.begin(), poolIndexes.end(), [size](int i) { return i > 0 && i < size; });
  if (first == poolIndexes.end())
    return false;
  const bool bogus = !doc.pool().poolEntries[*first]->bogus;
  doc.editEntries(participants(poolIndexes), EntryField::Bogus, [bogus](EntryClass &entry) {
    entry.bogus = bogus;
    if (bogus)
      entry.paid = true;
    return true;
  });
  // Bogus entries are left out of the ranking.
  doc.markScoresChanged();
  return bogus;
}

void setPaid(PoolDocument &doc, const QList<int> &poolIndexes, bool paid) {
  // Marking the pool changed even when no entry was chosen is what the commands always did.
  if (doc.editEntries(participants(poolIndexes), EntryField::Paid,
                      [paid](EntryClass &entry) { return entry.paid = paid, true; })
          .isEmpty())
    doc.SetSaved(false);
}

void markPaid(PoolDocument &doc, const QList<int> &poolIndexes) {
  setPaid(doc, poolIndexes, true);
}

} // namespace EntryEdits
