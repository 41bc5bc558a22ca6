// The report tables a page is made from stand until the page is written: the pages of a large
// table are made on worker threads while the main thread hands the event loop turns, and Save As
// waits in a file dialog's event loop of its own. Whatever those turns run (a rebuild, an edit,
// a long operation) the pages are whole and show the pool as it is when they are made, or none
// is written and the user hears why.
#include "common/GeneratedPoolDocument.h"
#include "common/ScriptedFeedback.h"

#include "base/FileTypes.h"
#include "document/PoolDocument.h"
#include "model/EntryClass.h"
#include "model/EntryField.h"
#include "model/PoolSettings.h"
#include "reports/service/ReportService.h"
#include "reports/web/ReportSaveAs.h"
#include "sample/PoolGenerator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace {

// Keeps what a refused command would have shown on the status line.
struct TellingView : PoolDocumentView {
  QStringList told;
  void tellBusy(const QString &refused) override { told << refused; }
};

// A scored pool of enough entries that its standings, a page a row, take several batches of
// pages with turns of the event loop between and inside them; with its report service, no window.
class TablesHeldTest : public ::testing::Test {
protected:
  void SetUp() override {
    PoolSpec spec;
    spec.seed = 41;
    spec.entries = 300;
    spec.quikPikShare = 0;
    spec.bogusShare = 0;
    spec.reports = 0;
    loadGeneratedPool(doc, spec);
    // The standings' names open their brackets in a window of their own: every row's link carries
    // the window's features, which each rebuild sets anew.
    PoolSettings::kBracketLinkOpensInNewWindow.set(*doc.fc(), true);
    service.manager().definitions().SetReports(*doc.fc());
    service.manager().web().clock = [] { return QDateTime(QDate(2025, 3, 20), QTime(21, 5)); };
    ASSERT_TRUE(doc.CheckReportStatus());
    ASSERT_TRUE(out.isValid());
  }

  ReportManager &rc() { return service.manager(); }
  // Tables are told apart by their ids: a table freed and one made anew may share an address.
  QStringList tableIds() {
    QStringList ids;
    for (const ReportManager::DataSourceRef &table : std::as_const(rc().DataSource))
      ids << table->tableId();
    return ids;
  }
  QString folder(const QString &name) {
    const QString path = QDir(out.path()).filePath(name);
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
  }
  // Every file of a folder by name, with its bytes.
  static std::map<QString, QByteArray> filesIn(const QString &path) {
    std::map<QString, QByteArray> files;
    for (const QString &name : QDir(path).entryList(QDir::Files)) {
      QFile file(QDir(path).filePath(name));
      files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    return files;
  }
  static QByteArray joined(const std::map<QString, QByteArray> &files) {
    QByteArray all;
    for (const auto &[name, bytes] : files)
      all += bytes;
    return all;
  }

  ScriptedFeedback feedback;
  TellingView view;
  PoolDocument doc;
  ReportService service{doc};
  QTemporaryDir out;
};

} // namespace

// Rebuilds asked for from the turns of the event loop while the standings' pages are made (as
// a scheduled run's would be), between the batches of pages and while the worker threads make
// them, are refused: the tables the pages are made from stand untouched, and the pages are those
// made with nothing asked for meanwhile.
TEST_F(TablesHeldTest, RebuildsAskedForWhileAReportsPagesAreMadeAreRefused) {
  const QString quiet = folder(QStringLiteral("quiet"));
  ASSERT_TRUE(rc().web().CreateWebReport(quiet, 0, 1, 0));
  const std::map<QString, QByteArray> expected = filesIn(quiet);
  ASSERT_GE(expected.size(), size_t(doc.poolEntries().size() - 1)) << "a page a row";
  ASSERT_TRUE(expected.begin()->second.contains("window.open")) << "the rows carry the features";

  const QStringList tables = tableIds();
  const QString asked = folder(QStringLiteral("asked"));
  bool making = false;
  int turns = 0;
  int turnsFree = 0;
  int rebuilt = 0;
  QObject context;
  // Posted, it runs at the event loop's next turn, one the page making hands out, and posts
  // itself again for the turn after.
  std::function<void()> askForARebuild = [&] {
    if (!making)
      return;
    ++turns;
    turnsFree += doc.busy() ? 0 : 1;
    rebuilt += service.rebuild() ? 1 : 0;
    QMetaObject::invokeMethod(&context, askForARebuild, Qt::QueuedConnection);
  };
  QMetaObject::invokeMethod(&context, askForARebuild, Qt::QueuedConnection);
  making = true;
  const bool written = rc().web().CreateWebReport(asked, 0, 1, 0);
  making = false;
  QCoreApplication::processEvents();
  ASSERT_GT(turns, 0) << "the page making handed the event loop no turn";
  EXPECT_EQ(turnsFree, 0) << "the pool was free while its pages were made";
  EXPECT_EQ(rebuilt, 0) << "the tables were rebuilt while pages were made from them";
  EXPECT_EQ(tableIds(), tables);
  EXPECT_TRUE(written);
  const std::map<QString, QByteArray> got = filesIn(asked);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "the pages differ from those made with nothing asked for";
  EXPECT_FALSE(doc.busy());
  // The refused rebuilds left the data stale: the next reader has it rebuilt.
  EXPECT_TRUE(service.stale());
}

