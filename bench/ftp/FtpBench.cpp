// Transfer speed of the engine against pyftpdlib on 127.0.0.1, with curl's FTP client on the
// same server in the same run for comparison, and the upload of a folder of small files.
#include "PyFtpServer.h"

#include "ftp/engine/FTPSocket.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// Runs the event loop until pred holds or ms have passed, asleep while nothing happens as the
// program's own loop is: processEvents with a time limit never waits, and its spinning took a
// core from the server being measured.
bool waitUntil(const std::function<bool()> &pred, int ms = 600000) {
  QElapsedTimer clock;
  clock.start();
  QTimer wake; // so the time limit is seen while nothing else happens
  wake.start(20);
  while (!pred()) {
    if (clock.elapsed() > ms)
      return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

struct Bench {
  QTemporaryDir root;
  QTemporaryDir local;
  PyFtpServer server;
  QString error;

  Bench() { error = server.start(root.path(), false); }

  QString sourceFile(int megabytes) {
    const QString path = local.filePath(QStringLiteral("source-%1.bin").arg(megabytes));
    if (QFileInfo(path).size() == qint64(megabytes) << 20)
      return path;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
      block[i] = char((i * 2654435761u) >> 24);
    for (int i = 0; i < megabytes; ++i) {
      block[0] = char(i);
      file.write(block);
    }
    return path;
  }

  QString url(const QString &name) const {
    return QStringLiteral("ftp://127.0.0.1:%1/%2").arg(server.port()).arg(name);
  }
};

Bench &bench() {
  static Bench instance;
  return instance;
}

// Logs in, runs one operation to its end and answers whether it succeeded.
bool runEngine(const std::function<void(FTPSocket &)> &start) {
  FTPSocket socket;
  bool loggedIn = false, done = false, failed = false;
  QObject::connect(&socket, &FTPSocket::LoggedIn, [&] { loggedIn = true; });
  QObject::connect(&socket, &FTPSocket::OperationCompleted, [&](FTPObjectPtr) { done = true; });
  QObject::connect(&socket, &FTPSocket::ProtocolError, [&](FTPResponsePtr) { failed = true; });
  QObject::connect(&socket, &FTPSocket::TimedOut,
                   [&](FTPCommandPtr, FTPResponsePtr) { failed = done = true; });
  QObject::connect(&socket, &FTPSocket::TCPError, [&](int) { failed = done = true; });
  QObject::connect(&socket, &FTPSocket::LoginFailed, [&](FTPResponsePtr) { failed = done = true; });
  socket.Login(QStringLiteral("127.0.0.1"), bench().server.port(), PyFtpServer::user(),
               PyFtpServer::password());
  if (!waitUntil([&] { return loggedIn || done; }) || !loggedIn)
    return false;
  done = false;
  start(socket);
  waitUntil([&] { return done; });
  socket.Disconnect();
  return done && !failed;
}

bool runCurl(const QStringList &arguments) {
  QProcess curl;
  curl.start(QStringLiteral("curl"),
             QStringList{QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("--user"),
                         PyFtpServer::user() + QLatin1Char(':') + PyFtpServer::password()} +
                 arguments);
  return curl.waitForFinished(600000) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

void setBytes(benchmark::State &state) {
  state.SetBytesProcessed(int64_t(state.iterations()) * (int64_t(state.range(0)) << 20));
}

void BM_EngineUpload(benchmark::State &state) {
  if (!bench().error.isEmpty())
    return state.SkipWithError(bench().error.toUtf8().constData());
  const QString source = bench().sourceFile(int(state.range(0)));
  for (auto _ : state) {
    if (!runEngine([&](FTPSocket &s) {
          s.Upload({.localPath = source, .remotePath = QStringLiteral("/engine-up.bin"), .customMode = true});
        }))
      return state.SkipWithError("upload failed");
  }
  setBytes(state);
}

void BM_CurlUpload(benchmark::State &state) {
  if (!bench().error.isEmpty())
    return state.SkipWithError(bench().error.toUtf8().constData());
  const QString source = bench().sourceFile(int(state.range(0)));
  for (auto _ : state) {
    if (!runCurl({QStringLiteral("-T"), source, bench().url(QStringLiteral("curl-up.bin"))}))
      return state.SkipWithError("curl upload failed");
  }
  setBytes(state);
}

QString remoteSource(int megabytes) {
  const QString name = QStringLiteral("down-%1.bin").arg(megabytes);
  const QString path = bench().root.filePath(name);
  if (!QFileInfo::exists(path))
    QFile::copy(bench().sourceFile(megabytes), path);
  return name;
}

void BM_EngineDownload(benchmark::State &state) {
  if (!bench().error.isEmpty())
    return state.SkipWithError(bench().error.toUtf8().constData());
  const QString name = remoteSource(int(state.range(0)));
  const QString target = bench().local.filePath(QStringLiteral("engine-down.bin"));
  for (auto _ : state) {
    if (!runEngine([&](FTPSocket &s) { s.DownloadFile(QLatin1Char('/') + name, target, true, false); }))
      return state.SkipWithError("download failed");
  }
  if (QFileInfo(target).size() != qint64(state.range(0)) << 20)
    state.SkipWithError("downloaded size differs");
  setBytes(state);
}

void BM_CurlDownload(benchmark::State &state) {
  if (!bench().error.isEmpty())
    return state.SkipWithError(bench().error.toUtf8().constData());
  const QString name = remoteSource(int(state.range(0)));
  const QString target = bench().local.filePath(QStringLiteral("curl-down.bin"));
  for (auto _ : state) {
    if (!runCurl({QStringLiteral("-o"), target, bench().url(name)}))
      return state.SkipWithError("curl download failed");
  }
  setBytes(state);
}

// A web site: many small pages in a few folders.
void BM_EngineUploadFolder(benchmark::State &state) {
  if (!bench().error.isEmpty())
    return state.SkipWithError(bench().error.toUtf8().constData());
  const int count = int(state.range(0));
  const QString site = bench().local.filePath(QStringLiteral("site-%1").arg(count));
  if (!QFileInfo::exists(site)) {
    for (int i = 0; i < count; ++i) {
      const QString folder = site + QStringLiteral("/part%1").arg(i % 20);
      QDir().mkpath(folder);
      QFile page(folder + QStringLiteral("/page%1.htm").arg(i));
      page.open(QIODevice::WriteOnly);
      page.write(QByteArray("<html><body>\n") + QByteArray(2000, 'x') + "\n</body></html>\n");
    }
  }
  // Every run, repetitions included, makes a folder of its own: an existing one fails the upload.
  static int run = 0;
  for (auto _ : state) {
    const QString remote = QStringLiteral("/site-%1-%2").arg(count).arg(run++);
    if (!runEngine([&](FTPSocket &s) {
          s.Upload({.localPath = site, .remotePath = remote, .folder = true, .isText = true});
        }))
      return state.SkipWithError("folder upload failed");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

// Each transfer runs several times and the aggregates are reported: on a shared machine one
// run's noise would otherwise decide the comparison with curl.
void transferRuns(benchmark::internal::Benchmark *b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_EngineUpload)->Arg(4)->Arg(200)->Apply(transferRuns);
BENCHMARK(BM_CurlUpload)->Arg(4)->Arg(200)->Apply(transferRuns);
BENCHMARK(BM_EngineDownload)->Arg(4)->Arg(200)->Apply(transferRuns);
BENCHMARK(BM_CurlDownload)->Arg(4)->Arg(200)->Apply(transferRuns);
BENCHMARK(BM_EngineUploadFolder)->Arg(50)->Arg(2000)->Apply(transferRuns);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
