// The upload of the pool's web site from the FTP page, against pyftpdlib on the loopback: each
// page replaces the server's copy whole whatever stops the upload, and the page's status line
// says how each upload ended, the user's own as well as a scheduled run's.
#include "ftp/pane/FtpReportsUpload.h"
#include "FtpPaneFixture.h"
#include "base/AppFolders.h"
#include "ftp/pane/FtpBrowser.h"
#include "ftp/pane/FtpFileCommands.h"
#include "ftp/pane/ProgressWin.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "reports/pane/ccReports.h"
#include "reports/web/pane/WebReportsCommands.h"
#include <QTreeView>

#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>

namespace {

// The folder's other entries, which the upload leaves alone.
const QStringList kOthers{QStringLiteral("index.htm"), QStringLiteral(".hidden"), QStringLiteral("pool")};

class FtpReportsUploadTest : public FtpPaneTest {
protected:
  QString www() const { return root.filePath(QStringLiteral("www")); }
  QString status() const { return pane->site().stStatus()->text(); }
  // Writes the site's new pages as the reports side writes a site.
  void writeSite(const SiteCopies &site) {
    pane->reportsUpload().writeWebSite = [&site](const QString &folder, bool, QString *) {
      site.writeNewer(folder);
      return true;
    };
  }
  void connectToWww() {
    pane->site().bConnect()->click();
    ASSERT_TRUE(listed(QStringLiteral("/www")));
  }
  // The page logs in to the test's server.
  void logInToTheServer(ccFTP &ftp) const {
    ftp.site().ServerField()->setText(QStringLiteral("127.0.0.1"));
    ftp.site().PortField()->setText(QString::number(server.port()));
    ftp.site().UserField()->setText(PyFtpServer::user());
    ftp.site().PassField()->setText(PyFtpServer::password());
  }
  // Another pool's window whose FTP page logs in as this one's does, into `path`, and writes the
  // same site.
  ccFTP *openOtherPool(const QString &path, const SiteCopies &site) {
    const QString file = dir.filePath(QStringLiteral("Other Pool.kvl"));
    if (!PoolFiles::writeEnciphered(file, PoolFiles::documentText(PoolFiles::generate(2), {})))
      return nullptr;
    MainWindow *other = MainWindow::openFile(file);
    if (!other)
      return nullptr;
    other->document().SetSaved(true);
    auto *ftp = dynamic_cast<ccFTP *>(other->cclFTP());
    logInToTheServer(*ftp);
    ftp->site().PathField()->setText(path);
    ftp->reportsUpload().writeWebSite = [&site](const QString &folder, bool, QString *) {
      site.writeNewer(folder);
      return true;
    };
    return ftp;
  }
  // This pool's scheduled upload runs until the server holds its first rename; meanwhile the other
  // pool's runs to its end, its line in `otherEnded`.
  void runOtherWhileThisHoldsItsRenames(ccFTP &other, std::optional<QString> &otherEnded) {
    bool held = false;
    QObject context;
    QObject::connect(pane->session().socket(), &FTPSocket::ProgressChange, &context,
                     [&held](const QString &, const QString &step) {
                       held = held || step.startsWith(QLatin1String("Renaming From"));
                     });
    startScheduledUpload();
    ASSERT_TRUE(TestWait::until([&] { return held || runEnded.has_value(); }, "the first rename"));
    ASSERT_FALSE(runEnded.has_value()) << runEnded->toStdString();
    other.startAutomaticUpload([&otherEnded](const QString &line) { otherEnded = line; });
    ASSERT_TRUE(TestWait::until([&] { return otherEnded.has_value(); }, "the other pool's run"));
  }
  void TearDown() override {
    FtpPaneTest::TearDown();
    KestrovaGlobals::setSystemPrefs(nullptr);
  }
  // Preferences of the test's own, kept across the windows it opens as across starts of the program.
  void keepPreferences() { KestrovaGlobals::setSystemPrefs(&preferences); }
  using FtpPaneTest::openPaneOnWww;
  void openPaneOnWww(const PyFtpServer::Options &options) {
    ASSERT_NE(openPane(), nullptr);
    ASSERT_NO_FATAL_FAILURE(startServer(options));
    pane->site().PathField()->setText(QStringLiteral("/www"));
  }
  QStringList temporaries() const { return copiesIn(www()); }
  FileClass preferences;
  // A stop as a click comes, in a turn of its own; `stopped` once it was made.
  void stopInATurn(const std::function<void()> &stop, bool &stopped) {
    QTimer::singleShot(0, pane, [stop, &stopped] {
      stop();
      stopped = true;
    });
  }
  // Once some of `page`'s bytes are out, `stop` comes as a click does, in a turn of its own, while
  // `context` lasts; `stopped` once it was made.
  void stopWhileGoingUp(const QObject &context, const QString &page, const std::function<void()> &stop,
                        bool &stopped) {
    FTPSocket *socket = pane->session().socket();
    auto armed = std::make_shared<bool>(false);
    auto pressed = std::make_shared<bool>(false);
    const QString transferring = QStringLiteral("Transferring \"%1\"").arg(page);
    QObject::connect(socket, &FTPSocket::ProgressChange, &context,
                     [armed, transferring](const QString &, const QString &step) {
                       *armed = *armed || step == transferring;
                     });
    QObject::connect(socket, &FTPSocket::TransferProgress, &context, [this, armed, pressed, stop, &stopped] {
      if (*armed && !std::exchange(*pressed, true))
        stopInATurn(stop, stopped);
    });
  }
  // The stop has run its course once the connection is gone or idle; the run's end was due by then.
  void waitForTheStop(const bool &stopped) {
    FTPSocket *socket = pane->session().socket();
    ASSERT_TRUE(TestWait::until(
        [&] {
          return stopped &&
                 (!socket->IsConnected() || (socket->IsIdle() && !pane->reportsUpload().uploadingReports()));
        },
        "the stop"));
  }
  QByteArray content(const QString &name) const {
    QFile page(QDir(www()).filePath(name));
    return page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray("(missing)");
  }
  // In a new window, a scheduled upload to a server that will not rename over a page, broken off
  // (the server gone) once a page's old copy was removed and before its new one took its place:
  // that page (`missing`) is missing, its new copy on the server under a temporary name.
  void breakOffWithAPageMissing(const SiteCopies &site, QString &missing) {
    delete window;
    PyFtpServer::Options refusing;
    refusing.refuseRenameOver = true;
    ASSERT_NO_FATAL_FAILURE(openPaneOnWww(refusing));
    site.writeOlder(www());
    writeSite(site);
    // The server goes once the first page's old copy is removed, as its new copy's rename starts.
    const QRegularExpression removing(QStringLiteral("^Deleting \"(page[0-9]+\\.htm)\"$"));
    missing.clear();
    QObject context;
    QObject::connect(pane->session().socket(), &FTPSocket::ProgressChange, &context,
                     [&](const QString &, const QString &step) {
                       if (missing.isEmpty())
                         missing = removing.match(step).captured(1);
                       else if (step.startsWith(QLatin1String("Renaming From")))
                         server.stop();
                     });
    startScheduledUpload();
    ASSERT_TRUE(TestWait::until([&] { return runEnded.has_value(); }, "the broken-off run's end"));
    context.disconnect();
    ASSERT_FALSE(missing.isEmpty()) << runEnded->toStdString();
    EXPECT_TRUE(runEnded->endsWith(
        QStringLiteral("These pages are missing from the server until the next login puts them back: ") +
        missing + QLatin1Char('.')))
        << runEnded->toStdString();
    ASSERT_FALSE(QFileInfo::exists(QDir(www()).filePath(missing)));
    ASSERT_FALSE(temporaries().isEmpty());
  }
  // The user's own login, to the end of what it puts back first.
  void loginAndPutBack() {
    ASSERT_NO_FATAL_FAILURE(connectToWww());
    // The putting back starts in a turn after the login's listing, before one posted after it.
    bool turned = false;
    QTimer::singleShot(0, pane, [&turned] { turned = true; });
    ASSERT_TRUE(TestWait::until([&] { return turned; }, "a turn"));
    ASSERT_TRUE(TestWait::until(
        [&] { return pane->session().socket()->IsIdle() && !pane->reportsUpload().uploadingReports(); },
        "the login's end"));
  }
  // The program's preferences are `preferences` until the guard goes.
  static auto keepPreferencesIn(FileClass &preferences) {
    KestrovaGlobals::setSystemPrefs(&preferences);
    return qScopeGuard([] { KestrovaGlobals::setSystemPrefs(nullptr); });
  }
  // What the preferences keep of FTP servers, a row a line.
  static std::string serverRows(const FileClass &preferences) {
    QStringList rows;
    for (int i = 0; i < preferences.Count(); ++i)
      if (const QString key = preferences.Key(i); key.startsWith(QLatin1String("FTP Server ")))
        rows << key + QLatin1Char('=') + preferences.GetString(key, QString());
    return rows.join(u'\n').toStdString();
  }
  std::string waysRow(int ways) const {
    return "FTP Server Ways 127.0.0.1%3A" + std::to_string(server.port()) +
           "%3Atester=" + std::to_string(ways);
  }
  static QStringList copiesIn(const QString &folder) {
    return QDir(folder).entryList({QStringLiteral(".kestrova-*")}, QDir::Files | QDir::Hidden, QDir::Name);
  }
  // The user's own Upload Reports, from the FTP menu, to its end, an earlier word on the page.
  void uploadAndWait() {
    pane->site().showStatus(QStringLiteral("an earlier upload's word"));
    ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadReports")));
    ASSERT_TRUE(TestWait::until(
        [&] { return pane->session().socket()->IsIdle() && !pane->reportsUpload().uploadingReports(); },
        "the upload's end"));
  }
};

// The user's own upload says on the page how it ended, in place of whatever the page said before.
TEST_F(FtpReportsUploadTest, TheUsersOwnUploadSaysHowItEnded) {
  ASSERT_NO_FATAL_FAILURE(openPaneOnWww());
  const SiteCopies site(3, 2000);
  site.writeOlder(www());
  ASSERT_NO_FATAL_FAILURE(connectToWww());
  const QString path = QStringLiteral("the following FTP Server Path: /www");
  const struct {
    const char *end;
    std::function<void()> before;
    QString said; // the status line, or how it starts where the server's words follow
  } ends[] = {
      {"every page went up", [&] { writeSite(site); },
       QStringLiteral("All Selected Reports have been uploaded to ") + path},
      // A folder in a page's place: the page cannot take its place, and the folder stays.
      {"a page the server refused",
       [&] {
         ASSERT_TRUE(QFile::remove(QDir(www()).filePath(QStringLiteral("page2.htm"))));
         ASSERT_TRUE(QDir(www()).mkpath(QStringLiteral("page2.htm/keep")));
       },
       QStringLiteral("Some pages on the server were not updated: 1 of 3 reports could not be uploaded to ") +
           path + QStringLiteral("\npage2.htm: 550 ")},
      {"a page that could not be written",
       [&] {
         ASSERT_TRUE(QDir(QDir(www()).filePath(QStringLiteral("page2.htm"))).removeRecursively());
         pane->reportsUpload().writeWebSite = [&site](const QString &folder, bool, QString *) {
           site.writeNewer(folder);
           return false;
         };
       },
       QStringLiteral("Some reports could not be written; the others have been uploaded to ") + path},
      {"nothing written",
       [&] { pane->reportsUpload().writeWebSite = [](const QString &, bool, QString *) { return false; }; },
       QStringLiteral("No reports were written, so nothing was uploaded.")},
  };
  for (const auto &e : ends) {
    SCOPED_TRACE(e.end);
    ASSERT_NO_FATAL_FAILURE(e.before());
    ASSERT_NO_FATAL_FAILURE(uploadAndWait());
    EXPECT_TRUE(status().startsWith(e.said)) << status().toStdString();
    // The refused page decided nothing for the others, nor for the uploads after it.
    EXPECT_FALSE(status().contains(QLatin1String("in place"))) << status().toStdString();
    EXPECT_TRUE(pane->session().socket()->IsConnected()) << "the user's own session stays";
    EXPECT_TRUE(errorWindows().isEmpty());
  }
  EXPECT_EQ(site.faults(www(), kOthers).join(u' ').toStdString(), "");
  EXPECT_EQ(site.newerIn(www()), site.names.size());
}

// Upload Reports asked for again while an upload runs: the running one goes on with its pages
// and says how it ended; the second one says why it did nothing.
TEST_F(FtpReportsUploadTest, AnUploadAskedForWhileOneRunsLeavesThatOneAlone) {
  ASSERT_NO_FATAL_FAILURE(openPaneOnWww());
  const SiteCopies site(6, 60000);
  site.writeOlder(www());
  writeSite(site);
  ASSERT_NO_FATAL_FAILURE(connectToWww());
  ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadReports")));
  ASSERT_TRUE(pane->session().socket()->IsBusy());
  ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadReports")));
  EXPECT_EQ(status().toStdString(), "The connection was busy with other work, so nothing was uploaded.");
  ASSERT_TRUE(TestWait::until(
      [&] { return pane->session().socket()->IsIdle() && !pane->reportsUpload().uploadingReports(); },
      "the upload's end"));
  EXPECT_EQ(status().toStdString(),
            "All Selected Reports have been uploaded to the following FTP Server Path: /www");
  EXPECT_EQ(site.faults(www(), kOthers).join(u' ').toStdString(), "");
  EXPECT_EQ(site.newerIn(www()), site.names.size());
}

// A connection that breaks off under the user's upload: the box says so, and the page too.
TEST_F(FtpReportsUploadTest, AnUploadWhoseConnectionBreaksOffSaysSoOnThePage) {
  ASSERT_NE(openPane(), nullptr);
  ScriptedFtpServer breaking;
  breaking.handlers[QStringLiteral("STOR")] = [](ScriptedFtpServer &s, const QString &) { s.closeControl(); };
  pane->site().ServerField()->setText(QStringLiteral("127.0.0.1"));
  pane->site().PortField()->setText(QString::number(breaking.port()));
  pane->site().PathField()->setText(QStringLiteral("/"));
  pane->site().bConnect()->click();
  ASSERT_TRUE(listed(QStringLiteral("/")));
  const SiteCopies site(2, 100);
  writeSite(site);
  pane->site().showStatus(
      QStringLiteral("All Selected Reports have been uploaded to the following FTP Server Path: /"));
  ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadReports")));
  ASSERT_TRUE(TestWait::until([] { return errorWindows().size() == 1; }, "the box"));
  // The server knows no rename: the page it was writing in place when it went is named.
  EXPECT_EQ(
      status().toStdString(),
      (errorWindows().constFirst()->TitleField()->text() + QStringLiteral(": ") +
       errorWindows().constFirst()->MessageField()->text())
              .simplified()
              .toStdString() +
          "\nThe web site on the server was not updated: the upload ended before any page was in place in "
          "the following FTP Server Path: /\nThese pages may be cut short on the server until the next "
          "login puts them back: page1.htm.");
  EXPECT_FALSE(pane->reportsUpload().uploadingReports());
}

// Files in the folder named as an upload's temporary copies would be, a copy of one of the pages
// it sends among them, that no upload recorded: the user's, or another job's still going up. The
// upload leaves them alone.
TEST_F(FtpReportsUploadTest, AnUploadLeavesAloneWhatOnlyLooksLikeACopy) {
  ASSERT_NO_FATAL_FAILURE(openPaneOnWww());
  const SiteCopies site(3, 2000);
  site.writeOlder(www());
  writeSite(site);
  const QString prefix = QStringLiteral(".kestrova-0123456789abcdef-");
  const QStringList kept{prefix + site.names.at(1), prefix + QStringLiteral("another.htm"),
                         QStringLiteral(".kestrova-draft-") + site.names.at(1)};
  for (const QString &name : kept)
    ASSERT_NO_FATAL_FAILURE(writeRemote(QStringLiteral("www/") + name, "not ours to remove"));
  ASSERT_NO_FATAL_FAILURE(connectToWww());
  ASSERT_NO_FATAL_FAILURE(uploadAndWait());
  EXPECT_EQ(status().toStdString(),
            "All Selected Reports have been uploaded to the following FTP Server Path: /www");
  EXPECT_EQ(site.faults(www(), kOthers + kept).join(u' ').toStdString(), "");
  EXPECT_EQ(site.newerIn(www()), site.names.size());
  for (const QString &name : kept)
    EXPECT_TRUE(QFileInfo::exists(QDir(www()).filePath(name))) << name.toStdString();
  EXPECT_TRUE(errorWindows().isEmpty());
}

// A scheduled upload whose server goes away while a page goes up leaves that page's temporary
// copy behind, on a server whose listings never show it: the next run removes it all the same,
// in the same window or (with the preferences kept) in a window opened afterwards, as after the
// program was ended and started again.
TEST_F(FtpReportsUploadTest, TheNextRunRemovesWhatOneThatBrokeOffLeftUnlisted) {
  FileClass preferences;
  const auto restore = qScopeGuard([] { KestrovaGlobals::setSystemPrefs(nullptr); });
  PyFtpServer::Options hiding;
  hiding.hideDotFiles = true;
  const SiteCopies site(8, 1000000);
  const auto temporaries = [&] {
    return QDir(www()).entryInfoList({QStringLiteral(".kestrova-*")}, QDir::Files | QDir::Hidden);
  };
  for (const bool newWindow : {false, true}) {
    SCOPED_TRACE(newWindow ? "the next run in a new window" : "the next run in the same window");
    if (newWindow)
      KestrovaGlobals::setSystemPrefs(&preferences);
    delete window;
    ASSERT_NE(openPane(), nullptr);
    ASSERT_NO_FATAL_FAILURE(startServer(hiding));
    pane->site().PathField()->setText(QStringLiteral("/www"));
    site.writeOlder(www());
    writeSite(site);
    // The server goes once some of a page's bytes have reached its disk.
    bool gone = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      const QFileInfoList copies = temporaries();
      if (!copies.isEmpty() && copies.constFirst().size() > 0) {
        gone = true;
        watch.stop();
        server.stop();
      }
    });
    watch.start(0);
    startScheduledUpload();
    ASSERT_TRUE(TestWait::until([&] { return runEnded.has_value(); }, "the broken-off run's end"));
    ASSERT_TRUE(gone);
    EXPECT_TRUE(runEnded->startsWith(QLatin1String("Connection Lost"))) << runEnded->toStdString();
    ASSERT_FALSE(temporaries().isEmpty());

