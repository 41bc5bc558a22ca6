#pragma once

#include "model/EntryClass.h"

#include <QList>
#include <QString>

class PoolDocument;

// Removes entries that repeat an earlier one: by content (every field of the entry's
// identity text, letters compared without regard to case; paid and ID do not count) or by
// e-mail address alone. Of each group the earliest in pool order stays. Entries without an
// address are no group: nothing is known to repeat there.
namespace DuplicateRemoval {

// The pool indexes that repeat an earlier entry, ascending; the results entry never does.
QList<int> duplicateIndexes(const EntryArray &entries, bool byEmail);
// Removes them, leaves the survivors in ascending ID order behind the results entry, and
// marks scores, reports and outcome counts stale. Returns how many were removed.
int RemoveDuplicateEntries(PoolDocument &doc, bool byEmail);
// "<count> Brackets were removed from the file."
QString removedMessage(int count);

} // namespace DuplicateRemoval
