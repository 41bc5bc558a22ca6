// Readers of the report data asked for while the data cannot be current: a rebuild on the
// reports page holds the pool busy while it asks whether to count the possible outcomes, and a
// rebuild may fail. Every reader asked for then stops, says why, and writes, prints, shows or
// sends nothing; the reports page entered while the pool is busy follows once it is free.
#include "ReportsPageFixture.h"

#include "PyFtpServer.h"
#include "base/WhenFree.h"
#include "common/TestPaths.h"
#include "common/WaitUntil.h"
#include "exchange/ServerProcess.h"
#include "ftp/pane/FtpReportsUpload.h"
#include "ftp/pane/FtpSession.h"
#include "ftp/pane/FtpSiteSettings.h"
#include "ftp/pane/ccFTP.h"
#include "mail/SmtpClient.h"
#include "mail/pane/ccEmailManager.h"
#include "model/EntryClass.h"
#include "model/EntryField.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "net/HttpLimits.h"
#include "net/NetworkCheck.h"
#include "reports/data/ReportTableModel.h"
#include "reports/data/ReportTableView.h"
#include "reports/pane/ReportCommands.h"
#include "reports/pane/ReportPreview.h"
#include "reports/pane/ReportPrinting.h"
#include "reports/service/ReportService.h"
#include "reports/web/pane/WebReportsCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// A run that went well leaves nothing on the status line but the brackets its rebuild warned of.
bool saysOnlyWarnings(const QString &status) {
  return status.isEmpty() ||
         (status.startsWith(QStringLiteral("Auto-update: The following brackets produced some warnings: ")) &&
          status.endsWith(QStringLiteral("uncheck the 'Use Javascript for Creating Brackets' check box.")));
}

const QString kWait = QStringLiteral(": wait until the current operation has finished.");