    const int port = server.port();
    if (newWindow) {
      delete window;
      ASSERT_NE(openPane(), nullptr);
      pane->site().PathField()->setText(QStringLiteral("/www"));
      writeSite(site);
    }
    // The same server again: the same host, port and user.
    PyFtpServer::Options again = hiding;
    again.port = port;
    ASSERT_NO_FATAL_FAILURE(startServer(again));
    startScheduledUpload();
    ASSERT_TRUE(TestWait::until([&] { return runEnded.has_value(); }, "the next run's end"));
    EXPECT_EQ(runEnded->toStdString(), "");
    EXPECT_EQ(site.faults(www(), kOthers).join(u' ').toStdString(), "");
    EXPECT_EQ(site.newerIn(www()), site.names.size());
    server.stop();
  }
}

class FtpReportsUploadServerTest : public FtpReportsUploadTest, public ::testing::WithParamInterface<bool> {};

// The Abort of the progress window, wherever it falls in the user's upload or a scheduled run's:
// every page on the server is whole, its old copy or its new one, nothing the upload sent under a
// temporary name stays, and the page says the upload was cancelled. An abort while the pages go
// up leaves the whole old site.
TEST_P(FtpReportsUploadServerTest, AnAbortLeavesEveryPageWhole) {
  ASSERT_NO_FATAL_FAILURE(openPaneOnWww(GetParam()));
  const SiteCopies site(12, 60000);
  writeSite(site);
  // The pages go up, and then take their places, from the last name to the first.
  const struct {
    const char *where;
    QString armedBy;   // the progress step after which the Abort is pressed
    bool atTheBytes;   // pressed once some of the page's bytes are out
    bool siteStaysOld; // no page is new yet
  } points[] = {
      {"while the first page goes up", QStringLiteral("Transferring \"page9.htm\""), true, true},
      {"while the sixth goes up", QStringLiteral("Transferring \"page4.htm\""), true, true},
      {"while the last goes up", QStringLiteral("Transferring \"page0.htm\""), true, true},
      {"among the renames", QStringLiteral("Renaming To \"/www/page7.htm\""), false, false},
  };
  FTPSocket *socket = pane->session().socket();
  for (const bool scheduled : {false, true}) {
    for (const auto &at : points) {
      SCOPED_TRACE(std::string(scheduled ? "a scheduled run, " : "the user's upload, ") + at.where);
      site.writeOlder(www());
      bool armed = false;
      bool pressed = false;
      const auto press = [&] {
        if (armed && !pressed && pane->session().progressWindow()) {
          pressed = true;
          // As a click comes: in a turn of its own.
          QTimer::singleShot(0, pane, [this] { pane->session().progressWindow()->AbortButton()->click(); });
        }
      };
      QObject context;
      QObject::connect(socket, &FTPSocket::ProgressChange, &context,
                       [&](const QString &, const QString &step) {
                         armed = armed || step == at.armedBy;
                         if (!at.atTheBytes)
                           press();
                       });
      QObject::connect(socket, &FTPSocket::TransferProgress, &context, press);
      pane->site().showStatus(QStringLiteral("an earlier upload's word"));
      if (scheduled) {
        startScheduledUpload();
        // An abort that leaves the session standing shows as an idle connection with its window
        // gone; an upload the Abort missed ends by itself.
        ASSERT_TRUE(TestWait::until(
            [&] {
              const ProgressWin *progress = pane->session().progressWindow();
              return runEnded.has_value() ||
                     (pressed && socket->IsIdle() && (!progress || !progress->isVisible()));
            },
            "the run's end"));
        ASSERT_TRUE(runEnded.has_value()) << "the run never heard how it ended";
        EXPECT_EQ(*runEnded, QStringLiteral("The upload was cancelled."));
      } else {
        ASSERT_NO_FATAL_FAILURE(connectToWww());
        ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadReports")));
        // Once pressed, the abort has run its course when the connection is idle and the window
        // gone, or the page says how it ended (an abort that left its window up fails below at
        // once); an upload the Abort missed ends by itself.
        ASSERT_TRUE(TestWait::until(
            [&] {
              return socket->IsIdle() && ((pressed && !pane->session().progressWindow()->isVisible()) ||
                                          status() != QLatin1String("an earlier upload's word"));
            },
            "the upload's end"));
        pane->site().bConnect()->click();
      }
      EXPECT_TRUE(pressed);
      EXPECT_EQ(status().toStdString(), "The upload was cancelled.");
      EXPECT_EQ(site.faults(www(), kOthers).join(u' ').toStdString(), "");
      const int renewed = site.newerIn(www());
      if (at.siteStaysOld) {
        EXPECT_EQ(renewed, 0);
      } else {
        EXPECT_GT(renewed, 0);
      }
      EXPECT_FALSE(pane->session().progressWindow()->isVisible());
      EXPECT_TRUE(errorWindows().isEmpty());
    }
  }
}

