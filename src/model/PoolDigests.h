#pragma once

#include "model/EntryClass.h"

#include <QByteArray>

class PoolContext;

// Digests of what a pool's derived data is made from. Data worked out once (an outcome
// analysis, the scores) holds while the digest of its inputs is the one it was made with.
namespace PoolDigests {

// What an outcome analysis is computed from: the results and the teams left, the teams' seeds,
// the First Four wiring, the scoring settings and paid places, and each participant's ID, kind,
// bogus mark, score and picks. The analysis keeps its counts in the entries themselves, so the
// entries' order plays no part.
QByteArray outcomeInputs(const PoolContext &pool);

// The figures scoring and the outcome analysis leave in the entries, as the standings show
// them (the best score as the row raises it to the best possible one).
QByteArray scoredFigures(const EntryArray &entries);

} // namespace PoolDigests