// A pool with four teams left whose possible outcomes were never counted, opened on screen:
// showing its reports page rebuilds the data and asks the outcome question.
class BusyReadersTest : public ReportsPageFixture {
protected:
  void openFourLeft(int entries = 16) {
    if (window) {
      window->document().SetSaved(true);
      delete window;
    }
    PoolSpec spec;
    spec.seed = 23;
    spec.entries = entries;
    spec.resultsThroughRound = 4;
    spec.quikPikShare = 0;
    spec.bogusShare = 0;
    spec.reports = 0;
    const QList<std::pair<QString, QString>> keys{
        {QStringLiteral("Listbox Sort Index"), QStringLiteral("2")},
        {QStringLiteral("SMTP Server"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("SMTP Port"), QString::number(TestPaths::freeLocalPort())},
        {QStringLiteral("SMTP Email Address"), QStringLiteral("keeper@x.org")}};
    const QString file = dir.filePath(QStringLiteral("Four Left.kvl"));
    ASSERT_TRUE(PoolFiles::writeEnciphered(
        file, PoolFiles::documentText(PoolGenerator(spec.seed).Generate(spec), keys)));
    window = MainWindow::openFile(file);
    ASSERT_NE(window, nullptr);
    window->resize(1100, 760);
    window->show();
    ASSERT_EQ(window->document().Teams_Left(), 4);
    pane = dynamic_cast<ccReports *>(window->cclReports());
    ASSERT_NE(pane, nullptr);
    out = std::make_unique<QTemporaryDir>();
    site = QDir(out->path()).filePath(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(site));
    saved = QDir(out->path()).filePath(QStringLiteral("saved"));
    ASSERT_TRUE(QDir().mkpath(saved));
    WebReportsCommands &web = pane->web();
    web.chooseFolder = [this](const QString &) { return site; };
    web.chooseFile = [this](const QString &, const QString &name, const QString &) {
      return QDir(saved).filePath(name);
    };
    web.showFolderInBrowser = [](const QString &) { return true; };
    window->document().setFolderSetting(PoolSettings::kWebSiteFolder, site);
    PoolSettings::kAutoUpdateType.set(*window->document().fc(), 1); // a scheduled run rebuilds the site
    feedback.questions.clear();
  }
  PoolDocument &doc() { return window->document(); }
  QString status() const { return window->statusBar()->currentMessage(); }
  QStringList written() const {
    QStringList files;
    for (const QString &folder : {site, saved})
      files += QDir(folder).entryList(QDir::Files);
    return files;
  }
  // Opens the pool and shows its reports page with the standings chosen, leaving the outcomes
  // uncounted; an entry renamed on the brackets page then makes the data old, so that showing
  // the page again rebuilds it and asks the outcome question. `inside` runs while it waits.
  void insideTheQuestion(const std::function<void()> &inside) {
    ASSERT_NO_FATAL_FAILURE(openFourLeft());
    feedback.answers = {Feedback::kCancel};
    window->GoToPanel(PoolWindow::kReportsPage);
    pane->selectRow(rowOfReport(*pane, 0));
    window->GoToPanel(PoolWindow::kBracketPage);
    renameOne(QStringLiteral("Renamed Before"));
    feedback.questions.clear();
    window->statusBar()->clearMessage();
    bool busy = false;
    feedback.whileAsking = [&](const Question &) {
      busy = doc().busy();
      inside();
    };
    feedback.answers = {Feedback::kCancel};
    window->GoToPanel(PoolWindow::kReportsPage);
    feedback.whileAsking = nullptr;
    ASSERT_EQ(feedback.questions.size(), 1);
    EXPECT_TRUE(busy) << "the rebuild holds the pool while it asks";
  }
  // The cells of the report table the page shows.
  QString shownTable() {
    QStringList cells;
    const ReportTableModel *model = pane->reportTable()->reportModel();
    for (int r = 0; model && r < model->rowCount(); ++r)
      for (int c = 0; c < model->columnCount(); ++c)
        cells << model->cell(r, c);
    return cells.join(u'|');
  }
  // Renames a listed participant, as an edit made while the question waits.
  QString renameOne(const QString &name) {
    for (qsizetype i = 1; i < doc().poolEntries().size(); ++i) {
      if (doc().poolEntries()[i]->quikPik)
        continue;
      doc().poolEntries()[i]->name = name;
      doc().markEntriesEdited({int(i)}, EntryField::Name);
      return name;
    }
    ADD_FAILURE() << "no participant to rename";
    return name;
  }

  void forgetPrints() {
    QFile::remove(pdf());
    dialogs.pageSetups = dialogs.printDialogs = 0;
  }
  // Nothing came out of a reader: no file written, nothing printed, no preview shown.
  void expectNothingOut() {
    EXPECT_TRUE(written().isEmpty()) << written().join(u' ').toStdString();
    EXPECT_FALSE(QFile::exists(pdf())) << "printed";
    EXPECT_EQ(dialogs.pageSetups + dialogs.printDialogs, 0);
    EXPECT_FALSE(pane->preview().shown());
    EXPECT_TRUE(pane->preview().previewFile().isEmpty());
  }
  // The next `count` rebuilds of the report data fail part way: a step of the build throws once
  // its first five tables are made, as a failure inside one would.
  void failRebuilds(int count) {
    rebuildsToFail = count;
    feedback.whileProgressing = [this](int value) {
      if (rebuildsToFail > 0 && value == 5 && feedback.labels.last() == kGathering) {
        --rebuildsToFail;
        throw std::runtime_error("a step of the rebuild failed");
      }
    };
  }
  // Rebuilds of the tables begun, and those that said they failed.
  qsizetype rebuildsBegun() const { return feedback.labels.count(kGathering); }
  qsizetype rebuildsFailed() const {
    return std::count_if(feedback.questions.cbegin(), feedback.questions.cend(),
                         [](const Question &q) { return q.message == kRebuildFailed; });
  }
  // The pool's reports page shows data that is current; then Reset Reports rebuilds it from there
  // and the rebuild fails part way, and the next `more` rebuilds fail as well.
  void failAResetFromCurrentData(int more) {
    rebuildsToFail = 0;
    ASSERT_NO_FATAL_FAILURE(openFourLeft());
    window->GoToPanel(PoolWindow::kReportsPage); // Yes to the outcome question
    ASSERT_FALSE(pane->reports().stale());
    const qsizetype tables = pane->rc().DataSource.size();
    failRebuilds(1 + more);
    feedback.answers.clear(); // Reset
    EXPECT_FALSE(pane->commands().ResetReports()) << "the reset says its rebuild failed";
    ASSERT_EQ(rebuildsFailed(), 1);
    ASSERT_LT(pane->rc().DataSource.size(), tables) << "the rebuild stopped part way";
    EXPECT_TRUE(pane->reports().stale());
    window->statusBar()->clearMessage();
  }

  static inline const QString kGathering = QStringLiteral("Gathering Data...");
  static inline const QString kRebuildFailed =
      QStringLiteral("ERROR: Problem occured while building the reports.");
  int rebuildsToFail = 0;
  ccReports *pane = nullptr;
  std::unique_ptr<QTemporaryDir> out;
  QString site;
  QString saved;
};

// Each reader, asked for inside the question, leaves no file, print, preview or mail behind
// and says why on the status line.
TEST_F(BusyReadersTest, ReadersAskedForWhileTheDataIsRebuiltStopAndSayWhy) {
  int downloads = 0;
  const struct {
    const char *reader;
    std::function<void()> read;
    QString said;
  } readers[] = {
      {"print", [&] { pane->printing().ReportsPrintSelected(); },
       QStringLiteral("The report cannot be printed while the pool is busy") + kWait},
      {"print all", [&] { pane->printing().ReportsPrintAll(); },
       QStringLiteral("The reports cannot be printed while the pool is busy") + kWait},
      {"preview", [&] { pane->preview().PreviewHTMLaction(); },
       QStringLiteral("The preview cannot be shown while the pool is busy") + kWait},
      {"save as", [&] { window->runCommand(QStringLiteral("WebReportsSaveAs")); },
       QStringLiteral("The report cannot be saved while the pool is busy") + kWait},
      {"build website", [&] { window->runCommand(QStringLiteral("WebReportsCreateAll")); },
       QStringLiteral("The web site cannot be built while the pool is busy") + kWait},
      {"mail with the standings",
       [&] {
         auto *mail = qobject_cast<ccEmailManager *>(window->cclEmailManager());
         ASSERT_NE(mail, nullptr);
         mail->pmAttach()->setCurrentIndex(1);
         mail->mailToFld()->setPlainText(QStringLiteral("amy@x.org"));
         mail->bSend()->click();
         EXPECT_FALSE(mail->SocketEmailSSL()->sending()) << "a mail was queued";
         EXPECT_TRUE(mail->ProgressBar1()->isHidden());
       },
       QStringLiteral("The mail cannot be sent while the pool is busy") + kWait},
      // The schedule itself waits for a free pool; a run whose results come in meanwhile waits
      // for it too, and says nothing until it has gone on.
      {"the scheduled run",
       [&] {
         pane->web().downloadResults = [&downloads](const auto &done) {
           done((++downloads, true), QString());
         };
         pane->web().RunAutoUpdateScript();
         EXPECT_EQ(downloads, 1);
       },
       QString()},
  };
  for (const auto &r : readers) {
    SCOPED_TRACE(r.reader);
    forgetPrints();
    ASSERT_NO_FATAL_FAILURE(insideTheQuestion([&] {
      EXPECT_NO_THROW(r.read());
      EXPECT_EQ(status().toStdString(), r.said.toStdString());
    }));
    expectNothingOut();
    EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'\n').toStdString();
    feedback.notices.clear();
  }
  EXPECT_TRUE(
      TestWait::until([] { return WhenFree::waiting() == 0; }, "the scheduled run once the pool was free"));
}