// Servers that refuse part of what the upload asks: two uploads in a row, the user's own into an
// empty folder and a scheduled run's over its pages, leave every page with the latest run's
// content in the folder the pool names, and the page's line says how, in its first words; a
// server that made the pages be written in place says so in one sentence, and the temporary
// copies a server will not remove are named; a file of the user's named like one stays unsaid.
TEST_P(FtpReportsUploadServerTest, EveryKindOfServerGetsTheLatestRunsPages) {
  ASSERT_NE(openPane(), nullptr);
  const QString uploaded =
      QStringLiteral("All Selected Reports have been uploaded to the following FTP Server Path: /www");
  const QString mayBeCut =
      QStringLiteral("a reader may briefly have seen a page cut short while it went up.");
  const QString kept = QStringLiteral("The server would not remove these temporary copies of pages: ");
  const QString earlier = QStringLiteral(".kestrova-0123456789abcdef-page1.htm");
  using Options = PyFtpServer::Options;
  const struct {
    const char *server;
    std::function<void(Options &)> refuses;
    bool inPlace[3];  // the pages of each run were written in place
    bool keepsCopies; // copies of the pages sent over old ones stay (the server refuses DELE), named
    bool listsCopies; // the folder's listing shows a file named like a copy
    // Why the pages were written in place, said once.
    QString inPlaceWhy =
        QStringLiteral("The server cannot rename files, so the pages were written in place: ");
  } kinds[] = {
      {"that renames over a page", [](Options &) {}, {false, false, false}, false, true},
      {"that will not rename over a page",
       [](Options &o) { o.refuseRenameOver = true; },
       {false, false, false},
       false,
       true},
      {"that cannot rename", [](Options &o) { o.noRename = true; }, {true, true, true}, false, true},
      // Each copy takes its page's place: none is left to remove.
      {"that will not delete", [](Options &o) { o.refuseDelete = true; }, {false, false, false}, false, true},
      {"that will neither rename over a page nor delete",
       [](Options &o) {
         o.refuseRenameOver = true;
         o.refuseDelete = true;
       },
       {false, true, true},
       true,
       true,
       QStringLiteral("The server will neither rename a page over its old copy nor remove the copies it was "
                      "sent, so the pages were written in place: ")},
      {"that refuses to store names that start with a dot",
       [](Options &o) { o.refuseDotStores = true; },
       {true, true, true},
       false,
       true,
       QStringLiteral(
           "The server refuses the temporary names the pages go up under, so the pages were written "
           "in place: ")},
      {"that hides dot files",
       [](Options &o) { o.hideDotFiles = true; },
       {false, false, false},
       false,
       false},
      {"that takes LIST's options for a folder",
       [](Options &o) { o.listOptionsAsPath = true; },
       {false, false, false},
       false,
       true},
      {"that lists by MLSD only",
       [](Options &o) { o.listOnlyByFacts = true; },
       {false, false, false},
       false,
       true},
  };
  const SiteCopies site(3, 2000);
  for (const auto &kind : kinds) {
    SCOPED_TRACE(std::string("a server ") + kind.server);
    if (pane->site().bConnect()->text() == QLatin1String("Disconnect"))
      pane->site().bConnect()->click();
    server.stop();
    ASSERT_TRUE(QDir(www()).removeRecursively());
    Options options{GetParam(), false,
                    GetParam() ? PyFtpServer::PrivateData::Required : PyFtpServer::PrivateData::Optional};
    kind.refuses(options);
    ASSERT_NO_FATAL_FAILURE(startServer(options));
    if (kind.listsCopies) {
      ASSERT_NO_FATAL_FAILURE(writeRemote(QStringLiteral("www/") + earlier, "a cut co"));
    }
    pane->site().PathField()->setText(QStringLiteral("/www"));
    ASSERT_NO_FATAL_FAILURE(connectToWww());
    EXPECT_TRUE(errorWindows().isEmpty()) << "the folder was listed";
    EXPECT_GE(pane->browser().FileList()->model()->rowCount(), 2);
    QStringList copiesBefore;
    for (const int run : {0, 1, 2}) {
      SCOPED_TRACE(run == 0 ? "the user's upload" : run == 1 ? "a scheduled run" : "the next scheduled run");
      pane->reportsUpload().writeWebSite = [&site, run](const QString &folder, bool, QString *) {
        if (run != 1)
          site.writeOlder(folder);
        else
          site.writeNewer(folder);
        return true;
      };
      QString runLine;
      if (run == 0) {
        ASSERT_NO_FATAL_FAILURE(uploadAndWait());
      } else {
        if (pane->site().bConnect()->text() == QLatin1String("Disconnect"))
          pane->site().bConnect()->click();
        startScheduledUpload();
        ASSERT_TRUE(TestWait::until([&] { return runEnded.has_value(); }, "the run's end"));
        runLine = *runEnded;
      }
      QStringList copies =
          QDir(www()).entryList({QStringLiteral(".kestrova-*")}, QDir::Files | QDir::Hidden, QDir::Name);
      EXPECT_EQ(copies.removeAll(earlier), kind.listsCopies ? 1 : 0);
      QStringList notices;
      if (kind.inPlace[run])
        notices << kind.inPlaceWhy + mayBeCut;
      // Into the empty folder, each copy takes its page's place: none is left to remove.
      const bool keeps = kind.keepsCopies && run > 0;
      if (keeps)
        notices << kept;
      const QString said = QStringList(QStringList{uploaded} + notices).join(u'\n');
      if (keeps) {
        EXPECT_TRUE(status().startsWith(said)) << status().toStdString();
        EXPECT_FALSE(status().contains(earlier)) << status().toStdString();
        for (const QString &copy : copies.mid(0, 5))
          EXPECT_TRUE(status().contains(copy)) << copy.toStdString() << " is not named";
      } else {
        EXPECT_EQ(status().toStdString(), said.toStdString());
        EXPECT_EQ(copies.join(u' ').toStdString(), "");
      }
      if (run > 0) {
        // The run hears what the page says beyond the upload itself.
        EXPECT_EQ(runLine.toStdString(),
                  notices.isEmpty() ? std::string() : status().mid(uploaded.size() + 1).toStdString());
      }
      EXPECT_EQ(site.faults(www(), kOthers + copies + QStringList{earlier}).join(u' ').toStdString(), "");
      EXPECT_EQ(site.newerIn(www()), run == 1 ? site.names.size() : 0);
      // A server that keeps temporary copies gets no more of them once it has shown it.
      if (run == 2) {
        EXPECT_EQ(copies, copiesBefore);
      }
      copiesBefore = copies;
      EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(), "")
          << "pages outside the folder the pool names";
      EXPECT_TRUE(errorWindows().isEmpty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, FtpReportsUploadServerTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Tls" : "Plain"; });

// The pages go into the folder the pool names, a path from the login folder included, whatever
// the listing did: a folder that is not there is not listed, and the upload then says in its
// first words that the site was not updated, with nothing sent anywhere else.
TEST_F(FtpReportsUploadTest, ThePagesGoOnlyIntoTheFolderThePoolNames) {
  ASSERT_NE(openPane(), nullptr);
  PyFtpServer::Options options;
  options.listOptionsAsPath = true;
  ASSERT_NO_FATAL_FAILURE(startServer(options));
  const SiteCopies site(3, 100);
  writeSite(site);
  const struct {
    const char *path;
    const char *said;
    const char *folder; // where the pages are; none for nowhere
  } cases[] = {
      {"/site",
       "The web site on the server was not updated: no report could be uploaded to the following FTP "
       "Server Path: /site\npage2.htm: 550 ",
       nullptr},
      {"www", "All Selected Reports have been uploaded to the following FTP Server Path: /www", "www"},
      {"/www/", "All Selected Reports have been uploaded to the following FTP Server Path: /www", "www"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    if (pane->site().bConnect()->text() == QLatin1String("Disconnect"))
      pane->site().bConnect()->click();
    ASSERT_TRUE(QDir(www()).removeRecursively());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("www/pool")));
    pane->site().PathField()->setText(QLatin1String(c.path));
    pane->site().bConnect()->click();
    ASSERT_TRUE(TestWait::until(
        [&] { return pane->session().socket()->IsLoggedIn() && pane->session().socket()->IsIdle(); },
        "the login's listing"));
    EXPECT_EQ(errorWindows().size(), c.folder ? 0 : 1) << "only a missing folder is refused";
    for (ErrorWin *error : errorWindows())
      error->close();
    ASSERT_NO_FATAL_FAILURE(uploadAndWait());
    EXPECT_TRUE(status().startsWith(QLatin1String(c.said))) << status().toStdString();
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(), "");
    EXPECT_EQ(site.newerIn(www()), c.folder ? site.names.size() : 0);
  }
}

// What the program keeps of the pages an upload may have left cut short: none once each is whole.
QStringList keptPages() {
  return QDir(AppFolders::dataFolder() + QStringLiteral("/FTP Pages")).entryList(QDir::Files | QDir::Hidden);
}

// An upload stopped while a page is written in place (a server that cannot rename), by the page's
// Disconnect or the progress window's Abort, the user's own or a scheduled run's, or by the server
// going away: the run ends, and its line names the page it left cut short. The next login of the
// user's own puts that page back whole before anything else, in the same window or in a window
// opened afterwards with the preferences kept (the program ended and started again, the site it
// wrote gone), also where the program was killed as the page went up (the preferences as they
// were at that moment).
TEST_F(FtpReportsUploadTest, AStoppedUploadNamesThePageItMayHaveCutAndTheNextLoginPutsItBack) {
  keepPreferences();
  PyFtpServer::Options options;
  options.noRename = true;
  const SiteCopies site(4, 3000000);
  const QString cut = QStringLiteral(
      "These pages may be cut short on the server until the next login puts them back: page3.htm.");
  const QString notUpdated =
      QStringLiteral("The web site on the server was not updated: the upload ended "
                     "before any page was in place in the following FTP Server Path: /www\n");
  // Where the next login comes: the same window, a window of a new start of the program, or one of
  // a start after the program was killed.
  enum class Next { SameWindow, NewStart, AfterKill };
  std::optional<FileClass> atKill;
  const auto disconnect = [this] { pane->site().bConnect()->click(); };
  const auto abort = [this] { pane->session().progressWindow()->AbortButton()->click(); };
  const struct {
    const char *end;
    bool scheduled;
    std::function<void()> stop;
    QString said; // how the line ends
    Next next;
  } ends[] = {
      {"the Abort, the program started again", false, abort,
       QStringLiteral("The upload was cancelled.\n") + cut, Next::NewStart},
      {"the program killed", false,
       [&] {
         atKill = preferences;
         disconnect();
       },
       notUpdated + cut, Next::AfterKill},
      {"the page's Disconnect", false, disconnect, notUpdated + cut, Next::SameWindow},
      {"the page's Disconnect under a scheduled run", true, disconnect, notUpdated + cut, Next::SameWindow},
      {"the Abort", false, abort, QStringLiteral("The upload was cancelled.\n") + cut, Next::SameWindow},
      {"the server gone", false, [this] { server.stop(); }, notUpdated + cut, Next::SameWindow},
  };
  for (const auto &e : ends) {
    SCOPED_TRACE(e.end);
    delete window;
    options.port = 0;
    ASSERT_NO_FATAL_FAILURE(openPaneOnWww(options));
    const int port = server.port();
    writeSite(site);
    site.writeOlder(www());
    FTPSocket *socket = pane->session().socket();
    bool stopped = false;
    QObject context;
    stopWhileGoingUp(context, QStringLiteral("page3.htm"), e.stop, stopped);
    pane->site().showStatus(QStringLiteral("an earlier upload's word"));
    if (e.scheduled) {
      startScheduledUpload();
    } else {
      ASSERT_NO_FATAL_FAILURE(connectToWww());
      ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadReports")));
    }
    ASSERT_NO_FATAL_FAILURE(waitForTheStop(stopped));
    if (e.scheduled) {
      ASSERT_TRUE(runEnded.has_value()) << "the run never ended";
      EXPECT_EQ(runEnded->toStdString(), e.said.toStdString());
    }
    EXPECT_TRUE(status().endsWith(e.said)) << status().toStdString();
    EXPECT_FALSE(pane->reportsUpload().uploadingReports());
    EXPECT_FALSE(pane->session().progressWindow() && pane->session().progressWindow()->isVisible())
        << "the progress stays up after its run";
    context.disconnect();
    for (ErrorWin *error : errorWindows())
      error->close();
    if (pane->site().bConnect()->text() == QLatin1String("Disconnect"))
      pane->site().bConnect()->click();
    ASSERT_TRUE(TestWait::until([&] { return !socket->IsConnected(); }, "the session's end"));
    ASSERT_EQ(site.faults(www(), kOthers).join(u' ').toStdString().substr(0, 16), "page3.htm is cut")
        << "the stop came too late to cut the page";

    server.stop();
    if (e.next != Next::SameWindow) {
      delete window;
      window = nullptr;
      if (e.next == Next::AfterKill) {
        ASSERT_TRUE(atKill.has_value());
        preferences = *atKill;
      }
      ASSERT_NE(openPane(), nullptr);
      pane->site().PathField()->setText(QStringLiteral("/www"));
      socket = pane->session().socket();
    }
    options.port = port;
    ASSERT_NO_FATAL_FAILURE(startServer(options));
    const QString stopLine = status();
    ASSERT_NO_FATAL_FAILURE(connectToWww());
    // The putting back starts in a turn after the login's listing, before one posted after it.
    bool turned = false;
    QTimer::singleShot(0, pane, [&turned] { turned = true; });
    ASSERT_TRUE(TestWait::until([&] { return turned; }, "a turn"));
    ASSERT_TRUE(pane->reportsUpload().uploadingReports() || status() != stopLine) << "nothing put back";
    ASSERT_TRUE(TestWait::until([&] { return socket->IsIdle() && !pane->reportsUpload().uploadingReports(); },
                                "the page put back"));
    EXPECT_TRUE(
        status().startsWith(QLatin1String("The pages an earlier upload left missing or cut short were "
                                          "put back in the following FTP Server Path: /www\n")))
        << status().toStdString();
    EXPECT_EQ(site.faults(www(), kOthers).join(u' ').toStdString(), "");
    EXPECT_EQ(site.newerIn(www()), 1);
    EXPECT_EQ(keptPages().join(u' ').toStdString(), "");
    pane->site().bConnect()->click();
    EXPECT_TRUE(errorWindows().isEmpty());
    server.stop();
  }
}

// An upload stopped while a page is written in place (a server that cannot rename) leaves that page
// cut short; then a newer page is written at its name before the next login: by the user's own Upload
// File in the same session, or by another client (another program, another computer's pool) straight
// into the folder. The next login, in the same window or after a new start of the program (also one
// after the program was killed as the page went up, which recorded nothing of the server's page),
// leaves the newer page as it is and says so, and keeps neither the record nor the copy of the cut one.
TEST_F(FtpReportsUploadTest, APageWrittenSinceAStopCutItIsLeftAsItIs) {
  keepPreferences();
  PyFtpServer::Options options;
  options.noRename = true;
  const SiteCopies site(4, 3000000);
  const QString page = QStringLiteral("page3.htm");
  // Lines of its own, whole: neither the old page, nor the new one, nor a part of either.
  const QByteArray newer = QByteArray("the user's own page3\n").repeated(500);
  QTemporaryDir local;
  ASSERT_TRUE(local.isValid());
  ASSERT_NO_FATAL_FAILURE(writeFile(local.filePath(page), newer));
  enum class Stop { Abort, Kill };
  enum class Newer { UploadFile, AnotherClient };
  const struct {
    const char *name;
    Stop stop;
    Newer newer;
    bool newStart; // the next login comes after a new start of the program
  } cases[] = {
      {"the Abort, the user's Upload File, the next login in the same window", Stop::Abort, Newer::UploadFile,
       false},
      {"the Abort, another client, the next login after a new start", Stop::Abort, Newer::AnotherClient,
       true},
      {"the program killed, another client, the next login after a new start", Stop::Kill,
       Newer::AnotherClient, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    delete window;
    window = nullptr;
    preferences = FileClass();
    options.port = 0;
    ASSERT_NO_FATAL_FAILURE(openPaneOnWww(options));
    const int port = server.port();
    writeSite(site);
    site.writeOlder(www());
    pane->commands().chooseLocal = [&](bool, const QString &, const QString &) {
      return local.filePath(page);
    };
    FTPSocket *socket = pane->session().socket();
    std::optional<FileClass> atKill;
    bool stopped = false;
    QObject context;
    stopWhileGoingUp(
        context, page,
        [&] {
          if (c.stop == Stop::Kill) {
            atKill = preferences;
            pane->site().bConnect()->click();
          } else {
            pane->session().progressWindow()->AbortButton()->click();
          }
        },
        stopped);
    ASSERT_NO_FATAL_FAILURE(connectToWww());
    ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadReports")));
    ASSERT_NO_FATAL_FAILURE(waitForTheStop(stopped));
    context.disconnect();
    ASSERT_EQ(site.faults(www(), kOthers).join(u' ').toStdString().substr(0, 16), "page3.htm is cut")
        << "the stop came too late to cut the page";
    ASSERT_EQ(keptPages().size(), 1);
    if (c.newer == Newer::UploadFile) {
      ASSERT_TRUE(listed(QStringLiteral("/www")));
      ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadFile")));
      ASSERT_TRUE(TestWait::until([&] { return !pane->commands().transferring() && socket->IsIdle(); },
                                  "the Upload File's end"));
    } else {
      ASSERT_NO_FATAL_FAILURE(writeRemote(QStringLiteral("www/") + page, newer));
    }
    ASSERT_TRUE(content(page) == newer);
    if (pane->site().bConnect()->text() == QLatin1String("Disconnect"))
      pane->site().bConnect()->click();
    ASSERT_TRUE(TestWait::until([&] { return !socket->IsConnected(); }, "the session's end"));

    if (c.newStart) {
      server.stop();
      delete window;
      window = nullptr;
      if (atKill)
        preferences = *atKill;
      ASSERT_NE(openPane(), nullptr);
      options.port = port;
      ASSERT_NO_FATAL_FAILURE(startServer(options));
      pane->site().PathField()->setText(QStringLiteral("/www"));
    }
    ASSERT_NO_FATAL_FAILURE(loginAndPutBack());
    EXPECT_EQ(status().toStdString(),
              "These pages were changed on the server since an earlier upload stopped while writing them, so "
              "they were left as they are: page3.htm.");
    EXPECT_TRUE(content(page) == newer) << "the newer page was written over";
    EXPECT_EQ(keptPages().join(u' ').toStdString(), "");
    EXPECT_EQ(QString::fromStdString(serverRows(preferences)).contains(QLatin1String("Cut Pages")), false)
        << serverRows(preferences);
    // Nothing is left for a later login to put back or to say.
    pane->site().bConnect()->click();
    ASSERT_TRUE(
        TestWait::until([&] { return !pane->session().socket()->IsConnected(); }, "the session's end"));
    pane->site().showStatus(QStringLiteral("an earlier word"));
    ASSERT_NO_FATAL_FAILURE(loginAndPutBack());
    EXPECT_EQ(status().toStdString(), "an earlier word");
    EXPECT_TRUE(content(page) == newer);
    EXPECT_TRUE(errorWindows().isEmpty());
    pane->site().bConnect()->click();
    server.stop();
  }
}

// An upload to a server that will not rename over a page, broken off once a page's old copy was
// removed and before its new one took its place: the page is missing, its new copy on the server
// under a temporary name. The next login to that server, in a window opened afterwards with the
// preferences kept (as after the program was ended and started again, the site it wrote gone),
// puts that copy in the page's place before anything else, the user's own login and a scheduled
// run's alike; a page put there meanwhile stays, even on a server that renames over it.
TEST_F(FtpReportsUploadTest, TheNextLoginOfAnyRunPutsBackAPageABrokenOffUploadLeftMissing) {
  keepPreferences();
  const SiteCopies site(3, 2000);
  const QString putBack = QStringLiteral("The pages an earlier upload left missing or cut short were put "
                                         "back in the following FTP Server Path: /www");
  const struct {
    const char *login;
    bool scheduled;
    // Another upload put the page back meanwhile (its old content, to tell it from the copy), and
    // the server now renames over a page.
    bool pageThere;
  } logins[] = {
      {"the user's own login", false, false},
      {"a scheduled run's login", true, false},
      {"the user's own login, the page there again", false, true},
  };
  for (const auto &l : logins) {
    SCOPED_TRACE(l.login);
    QString missing;
    ASSERT_NO_FATAL_FAILURE(breakOffWithAPageMissing(site, missing));
    const int port = server.port();
    const qsizetype page = site.names.indexOf(missing);
    if (l.pageThere) {
      ASSERT_NO_FATAL_FAILURE(writeRemote(QStringLiteral("www/") + missing, site.older.at(page)));
    }

    delete window;
    ASSERT_NE(openPane(), nullptr);
    PyFtpServer::Options again;
    again.refuseRenameOver = !l.pageThere;
    again.port = port;
    ASSERT_NO_FATAL_FAILURE(startServer(again));
    pane->site().PathField()->setText(QStringLiteral("/www"));
    if (l.scheduled) {
      // A site without that page: only the copy on the server can put it back.
      pane->reportsUpload().writeWebSite = [&](const QString &folder, bool, QString *) {
        site.writeNewer(folder);
        return QFile::remove(QDir(folder).filePath(missing));
      };
      startScheduledUpload();
      ASSERT_TRUE(TestWait::until([&] { return runEnded.has_value(); }, "the next run's end"));
      EXPECT_EQ(runEnded->toStdString(), putBack.toStdString());
      EXPECT_EQ(status().toStdString(),
                "All Selected Reports have been uploaded to the following FTP Server Path: /www\n" +
                    putBack.toStdString());
    } else {
      ASSERT_NO_FATAL_FAILURE(loginAndPutBack());
      if (l.pageThere)
        EXPECT_FALSE(status().contains(QLatin1String("put back"))) << status().toStdString();
      else
        EXPECT_EQ(status().toStdString(), putBack.toStdString());
      pane->site().bConnect()->click();
    }
    EXPECT_TRUE(content(missing) == (l.pageThere ? site.older : site.newer).at(page))
        << missing.toStdString() << " is not the copy it should be";
    EXPECT_EQ(temporaries().join(u' ').toStdString(), "");
    EXPECT_EQ(site.faults(www(), kOthers).join(u' ').toStdString(), "");
    EXPECT_TRUE(errorWindows().isEmpty());
    server.stop();
  }
}

// A page an upload left missing whose put-back the server refuses (its copy's rename refused): the
// login says so, and the copy and the word that the page is missing stay, so that a later login to
// a server that renames puts the page back. Each login comes in a window opened afterwards with the
// preferences kept, as after the program was started again.
TEST_F(FtpReportsUploadTest, APutBackTheServerRefusesIsSaidAndTriedAgain) {
  keepPreferences();
  const SiteCopies site(3, 2000);
  QString missing;
  ASSERT_NO_FATAL_FAILURE(breakOffWithAPageMissing(site, missing));
  // The login's sweep removes the copies of the pages that were not missing.
  const QStringList copies = temporaries().filter(QLatin1Char('-') + missing);
  ASSERT_EQ(copies.size(), 1);
  const struct {
    const char *login;
    bool refusesRenames;
    QString said;
    QByteArray page;
  } logins[] = {
      {"a server refusing the rename", true,
       QStringLiteral(
           "The server would not put back these pages an earlier upload left missing; the next login "
           "tries again: ") +
           missing + QLatin1Char('.'),
       "(missing)"},
      {"a server renaming again", false,
       QStringLiteral(
           "The pages an earlier upload left missing or cut short were put back in the following FTP "
           "Server Path: /www"),
       site.newer.at(site.names.indexOf(missing))},
  };
  PyFtpServer::Options options;
  options.port = server.port();
  for (const auto &l : logins) {
    SCOPED_TRACE(l.login);
    delete window;
    options.refuseRenames = l.refusesRenames;
    ASSERT_NO_FATAL_FAILURE(openPaneOnWww(options));
    ASSERT_NO_FATAL_FAILURE(loginAndPutBack());
    EXPECT_EQ(status().toStdString(), l.said.toStdString());
    EXPECT_TRUE(content(missing) == l.page) << missing.toStdString() << " is not the copy it should be";
    EXPECT_EQ(temporaries().join(u' ').toStdString(),
              (l.refusesRenames ? copies : QStringList()).join(u' ').toStdString());
    pane->site().bConnect()->click();
    ASSERT_TRUE(
        TestWait::until([&] { return !pane->session().socket()->IsConnected(); }, "the session's end"));
    server.stop();
  }
  EXPECT_TRUE(errorWindows().isEmpty());
}

// An upload stopped on a server that cannot rename while a page's transfer is readied (the folder
// entered, the data connection opened), before its store command left: the page is whole and old
// on the server, and the line names no page cut short; nothing is kept to put back.
TEST_F(FtpReportsUploadTest, AStopBeforeAPagesDataGoesNamesNoPage) {
  keepPreferences();
  PyFtpServer::Options options;
  options.noRename = true;
  ASSERT_NO_FATAL_FAILURE(openPaneOnWww(options));
  const SiteCopies site(4, 3000);
  writeSite(site);
  const struct {
    const char *end;
    std::function<void()> stop;
    const char *said;
  } ends[] = {
      {"the Abort", [this] { pane->session().progressWindow()->AbortButton()->click(); },
       "The upload was cancelled."},
      {"the page's Disconnect", [this] { pane->site().bConnect()->click(); },
       "The web site on the server was not updated: the upload ended before any page was in place in the "
       "following FTP Server Path: /www"},
  };
  FTPSocket *socket = pane->session().socket();
  for (const auto &e : ends) {
    SCOPED_TRACE(e.end);
    site.writeOlder(www());
    bool stopped = false;
    QObject context;
    // As the page's transfer starts to be readied: as a click comes, in a turn of its own.
    QObject::connect(socket, &FTPSocket::ProgressChange, &context, [&](const QString &, const QString &step) {
      if (step == QLatin1String("Transferring \"page3.htm\""))
        stopInATurn(e.stop, stopped);
    });
    ASSERT_NO_FATAL_FAILURE(connectToWww());
    ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadReports")));
    ASSERT_NO_FATAL_FAILURE(waitForTheStop(stopped));
    context.disconnect();
    EXPECT_EQ(status().toStdString(), e.said);
    EXPECT_EQ(site.faults(www(), kOthers).join(u' ').toStdString(), "");
    EXPECT_EQ(site.newerIn(www()), 0);
    EXPECT_EQ(keptPages().join(u' ').toStdString(), "");
    if (pane->site().bConnect()->text() == QLatin1String("Disconnect"))
      pane->site().bConnect()->click();
    ASSERT_TRUE(TestWait::until([&] { return !socket->IsConnected(); }, "the session's end"));
    // The next login has nothing to put back.
    const QString stopLine = status();
    ASSERT_NO_FATAL_FAILURE(loginAndPutBack());
    EXPECT_EQ(status(), stopLine);
    pane->site().bConnect()->click();
    ASSERT_TRUE(TestWait::until([&] { return !socket->IsConnected(); }, "the session's end"));
  }
  EXPECT_TRUE(errorWindows().isEmpty());
}

// A scheduled run into a folder the server does not have says that the site was not updated,
// and which folder it could not open.
TEST_F(FtpReportsUploadTest, AScheduledRunIntoAMissingFolderSaysWhichFolder) {
  ASSERT_NO_FATAL_FAILURE(openPaneOnWww());
  pane->site().PathField()->setText(QStringLiteral("/site"));
  const SiteCopies site(2, 100);
  writeSite(site);
  startScheduledUpload();
  ASSERT_TRUE(TestWait::until([&] { return runEnded.has_value(); }, "the run's end"));
  EXPECT_TRUE(runEnded->startsWith(QLatin1String(
      "The web site on the server was not updated: the FTP Server Path \"/site\" could not be opened: 550 ")))
      << runEnded->toStdString();
  EXPECT_EQ(status(), *runEnded);
  EXPECT_TRUE(errorWindows().isEmpty());
}

// What an upload learnt of a server that neither renames over a page nor removes a copy is kept
// in the preferences, not in the window: a window opened afterwards (as after a new start of the
// program) writes the pages in place at once and leaves no more copies on the server.
TEST_F(FtpReportsUploadTest, WhatAServerRefusedIsRememberedBeyondTheWindow) {
  FileClass preferences;
  KestrovaGlobals::setSystemPrefs(&preferences);
  const auto restore = qScopeGuard([] { KestrovaGlobals::setSystemPrefs(nullptr); });
  ASSERT_NE(openPane(), nullptr);
  PyFtpServer::Options options;
  options.refuseRenameOver = true;
  options.refuseDelete = true;
  ASSERT_NO_FATAL_FAILURE(startServer(options));
  const SiteCopies site(3, 2000);
  site.writeOlder(www());
  writeSite(site);
  const auto copies = [&] {
    return QDir(www()).entryList({QStringLiteral(".kestrova-*")}, QDir::Files | QDir::Hidden, QDir::Name);
  };
  QStringList before;
  for (const int start : {0, 1, 2}) {
    SCOPED_TRACE(start);
    if (start > 0) {
      delete window;
      ASSERT_NE(openPane(), nullptr);
      logInToTheServer(*pane);
      writeSite(site);
    }
    pane->site().PathField()->setText(QStringLiteral("/www"));
    ASSERT_NO_FATAL_FAILURE(connectToWww());
    ASSERT_NO_FATAL_FAILURE(uploadAndWait());
    EXPECT_TRUE(status().contains(QLatin1String("so the pages were written in place")))
        << status().toStdString();
    EXPECT_EQ(site.newerIn(www()), site.names.size());
    // One copy of each page at most, whatever the number of starts.
    if (start == 0)
      EXPECT_LE(copies().size(), site.names.size());
    else
      EXPECT_EQ(copies(), before);
    before = copies();
    site.writeOlder(www());
  }
}

// A Path that does not start at the server's top is taken from the folder the login starts in,
// which need not be the top: the pages go there, and the line names the whole path.
TEST_F(FtpReportsUploadTest, ARelativePathStartsInTheLoginFolder) {
  ASSERT_NE(openPane(), nullptr);
  PyFtpServer::Options options;
  options.loginFolder = QStringLiteral("/home/u");
  ASSERT_NO_FATAL_FAILURE(startServer(options));
  const SiteCopies site(2, 100);
  writeSite(site);
  const struct {
    const char *path;
    const char *folder; // under the server's top
  } cases[] = {
      {"www", "home/u/www"},
      {"www/", "home/u/www"},
      {"", "home/u"},
      {"/www", "www"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    for (const char *top : {"home", "www"})
      ASSERT_TRUE(QDir(root.filePath(QLatin1String(top))).removeRecursively());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("home/u/www")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QLatin1String(c.folder)));
    pane->site().PathField()->setText(QLatin1String(c.path));
    startScheduledUpload();
    ASSERT_TRUE(TestWait::until([&] { return runEnded.has_value(); }, "the run's end"));
    EXPECT_EQ(runEnded->toStdString(), "");
    EXPECT_EQ(status().toStdString(),
              "All Selected Reports have been uploaded to the following FTP Server Path: /" +
                  std::string(c.folder));
    EXPECT_EQ(site.newerIn(root.filePath(QLatin1String(c.folder))), site.names.size());
    QStringList elsewhere;
    for (QDirIterator page(root.path(), {QStringLiteral("page*.htm")}, QDir::Files,
                           QDirIterator::Subdirectories);
         page.hasNext();)
      if (const QString path = page.next(); QFileInfo(path).path() != root.filePath(QLatin1String(c.folder)))
        elsewhere << path;
    EXPECT_EQ(elsewhere.join(u' ').toStdString(), "") << "pages outside the folder the pool names";
  }
}

// A server that does not say which folder a login starts in: a Path that does not start at the
// top cannot be placed, and the run says so and sends nothing anywhere.
TEST_F(FtpReportsUploadTest, ARelativePathWithNoKnownLoginFolderSendsNothing) {
  ASSERT_NE(openPane(), nullptr);
  ScriptedFtpServer mute;
  for (const char *verb : {"PWD", "XPWD"})
    mute.handlers[QLatin1String(verb)] = [](ScriptedFtpServer &s, const QString &) {
      s.reply(QStringLiteral("502 Command not implemented."));
    };
  pane->site().ServerField()->setText(QStringLiteral("127.0.0.1"));
  pane->site().PortField()->setText(QString::number(mute.port()));
  pane->site().PathField()->setText(QStringLiteral("www"));
  const SiteCopies site(2, 100);
  writeSite(site);
  startScheduledUpload();
  ASSERT_TRUE(TestWait::until([&] { return runEnded.has_value(); }, "the run's end"));
  EXPECT_EQ(runEnded->toStdString(),
            "The web site on the server was not updated: the FTP Server Path \"www\" does not start at the "
            "server's top folder, and the server did not say which folder the login starts in.");
  EXPECT_EQ(mute.commands.filter(QRegularExpression(QStringLiteral("^(STOR|RNFR|RNTO|DELE) ")))
                .join(u' ')
                .toStdString(),
            "");
}

// The pages of a login that may not rename are written in place, and that login's later runs
// write them in place from the start; another login to the same server renames as it may.
TEST_F(FtpReportsUploadTest, WritingInPlaceIsRememberedForTheLoginThatNeededIt) {
  ASSERT_NE(openPane(), nullptr);
  PyFtpServer::Options options;
  options.noRenameUser = QStringLiteral("plain");
  ASSERT_NO_FATAL_FAILURE(startServer(options));
  pane->site().PathField()->setText(QStringLiteral("/www"));
  const QString inPlace =
      QStringLiteral("The server cannot rename files, so the pages were written in place: "
                     "a reader may briefly have seen a page cut short while it went up.");
  const SiteCopies site(2, 100);
  const struct {
    const char *user;
    bool inPlace;
  } runs[] = {{"plain", true}, {"tester", false}, {"plain", true}};
  for (const auto &run : runs) {
    SCOPED_TRACE(run.user);
    site.writeOlder(www());
    writeSite(site);
    pane->site().UserField()->setText(QLatin1String(run.user));
    startScheduledUpload();
    ASSERT_TRUE(TestWait::until([&] { return runEnded.has_value(); }, "the run's end"));
    EXPECT_EQ(runEnded->toStdString(), run.inPlace ? inPlace.toStdString() : std::string());
    EXPECT_EQ(site.newerIn(www()), site.names.size());
  }
}

// A scheduled run whose upload went well leaves no earlier run's word on the window's status line.
TEST_F(FtpReportsUploadTest, AGoodScheduledUploadClearsTheEarlierRunsWord) {
  ASSERT_NO_FATAL_FAILURE(openPaneOnWww());
  const SiteCopies site(2, 100);
  writeSite(site);
  auto *reports = dynamic_cast<ccReports *>(window->cclReports());
  ASSERT_NE(reports, nullptr);
  PoolSettings::kAutoUpdateType.set(*window->document().fc(), 0);
  reports->web().downloadResults = [](const WebReportsCommands::DownloadDone &done) {
    done(true, QString());
  };
  window->statusBar()->showMessage(QStringLiteral("Auto-update: an earlier run's failure"));
  // The run ends with its session, whatever its line says.
  bool ended = false;
  QObject scope;
  QObject::connect(&pane->session(), &FtpSession::ended, &scope, [&ended] { ended = true; });
  reports->web().RunAutoUpdateScript();
  ASSERT_TRUE(TestWait::until([&] { return ended && !pane->holdsConnection(); }, "the run's end"));
  EXPECT_TRUE(status().startsWith(QStringLiteral("All Selected Reports"))) << status().toStdString();
  EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), "");
}

