#include "bracket/BracketHost.h"

#include "model/PoolContext.h"

void BracketHost::setSaved(bool saved) {
  saved_ = saved;
  pool_.SetSaved(saved);
}

bool BracketHost::calculateAllScores() {
  const bool ok = pool_.CalculateAllScores();
  setScoresNeedUpdating(false);
  setReportsNeedUpdating(true);
  return ok;
}
