/*
 * Finds repeats in one pass over the pool with a set of case-folded keys, then has the document
 * drop them.
 */
#include "entries/DuplicateRemoval.h"

#include "document/PoolDocument.h"
#include "entries/EntryEdits.h"

#include <QSet>

#include <algorithm>

namespace DuplicateRemoval {

QList<int> duplicateIndexes(const EntryArray &entries, bool byEmail) {
  QList<int> repeats;
  QSet<QString> seen;
  seen.reserve(entries.size());
  for (qsizetype i = 1; i < entries.size(); ++i) {
    if (!entries[i])
      continue;
    const QString key = byEmail ? entries[i]->email : entries[i]->ToString();
    // Without this, all entries with a blank address would count as repeats of the first.
    if (byEmail && key.trimmed().isEmpty())
      continue;
    const QString folded = key.toCaseFolded();
    if (seen.contains(folded))
      repeats.append(int(i));
    else
      seen.insert(folded);
  }
  return repeats;
}

int RemoveDuplicateEntries(PoolDocument &doc, bool byEmail) {
  const QList<int> repeats = duplicateIndexes(doc.poolEntries(), byEmail);
  doc.dropEntriesAndSortById(repeats);
  // Runs after the drop and sort, because the ID map has to be rebuilt from the final order.
  EntryEdits::entriesRemoved(doc);
  return int(repeats.size());
}

QString removedMessage(int count) {
  return QString::number(count) + QStringLiteral(" Brackets were removed from the file.");
}

} // namespace DuplicateRemoval
