#pragma once

#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>

class PoolDocument;

// Changes fields of entries already in the pool from a bracket text file cut down to any of
// its columns: the "Unique ID" column names the entry, each other known column one field.
// Picks are given by team name.
namespace EntryInfoUpdate {

// Column title (lower case) -> first column holding it; only titles of this pool's header.
using HeaderMap = QHash<QString, int>;
HeaderMap GetHeaderMap(const PoolDocument &doc, const QString &headerLine, const QString &delimiter);

struct UpdateResult {
  bool ran = false;         // the text had a header line
  bool headerValid = false; // the header names the "Unique ID" column
  int lines = 0;            // non-blank lines after the header
  bool failed = false;      // a line lacked a field of a known column; it and later lines were not applied
  QString failure;          // which line, and what it lacked
  int updated = 0;          // lines that named an entry of the pool
  int changedBrackets = 0;
  int fieldCount = 0; // fields whose value the file changed
};
// Applies every line, each wholly or not at all. When a field changed, the pool is rescored
// and marked unsaved, also after a failing line, so no change made before it is lost at the
// next save. The header line is read first, and the rest of the file only when it names the
// "Unique ID" column.
UpdateResult UpdateBracketInfoFromTextFile(PoolDocument &doc, QIODevice &file, const QString &delimiter);
UpdateResult UpdateBracketInfoFromTextFile(PoolDocument &doc, const QString &text, const QString &delimiter);
void tellUpdateResult(const UpdateResult &result);

} // namespace EntryInfoUpdate
