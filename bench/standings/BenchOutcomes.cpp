#include "RealPool.h"
#include "standings/OutcomeEngine.h"
#include "standings/Possibilities.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

constexpr int kPaidPlaces = 5;

std::unique_ptr<RealPool> benchPool(int entries, int teamsLeft) {
  RealPoolOptions o;
  o.teamsLeft = teamsLeft;
  o.entries = entries;
  o.places = kPaidPlaces;
  o.seed = 2026;
  o.quikPikShare = 0.15;
  o.bogusShare = 0.03;
  o.dontCountShare = 0.005;
  return makeRealPool(o);
}

// The whole analysis of a pool as the reports run it: flat copy, walk, counts copied back.
// `threads` as Possibilities takes it: 1 walks on this thread alone, 0 on every core.
void runFast(benchmark::State &state, int teamsLeft, int threads = 1) {
  auto rp = benchPool(int(state.range(0)), teamsLeft);
  Possibilities poss;
  poss.threads = threads;
  for (auto _ : state) {
    auto result = poss.Get_Possibilities(rp->pool);
    benchmark::DoNotOptimize(result);
  }
  state.counters["outcomes"] = double(qint64(1) << (teamsLeft - 1));
}

void BM_Fast(benchmark::State &state) {
  runFast(state, 16);
}

// The same on a processor without 256-bit integer vectors.
void BM_FastPortable(benchmark::State &state) {
  OutcomeEngine::setWideVectors(false);
  runFast(state, 16);
  OutcomeEngine::setWideVectors(true);
}
void BM_FastTwelveLeft(benchmark::State &state) {
  runFast(state, 12);
}

// The walk split among a given number of threads, and among one per core as the program runs it.
// Their CPU column is the time of every thread together: on a machine busy with other work the
// wall time says little, the CPU time what the split costs over one thread.
void BM_FastThreads(benchmark::State &state) {
  runFast(state, 16, int(state.range(1)));
}
void BM_FastAllCores(benchmark::State &state) {
  runFast(state, 16, 0);
}

// The original loops (scoring tables per outcome, every work entry rescored, each pool sorted),
// for the speed-up figure.
void BM_Literal(benchmark::State &state) {
  const int teamsLeft = int(state.range(1));
  auto rp = benchPool(int(state.range(0)), teamsLeft);
  for (auto _ : state) {
    ExpectedById counts = literalPossibilities(*rp, kPaidPlaces);
    benchmark::DoNotOptimize(counts);
  }
  state.counters["outcomes"] = double(qint64(1) << (teamsLeft - 1));
}

} // namespace

BENCHMARK(BM_Fast)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastPortable)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastThreads)
    ->ArgsProduct({{500, 5000, 20000}, {2, 4, 8}})
    ->ArgNames({"entries", "threads"})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastAllCores)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(20000)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastTwelveLeft)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Literal)->Args({5000, 12})->Args({5000, 16})->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
