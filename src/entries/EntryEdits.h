#pragma once

#include "model/EntryClass.h"

#include <QList>
#include <QString>

class PoolDocument;

// The pool-side half of the entry commands of the bracket page: adding, duplicating,
// deleting and flagging entries, each leaving the ID map current and marking what it made
// stale. Entries are named by pool index; the results entry (index 0) is never deleted,
// flagged or counted.
namespace EntryEdits {

// A blank entry ("New Entry", the next ID, one finish count per paid place) appended to the
// pool; returns its pool index. The list is not rebuilt: its row is appended.
int addEntry(PoolDocument &doc, bool quikPik);
// A full copy of `source` under the next ID and the given name, appended; returns its index.
int duplicateEntry(PoolDocument &doc, const EntryClass &source, const QString &name);
// Removes the entries at the given pool indexes (in any order, repeats and the results
// ignored); returns how many went. Scores, reports and outcome counts become stale.
int deleteEntries(PoolDocument &doc, const QList<int> &poolIndexes);
// Sets every given entry's bogus flag to the opposite of the first one's; marking bogus also
// marks paid, clearing bogus leaves paid as it was. Returns the new flag.
bool toggleBogus(PoolDocument &doc, const QList<int> &poolIndexes);
// Marks the given entries paid or not paid.
void setPaid(PoolDocument &doc, const QList<int> &poolIndexes, bool paid);
// Marks the given entries paid (never unpaid).
void markPaid(PoolDocument &doc, const QList<int> &poolIndexes);

// After the pool's entries were removed or reordered: the ID map follows, and scores,
// reports and outcome counts are marked out of date. Tells the document's listeners.
void entriesRemoved(PoolDocument &doc);

} // namespace EntryEdits
