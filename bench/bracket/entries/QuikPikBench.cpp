#include "entries/BracketFill.h"
#include "entries/MostPicked.h"
#include "entries/QuikPikBatch.h"
#include "model/FileClass.h"
#include "model/PoolContext.h"
#include "support/BenchPools.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A generated pool of the given size (results through the round of 32), scored.
struct BenchPool {
  explicit BenchPool(int entries) { BenchPools::intoContext(BenchPools::spec(entries), store, pool); }
  FileClass store;
  PoolContext pool{&store};
};

// A whole QuikPik command's work after the dialog: the batch of `total` QuikPiks from one
// source (blank picks only, so kept picks steer the draws) and the rescore of the grown pool.
void BM_QuikPikBatch(benchmark::State &state) {
  const int total = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto bench = std::make_unique<BenchPool>(100);
    QuikPikRequest request;
    request.sources = {1};
    request.perSource = total;
    request.randomizeAll = false;
    state.ResumeTiming();
    QuikPikBatch(bench->pool, 2015).run(request);
    bench->pool.CalculateAllScores();
    state.PauseTiming();
    bench.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_QuikPikBatch)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The most-picked bracket of a pool: one count over every entry, then the 67 games.
void BM_MostPicked(benchmark::State &state) {
  BenchPool bench(int(state.range(0)));
  const BracketFill fill(bench.pool);
  for (auto _ : state) {
    EntryClass made;
    MostPicked::fill(fill, MostPicked::count(bench.pool.poolEntries, false), made);
    benchmark::DoNotOptimize(made.picksArray.data());
  }
}
BENCHMARK(BM_MostPicked)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