// A rebuild that failed has said why; Build Website publishes nothing from the data it left.
TEST_F(BusyReadersTest, NoSiteIsBuiltFromDataAFailedRebuildLeft) {
  ASSERT_NO_FATAL_FAILURE(openFourLeft());
  // A result naming a team the pool does not have, scored by seed and round: the scores cannot
  // be worked out.
  doc().results()->setPicks(1, 200);
  doc().fc()->SetBoolean(QStringLiteral("Using Seed X Round"), true);
  if (doc().pool().ScoringSystem)
    doc().poolForEditing().ScoringSystem->SetPrefs(*doc().fc());
  doc().setScoresNeedUpdating(true);
  window->runCommand(QStringLiteral("WebReportsCreateAll"));
  EXPECT_TRUE(written().isEmpty()) << written().join(u' ').toStdString();
  ASSERT_FALSE(feedback.questions.isEmpty());
  EXPECT_EQ(feedback.questions.last().message,
            QStringLiteral("ERROR: Problem occured when calculating all scores"));
}

// A rebuild that failed part way, though it started from current data, leaves the data not
// current: each reader rebuilds it first, and while that fails too it says so, writes, prints,
// shows and sends nothing, and the page shows none of the tables the rebuilds left. (The
// scheduled run, which says it on the status line, is AScheduledRunWaitsForNoClick's.)
TEST_F(BusyReadersTest, AFailedRebuildIsNeverReadAsCurrent) {
  ccEmailManager *mail = nullptr;
  const struct {
    const char *reader;
    std::function<void()> read;
  } readers[] = {
      {"print", [&] { pane->printing().ReportsPrintSelected(); }},
      {"print all", [&] { pane->printing().ReportsPrintAll(); }},
      {"preview", [&] { pane->preview().PreviewHTMLaction(); }},
      {"save as", [&] { window->runCommand(QStringLiteral("WebReportsSaveAs")); }},
      {"build website", [&] { window->runCommand(QStringLiteral("WebReportsCreateAll")); }},
      {"mail with the standings",
       [&] {
         mail->pmAttach()->setCurrentIndex(1);
         mail->mailToFld()->setPlainText(QStringLiteral("amy@x.org"));
         mail->bSend()->click();
       }},
      {"the upload's site",
       [&] {
         auto *ftp = dynamic_cast<ccFTP *>(window->cclFTP());
         ASSERT_NE(ftp, nullptr);
         EXPECT_FALSE(ftp->reportsUpload().writeWebSite(site, false, nullptr));
       }},
  };
  for (const auto &r : readers) {
    SCOPED_TRACE(r.reader);
    forgetPrints();
    ASSERT_NO_FATAL_FAILURE(failAResetFromCurrentData(1));
    mail = qobject_cast<ccEmailManager *>(window->cclEmailManager());
    ASSERT_NE(mail, nullptr);
    pane->selectRow(rowOfReport(*pane, 0));
    ASSERT_EQ(pane->models().selectedReportRow(), rowOfReport(*pane, 0));
    const qsizetype begun = rebuildsBegun();
    EXPECT_NO_THROW(r.read());
    EXPECT_EQ(rebuildsBegun(), begun + 1) << "the reader rebuilds first";
    EXPECT_EQ(rebuildsFailed(), 2) << "the box that says the rebuild failed";
    EXPECT_TRUE(pane->reports().stale());
    EXPECT_TRUE(status().isEmpty()) << status().toStdString();
    expectNothingOut();
    EXPECT_FALSE(mail->SocketEmailSSL()->sending()) << "a mail was queued";
    EXPECT_EQ(pane->models().selectedReportRow(), -1) << "the page shows what the rebuild left";
  }
}