// Two pools publishing through one login, each into its own folder, their scheduled runs at
// once: one pool's pages wait on the server to take their places while the other's run goes
// from start to end. Neither says anything but that its pages went up, neither learns that the
// server would not rename, neither removes what the other sent, a file of the user's named like
// a copy of a page stays in each folder, and nothing is left on record but the server's way.
TEST_F(FtpReportsUploadTest, TwoPoolsOnOneLoginKeepToTheirOwnCopies) {
  FileClass preferences;
  const auto restore = keepPreferencesIn(preferences);
  ASSERT_NE(openPane(), nullptr);
  QTemporaryDir gate;
  ASSERT_TRUE(gate.isValid());
  PyFtpServer::Options holding;
  holding.holdRenamesIn = QStringLiteral("/www");
  holding.holdRenamesUntil = gate.filePath(QStringLiteral("release"));
  ASSERT_NO_FATAL_FAILURE(startServer(holding));
  pane->site().PathField()->setText(QStringLiteral("/www"));
  const QString b = root.filePath(QStringLiteral("b"));
  ASSERT_TRUE(QDir(b).mkpath(QStringLiteral(".")));
  const SiteCopies site(3, 20000);
  const QString users = QStringLiteral(".kestrova-0123456789abcdef-") + site.names.at(1);
  for (const QString &folder : {www(), b}) {
    site.writeOlder(folder);
    ASSERT_NO_FATAL_FAILURE(
        writeRemote(QDir(root.path()).relativeFilePath(folder) + u'/' + users, "the user's"));
  }
  writeSite(site);
  ccFTP *other = openOtherPool(QStringLiteral("/b"), site);
  ASSERT_NE(other, nullptr);
  std::optional<QString> otherEnded;
  ASSERT_NO_FATAL_FAILURE(runOtherWhileThisHoldsItsRenames(*other, otherEnded));
  QFile release(holding.holdRenamesUntil);
  ASSERT_TRUE(release.open(QIODevice::WriteOnly));
  release.close();
  ASSERT_TRUE(TestWait::until([&] { return runEnded.has_value(); }, "this pool's run"));
  EXPECT_EQ(runEnded->toStdString(), "");
  EXPECT_EQ(otherEnded->toStdString(), "");
  const std::string uploaded = "All Selected Reports have been uploaded to the following FTP Server Path: ";
  EXPECT_EQ(status().toStdString(), uploaded + "/www");
  EXPECT_EQ(other->site().stStatus()->text().toStdString(), uploaded + "/b");
  for (const QString &folder : {www(), b}) {
    SCOPED_TRACE(folder.toStdString());
    EXPECT_EQ(site.faults(folder, kOthers + QStringList{users}).join(u' ').toStdString(), "");
    EXPECT_EQ(site.newerIn(folder), site.names.size());
    EXPECT_EQ(copiesIn(folder).join(u' ').toStdString(), users.toStdString());
    QFile file(QDir(folder).filePath(users));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == "the user's");
  }
  EXPECT_EQ(serverRows(preferences), waysRow(1));
  EXPECT_TRUE(errorWindows().isEmpty());
}

