#pragma once

#include "model/EntryField.h"
#include "model/Setting.h"

class PoolContext;

// What the bracket editor needs of the open pool document beyond its pool: the out-of-date
// flags and the whole-pool bookkeeping. The main window's document implements it; tests and
// benchmarks use the plain form, which works on the pool alone.
class BracketHost {
public:
  explicit BracketHost(PoolContext &pool) : pool_(pool) {}
  virtual ~BracketHost() = default;

  const PoolContext &pool() const { return pool_; }

  // The saved mark is the document's; the pool passes it on (a pool on its own keeps none).
  void setSaved(bool saved);
  bool saved() const;
  // A field of the entry at this pool index was typed in: the pool is no longer saved.
  virtual void entryEdited(int, EntryField) { setSaved(false); }
  // Writes one of the bracket page's settings into the pool's store (with no store, nothing),
  // marking the pool unsaved as the declaration says.
  virtual void setSetting(const Setting<bool> &setting, bool on);
  virtual bool scoresNeedUpdating() const { return scoresNeedUpdating_; }
  virtual void setScoresNeedUpdating(bool on) { scoresNeedUpdating_ = on; }
  // Rescores every entry (the results first); clears the scores flag.
  virtual bool calculateAllScores();
  // The baselines prompt after a result; nothing here.
  virtual void checkBaselines() {}
  // Every team's eliminated flag from the results entry.
  virtual void setEliminatedForTeams() {}

private:
  PoolContext &pool_;
  bool scoresNeedUpdating_ = false;
};
