#pragma once

#include "document/PoolDocument.h"

#include <QString>

// A small pool document (results entry, 68 unnamed teams) that starts saved and current, to
// which a test adds the entries it needs.
struct EntriesPool {
  EntriesPool();
  // Every entry added gets the same picks, so only the fields set here tell them apart.
  EntryRef add(const QString &name, const QString &email = {}, bool quikPik = false, bool bogus = false);
  // The document as if just saved and scored: every flag the entry commands set is clear.
  void settle();
  EntryRef entry(int index) const { return doc.pool().poolEntries.value(index); }
  QStringList names() const;

  PoolDocument doc;
  // The document's signals since the last settle that tell the report data of an edit (entries
  // changed, added or removed, scores, teams).
  int figureChanges = 0;
};
