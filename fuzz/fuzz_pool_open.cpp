// Pool files from anywhere, opened and scored the way the program opens a pool: the document
// reads the file, prepares the scoring system, scores every entry and ranks the standings.
// Questions are answered by a script, so every branch that asks goes on as the user would.
#include "common/ScriptedFeedback.h"
#include "document/PoolDocument.h"
#include "model/KestrovaGlobals.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct Harness {
  // The program's application object: the bundle folder is found beside the executable, and the
  // secret store waits for its keyring jobs in an event loop.
  int argc = 1;
  char name[16] = "fuzz_pool_open";
  char *argv[2] = {name, nullptr};
  QCoreApplication app{argc, argv};
  QTemporaryDir dir;
  std::unique_ptr<FileClass> prefs;

  Harness() {
    // An old password in a pool moves to the secret store: with no session bus answering, a
    // file in the scratch data folder here, never the user's keyring.
    qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.filePath(QStringLiteral("no-bus")).toLocal8Bit());
    prefs = std::make_unique<FileClass>(QFileInfo(dir.filePath(QStringLiteral("prefs.txt"))));
    KestrovaGlobals::setSystemPrefs(prefs.get());
  }
};

void rankStandings(PoolContext &pool) {
  auto lease = pool.leaseTempEntries();
  KestrovaGlobals::CopyBracketTypes(pool.poolEntries, lease.entries(), false, false, pool.kAppNumberOfGames);
  if (lease.entries().isEmpty())
    return;
  KestrovaGlobals::SortEntriesByScore(lease.entries(), 0, int(lease.entries().size()) - 1);
  KestrovaGlobals::SetRankings2(lease.entries(), pool);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Harness setting;
  const QString path = setting.dir.filePath(QStringLiteral("input.kvl"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    f.write(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  }
  ScriptedFeedback feedback;
  PoolDocument doc;
  doc.setInitializingFile(true);
  if (!doc.OpenFileData(path))
    return 0;
  doc.prepareScoring();
  doc.CheckFillToResultsBug();
  doc.CalculateAllScores();
  rankStandings(doc.poolForEditing());
  return 0;
}
