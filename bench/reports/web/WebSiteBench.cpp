#include "base/Feedback.h"
#include "document/PoolDocument.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "reports/data/ReportDataRebuild.h"
#include "reports/engine/PoolDocumentReportHost.h"
#include "reports/engine/ReportDefinitions.h"
#include "reports/engine/ReportManager.h"
#include "reports/web/WebSiteBuilder.h"
#include "support/BenchGrowth.h"
#include "support/BenchPools.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

// The round whose results leave that many teams in the tournament.
int roundLeaving(int teamsLeft) {
  return teamsLeft == 4 ? 4 : 2;
}

// A generated pool with its built-in reports and `customReports` custom reports, all of one
// name, scored and its report data built, as the site build finds it after the reports page
// was shown.
struct Pool {
  Pool(int entries, int teamsLeft, int customReports) : host(doc), manager(host, pane) {
    BenchPools::intoDocument(BenchPools::spec(entries, roundLeaving(teamsLeft), 0), doc);
    PoolSettings::kDontAskForPossibleOutcomes.set(*doc.fc(), true);
    manager.definitions().SetReports(*doc.fc());
    for (int i = 0; i < customReports; ++i)
      manager.definitions().AddCustomReport(QStringLiteral("<p>Notes of the week %1</p>").arg(i));
    built = rebuild();
    doc.setScoresNeedUpdating(false);
  }
  bool rebuild() {
    ReportDataRebuild rebuild(doc, manager);
    rebuild.paneVisible = false;
    return rebuild.CreateDataSources();
  }
  PoolDocument doc;
  PoolDocumentReportHost host;
  ReportsPaneState pane;
  ReportManager manager;
  bool built = false;
};

// The site in script bracket mode: every published report's pages (the standings of every
// entry among them) and one bracket page, whose writer is left out here; with `rebuilt` after
// the report data is built anew.
void buildSite(benchmark::State &state, Pool &pool, bool rebuilt) {
  if (!pool.built)
    state.SkipWithError("report data not built");
  QTemporaryDir site;
  WebSiteBuilder builder(pool.doc, pool.manager, KestrovaGlobals::DefaultFileDirectory());
  builder.bracketPages = [](const QString &, QString *) { return true; };
  const BenchGrowth::Work work;
  for (auto _ : state) {
    if (rebuilt && !pool.rebuild())
      state.SkipWithError("report data not built");
    const WebSiteBuilder::Result result = builder.CreateAllWebReports(false, site.path());
    if (!result.complete())
      state.SkipWithError("site incomplete");
  }
  work.report(state);
  // What a site costs follows what it writes: the rate shows whether it stays the same.
  qint64 bytes = 0;
  for (const QFileInfo &file : QDir(site.path()).entryInfoList(QDir::Files))
    bytes += file.size();
  state.SetBytesProcessed(bytes * qint64(state.iterations()));
}

// Silent feedback for one benchmark: a rebuild or a site build asks and tells nobody.
class Quiet {
public:
  Quiet() : previous_(Feedback::install(&silent_)) {}
  ~Quiet() { Feedback::install(previous_); }
  Quiet(const Quiet &) = delete;
  Quiet &operator=(const Quiet &) = delete;

private:
  SilentFeedback silent_;
  Feedback *previous_;
};

// With four teams left the what-ifs add eight scenario tables of every entry's standings per
// kind of entry; with sixteen left there are none, and the outcome analysis runs instead.
// "rebuilt" 1 builds the report data anew first, as Build Website does after new results.
void BM_WebSite(benchmark::State &state) {
  const Quiet quiet;
  Pool pool(int(state.range(0)), int(state.range(1)), 0);
  buildSite(state, pool, state.range(2) != 0);
}
BENCHMARK(BM_WebSite)
    ->ArgNames({"entries", "teamsLeft", "rebuilt"})
    ->Args({500, 4, 0})
    ->Args({5000, 4, 0})
    ->Args({20000, 16, 0})
    ->Args({20000, 4, 0})
    ->Args({500, 4, 1})
    ->Args({20000, 16, 1})
    ->Args({20000, 4, 1})
    ->Unit(benchmark::kMillisecond);

// Every page carries the menu of all published reports, so the bytes written grow with the
// square of the report count; the work besides writing them grows with the count.
void BM_WebSiteReports(benchmark::State &state) {
  const Quiet quiet;
  Pool pool(50, 16, int(state.range(0)));
  buildSite(state, pool, false);
  state.SetComplexityN(state.range(0));
}

// Pools of a report count, built once for the runs a growth check makes.
BenchGrowth::Kept<int, Pool> keptPools;

// A pool whose own page template leaves out the report menu: each page holds the same whatever
// the report count, so the site costs little more than in proportion to the count, as long as
// the names are worked out once for the site and not once per page.
void BM_WebSiteReportsWithoutMenu(benchmark::State &state) {
  const Quiet quiet;
  const int reports = int(state.range(0));
  Pool &pool = keptPools.get(reports, [&] { return std::make_unique<Pool>(50, 16, reports); });
  const QString key = QStringLiteral("ReportTemplate.htm");
  if (!pool.doc.fc()->HasKey(key)) {
    const QString bundled = pool.manager.web().GetTemplateContents(key);
    if (!bundled.contains(QStringLiteral("#report_links#")))
      state.SkipWithError("the page template has no report menu to leave out");
    pool.doc.fc()->SetString(key, QString(bundled).remove(QStringLiteral("#report_links#")));
  }
  buildSite(state, pool, false);
  state.SetComplexityN(state.range(0));
}

// The names alone, as a site build works them out once: every report's page and the menu
// entries that link to them.
void BM_ReportPageNames(benchmark::State &state) {
  const Quiet quiet;
  Pool pool(50, 16, int(state.range(0)));
  const ReportWebPages &web = pool.manager.web();
  const int reports = int(pool.manager.Reports().size());
  for (auto _ : state) {
    const ReportWebPages::NamesHeld names(web);
    for (int r = 0; r < reports; ++r)
      benchmark::DoNotOptimize(web.GetReportLinkName(r, 1, -1, QString()));
  }
  state.SetComplexityN(state.range(0));
}

// A site's pages are made on worker threads, and how many of them a thread makes depends on the
// site's size: the CPU time shown is the whole program's, or it would show how the work is
// shared out rather than how much there is.
void reportCounts(benchmark::internal::Benchmark *b) {
  b->ArgName("reports")->Arg(10)->Arg(100)->Arg(1000)->Complexity()->Unit(benchmark::kMillisecond);
  b->MeasureProcessCPUTime();
}
BENCHMARK(BM_WebSiteReports)->Apply(reportCounts);
// Small counts too, where the fixed cost of the pool's own pages still weighs: ten times the
// reports then ask the heap for less than ten times as much when the pages are named once for
// the site.
BENCHMARK(BM_WebSiteReportsWithoutMenu)->Apply(reportCounts)->Arg(30)->Arg(300);
BENCHMARK(BM_ReportPageNames)->Apply(reportCounts);

} // namespace

int main(int argc, char **argv) {
  // The program's bundled texts (report definitions, templates) are found beside the program.
  QCoreApplication app(argc, argv);
  const int code = BenchGrowth::run(argc, argv);
  keptPools.clear(); // while the application lives
  return code;
}
