#include "settings/pool/PrefsEditSession.h"

QStringList PrefsEditSession::commit(FileClass &pool) const {
  QStringList changed;
  for (int i = 0; i < edit_.Count(); ++i) {
    const QString key = edit_.Key(i);
    const QString value = edit_.StoredValue(key);
    if (original_.HasKey(key) && original_.StoredValue(key) == value)
      continue;
    if (pool.HasKey(key) && pool.StoredValue(key) == value)
      continue;
    pool.SetString(key, edit_.GetString(key, QString()));
    changed << key;
  }
  for (int i = 0; i < original_.Count(); ++i) {
    const QString key = original_.Key(i);
    if (!edit_.HasKey(key) && pool.HasKey(key)) {
      pool.DeletePref(key);
      changed << key;
    }
  }
  return changed;
}
