#pragma once

#include <QList>
#include <QString>

class PoolDocument;

// Brings downloaded brackets into the pool as entries, keeping the pool's record of the
// newest row imported ("lastRowIDImported2015") so that "new only" takes later rows alone.
namespace DatabaseImport {

struct Row {
  qint64 rowID = 0;
  QString bracketData;
};

struct Counts {
  int added = 0;      // rows whose record became entries
  int invalid = 0;    // rows that hold no web entry record
  int unreadable = 0; // records the import could not read: reported, and tried again next time
};

// Imports the rows in order. With newOnly, rows not above the stored number (read once, before
// the first row) are skipped. The stored number only moves over rows that were imported, and
// never past a row that could not be read, so a new-only import tries that row again.
Counts importRows(PoolDocument &doc, const QList<Row> &rows, bool newOnly);
// The message for the user.
QString message(const Counts &counts);

} // namespace DatabaseImport