// Nobody may be at the computer when the schedule runs: whatever goes wrong, in either kind of
// run (the site rebuilt into its folder, or uploaded by FTP), the run leaves no box, notice or
// dialog waiting for a click, and the status line says what it did not do and why, or, when
// nothing went wrong, holds no older run's word. A rebuild that fails says so there alone; the
// box stays the user's own rebuilds'.
TEST_F(BusyReadersTest, AScheduledRunWaitsForNoClick) {
  const QString notDownloaded = QStringLiteral("Auto-update: The results could not be downloaded");
  const QString nothingWritten = QStringLiteral(", so nothing was written.");
  const auto download = [this](bool stored) {
    pane->web().downloadResults = [stored](const auto &done) { done(stored, QString()); };
  };
  // The program's own download on a pool whose connection was chosen, from a service whose
  // port has nothing listening.
  const auto connectionChosen = [this] {
    ASSERT_EQ(PoolSettings::kProxyConnectionType.get(*doc().fc(), -1), -1);
    PoolSettings::kProxyConnectionType.set(*doc().fc(), 0);
  };
  bool online = true;
  NetworkCheck::setCheck([&online] { return online; });
  FileClass prefs(QFileInfo(dir.filePath(QStringLiteral("prefs.txt"))));
  prefs.SetString(QStringLiteral("Web Service Address"),
                  QStringLiteral("http://127.0.0.1:%1/").arg(TestPaths::freeLocalPort()));
  FileClass *const programPrefs = KestrovaGlobals::SystemPrefs();
  KestrovaGlobals::setSystemPrefs(&prefs);
  const auto restore = qScopeGuard([this, programPrefs] {
    // The window's download reads the preferences to the last.
    if (window) {
      doc().SetSaved(true);
      delete window;
      window = nullptr;
    }
    KestrovaGlobals::setSystemPrefs(programPrefs);
    NetworkCheck::setCheck({});
  });
  // The upload's server, and a run that uploads to it with the pool's FTP settings.
  QTemporaryDir ftpRoot;
  ASSERT_TRUE(QDir(ftpRoot.path()).mkpath(QStringLiteral("www")));
  const QString uploaded = QDir(ftpRoot.path()).filePath(QStringLiteral("www"));
  PyFtpServer ftpServer;
  const QString notStarted = ftpServer.start(ftpRoot.path(), false);
  ASSERT_TRUE(notStarted.isEmpty()) << notStarted.toStdString();
  const auto ftp = [this] { return dynamic_cast<ccFTP *>(window->cclFTP()); };
  const auto uploadTo = [&](int port, const QString &password) {
    PoolSettings::kAutoUpdateType.set(*doc().fc(), 0);
    ccFTP *page = ftp();
    ASSERT_NE(page, nullptr);
    page->site().ServerField()->setText(QStringLiteral("127.0.0.1"));
    page->site().PortField()->setText(QString::number(port));
    page->site().UserField()->setText(PyFtpServer::user());
    page->site().PassField()->setText(password);
    page->site().PathField()->setText(QStringLiteral("/www"));
  };
  const auto upload = [&] { uploadTo(ftpServer.port(), PyFtpServer::password()); };
  // A pick no team of the pool has: the summary's rows cannot take the entry. The run's own
  // download asks for the scoring.
  const auto unscorable = [this] {
    doc().poolEntries()[3]->setPicks(1, 500);
    doc().markEntriesChanged();
    pane->web().downloadResults = [this](const auto &done) {
      doc().markScoresChanged();
      done(true, QString());
    };
  };
  const auto warn = [this] {
    doc().setSetting(PoolSettings::kUseJavascriptBrackets, true);
    for (const qsizetype i : {2, 5})
      doc().poolEntries()[i]->setPicks(1, 0);
    doc().markEntriesChanged();
  };
  const QString notUploaded = QStringLiteral(" No reports were written, so nothing was uploaded.");
  const QString rowsFailed =
      QStringLiteral("Auto-update: Problem in CreateDSsummary procedure. Please report this error message");
  const struct {
    const char *run;
    std::function<void()> before;
    QString said;       // the status line, or how it starts for a server's own words
    qsizetype rebuilds; // begun by the run
    bool published;     // written into the site folder or uploaded
  } runs[] = {
      // The site rebuilt into its folder.
      {"the rebuild fails",
       [&] {
         ASSERT_NO_FATAL_FAILURE(failAResetFromCurrentData(1));
         download(true);
       },
       QStringLiteral("Auto-update: The reports could not be brought up to date, so nothing was written."), 1,
       false},
      {"the download fails", [&] { download(false); }, notDownloaded + nothingWritten, 0, false},
      // The dialog that asks for a pool's first connection waits for a download made by hand.
      {"no connection chosen",
       [&] { ASSERT_EQ(PoolSettings::kProxyConnectionType.get(*doc().fc(), -1), -1); },
       notDownloaded +
           QStringLiteral(
               " (the pool's Connection Settings were never chosen; Download Results asks for them)") +
           nothingWritten,
       0, false},
      {"no network",
       [&] {
         connectionChosen();
         online = false;
       },
       notDownloaded + QStringLiteral(" (no Internet connection)") + nothingWritten, 0, false},
      {"the service answers nothing", connectionChosen,
       notDownloaded + QStringLiteral(" (Error code 1 has occurred. Connection refused)") + nothingWritten, 0,
       false},
      // Brackets whose picks make no bracket link are named in a box after the user's rebuilds.
      {"brackets that warn",
       [&] {
         download(true);
         warn();
       },
       QString(), 1, true},
      {"a bracket the report rows cannot take", unscorable, rowsFailed, 1, true},
      // The site uploaded by FTP.
      {"the upload's rebuild fails",
       [&] {
         ASSERT_NO_FATAL_FAILURE(failAResetFromCurrentData(1));
         download(true);
         upload();
       },
       QStringLiteral("Auto-update: The reports could not be brought up to date.") + notUploaded, 1, false},
      {"the upload's download fails",
       [&] {
         download(false);
         upload();
       },
       notDownloaded + nothingWritten, 0, false},
      {"the upload's brackets warn",
       [&] {
         download(true);
         upload();
         warn();
       },
       QString(), 1, true},
      {"the upload's report rows cannot take a bracket",
       [&] {
         unscorable();
         upload();
       },
       rowsFailed, 1, true},
      // The site is written before the login, so that a run waiting for the user holds no
      // session: a server that cannot be had costs a rebuild.
      {"nothing listens for FTP",
       [&] {
         download(true);
         uploadTo(TestPaths::freeLocalPort(), PyFtpServer::password());
       },
       QStringLiteral("Auto-update: Connection Lost: A TCP Error"), 1, false},
      {"the FTP login is refused",
       [&] {
         download(true);
         uploadTo(ftpServer.port(), QStringLiteral("wrong"));
       },
       QStringLiteral("Auto-update: Login Failure: "), 1, false},
      // A remote folder named like a report: its upload is refused, the others go up.
      {"a report's upload is refused",
       [&] {
         download(true);
         upload();
         const QString standings = pane->rc().web().webBase(0) + pane->reports().webExtension();
         ASSERT_TRUE(QDir(uploaded).mkpath(standings + QStringLiteral("/keep")));
       },
       QStringLiteral("Auto-update: Some pages on the server were not updated: 1 of "), 1, true},
  };
  for (const auto &r : runs) {
    SCOPED_TRACE(r.run);
    online = true;
    QDir(uploaded).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(uploaded));
    ASSERT_NO_FATAL_FAILURE(openFourLeft());
    ASSERT_NO_FATAL_FAILURE(r.before());
    const qsizetype asked = feedback.questions.size();
    const qsizetype begun = rebuildsBegun();
    feedback.notices.clear();
    const QString earlier = QStringLiteral("earlier");
    window->statusBar()->showMessage(earlier);
    QStringList modal;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&modal] {
      // A transfer's progress waits for nobody: it goes with the transfer.
      for (QWidget *shown : QApplication::topLevelWidgets())
        if (shown->isVisible() && (shown->isModal() || shown->windowModality() != Qt::NonModal) &&
            !shown->inherits("ProgressWin")) {
          modal << shown->metaObject()->className();
          shown->close();
        }
    });
    watch.start(20);
    // The run has ended once its download has (a run that uploads nothing ends with it) and the
    // session of the upload it started has ended, whether the run then said how it went or not,
    // or it said how it went without a session (its site was not written): a run that says
    // nothing fails below, at once.
    bool downloaded = false;
    bool uploads = false;
    pane->web().downloadResults = [&, download = pane->web().downloadResults](const auto &done) {
      download([&, done](bool stored, const QString &why) {
        uploads = stored && PoolSettings::kAutoUpdateType.get(*doc().fc()) == 0;
        done(stored, why);
        downloaded = true;
      });
    };
    bool sessionEnded = false;
    const QMetaObject::Connection ended =
        QObject::connect(&ftp()->session(), &FtpSession::ended, [&sessionEnded] { sessionEnded = true; });
    const QMetaObject::Connection failed =
        QObject::connect(&ftp()->session(), &FtpSession::failed, [&sessionEnded] { sessionEnded = true; });
    pane->web().RunAutoUpdateScript();
    EXPECT_TRUE(TestWait::until(
        [&] {
          return downloaded && (!uploads || sessionEnded || status() != earlier) && !ftp()->holdsConnection();
        },
        "the run's end"));
    QObject::disconnect(ended);
    QObject::disconnect(failed);
    watch.stop();
    EXPECT_TRUE(modal.isEmpty()) << modal.join(u' ').toStdString();
    EXPECT_EQ(feedback.questions.size(), asked) << feedback.questions.value(asked).message.toStdString();
    EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'\n').toStdString();
    if (r.said.isEmpty()) {
      EXPECT_TRUE(saysOnlyWarnings(status())) << status().toStdString();
    } else {
      EXPECT_TRUE(status().startsWith(r.said)) << status().toStdString();
    }
    EXPECT_EQ(rebuildsBegun(), begun + r.rebuilds);
    const QStringList published = written() + QDir(uploaded).entryList(QDir::Files);
    EXPECT_EQ(!published.isEmpty(), r.published) << published.join(u' ').toStdString();
    EXPECT_FALSE(ftp()->session().socket()->IsConnected()) << "the session stays open";
  }
}

