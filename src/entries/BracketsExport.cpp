/*
 * Gathers the entries into a fresh store, turns that into text and encrypts it to the path; the
 * file codes are set only once the write has succeeded.
 */
#include "entries/BracketsExport.h"

#include "model/FileClass.h"
#include "model/PoolSettings.h"
#include "store/FileTypeCodes.h"
#include "store/ZrCrypt.h"

namespace BracketsExport {

QString exportText(const EntryRef &results, const EntryArray &chosen) {
  EntryArray entries;
  entries.reserve(chosen.size() + 1);
  // Index 0 belongs to the results, so a blank entry fills it when there are none.
  entries.append(results ? results : std::make_shared<EntryClass>());
  for (const EntryRef &entry : chosen)
    if (entry)
      entries.append(entry);
  FileClass store;
  store.Set_KV_Array_Entry(PoolSettings::kPoolEntries, entries);
  return store.WriteDataString();
}

bool write(const QString &path, const EntryRef &results, const EntryArray &chosen) {
  if (!ZrCrypt::EncryptFile(exportText(results, chosen), path))
    return false;
  FileTypeCodes::Set(path, QStringLiteral("2015"), QStringLiteral("KSTV"));
  return true;
}

} // namespace BracketsExport
