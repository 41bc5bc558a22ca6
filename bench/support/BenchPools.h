#pragma once

#include "document/PoolDocument.h"
#include "model/FileClass.h"
#include "model/PoolContext.h"
#include "sample/PoolGenerator.h"

#include <functional>
#include <memory>

// The benchmarks' pools, from the shared seeded generator.
namespace BenchPools {

inline PoolSpec spec(int entries, int resultsThroughRound = 2, int reports = -1) {
  PoolSpec s;
  s.entries = entries;
  s.resultsThroughRound = resultsThroughRound;
  if (reports >= 0)
    s.reports = reports;
  return s;
}

// Stored into `store` and taken into `pool` with its teams drawn and its scoring system made;
// `adjust` runs once the pool holds its teams and entries, before the scoring system reads the
// store.
inline GeneratedPool intoContext(const PoolSpec &s, FileClass &store, PoolContext &pool,
                                 const std::function<void(FileClass &)> &adjust = {}) {
  GeneratedPool generated = PoolGenerator(s.seed).Generate(s);
  PoolGenerator::Store(generated, store);
  pool.poolTeams = generated.teams;
  pool.poolEntries = generated.entries;
  if (adjust)
    adjust(store);
  pool.drawTeams();
  pool.createScoringSystem();
  return generated;
}

// Stored into a new store of the document and loaded as an opened pool is, scored.
inline void intoDocument(const PoolSpec &s, PoolDocument &doc) {
  doc.replaceStore();
  PoolGenerator::Store(PoolGenerator(s.seed).Generate(s), *doc.fc());
  doc.InitializeAndLoadControls();
  doc.prepareScoring();
}

} // namespace BenchPools