// Two pools publishing through one login into one folder, their scheduled runs at once: one pool's
// pages wait on the server to take their places (the server holds that connection's renames) while
// the other's run goes from start to end. The second job takes nothing of what the first keeps on
// record while the first runs: it neither removes the first one's copies nor says anything of them,
// and the first one's pages take their places by renames as the server allows. Both say only that
// their pages went up, nothing is left in the folder but the pages and the user's files, and nothing
// on record but the server's way.
TEST_F(FtpReportsUploadTest, TwoPoolsOnOneLoginIntoOneFolderKeepToTheirOwnCopies) {
  FileClass preferences;
  const auto restore = keepPreferencesIn(preferences);
  ASSERT_NE(openPane(), nullptr);
  QTemporaryDir gate;
  ASSERT_TRUE(gate.isValid());
  PyFtpServer::Options holding;
  holding.holdRenamesIn = QStringLiteral("/www");
  holding.holdRenamesUntil = gate.filePath(QStringLiteral("release"));
  holding.holdOneSession = true;
  ASSERT_NO_FATAL_FAILURE(startServer(holding));
  pane->site().PathField()->setText(QStringLiteral("/www"));
  const SiteCopies site(3, 20000);
  site.writeOlder(www());
  writeSite(site);
  ccFTP *other = openOtherPool(QStringLiteral("/www"), site);
  ASSERT_NE(other, nullptr);
  std::optional<QString> otherEnded;
  ASSERT_NO_FATAL_FAILURE(runOtherWhileThisHoldsItsRenames(*other, otherEnded));
  EXPECT_EQ(otherEnded->toStdString(), "");
  QFile release(holding.holdRenamesUntil);
  ASSERT_TRUE(release.open(QIODevice::WriteOnly));
  release.close();
  ASSERT_TRUE(TestWait::until([&] { return runEnded.has_value(); }, "this pool's run"));
  EXPECT_EQ(runEnded->toStdString(), "");
  const std::string uploaded =
      "All Selected Reports have been uploaded to the following FTP Server Path: /www";
  EXPECT_EQ(status().toStdString(), uploaded);
  EXPECT_EQ(other->site().stStatus()->text().toStdString(), uploaded);
  EXPECT_EQ(site.faults(www(), kOthers).join(u' ').toStdString(), "");
  EXPECT_EQ(site.newerIn(www()), site.names.size());
  EXPECT_EQ(serverRows(preferences), waysRow(1));
  EXPECT_TRUE(errorWindows().isEmpty());
}

