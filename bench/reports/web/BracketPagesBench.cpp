// The bracket pages of a web site build: one static page per entry (with progress and a
// Cancel check per entry), the one script page, and the bracket links of every standings row.
#include "base/Feedback.h"
#include "document/PoolDocument.h"
#include "reports/engine/PoolDocumentReportHost.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportsPane.h"
#include "reports/web/BracketLinks.h"
#include "reports/web/BracketPagesWriter.h"
#include "support/BenchPools.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct BracketSite {
  explicit BracketSite(int entries) {
    BenchPools::intoDocument(BenchPools::spec(entries, 2, 0), doc);
    rc.definitions().definitionListText = [] { return QString(); };
  }
  BracketPagesWriter::Result write(bool script) {
    doc.fc()->SetBoolean(QStringLiteral("Use Javascript Brackets"), script);
    BracketPagesWriter writer(doc, rc);
    return writer.writeBracketPages(folder.path(), QStringLiteral(".htm"), writer.participants());
  }

  SilentFeedback silent;
  Feedback *previous = Feedback::install(&silent);
  PoolDocument doc;
  PoolDocumentReportHost host{doc};
  ReportsPaneState pane;
  ReportManager rc{host, pane};
  QTemporaryDir folder;
  ~BracketSite() { Feedback::install(previous); }
};

void BM_StaticBracketPages(benchmark::State &state) {
  BracketSite site(int(state.range(0)));
  for (auto _ : state) {
    const BracketPagesWriter::Result result = site.write(false);
    if (!result.ok())
      state.SkipWithError(result.error.toUtf8().constData());
    benchmark::DoNotOptimize(result.written.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StaticBracketPages)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ScriptBracketPage(benchmark::State &state) {
  BracketSite site(int(state.range(0)));
  for (auto _ : state) {
    const BracketPagesWriter::Result result = site.write(true);
    if (!result.ok())
      state.SkipWithError(result.error.toUtf8().constData());
  }
}
BENCHMARK(BM_ScriptBracketPage)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_BracketLinks(benchmark::State &state) {
  BracketSite site(int(state.range(0)));
  const BracketLinks links(*site.doc.fc(), site.doc.pool().poolTeams, site.doc.pool().tiebreaker);
  QStringList warnings;
  for (auto _ : state)
    for (const EntryRef &entry : std::as_const(site.doc.pool().poolEntries))
      benchmark::DoNotOptimize(links.GetBracketWebLink(*entry, warnings));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BracketLinks)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
