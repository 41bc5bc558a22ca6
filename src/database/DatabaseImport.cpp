/*
 * Imports rows one by one, counts how each fared, and then updates the stored row number and the
 * scores once for the whole batch. Without an open pool file, as fc() reports it, nothing is done
 * and the counts stay zero.
 */
#include "database/DatabaseImport.h"

#include "base/TimeBudget.h"
#include "document/PoolDocument.h"
#include "exchange/WebEntryRecord.h"
#include "model/PoolSettings.h"

#include <limits>

namespace DatabaseImport {

Counts importRows(PoolDocument &doc, const QList<Row> &rows, bool newOnly) {
  Counts counts;
  if (!doc.fc())
    return counts;
  const qint64 stored = PoolSettings::kLastRowIDImported2015.get(*doc.fc());
  QList<qint64> imported;
  // Starts at the largest value, so that with no unreadable row every imported number counts.
  qint64 firstUnreadable = std::numeric_limits<qint64>::max();
  TimeBudget budget;
  for (const Row &row : rows) {
    budget.tick();
    // This comes before the new-only test, so invalid rows are counted even when their numbers are
    // old.
    if (!WebEntryRecord::Valid_Pool_File(row.bracketData)) {
      ++counts.invalid;
      continue;
    }
    if (newOnly && row.rowID <= stored)
      continue;
    if (WebEntryRecord::Import_Java_File(doc, row.bracketData) > 0) {
      ++counts.added;
      imported.append(row.rowID);
    } else {
      ++counts.unreadable;
      firstUnreadable = qMin(firstUnreadable, row.rowID);
    }
  }
  qint64 last = stored;
  // With 10 stored, 11 and 13 imported and 12 unreadable, the result is 11, which keeps row 12
  // above the stored number.
  for (qint64 id : imported)
    if (id < firstUnreadable)
      last = qMax(last, id);
  // The setting is an int, so a larger row number is not stored.
  if (last != stored && last <= std::numeric_limits<int>::max()) {
    doc.setSetting(PoolSettings::kLastRowIDImported2015, static_cast<int>(last));
  }
  if (counts.added > 0) {
    doc.markEntriesChanged();
    doc.CalculateAllScores();
  }
  return counts;
}

QString message(const Counts &counts) {
  QString text = counts.added == 0
                     ? QStringLiteral("No Brackets were added to this file. ")
                     : QString::number(counts.added) + QStringLiteral(" Brackets were added to this file. ");
  if (counts.invalid > 0)
    text += QString::number(counts.invalid) +
            QStringLiteral(" Brackets could not be added because they were not valid entries.");
  if (counts.unreadable > 0)
    text += (counts.invalid > 0 ? QStringLiteral(" ") : QString()) + QString::number(counts.unreadable) +
            QStringLiteral(" Brackets could not be read; they will be tried again at the next import.");
  return text;
}

} // namespace DatabaseImport