// The user's Abort while the pages go up, and the server gone while the tidy-up that follows removes
// their copies: the session says no tidy-up runs any more, and the next login's upload, aborted in
// turn, ends, its tidy-up removing its own copies and those the first one left.
TEST_F(FtpReportsUploadTest, AnAbortAfterATidyUpTheServerCutShortEnds) {
  keepPreferences();
  ASSERT_NO_FATAL_FAILURE(openPaneOnWww());
  const SiteCopies site(6, 200000);
  site.writeOlder(www());
  writeSite(site);
  FTPSocket *socket = pane->session().socket();
  const auto abort = [this] { pane->session().progressWindow()->AbortButton()->click(); };
  for (const bool cutShort : {true, false}) {
    SCOPED_TRACE(cutShort ? "the first upload, its tidy-up cut short" : "the next login's upload");
    bool stopped = false;
    bool gone = false;
    QObject context;
    stopWhileGoingUp(context, QStringLiteral("page3.htm"), abort, stopped);
    QObject::connect(socket, &FTPSocket::AbortSuccess, &context, [&] {
      if (cutShort && pane->session().tidying()) {
        gone = true;
        server.stop();
      }
    });
    ASSERT_NO_FATAL_FAILURE(connectToWww());
    ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadReports")));
    ASSERT_TRUE(TestWait::until(
        [&] {
          const ProgressWin *progress = pane->session().progressWindow();
          return stopped && (!socket->IsConnected() || socket->IsIdle()) &&
                 !pane->reportsUpload().uploadingReports() && !(progress && progress->isVisible());
        },
        "the abort's end"));
    context.disconnect();
    EXPECT_EQ(gone, cutShort);
    EXPECT_FALSE(pane->session().tidying())
        << "the tidy-up the connection's loss ended still counts as running";
    EXPECT_EQ(
        site.faults(www(), kOthers + (cutShort ? copiesIn(www()) : QStringList())).join(u' ').toStdString(),
        "");
    if (cutShort) {
      EXPECT_FALSE(copiesIn(www()).isEmpty()) << "the tidy-up ran to its end";
      for (ErrorWin *error : errorWindows())
        error->close();
      PyFtpServer::Options again;
      again.port = server.port();
      ASSERT_NO_FATAL_FAILURE(startServer(again));
    } else {
      EXPECT_EQ(status().toStdString(), "The upload was cancelled.");
      EXPECT_EQ(copiesIn(www()).join(u' ').toStdString(), "");
      EXPECT_TRUE(errorWindows().isEmpty());
    }
  }
}

