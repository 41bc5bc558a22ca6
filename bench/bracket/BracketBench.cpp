#include "bracket/BracketEditor.h"
#include "bracket/BracketHost.h"
#include "model/FileClass.h"
#include "model/PoolContext.h"
#include "support/BenchPools.h"

#include <benchmark/benchmark.h>

namespace {

// A generated pool (results through the round of 32, marks on) shown in a bracket editor.
struct BenchBracket {
  explicit BenchBracket(int entries) {
    BenchPools::intoContext(BenchPools::spec(entries), store, pool, [](FileClass &s) {
      s.SetBoolean(QStringLiteral("GUI Bkt Correct & Incorrect"), true);
      s.SetBoolean(QStringLiteral("Using Upset Points"), true);
    });
    editor.DrawTeamNames();
  }

  FileClass store;
  PoolContext pool{&store};
  BracketHost host{pool};
  BracketEditor editor{host};
};

// Showing an entry: its fields' source, its score, the 67 games' slots and marks.
void BM_ShowEntry(benchmark::State &state) {
  BenchBracket bench(int(state.range(0)));
  const int count = int(bench.pool.poolEntries.size());
  int index = 1;
  for (auto _ : state) {
    bench.editor.GotoEntry(index);
    index = index % (count - 1) + 1;
  }
}
BENCHMARK(BM_ShowEntry)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// A pick in the round of 64 that replaces a winner carried to the final, then the rescore.
void BM_PickWithCarryOver(benchmark::State &state) {
  BenchBracket bench(int(state.range(0)));
  bench.editor.GotoEntry(1);
  // Team 1 carried through every round, so each switch walks the whole path.
  for (int s : {1, 65, 97, 113, 121, 125})
    bench.editor.click(s, false);
  int slot = 2;
  for (auto _ : state) {
    bench.editor.click(slot, false);
    slot = 3 - slot;
  }
}
BENCHMARK(BM_PickWithCarryOver)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
