// Opening a pool document to a loaded, scored document; closing it; saving it; rescoring it (the opening
// to a shown window is in MainWindowBench.cpp).
#include "document/PoolDocument.h"
#include "model/EntryClass.h"
#include "model/PoolContext.h"
#include "model/ScoringSystemClass.h"
#include "sample/PoolGenerator.h"
#include "store/ZrCrypt.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString writePool(const QTemporaryDir &dir, int entries) {
  PoolSpec spec;
  spec.seed = 2015;
  spec.entries = entries;
  spec.resultsThroughRound = 2;
  const QString path = dir.filePath(QStringLiteral("pool.kvl"));
  if (!ZrCrypt::EncryptFile(PoolGenerator::DocumentText(PoolGenerator(spec.seed).Generate(spec)), path))
    return {};
  return path;
}

// The generated pool's file; empty (with the benchmark marked) when it cannot be written.
QString writtenPool(benchmark::State &state, const QTemporaryDir &dir) {
  const QString path = writePool(dir, int(state.range(0)));
  if (path.isEmpty())
    state.SkipWithError("could not write the pool");
  return path;
}

// Opens the generated pool into `doc`; false (with the benchmark marked) when it cannot.
bool openInto(benchmark::State &state, const QTemporaryDir &dir, PoolDocument &doc, QString *path = nullptr) {
  const QString file = writePool(dir, int(state.range(0)));
  if (file.isEmpty() || !doc.OpenFileData(file)) {
    state.SkipWithError("could not open the pool");
    return false;
  }
  if (path)
    *path = file;
  return true;
}

// The open alone: the last round's document is freed outside the timing (closing a large pool
// costs about as much again, see BM_CloseScoredDocument).
void BM_OpenScoredDocument(benchmark::State &state) {
  QTemporaryDir dir;
  const QString path = writtenPool(state, dir);
  if (path.isEmpty())
    return;
  for (auto _ : state) {
    auto doc = std::make_unique<PoolDocument>();
    if (!doc->OpenFileData(path)) {
      state.SkipWithError("could not open the pool");
      return;
    }
    doc->prepareScoring();
    benchmark::DoNotOptimize(doc->Teams_Left());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
}

void BM_CloseScoredDocument(benchmark::State &state) {
  QTemporaryDir dir;
  const QString path = writtenPool(state, dir);
  if (path.isEmpty())
    return;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<PoolDocument>();
    if (!doc->OpenFileData(path)) {
      state.SkipWithError("could not open the pool");
      return;
    }
    doc->prepareScoring();
    state.ResumeTiming();
    doc.reset();
  }
}

void BM_SaveDocument(benchmark::State &state) {
  QTemporaryDir dir;
  PoolDocument doc;
  QString path;
  if (!openInto(state, dir, doc, &path))
    return;
  for (auto _ : state)
    benchmark::DoNotOptimize(doc.SaveFile(path));
}

void BM_CalculateAllScores(benchmark::State &state) {
  QTemporaryDir dir;
  PoolDocument doc;
  if (!openInto(state, dir, doc))
    return;
  doc.prepareScoring();
  for (auto _ : state)
    benchmark::DoNotOptimize(doc.CalculateAllScores());
}

// The same rescoring with an outcome analysis held, which it checks still holds.
void BM_CalculateAllScoresWithOutcomes(benchmark::State &state) {
  QTemporaryDir dir;
  PoolDocument doc;
  if (!openInto(state, dir, doc))
    return;
  doc.prepareScoring();
  doc.setOutcomesCurrent(true);
  for (auto _ : state)
    benchmark::DoNotOptimize(doc.CalculateAllScores());
  if (!doc.outcomesCurrent())
    state.SkipWithError("the rescoring dropped an analysis that holds");
}

// The scoring loop of a rescoring alone: what a whole rescoring should cost little more than.
void BM_ScoringLoop(benchmark::State &state) {
  QTemporaryDir dir;
  PoolDocument doc;
  if (!openInto(state, dir, doc))
    return;
  doc.prepareScoring();
  const EntryArray &entries = doc.pool().poolEntries;
  const ScoringSystemClass &system = *doc.pool().ScoringSystem;
  for (auto _ : state) {
    for (qsizetype i = 0; i < entries.size(); ++i) {
      EntryClass::PrefetchForScoring(entries, i);
      entries[i]->UpdateScores(system);
    }
    benchmark::ClobberMemory();
  }
}

} // namespace

BENCHMARK(BM_OpenScoredDocument)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseScoredDocument)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDocument)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculateAllScores)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculateAllScoresWithOutcomes)->Arg(500)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoringLoop)->Arg(500)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  // The recent list and preferences that opening a window writes go to a folder of this run's
  // own; the window benchmarks need a platform even without a display.
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Passwords the pools carry go to the program's own file in a scratch data folder: no session
  // bus answers, so the keyring of whoever runs the benchmarks is never touched.
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + data.filePath(QStringLiteral("no-bus")).toLocal8Bit());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
