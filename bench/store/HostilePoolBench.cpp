// Opening hostile pool documents (src/sample/HostilePools.h) and rebuilding their reports, at
// sizes where a reading that grows faster than the file shows at once.
#include "base/Feedback.h"
#include "document/PoolDocument.h"
#include "model/KestrovaGlobals.h"
#include "reports/engine/ReportManager.h"
#include "reports/service/ReportService.h"
#include "sample/HostilePools.h"
#include "store/ZrCrypt.h"
#include "support/BenchGrowth.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>

namespace {

using HostilePools::Shape;

// A hostile pool's file in a scratch folder, opened with the program-wide settings kept there
// too and every question left unasked.
class ScratchPool {
public:
  ScratchPool(Shape shape, int size)
      : prefs_(QFileInfo(dir_.filePath(QStringLiteral("prefs.txt")))), previous_(Feedback::install(&silent_)),
        path_(dir_.filePath(QStringLiteral("pool.kvl"))) {
    KestrovaGlobals::setSystemPrefs(&prefs_);
    written_ = ZrCrypt::EncryptFile(HostilePools::documentText(shape, size), path_);
  }
  ~ScratchPool() {
    KestrovaGlobals::setSystemPrefs(nullptr);
    Feedback::install(previous_);
  }
  ScratchPool(const ScratchPool &) = delete;
  ScratchPool &operator=(const ScratchPool &) = delete;

  const QString &path() const { return path_; }
  bool written() const { return written_; }
  // Opens the pool as the program does: the file read, the pool scored, its reports read as the
  // reports pane reads them and every report table rebuilt.
  bool open(PoolDocument &doc, ReportService &service) const {
    if (!doc.OpenFileData(path_))
      return false;
    doc.prepareScoring();
    service.manager().definitions().SetReports(*doc.fc());
    service.rebuild();
    return true;
  }

private:
  QTemporaryDir dir_;
  FileClass prefs_;
  SilentFeedback silent_;
  Feedback *previous_;
  QString path_;
  bool written_ = false;
};

// A pool opened for placing its reports, kept for later runs of the same shape and size.
struct PlacingPool {
  PlacingPool(Shape shape, int size) : pool(shape, size), service(doc) {
    opened = pool.written() && pool.open(doc, service);
  }
  const ScratchPool pool;
  PoolDocument doc;
  ReportService service;
  bool opened = false;
};
BenchGrowth::Kept<std::pair<Shape, int>, PlacingPool> keptPools;

void BM_OpenHostilePool(benchmark::State &state, Shape shape) {
  keptPools.clear(); // the program-wide settings and feedback become this pool's own
  const ScratchPool pool(shape, static_cast<int>(state.range(0)));
  if (!pool.written()) {
    state.SkipWithError("could not write the pool");
    return;
  }
  qsizetype reports = 0;
  for (auto _ : state) {
    PoolDocument doc;
    ReportService service(doc);
    if (!pool.open(doc, service)) {
      state.SkipWithError("could not open the pool");
      break;
    }
    reports = service.manager().Reports().size();
  }
  state.counters["file_kB"] = double(QFileInfo(pool.path()).size()) / 1024;
  state.counters["reports"] = double(reports);
}

// Reading a pool's reports and placing them in the report list, the report data built once:
// every report beyond the pool's own has no row yet (and with gaps, as many again come back in
// the places between), so each is handed one. The complexity fitted over the sizes shows
// whether placing grows with the number of reports or faster.
void BM_PlaceReports(benchmark::State &state, Shape shape) {
  const int size = static_cast<int>(state.range(0));
  PlacingPool &pool =
      keptPools.get({shape, size}, [&] { return std::make_unique<PlacingPool>(shape, size); });
  if (!pool.opened) {
    state.SkipWithError("could not open the pool");
    return;
  }
  ReportManager &manager = pool.service.manager();
  const BenchGrowth::Work work;
  for (auto _ : state) {
    manager.definitions().SetReports(*pool.doc.fc());
    manager.LoadReportList();
  }
  work.report(state);
  state.counters["reports"] = double(manager.Reports().size());
  state.counters["listed"] = double(manager.pane().reportList().rowCount());
  state.SetComplexityN(state.range(0));
}

void placingSizes(benchmark::internal::Benchmark *b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Complexity()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK_CAPTURE(BM_PlaceReports, ManyReports, Shape::ManyReports)->Apply(placingSizes);
BENCHMARK_CAPTURE(BM_PlaceReports, GappedReports, Shape::GappedReports)->Apply(placingSizes);
BENCHMARK_CAPTURE(BM_OpenHostilePool, NestedKey, Shape::NestedKey)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePool, DeepNesting, Shape::DeepNesting)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePool, StrayReport, Shape::StrayReport)
    ->Arg(5000)
    ->Arg(50000)
    ->Arg(2000000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePool, ManyReports, Shape::ManyReports)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePool, WarnedNames, Shape::WarnedNames)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  // Passwords a pool carries go to the program's own file in a scratch data folder: no session
  // bus answers, so the keyring of whoever runs the benchmarks is never touched.
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + data.filePath(QStringLiteral("no-bus")).toLocal8Bit());
  QCoreApplication app(argc, argv);
  // One element far beyond the rest: the time stays that of the clean pool at every index.
  for (const Shape shape : HostilePools::kFarShapes)
    benchmark::RegisterBenchmark((std::string("BM_OpenHostilePool/") + HostilePools::name(shape)).c_str(),
                                 BM_OpenHostilePool, shape)
        ->Arg(5000)
        ->Arg(500000)
        ->Arg(2000000000)
        ->Unit(benchmark::kMillisecond);
  const int code = BenchGrowth::run(argc, argv);
  keptPools.clear(); // while the application lives
  return code;
}
