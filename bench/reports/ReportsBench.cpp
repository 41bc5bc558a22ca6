#include "ReportTables.h"

#include "base/Feedback.h"
#include "document/PoolDocument.h"
#include "model/PoolSettings.h"
#include "reports/data/ReportDataRebuild.h"
#include "reports/data/ReportTableModel.h"
#include "sample/PoolGenerator.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A generated pool with four teams left (results through the regional finals), scored.
std::unique_ptr<PoolDocument> makePool(int entries) {
  PoolSpec spec;
  spec.entries = entries;
  spec.resultsThroughRound = 4;
  spec.reports = 0;
  auto doc = std::make_unique<PoolDocument>();
  doc->replaceStore();
  PoolGenerator::Store(PoolGenerator(spec.seed).Generate(spec), *doc->fc());
  doc->InitializeAndLoadControls();
  doc->prepareScoring();
  PoolSettings::kDontAskForPossibleOutcomes.set(*doc->fc(), true);
  return doc;
}

// The whole rebuild: outcomes, two standings, two summaries, compare and 16 what-if tables
// after 18 rescorings.
void BM_FullRebuild(benchmark::State &state) {
  SilentFeedback silent;
  Feedback *previous = Feedback::install(&silent);
  auto doc = makePool(int(state.range(0)));
  ReportTables rc;
  for (auto _ : state) {
    ReportDataRebuild rebuild(*doc, rc);
    if (!rebuild.CreateDataSources())
      state.SkipWithError("rebuild failed");
    benchmark::DoNotOptimize(rc.tables.size());
  }
  Feedback::install(previous);
}
BENCHMARK(BM_FullRebuild)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// Showing and sorting a standings table of 34 columns through the list model.
void BM_StandingsListSort(benchmark::State &state) {
  SilentFeedback silent;
  Feedback *previous = Feedback::install(&silent);
  auto doc = makePool(int(state.range(0)));
  ReportTables rc;
  ReportDataRebuild(*doc, rc).CreateDataSources();
  HTMLDataSource &table = *rc.tables[0];
  ReportTableModel list;
  int column = 0;
  for (auto _ : state) {
    table.LoadListbox(list);
    list.setSortedColumn(column, column % 2 ? -1 : 1);
    list.Sort();
    table.SyncListboxToDataSource(list);
    column = (column + 1) % table.ColumnCount();
  }
  Feedback::install(previous);
}
BENCHMARK(BM_StandingsListSort)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