// Once the rebuild works again, the next reader rebuilds first and publishes the whole site.
TEST_F(BusyReadersTest, TheSiteAfterAFailedRebuildIsBuiltFromDataMadeAnew) {
  // The site of the pool from data no rebuild failed on.
  ASSERT_NO_FATAL_FAILURE(openFourLeft());
  window->GoToPanel(PoolWindow::kReportsPage);
  ASSERT_TRUE(window->runCommand(QStringLiteral("WebReportsCreateAll")));
  const QStringList whole = written();
  ASSERT_GT(whole.size(), 10);

  ASSERT_NO_FATAL_FAILURE(failAResetFromCurrentData(0));
  ASSERT_TRUE(written().isEmpty());
  ASSERT_TRUE(window->runCommand(QStringLiteral("WebReportsCreateAll")));
  EXPECT_EQ(written().join(u' ').toStdString(), whole.join(u' ').toStdString());
  EXPECT_EQ(rebuildsFailed(), 1);
  EXPECT_FALSE(pane->reports().stale());
  EXPECT_TRUE(status().startsWith(QStringLiteral("The web site was built in"))) << status().toStdString();
}

// With the preview following the selection, the report shown when a rebuild fails stays off the
// page: bringing it back would preview it, which asks for the rebuild again, and again.
TEST_F(BusyReadersTest, AFailedRebuildIsNotAskedForAgainByTheReportItTookOff) {
  ASSERT_NO_FATAL_FAILURE(failAResetFromCurrentData(3));
  pane->cbHtmlPreview()->click();
  ASSERT_TRUE(pane->cbHtmlPreview()->isChecked());
  const qsizetype begun = rebuildsBegun();
  pane->selectRow(rowOfReport(*pane, 0));
  EXPECT_EQ(rebuildsBegun(), begun + 1);
  EXPECT_EQ(rebuildsFailed(), 2);
  EXPECT_FALSE(pane->preview().shown());
  EXPECT_EQ(pane->models().selectedReportRow(), -1);
}

