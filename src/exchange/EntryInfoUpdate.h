#pragma once

#include <QHash>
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
  bool ran = false;    // the text had a header line
  bool failed = false; // a line lacked a field of a known column; later lines were not applied
  int updated = 0;
  int fieldCount = 0;
};
// Applies every line. Whatever happens after the header, the pool is rescored and marked
// unsaved, so no change made before a failure is lost at the next save.
UpdateResult UpdateBracketInfoFromTextFile(PoolDocument &doc, const QString &text, const QString &delimiter);
void tellUpdateResult(const UpdateResult &result);

} // namespace EntryInfoUpdate
