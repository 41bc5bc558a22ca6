#pragma once

#include <QString>

#include <optional>

class PoolDocument;

// Copies the brackets of another pool document (any version from 2004 on, or a brackets
// export file) into the open pool as new entries with new IDs. Nothing else of the other
// file is taken. Entries of an older layout are brought to the current one first, and the
// pool is rescored, so the new entries never show stale scores.
namespace OlderPoolImport {

struct ImportResult {
  int added = 0;
  int refused = 0; // brackets whose picks name no team of this pool, left out
};

// What the import did; nothing when the file could not be read. A bracket is taken only when
// every pick names a team of the open pool, as the text import takes them; an import that
// adds nothing leaves the pool, and its saved state, as they were.
std::optional<ImportResult> Import_File(PoolDocument &doc, const QString &path);

// The notice that reports an import that left brackets out or added none; nothing when every
// bracket of the file came in.
void tellImportResult(const ImportResult &result);

} // namespace OlderPoolImport