// The reports page entered while a print of every bracket holds the pool shows its table as it
// was; once the print is over it follows the change made before, with nothing else asked for.
TEST_F(BusyReadersTest, ThePageEnteredWhileBusyFollowsOnceThePoolIsFree) {
  ASSERT_NO_FATAL_FAILURE(openFourLeft(24));   // enough brackets for the print to show its progress
  window->GoToPanel(PoolWindow::kReportsPage); // Yes to the outcome question: it is not asked again
  pane->selectRow(rowOfReport(*pane, 0));
  window->GoToPanel(PoolWindow::kBracketPage);
  const QString name = renameOne(QStringLiteral("Renamed Before The Print"));
  bool busy = false;
  feedback.whileProgressing = [&](int value) {
    if (value != 1)
      return;
    busy = doc().busy();
    window->GoToPanel(PoolWindow::kReportsPage);
    EXPECT_FALSE(shownTable().contains(name));
  };
  PrintModule::PrintBracket(3, *window);
  feedback.whileProgressing = nullptr;
  ASSERT_TRUE(busy) << "the page was entered while the print held the pool";
  ASSERT_TRUE(QFile::exists(pdf()));
  ASSERT_TRUE(pane->isVisible());
  EXPECT_TRUE(TestWait::until([&] { return shownTable().contains(name); }, "the renamed entry in the table"));
  const auto outcomeQuestions =
      std::count_if(feedback.questions.cbegin(), feedback.questions.cend(),
                    [](const Question &q) { return q.message.startsWith("Possible Outcomes"); });
  EXPECT_EQ(outcomeQuestions, 1);
}

} // namespace

