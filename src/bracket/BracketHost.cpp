/*
 * Passes the saved mark, on/off settings and rescoring on to the pool.
 */
#include "bracket/BracketHost.h"

#include "model/PoolContext.h"

void BracketHost::setSaved(bool saved) {
  pool_.SetSaved(saved);
}

bool BracketHost::saved() const {
  return pool_.Saved();
}

void BracketHost::setSetting(const Setting<bool> &setting, bool on) {
  if (pool_.fc)
    setting.set(*pool_.fc, on);
  // Independent of the store check above, so this applies even with no store.
  if (setting.write == SettingWrite::marksUnsaved)
    setSaved(false);
}

bool BracketHost::calculateAllScores() {
  const bool ok = pool_.CalculateAllScores();
  // Runs whether ok is true or false.
  setScoresNeedUpdating(false);
  return ok;
}
