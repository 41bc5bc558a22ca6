#pragma once

#include "model/EntryClass.h"

#include <QString>

// The brackets export file: a pool document container whose store holds nothing but the
// entries array "Pool Entries" (the results entry first, then the chosen entries in list
// order), which another pool imports as new entries.
namespace BracketsExport {

inline const QString kSuggestedName = QStringLiteral("Brackets Export.kvl");

// The store text of the export: the results entry and the chosen entries.
QString exportText(const EntryRef &results, const EntryArray &chosen);
// Writes the export file atomically, with the pool document's type and creator codes; false
// (after the user was told) when the file could not be written.
bool write(const QString &path, const EntryRef &results, const EntryArray &chosen);

} // namespace BracketsExport
