#include "bracket/entries/EntriesListModel.h"
#include "entries/DuplicateRemoval.h"
#include "entries/EntryFinder.h"
#include "sample/PoolGenerator.h"

#include <benchmark/benchmark.h>

namespace {

EntryArray generatedEntries(int count) {
  PoolSpec spec;
  spec.entries = count;
  return PoolGenerator(spec.seed).Generate(spec).entries;
}

// A rebuild of the entries list: filter by the show boxes, then sort by the choice.
void BM_Rebuild(benchmark::State &state, int sortChoice, bool showQuikPiks) {
  const EntryArray entries = generatedEntries(int(state.range(0)));
  EntriesListModel model;
  model.setEntries(&entries);
  for (auto _ : state) {
    model.rebuild({true, showQuikPiks}, sortChoice);
    benchmark::DoNotOptimize(model.rowCount());
  }
}
BENCHMARK_CAPTURE(BM_Rebuild, by_name, EntriesListModel::kByName, true)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rebuild, by_type, EntriesListModel::kByType, true)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rebuild, mains_by_pool_index, EntriesListModel::kByPoolIndex, false)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

// The sort menu on a listed pool: rows move, a selection of every tenth entry follows them.
void BM_SortKeepingSelection(benchmark::State &state) {
  const EntryArray entries = generatedEntries(int(state.range(0)));
  EntriesListModel model;
  model.setEntries(&entries);
  model.rebuild({true, true}, EntriesListModel::kByPoolIndex);
  QList<QPersistentModelIndex> selection;
  for (int r = 1; r < model.rowCount(); r += 10)
    selection.append(model.index(r, 0));
  int choice = 0;
  for (auto _ : state) {
    model.sort(choice);
    choice = (choice + 1) % 3;
  }
}
BENCHMARK(BM_SortKeepingSelection)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Reselecting by entry after a rebuild: every tenth entry.
void BM_ReselectByEntry(benchmark::State &state) {
  const EntryArray entries = generatedEntries(int(state.range(0)));
  EntriesListModel model;
  model.setEntries(&entries);
  model.rebuild({true, true}, EntriesListModel::kByName);
  QList<EntryRef> wanted;
  for (qsizetype i = 1; i < entries.size(); i += 10)
    wanted.append(entries[i]);
  for (auto _ : state)
    benchmark::DoNotOptimize(model.rowsOfEntries(wanted));
}
BENCHMARK(BM_ReselectByEntry)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Find in every field, a text that occurs in some names only.
void BM_Find(benchmark::State &state) {
  const EntryArray entries = generatedEntries(int(state.range(0)));
  const EntryFinder::Fields all{true, true, true, true, true, true, true};
  for (auto _ : state)
    benchmark::DoNotOptimize(EntryFinder::find(entries, QStringLiteral("son"), all));
}
BENCHMARK(BM_Find)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The keys of duplicate removal by content (every entry's identity text).
void BM_DuplicatesByContent(benchmark::State &state) {
  const EntryArray entries = generatedEntries(int(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(DuplicateRemoval::duplicateIndexes(entries, false));
}
BENCHMARK(BM_DuplicatesByContent)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
