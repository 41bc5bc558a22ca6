// Opening and saving whole pool documents of generated pools.
#include "model/FileClass.h"
#include "sample/PoolGenerator.h"
#include "store/ZrCrypt.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

GeneratedPool pool(int entries) {
  PoolSpec spec;
  spec.seed = 2015;
  spec.entries = entries;
  spec.resultsThroughRound = 2;
  return PoolGenerator(spec.seed).Generate(spec);
}

// Decipher, parse and load every entry and team, as opening a pool does.
void BM_OpenPool(benchmark::State &state) {
  const int entries = static_cast<int>(state.range(0));
  QTemporaryDir dir;
  const QString path = dir.filePath("pool.kvl");
  if (!PoolGenerator::WriteDocumentFile(pool(entries), path)) {
    state.SkipWithError("could not write the pool");
    return;
  }
  for (auto _ : state) {
    QString text = ZrCrypt::DecryptFile(path);
    text.remove(u'\n');
    FileClass fc(text, true);
    TeamArray teams;
    EntryArray loaded;
    ReportArray reports;
    fc.Get_KV_Array_Team(QStringLiteral("Pool Teams"), teams);
    fc.Get_KV_Array_Entry(QStringLiteral("Pool Entries"), loaded);
    fc.Get_Report_Array(QStringLiteral("Reports"), reports);
    benchmark::DoNotOptimize(loaded.size());
  }
  state.SetComplexityN(entries);
}

// The stages of the open one at a time, so a profile can be read against each of them.
void BM_OpenDecipher(benchmark::State &state) {
  QTemporaryDir dir;
  const QString path = dir.filePath("pool.kvl");
  if (!PoolGenerator::WriteDocumentFile(pool(static_cast<int>(state.range(0))), path)) {
    state.SkipWithError("could not write the pool");
    return;
  }
  for (auto _ : state) {
    QString text = ZrCrypt::DecryptFile(path);
    text.remove(u'\n');
    benchmark::DoNotOptimize(text.size());
  }
}

void BM_OpenKeyValueMap(benchmark::State &state) {
  const QString text = PoolGenerator::DocumentText(pool(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    FileClass fc(text, true);
    benchmark::DoNotOptimize(fc.Count());
  }
}

void BM_OpenRecords(benchmark::State &state) {
  const QString text = PoolGenerator::DocumentText(pool(static_cast<int>(state.range(0))));
  std::optional<FileClass> fc;
  TeamArray teams;
  EntryArray loaded;
  ReportArray reports;
  for (auto _ : state) {
    // A fresh store each time (its element index is built on its first array read, as on
    // every open); building it and freeing the last round's objects stay outside the timing.
    state.PauseTiming();
    fc.emplace(text, false);
    teams.clear();
    loaded.clear();
    reports.clear();
    state.ResumeTiming();
    fc->Get_KV_Array_Team(QStringLiteral("Pool Teams"), teams);
    fc->Get_KV_Array_Entry(QStringLiteral("Pool Entries"), loaded);
    fc->Get_Report_Array(QStringLiteral("Reports"), reports);
    benchmark::DoNotOptimize(loaded.size());
  }
}

// Store every entry and team, build the text, encipher it and write the file atomically.
void BM_SavePool(benchmark::State &state) {
  const int entries = static_cast<int>(state.range(0));
  QTemporaryDir dir;
  const QString path = dir.filePath("pool.kvl");
  const GeneratedPool generated = pool(entries);
  FileClass fc;
  PoolGenerator::Store(generated, fc);
  for (auto _ : state) {
    fc.Set_KV_Array_Team(QStringLiteral("Pool Teams"), generated.teams);
    fc.Set_KV_Array_Entry(QStringLiteral("Pool Entries"), generated.entries);
    fc.Set_Report_Array(QStringLiteral("Reports"), generated.reports);
    if (!ZrCrypt::EncryptFile(fc.WriteDataString(), path)) {
      state.SkipWithError("could not write the pool");
      return;
    }
  }
  state.SetComplexityN(entries);
}

BENCHMARK(BM_OpenPool)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SavePool)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_OpenDecipher)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenKeyValueMap)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRecords)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
