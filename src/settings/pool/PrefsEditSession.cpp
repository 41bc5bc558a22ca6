/*
 * Tells the user's edits apart by comparing two copies of the store key by key, then carries them
 * into the pool. takeUntouched has to run before the user edits, or those edits would count as
 * untouched.
 */
#include "settings/pool/PrefsEditSession.h"

void PrefsEditSession::takeUntouched(const std::function<void(FileClass &)> &write) {
  untouched_ = edit_;
  write(untouched_);
}

QStringList PrefsEditSession::edited() const {
  QStringList keys;
  for (int i = 0; i < edit_.Count(); ++i) {
    const QString key = edit_.Key(i);
    if (!untouched_.HasKey(key) || untouched_.StoredValue(key) != edit_.StoredValue(key))
      keys << key;
  }
  // Keys missing from the copy are the dropped ones.
  for (int i = 0; i < untouched_.Count(); ++i)
    if (!edit_.HasKey(untouched_.Key(i)))
      keys << untouched_.Key(i);
  return keys;
}

QStringList PrefsEditSession::commit(FileClass &pool) const {
  QStringList changed;
  for (const QString &key : edited()) {
    if (!edit_.HasKey(key)) {
      if (pool.HasKey(key)) {
        pool.DeletePref(key);
        changed << key;
      }
      continue;
    }
    if (pool.HasKey(key) && pool.StoredValue(key) == edit_.StoredValue(key))
      continue;
    pool.SetString(key, edit_.GetString(key, QString()));
    changed << key;
  }
  return changed;
}