// A scheduled run waits for its results in no loop of its own, so its pool may be closed, or
// another opened, while the reply is on its way, from a slow server or from one that never
// answers. A closed pool takes no results and its site is never written, also when its close
// asked whether to save until the reply was in; a pool whose close was called off, or beside
// which another was opened, publishes as the run would have.
TEST_F(BusyReadersTest, APoolClosedWhileItsScheduledRunWaitsIsNeverWritten) {
  ResultsServer slow;
  ASSERT_GT(slow.port(), 0) << "the results server did not start";
  // Takes the connection and never answers: the request's time-out ends it.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  FileClass prefs(QFileInfo(dir.filePath(QStringLiteral("prefs.txt"))));
  FileClass *const programPrefs = KestrovaGlobals::SystemPrefs();
  KestrovaGlobals::setSystemPrefs(&prefs);
  NetworkCheck::setCheck([] { return true; });
  MainWindow *other = nullptr;
  const auto restore = qScopeGuard([&] {
    for (MainWindow *open : {window, other})
      if (open) {
        open->document().SetSaved(true);
        delete open;
      }
    window = nullptr;
    KestrovaGlobals::setSystemPrefs(programPrefs);
    NetworkCheck::setCheck({});
  });
  // The question the close asks, answered once the reply is in.
  const auto answerOnceTheReplyIsIn = [this](int answer) {
    feedback.whileAsking = [this, answer](const Question &) {
      const QPointer<QNetworkReply> reply = window->findChild<QNetworkReply *>();
      EXPECT_TRUE(TestWait::until([&] { return !reply || reply->isFinished(); }, "the reply"));
      // The reply looks again while the question is up: it must not go on meanwhile.
      QEventLoop turns;
      QTimer::singleShot(300, &turns, &QEventLoop::quit);
      turns.exec();
      feedback.answers = {answer};
    };
  };
  constexpr int kDontSave = Feedback::kAlternate;
  const struct {
    const char *name;
    bool silentServer;
    std::function<void()> meanwhile;
    bool published; // the pool stays open and its run writes the site
  } cases[] = {
      {"closed, from a slow server", false,
       [&] {
         feedback.answers = {kDontSave};
         window->close();
       },
       false},
      {"closed, from a silent server", true,
       [&] {
         feedback.answers = {kDontSave};
         window->close();
       },
       false},
      {"File > Close", false,
       [&] {
         feedback.answers = {kDontSave};
         window->runCommand(QStringLiteral("FileClose"));
       },
       false},
      {"the close asks until the reply is in", false,
       [&] {
         answerOnceTheReplyIsIn(kDontSave);
         window->close();
       },
       false},
      {"the close is called off once the reply is in", false,
       [&] {
         answerOnceTheReplyIsIn(Feedback::kCancel);
         window->close();
       },
       true},
      {"another pool opened", false,
       [&] {
         other = MainWindow::openFile(dir.filePath(QStringLiteral("Four Left.kvl")));
         ASSERT_NE(other, nullptr);
         other->show();
       },
       true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(openFourLeft());
    PoolSettings::kProxyConnectionType.set(*doc().fc(), 0);
    PoolSettings::kResultsDBName.set(*doc().fc(), QStringLiteral("slow"));
    prefs.SetString(
        QStringLiteral("Web Service Address"),
        QStringLiteral("http://127.0.0.1:%1/").arg(c.silentServer ? silent.serverPort() : slow.port()));
    // The slow server answers after 3 s; the silent one's wait ends at its time-out.
    prefs.SetInteger(HttpLimits::kTimeoutKey, c.silentServer ? 2 : 60);
    feedback.whileAsking = nullptr;
    const QPointer<MainWindow> watched(window);
    window->statusBar()->showMessage(QStringLiteral("earlier"));
    pane->web().RunAutoUpdateScript();
    ASSERT_NE(window->findChild<QNetworkReply *>(), nullptr) << "the run did not wait for its reply";
    ASSERT_NO_FATAL_FAILURE(c.meanwhile());
    if (c.published) {
      EXPECT_TRUE(TestWait::until([&] { return !written().isEmpty(); }, "the site"))
          << status().toStdString();
      EXPECT_TRUE(saysOnlyWarnings(status())) << status().toStdString();
    } else {
      EXPECT_TRUE(TestWait::until([&] { return !watched; }, "the window's end"));
      window = nullptr;
      // Nothing is left that could still write: the reply went with the window.
      EXPECT_TRUE(written().isEmpty()) << written().join(u' ').toStdString();
    }
    feedback.whileAsking = nullptr;
    if (other) {
      other->document().SetSaved(true);
      delete other;
      other = nullptr;
    }
  }
}
