#pragma once

#include <QString>

#include <optional>

class PoolDocument;

// Copies the brackets of another pool document (any version from 2004 on, or a brackets
// export file) into the open pool as new entries with new IDs. Nothing else of the other
// file is taken. Entries of an older layout are brought to the current one first, and the
// pool is rescored, so the new entries never show stale scores.
namespace OlderPoolImport {

// The number of entries added; nothing when the file could not be read.
std::optional<int> Import_File(PoolDocument &doc, const QString &path);

} // namespace OlderPoolImport