// A scheduled run of one pool breaks off with a page missing from its folder (the server will not
// rename over a page, and goes away once the page's old copy is removed). Another pool on the same
// login, into another folder, logs in and runs: it neither puts that page back nor removes its
// copy, and says nothing of it. The first pool's next login, in a window opened afterwards (as
// after the program started again), puts it back.
TEST_F(FtpReportsUploadTest, APageOnePoolLeftMissingGoesBackWithThatPoolAlone) {
  FileClass preferences;
  const auto restore = keepPreferencesIn(preferences);
  ASSERT_NE(openPane(), nullptr);
  const SiteCopies site(3, 2000);
  QString missing;
  ASSERT_NO_FATAL_FAILURE(breakOffWithAPageMissing(site, missing));
  ASSERT_FALSE(QFileInfo::exists(QDir(www()).filePath(missing)));
  const QStringList left = copiesIn(www());
  ASSERT_FALSE(left.isEmpty());

  PyFtpServer::Options again;
  again.refuseRenameOver = true;
  again.port = server.port();
  ASSERT_NO_FATAL_FAILURE(startServer(again));
  const QString b = root.filePath(QStringLiteral("b"));
  ASSERT_TRUE(QDir(b).mkpath(QStringLiteral(".")));
  site.writeOlder(b);
  ccFTP *other = openOtherPool(QStringLiteral("/b"), site);
  ASSERT_NE(other, nullptr);
  FTPSocket *otherSocket = other->session().socket();
  other->site().bConnect()->click();
  ASSERT_TRUE(TestWait::until(
      [&] { return other->browser().currentPath() == QLatin1String("/b") && otherSocket->IsIdle(); },
      "the other pool's login"));
  bool turned = false;
  QTimer::singleShot(0, other, [&turned] { turned = true; });
  ASSERT_TRUE(TestWait::until(
      [&] { return turned && otherSocket->IsIdle() && !other->reportsUpload().uploadingReports(); },
      "a turn after the login"));
  EXPECT_FALSE(other->site().stStatus()->text().contains(QLatin1String("put back")))
      << other->site().stStatus()->text().toStdString();
  other->site().bConnect()->click();
  ASSERT_TRUE(TestWait::until([&] { return !otherSocket->IsConnected(); }, "the other pool's logout"));
  std::optional<QString> otherEnded;
  other->startAutomaticUpload([&otherEnded](const QString &line) { otherEnded = line; });
  ASSERT_TRUE(TestWait::until([&] { return otherEnded.has_value(); }, "the other pool's run"));
  EXPECT_EQ(otherEnded->toStdString(), "");
  EXPECT_EQ(site.newerIn(b), site.names.size());
  EXPECT_FALSE(QFileInfo::exists(QDir(www()).filePath(missing))) << "put back by the other pool";
  EXPECT_EQ(copiesIn(www()).join(u' ').toStdString(), left.join(u' ').toStdString());

  delete window;
  ASSERT_NE(openPane(), nullptr);
  logInToTheServer(*pane);
  pane->site().PathField()->setText(QStringLiteral("/www"));
  ASSERT_NO_FATAL_FAILURE(connectToWww());
  // The putting back starts in a turn after the login's listing, before one posted after it.
  turned = false;
  QTimer::singleShot(0, pane, [&turned] { turned = true; });
  ASSERT_TRUE(TestWait::until([&] { return turned; }, "a turn"));
  ASSERT_TRUE(TestWait::until(
      [&] { return pane->session().socket()->IsIdle() && !pane->reportsUpload().uploadingReports(); },
      "the login's end"));
  EXPECT_EQ(status().toStdString(),
            "The pages an earlier upload left missing or cut short were put back in the "
            "following FTP Server Path: /www");
  EXPECT_EQ(site.faults(www(), kOthers).join(u' ').toStdString(), "");
  EXPECT_EQ(site.newerIn(www()), 1);
  EXPECT_EQ(copiesIn(www()).join(u' ').toStdString(), "");
  EXPECT_TRUE(errorWindows().isEmpty());
}