// A rebuild refused while other work holds the pool leaves the tables to that work, which may be
// reading them on worker threads: not even their rows' link features are written anew.
TEST_F(TablesHeldTest, ARebuildRefusedWhileWorkHoldsThePoolWritesNoTable) {
  ASSERT_FALSE(rc().DataSource.isEmpty());
  const QString untouched = QStringLiteral("as the work found it");
  for (const ReportManager::DataSourceRef &table : std::as_const(rc().DataSource))
    table->linkPopupFeatures = untouched;
  {
    const BusyGuard work = doc.holdBusy();
    EXPECT_FALSE(service.rebuild());
  }
  QStringList written;
  for (const ReportManager::DataSourceRef &table : std::as_const(rc().DataSource))
    if (table->linkPopupFeatures != untouched)
      written << table->tableId();
  EXPECT_EQ(written.join(u' ').toStdString(), "") << "the tables whose link features were written";
}

// Save As's file dialog waits in an event loop of its own, where a scheduled run may change the
// pool or hold it busy. The page is then written from tables made from the pool as it is once
// the dialog has closed, or, while the pool is still busy, not at all, and the user is told why.
TEST_F(TablesHeldTest, SaveAsWritesWhatThePoolIsWhenItsDialogCloses) {
  FileTypesReports::_Initialize();
  doc.setView(&view);
  // A guard that outlives the dialog, as the work it stands for does.
  struct Held {
    explicit Held(PoolDocument &doc) : guard(doc.holdBusy()) {}
    BusyGuard guard;
  };
  std::optional<Held> held;
  const QString renamed = QStringLiteral("Renamed In The Dialog");
  const auto rename = [&] {
    doc.poolEntries()[1]->name = renamed;
    doc.markEntriesEdited({1}, EntryField::Name);
  };
  const struct {
    const char *meanwhile;
    std::function<void()> inDialog;
    bool saved;
    QStringList told;
  } cases[] = {
      {"a participant renamed", rename, true, {}},
      {"a long operation begun",
       [&] { held.emplace(doc); },
       false,
       {QStringLiteral("The report cannot be saved while the pool is busy")}},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.meanwhile);
    ASSERT_TRUE(doc.CheckReportStatus());
    ReportListTable &list = rc().pane().reportList();
    for (int row = 0; row < list.rowCount(); ++row)
      list.setSelected(row, ReportManager::GetReportIndex(row, list) == 0);
    const QString to = folder(QStringLiteral("saved%1").arg(++n));
    ReportSaveAs save(doc, rc(), to);
    save.showFolderInBrowser = [](const QString &) { return true; };
    save.chooseFile = [&](const QString &, const QString &, const QString &) {
      c.inDialog();
      return QDir(to).filePath(QStringLiteral("standings.htm"));
    };
    view.told.clear();
    EXPECT_EQ(save.ReportsSaveAsAction(), c.saved);
    held.reset();
    EXPECT_EQ(view.told.join(u'\n').toStdString(), c.told.join(u'\n').toStdString());
    const std::map<QString, QByteArray> files = filesIn(to);
    EXPECT_EQ(files.empty(), !c.saved);
    if (c.saved) {
      EXPECT_TRUE(joined(files).contains(renamed.toUtf8()))
          << "the page shows the tables made before the dialog";
      EXPECT_FALSE(service.stale());
    }
    EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'\n').toStdString();
  }
  FileTypesReports::_Finalize();
}
