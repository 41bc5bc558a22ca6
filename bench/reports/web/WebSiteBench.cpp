#include "base/Feedback.h"
#include "document/PoolDocument.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "reports/data/ReportDataRebuild.h"
#include "reports/engine/PoolDocumentReportHost.h"
#include "reports/engine/ReportManager.h"
#include "reports/web/WebSiteBuilder.h"
#include "support/BenchPools.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

// A generated pool with its built-in reports, scored and its report data built, as the site
// build finds it after the reports page was shown.
struct Pool {
  explicit Pool(int entries) : host(doc), manager(host, pane) {
    BenchPools::intoDocument(BenchPools::spec(entries, 4, 0), doc);
    PoolSettings::kDontAskForPossibleOutcomes.set(*doc.fc(), true);
    manager.definitions().SetReports(*doc.fc());
    ReportDataRebuild rebuild(doc, manager);
    rebuild.paneVisible = false;
    built = rebuild.CreateDataSources();
    doc.setScoresNeedUpdating(false);
  }
  PoolDocument doc;
  PoolDocumentReportHost host;
  ReportsPaneState pane;
  ReportManager manager;
  bool built = false;
};

// The site in script bracket mode: every published report's pages (the standings of every
// entry among them) and one bracket page, whose writer is left out here.
void BM_WebSiteScriptMode(benchmark::State &state) {
  SilentFeedback silent;
  Feedback *previous = Feedback::install(&silent);
  Pool pool(int(state.range(0)));
  if (!pool.built)
    state.SkipWithError("report data not built");
  QTemporaryDir site;
  WebSiteBuilder builder(pool.doc, pool.manager, KestrovaGlobals::DefaultFileDirectory());
  builder.bracketPages = [](const QString &, QString *) { return true; };
  for (auto _ : state) {
    const WebSiteBuilder::Result result = builder.CreateAllWebReports(false, site.path());
    if (!result.complete())
      state.SkipWithError("site incomplete");
  }
  Feedback::install(previous);
}
BENCHMARK(BM_WebSiteScriptMode)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
