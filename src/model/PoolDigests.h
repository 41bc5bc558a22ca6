#pragma once

#include "model/EntryClass.h"

#include <QByteArray>
#include <QVarLengthArray>

class PoolContext;

// What tells whether a pool's derived data still holds. Data worked out once (an outcome
// analysis) holds while the digest of its inputs is the one it was made with; the figures a
// rescoring leaves are compared with the ones it found.
namespace PoolDigests {

// What an outcome analysis is computed from: the results and the teams left, the teams' seeds,
// the First Four wiring, the scoring settings and paid places, and each participant's ID, kind,
// bogus mark, score and picks. The analysis keeps its counts in the entries themselves, so the
// entries' order plays no part.
QByteArray outcomeInputs(const PoolContext &pool);

// The figures scoring and the outcome analysis leave in one entry, as the standings show them
// (the best score as the row raises it to the best possible one), taken before the entry is
// scored again. A copy rather than a digest: a rescoring of a large pool compares them entry by
// entry while it scores, at about the cost of reading them.
class ScoredFigures {
public:
  explicit ScoredFigures(const EntryClass &entry);
  // The entry shows the figures taken, every one of them.
  bool shownBy(const EntryClass &entry) const;

private:
  double score_;
  double upsetsScore_;
  double shownBest_;
  QVarLengthArray<double, 8> scores_;
  QVarLengthArray<bool, 72> correctPicks_;
  QString correctPicksPct_;
  QVarLengthArray<int, 8> finish_;
};

} // namespace PoolDigests