// One pool's upload, stopped by its Disconnect while a page goes up in place (a server that cannot
// rename), leaves that page cut short, a whole copy of it kept in the program's data folder.
// Another pool on the same login, into another folder, runs: it neither sends that page nor drops
// its copy or its record. The first pool's next login, in a window opened afterwards (as after the
// program started again), puts it back whole.
TEST_F(FtpReportsUploadTest, APageOnePoolMayHaveCutGoesBackWithThatPoolAlone) {
  keepPreferences();
  PyFtpServer::Options options;
  options.noRename = true;
  const SiteCopies site(4, 3000000);
  ASSERT_NO_FATAL_FAILURE(openPaneOnWww(options));
  writeSite(site);
  site.writeOlder(www());
  FTPSocket *socket = pane->session().socket();
  bool stopped = false;
  QObject context;
  stopWhileGoingUp(
      context, QStringLiteral("page3.htm"), [this] { pane->site().bConnect()->click(); }, stopped);
  ASSERT_NO_FATAL_FAILURE(connectToWww());
  ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadReports")));
  ASSERT_NO_FATAL_FAILURE(waitForTheStop(stopped));
  context.disconnect();
  ASSERT_TRUE(TestWait::until([&] { return !socket->IsConnected(); }, "the session's end"));
  ASSERT_EQ(site.faults(www(), kOthers).join(u' ').toStdString().substr(0, 16), "page3.htm is cut")
      << "the stop came too late to cut the page";
  const QStringList kept = keptPages();
  ASSERT_EQ(kept.size(), 1);

  const QString b = root.filePath(QStringLiteral("b"));
  ASSERT_TRUE(QDir(b).mkpath(QStringLiteral(".")));
  site.writeOlder(b);
  ccFTP *other = openOtherPool(QStringLiteral("/b"), site);
  ASSERT_NE(other, nullptr);
  std::optional<QString> otherEnded;
  other->startAutomaticUpload([&otherEnded](const QString &line) { otherEnded = line; });
  ASSERT_TRUE(TestWait::until([&] { return otherEnded.has_value(); }, "the other pool's run"));
  EXPECT_FALSE(otherEnded->contains(QLatin1String("page3.htm"))) << otherEnded->toStdString();
  EXPECT_FALSE(otherEnded->contains(QLatin1String("put back"))) << otherEnded->toStdString();
  EXPECT_EQ(site.newerIn(b), site.names.size());
  EXPECT_EQ(site.faults(www(), kOthers).join(u' ').toStdString().substr(0, 16), "page3.htm is cut")
      << "sent by the other pool";
  EXPECT_EQ(keptPages().join(u' ').toStdString(), kept.join(u' ').toStdString());

  delete window;
  window = nullptr;
  ASSERT_NE(openPane(), nullptr);
  logInToTheServer(*pane);
  pane->site().PathField()->setText(QStringLiteral("/www"));
  ASSERT_NO_FATAL_FAILURE(loginAndPutBack());
  EXPECT_TRUE(status().startsWith(QLatin1String("The pages an earlier upload left missing or cut short were "
                                                "put back in the following FTP Server Path: /www")))
      << status().toStdString();
  EXPECT_EQ(site.faults(www(), kOthers).join(u' ').toStdString(), "");
  EXPECT_EQ(keptPages().join(u' ').toStdString(), "");
  EXPECT_TRUE(errorWindows().isEmpty());
}

// What a server made the pages need (written in place) is checked again by a later session's
// first upload: the same host, port and user, the server changed meanwhile so that it renames
// and takes the temporary names, gets its pages by renames again, and the run says nothing of
// writing in place.
TEST_F(FtpReportsUploadTest, AServerThatRenamesAgainGetsThePagesByRenamesAgain) {
  using Options = PyFtpServer::Options;
  const QString mayBeCut =
      QStringLiteral(": a reader may briefly have seen a page cut short while it went up.");
  const struct {
    const char *server;
    std::function<void(Options &)> refuses;
    QString said;
  } kinds[] = {
      {"that could not rename", [](Options &o) { o.noRename = true; },
       QStringLiteral("The server cannot rename files, so the pages were written in place") + mayBeCut},
      {"that refused names that start with a dot", [](Options &o) { o.refuseDotStores = true; },
       QStringLiteral(
           "The server refuses the temporary names the pages go up under, so the pages were written "
           "in place") +
           mayBeCut},
  };
  const SiteCopies site(3, 2000);
  ASSERT_NE(openPane(), nullptr);
  for (const auto &kind : kinds) {
    SCOPED_TRACE(std::string("a server ") + kind.server);
    FileClass preferences;
    const auto restore = keepPreferencesIn(preferences);
    server.stop();
    Options options;
    kind.refuses(options);
    ASSERT_NO_FATAL_FAILURE(startServer(options));
    pane->site().PathField()->setText(QStringLiteral("/www"));
    writeSite(site);
    for (const bool changed : {false, true}) {
      SCOPED_TRACE(changed ? "the server changed" : "the first run");
      if (changed) {
        const int port = server.port();
        server.stop();
        ASSERT_NO_FATAL_FAILURE(startServer(Options{.port = port}));
      }
      site.writeOlder(www());
      startScheduledUpload();
      ASSERT_TRUE(TestWait::until([&] { return runEnded.has_value(); }, "the run's end"));
      EXPECT_EQ(runEnded->toStdString(), changed ? std::string() : kind.said.toStdString());
      EXPECT_EQ(site.newerIn(www()), site.names.size());
      EXPECT_EQ(copiesIn(www()).join(u' ').toStdString(), "");
    }
    EXPECT_EQ(serverRows(preferences), waysRow(1));
  }
}

} // namespace
