#include "bracket/BracketHost.h"

#include "model/PoolContext.h"

void BracketHost::setSaved(bool saved) {
  pool_.SetSaved(saved);
}

bool BracketHost::saved() const {
  return pool_.Saved();
}

bool BracketHost::calculateAllScores() {
  const bool ok = pool_.CalculateAllScores();
  setScoresNeedUpdating(false);
  setReportsNeedUpdating(true);
  return ok;
}
