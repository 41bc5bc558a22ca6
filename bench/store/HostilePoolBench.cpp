// Opening hostile pool documents (src/sample/HostilePools.h) and rebuilding their reports, at
// sizes where a reading that grows faster than the file shows at once.
#include "base/Feedback.h"
#include "document/PoolDocument.h"
#include "model/KestrovaGlobals.h"
#include "reports/service/ReportService.h"
#include "sample/HostilePools.h"
#include "store/ZrCrypt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using HostilePools::Shape;

void BM_OpenHostilePool(benchmark::State &state, Shape shape) {
  SilentFeedback silent;
  Feedback *previous = Feedback::install(&silent);
  QTemporaryDir dir;
  FileClass prefs(QFileInfo(dir.filePath(QStringLiteral("prefs.txt"))));
  KestrovaGlobals::setSystemPrefs(&prefs);
  const QString path = dir.filePath(QStringLiteral("pool.kvl"));
  const QString text = HostilePools::documentText(shape, static_cast<int>(state.range(0)));
  if (!ZrCrypt::EncryptFile(text, path)) {
    state.SkipWithError("could not write the pool");
  } else {
    qsizetype reports = 0;
    for (auto _ : state) {
      PoolDocument doc;
      ReportService service(doc);
      if (!doc.OpenFileData(path)) {
        state.SkipWithError("could not open the pool");
        break;
      }
      doc.prepareScoring();
      service.manager().definitions().SetReports(*doc.fc());
      service.rebuild();
      reports = service.manager().Reports().size();
    }
    state.counters["file_kB"] = double(QFileInfo(path).size()) / 1024;
    state.counters["reports"] = double(reports);
  }
  KestrovaGlobals::setSystemPrefs(nullptr);
  Feedback::install(previous);
}

} // namespace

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
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
