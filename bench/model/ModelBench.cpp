#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolContext.h"
#include "support/BenchPools.h"

#include <benchmark/benchmark.h>

namespace {

// A pool from the shared seeded generator, results through the round of 32, scored with basic
// points and both upset options.
struct BenchPool {
  explicit BenchPool(int entries) {
    BenchPools::intoContext(BenchPools::spec(entries), store, pool, [this](FileClass &s) {
      s.SetBoolean(QStringLiteral("Using Upset Points"), true);
      s.SetBoolean(QStringLiteral("Using Upset Seeds"), true);
      s.SetArrayDouble(QStringLiteral("Scoring: Every Upset"), {0, 1, 1, 1, 1, 1, 1});
      s.SetArrayDouble(QStringLiteral("Scoring: Upset Seed Differential"), {1, 1, 1, 1, 1, 1, 1});
      pool.Teams_Left = 0;
      for (int id = 1; id < pool.poolTeams.size(); ++id)
        pool.Teams_Left += pool.poolTeams[id]->eliminated ? 0 : 1;
    });
  }

  FileClass store;
  PoolContext pool{&store};
};

void scoreSortRank(PoolContext &pool, EntryArray &work) {
  pool.CalculateAllScores();
  work = pool.poolEntries.mid(1);
  KestrovaGlobals::SortEntriesByScore(work, 0, int(work.size()) - 1);
  KestrovaGlobals::SetRankings2(work, pool);
}

void BM_ScoreSortRank(benchmark::State &state) {
  BenchPool generated(int(state.range(0)));
  EntryArray work;
  for (auto _ : state) {
    scoreSortRank(generated.pool, work);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScoreSortRank)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_StandingsRows(benchmark::State &state) {
  BenchPool generated(int(state.range(0)));
  EntryArray work;
  scoreSortRank(generated.pool, work);
  const MovementImages images{QStringLiteral("<img src=\"up.png\">"),
                              QStringLiteral("<img src=\"down.png\">")};
  for (auto _ : state) {
    QStringList rows;
    rows.reserve(work.size());
    for (const EntryRef &entry : std::as_const(work))
      rows.append(entry->GetDataSourceStandings(generated.pool.poolTeams, generated.pool.Teams_Left, true,
                                                true, QStringLiteral("#lnk#brackets/%1.html").arg(entry->ID),
                                                true, QStringLiteral("0"), images));
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StandingsRows)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
