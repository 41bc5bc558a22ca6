#include "MainWindowFixture.h"
#include "base/Feedback.h"
#include "base/InputHold.h"
#include "base/TimeBudget.h"
#include "base/WhenFree.h"
#include "common/FileDialogAnswer.h"
#include "common/WaitUntil.h"
#include "ftp/pane/FtpReportsUpload.h"
#include "ftp/pane/ccFTP.h"
#include "model/PoolSettings.h"
#include "reports/data/ReportDataRebuild.h"
#include "reports/pane/ccReports.h"
#include "reports/web/pane/WebReportsCommands.h"
#include "reports/web/pane/wAutoUpdate.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

namespace {

class WebCommandsTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(openPool(1));
  }
  // A generated pool of 8 entries with the built-in reports (or as many generated ones), its
  // results through a round, in a window of its own that shows the given page (the reports).
  void openPool(int resultsThroughRound, int reports = 0, int page = 1) {
    PoolSpec spec;
    spec.seed = 7;
    spec.entries = 8;
    spec.resultsThroughRound = resultsThroughRound;
    spec.reports = reports;
    const QString file = dir.filePath(QStringLiteral("Web Pool %1.kvl").arg(++opened));
    ASSERT_TRUE(PoolFiles::writeEnciphered(file, PoolFiles::documentText(PoolGenerator(7).Generate(spec))));
    window = MainWindow::openFile(file);
    ASSERT_NE(window, nullptr);
    window->resize(1100, 760);
    window->ppWindow()->setCurrentIndex(page);
    QCoreApplication::processEvents();
    pane = dynamic_cast<ccReports *>(window->cclReports());
    ASSERT_NE(pane, nullptr);
    web = &pane->web();
    programsFolderDialog = web->chooseFolder;
    web->chooseFolder = [this](const QString &start) {
      offered.append(start);
      return chosen;
    };
    web->showFolderInBrowser = [this](const QString &folder) {
      shown.append(folder);
      return fileManager;
    };
    web->schedule().clock = [] { return QDateTime(QDate(2026, 3, 19), QTime(8, 0)); };
    fc().SetBoolean(QStringLiteral("Dont Ask for FTP Warning"), true);
  }
  FileClass &fc() { return *window->document().fc(); }
  QStringList pagesIn(const QString &folder) const {
    return QDir(folder).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
  }
  // The dialog as the user answers it: the three texts, then one button.
  void answerDialog(const QString &start, const QString &stop, QPushButton *(wAutoUpdate::*button)() const) {
    web->showDialog = [=](wAutoUpdate &dialog) {
      dialog.cbStart()->setEditText(start);
      dialog.cbStop()->setEditText(stop);
      dialog.show();
      (dialog.*button)()->click();
      if (dialog.isVisible())
        dialog.bClose()->click();
    };
  }

  // A scheduled run whose results came in: the report tables are made anew, the possible
  // outcomes too where few enough teams are left.
  void runScheduledBuild(const QString &folder) {
    fc().SetInteger(QStringLiteral("AutoUpdate Type"), 1);
    fc().SetFolderItem(QStringLiteral("Web Site Folder"), folder);
    window->GoToPanel(0);
    window->document().setOutcomesCurrent(false);
    window->document().markEntriesChanged();
    feedback.notices.clear();
    feedback.questions.clear();
    web->downloadResults = [](const auto &done) { done(true, QString()); };
    web->RunAutoUpdateScript();
  }
  QString status() const { return window->statusBar()->currentMessage(); }

  int opened = 0;
  MainWindow *window = nullptr;
  ccReports *pane = nullptr;
  WebReportsCommands *web = nullptr;
  std::function<QString(const QString &)> programsFolderDialog;
  QTemporaryDir site;
  QString chosen;
  QStringList offered;
  QStringList shown;
  bool fileManager = true;
};

} // namespace

TEST_F(WebCommandsTest, BuildRebuildAndTheFtpUploadWriteTheSameSite) {
  window->GoToPanel(0);
  chosen = site.path();
  ASSERT_TRUE(window->runCommand(QStringLiteral("WebReportsCreateAll")));
  EXPECT_EQ(window->ppWindow()->currentIndex(), 0) << "the page shown before comes back";
  EXPECT_FALSE(pane->isHidden());
  const QStringList built = pagesIn(site.path());
  EXPECT_GE(built.size(), 3) << built.join(u' ').toStdString();
  EXPECT_EQ(fc().GetFolderItemNil(QStringLiteral("Web Site Folder"), {}), site.path());
  EXPECT_FALSE(window->document().Saved());
  EXPECT_EQ(shown, QStringList{site.path()});
  EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'\n').toStdString();

  // Re-Build asks for no folder.
  chosen.clear();
  ASSERT_TRUE(QFile::remove(QDir(site.path()).filePath(built.first())));
  ASSERT_TRUE(window->runCommand(QStringLiteral("WebReportsReBuildWebsite")));
  EXPECT_EQ(offered.size(), 1);
  EXPECT_EQ(pagesIn(site.path()), built);

  auto *ftp = dynamic_cast<ccFTP *>(window->cclFTP());
  ASSERT_NE(ftp, nullptr);
  ASSERT_TRUE(ftp->reportsUpload().writeWebSite);
  QTemporaryDir upload;
  EXPECT_TRUE(ftp->reportsUpload().writeWebSite(upload.path(), false, nullptr));
  EXPECT_EQ(pagesIn(upload.path()), built);
  EXPECT_EQ(shown.size(), 2) << "the upload's folder is never shown";
}

// A build the user started ends with a word on the status line: where the site went, and that
// its folder could not be shown where no file manager is installed.
TEST_F(WebCommandsTest, FinishedBuildSaysSoOnTheStatusLine) {
  const QString built = QStringLiteral("The web site was built in \"%1\".").arg(site.path());
  const QString notShown = QStringLiteral(" The folder could not be shown: no file manager is installed.");
  const struct {
    const char *command;
    QString folder; // empty: the folder dialog is cancelled
    bool showFiles;
    bool fileManager;
    QString status;
  } cases[] = {
      {"WebReportsCreateAll", site.path(), true, true, built},
      {"WebReportsCreateAll", site.path(), true, false, built + notShown},
      {"WebReportsCreateAll", site.path(), false, false, built},
      {"WebReportsReBuildWebsite", site.path(), true, false, built + notShown},
      {"WebReportsCreateAll", QString(), true, false, QString()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.command) + " into \"" + c.folder.toStdString() + "\"");
    window->statusBar()->clearMessage();
    fc().SetFolderItem(QStringLiteral("Web Site Folder"), site.path());
    fc().SetBoolean(QStringLiteral("Show Created Files in Finder"), c.showFiles);
    chosen = c.folder;
    fileManager = c.fileManager;
    ASSERT_TRUE(window->runCommand(QString::fromLatin1(c.command)));
    EXPECT_EQ(window->statusBar()->currentMessage(), c.status);
  }
  EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'\n').toStdString();
}

// Build Website offers the folder beside the pool file. Meanwhile the user makes the site's
// folder in another program, which keeps the focus, types the folder's whole path into the
// dialog's "Directory:" field and presses Return: the site goes into that folder.
TEST_F(WebCommandsTest, BuildWebsiteWritesIntoTheFolderTyped) {
  const QString poolFolder = QFileInfo(window->document().file()).absolutePath();
  fc().SetFolderItem(QStringLiteral("Web Site Folder"), poolFolder);
  QTemporaryDir elsewhere;
  const QString typed = elsewhere.filePath(QStringLiteral("Office Pool Site"));
  QString answered;
  // Whatever else the dialog answers is told, not written into.
  web->chooseFolder = [&](const QString &start) {
    answered = programsFolderDialog(start);
    return answered == typed ? answered : QString();
  };
  const auto fileAnswer = whenFileDialogShows([&](QFileDialog &dialog) {
    ASSERT_TRUE(QDir().mkpath(typed));
    QWindowSystemInterface::handleWindowActivated(nullptr);
    QCoreApplication::processEvents();
    typeIntoFileDialog(dialog, typed);
  });
  ASSERT_TRUE(window->runCommand(QStringLiteral("WebReportsCreateAll")));
  EXPECT_EQ(answered.toStdString(), typed.toStdString());
  EXPECT_GE(pagesIn(typed).size(), 3);
  EXPECT_TRUE(pagesIn(poolFolder).isEmpty()) << pagesIn(poolFolder).join(u' ').toStdString();
  EXPECT_EQ(fc().GetFolderItemNil(QStringLiteral("Web Site Folder"), {}).toStdString(), typed.toStdString());
}

TEST_F(WebCommandsTest, RebuildAsksBeforeWritingIntoAFolderThatIsNotUsableHere) {
  // A folder of another computer, and one this process may not write to (a copied pool whose
  // folder was made read-only; root writes past permission bits, not into /proc).
  const QString missing = site.filePath(QStringLiteral("Other Computer/Web"));
  QTemporaryDir locked;
  ASSERT_TRUE(QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  const QString readOnly = QFileInfo(locked.path()).isWritable() ? QStringLiteral("/proc/1") : locked.path();
  QTemporaryDir elsewhere;
  struct Case {
    QString stored;
    int answer; // -1: no question expected
    bool built;
  };
  const Case cases[] = {
      {missing, Feedback::kCancel, false},
      {readOnly, Feedback::kCancel, false},
      {missing, Feedback::kAction, true},
      {site.path(), -1, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored.toStdString() + " answered " + std::to_string(c.answer));
    fc().SetFolderItem(QStringLiteral("Web Site Folder"), c.stored);
    feedback.questions.clear();
    feedback.answers = {c.answer};
    offered.clear();
    chosen = c.answer == Feedback::kAction ? elsewhere.path() : QString();
    window->GoToPanel(0);
    window->document().SetSaved(true);
    ASSERT_TRUE(window->runCommand(QStringLiteral("WebReportsReBuildWebsite")));
    EXPECT_TRUE(pagesIn(c.stored).isEmpty() || c.stored == site.path());
    if (c.answer < 0) {
      EXPECT_TRUE(feedback.questions.isEmpty());
      EXPECT_GE(pagesIn(site.path()).size(), 3);
      EXPECT_TRUE(offered.isEmpty());
      continue;
    }
    ASSERT_EQ(feedback.questions.size(), 1);
    EXPECT_TRUE(feedback.questions[0].message.contains(c.stored));
    EXPECT_EQ(feedback.questions[0].actionCaption, QStringLiteral("Choose Folder..."));
    EXPECT_EQ(feedback.questions[0].cancelCaption, QStringLiteral("Cancel"));
    EXPECT_EQ(offered.size(), c.built ? 1 : 0) << "choosing goes through the folder dialog";
    EXPECT_EQ(pagesIn(elsewhere.path()).size() >= 3, c.built);
    EXPECT_EQ(fc().GetFolderItemNil(QStringLiteral("Web Site Folder"), {}),
              c.built ? elsewhere.path() : c.stored);
    EXPECT_EQ(window->document().Saved(), !c.built) << "a cancelled rebuild leaves the pool as it was";
    EXPECT_EQ(window->ppWindow()->currentIndex(), 0);
  }
  QFile::setPermissions(locked.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A pool that never stored a schedule: Begin on the dialog as it opens starts one.
TEST_F(WebCommandsTest, AutoUpdateDefaultsMakeASchedule) {
  web->showDialog = [](wAutoUpdate &dialog) {
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Return);
    if (dialog.isVisible())
      dialog.bClose()->click();
  };
  ASSERT_TRUE(window->runCommand(QStringLiteral("ReportsAutoUpdate")));
  EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'|').toStdString();
  EXPECT_TRUE(web->schedule().on());
  EXPECT_EQ(web->schedule().timerStartScript.interval(), 3600000);
  EXPECT_EQ(web->schedule().timerStopScript.interval(), 16 * 3600000);
  web->schedule().TurnOff();
}

TEST_F(WebCommandsTest, AutoUpdateButtonFollowsTheSchedule) {
  QPushButton *button = pane->bAutoUpdate();
  answerDialog(QStringLiteral("09:00:00"), QStringLiteral("17:00:00"), &wAutoUpdate::bStartScript);
  button->click();
  EXPECT_TRUE(web->schedule().on());
  EXPECT_EQ(button->text(), QStringLiteral("Turn Updates Off"));
  EXPECT_EQ(fc().GetString(QStringLiteral("FTP Stop Auto Script"), {}), QStringLiteral("17:00:00"));
  EXPECT_EQ(web->schedule().timerStartScript.interval(), 3600000);

  // The menu item turns it off without a dialog.
  web->showDialog = [](wAutoUpdate &) { ADD_FAILURE() << "no dialog while a schedule is on"; };
  ASSERT_TRUE(window->runCommand(QStringLiteral("ReportsAutoUpdate")));
  EXPECT_FALSE(web->schedule().on());
  EXPECT_EQ(button->text(), QStringLiteral("Auto Update..."));
  EXPECT_FALSE(web->schedule().timerStartScript.isActive() || web->schedule().timerStopScript.isActive());

  // A stop before the start is refused; the dialog stays until closed, nothing is scheduled.
  answerDialog(QStringLiteral("17:00:00"), QStringLiteral("09:00:00"), &wAutoUpdate::bStartScript);
  button->click();
  EXPECT_FALSE(web->schedule().on());
  EXPECT_FALSE(button->isChecked());
  EXPECT_EQ(feedback.notices, QStringList{QStringLiteral("The stop time must come after the start time.")});

  answerDialog(QStringLiteral("09:00:00"), QStringLiteral("17:00:00"), &wAutoUpdate::bStartScriptTest);
  button->click();
  EXPECT_FALSE(web->schedule().on());
  EXPECT_FALSE(button->isChecked());
  EXPECT_EQ(button->text(), QStringLiteral("Auto Update..."));
  EXPECT_TRUE(web->schedule().timerRunAutoUpdate.isActive());
  EXPECT_EQ(web->schedule().timerRunAutoUpdate.interval(), 1000);
  web->schedule().TurnOff();
}

TEST_F(WebCommandsTest, RunPublishesOnlyAfterTheResultsArrived) {
  fc().SetInteger(QStringLiteral("AutoUpdate Type"), 1);
  fc().SetFolderItem(QStringLiteral("Web Site Folder"), site.path());
  fc().SetBoolean(PoolSettings::kDontAskForPossibleOutcomes.name(), false);
  bool downloaded = false;
  web->downloadResults = [&](const auto &done) { done(downloaded, QString()); };
  web->RunAutoUpdateScript();
  EXPECT_TRUE(pagesIn(site.path()).isEmpty());

  downloaded = true;
  web->RunAutoUpdateScript();
  EXPECT_GE(pagesIn(site.path()).size(), 3);
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_TRUE(offered.isEmpty()) << "a run never asks for a folder";
  EXPECT_FALSE(pane->isHidden()) << "the reports page is shown again after the build";
  EXPECT_FALSE(fc().GetBoolean(PoolSettings::kDontAskForPossibleOutcomes.name(), true));
}

// A scheduled run may find the site folder gone (a removed or unplugged drive): it writes
// nothing anywhere, says so on the status line and leaves nothing on screen that would hold
// up the runs after it.
// The window's close comes while a run waits for its download; the window may linger until its
// deletion. The reply that comes then writes nothing and tells nobody.
TEST_F(WebCommandsTest, ADownloadThatEndsAfterThePoolClosedWritesNothing) {
  fc().SetInteger(QStringLiteral("AutoUpdate Type"), 1);
  fc().SetFolderItem(QStringLiteral("Web Site Folder"), site.path());
  WebReportsCommands::DownloadDone pending;
  web->downloadResults = [&](const WebReportsCommands::DownloadDone &done) { pending = done; };
  window->statusBar()->clearMessage();
  feedback.questions.clear();
  feedback.notices.clear();
  web->RunAutoUpdateScript();
  ASSERT_TRUE(pending) << "the run did not ask for the results";
  window->document().forgetOpenFile();
  pending(true, QString());
  EXPECT_TRUE(pagesIn(site.path()).isEmpty());
  EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), "");
  EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'\n').toStdString();
  EXPECT_TRUE(feedback.questions.isEmpty()) << feedback.questions.value(0).message.toStdString();
}

TEST_F(WebCommandsTest, ScheduledRunIntoAMissingFolderWritesNothingAndWaitsForNoOne) {
  fc().SetInteger(QStringLiteral("AutoUpdate Type"), 1);
  web->downloadResults = [](const auto &done) { done(true, QString()); };
  QTemporaryDir parent;
  const QString folder = parent.filePath(QStringLiteral("Site"));
  QFile stray(parent.filePath(QStringLiteral("Stray")));
  ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
  stray.close();
  struct Case {
    QString stored;
  };
  const Case cases[] = {{folder}, {stray.fileName()}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    fc().SetFolderItem(QStringLiteral("Web Site Folder"), c.stored);
    feedback.notices.clear();
    feedback.questions.clear();
    // The run comes from the schedule's own timer, as a test run does.
    web->schedule().Test();
    ASSERT_TRUE(TestWait::until([&] { return !web->schedule().timerRunAutoUpdate.isActive(); },
                                "the scheduled run to end"));
    EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Stray"});
    EXPECT_EQ(QFileInfo(stray).size(), 0);
    EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'\n').toStdString();
    EXPECT_TRUE(feedback.questions.isEmpty()) << feedback.questions.value(0).message.toStdString();
    EXPECT_TRUE(window->statusBar()->currentMessage().contains(c.stored))
        << window->statusBar()->currentMessage().toStdString();
  }

  // Once the folder is back, the next run writes the site there.
  ASSERT_TRUE(QDir(parent.path()).mkdir(QStringLiteral("Site")));
  fc().SetFolderItem(QStringLiteral("Web Site Folder"), folder);
  web->schedule().Test();
  EXPECT_TRUE(TestWait::until([&] { return pagesIn(folder).size() >= 3; }, "the site's pages in the folder"));
  ASSERT_TRUE(TestWait::until([&] { return !web->schedule().timerRunAutoUpdate.isActive(); },
                              "the scheduled run to end"));
  EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
}

// The first scheduled run of a generated pool, as tests make them, makes its report data for the
// first time: every table is made, nothing is said of one that could not be, and the site is
// written.
TEST_F(WebCommandsTest, TheFirstScheduledRunOfAGeneratedPoolWritesItsSite) {
  const struct {
    const char *pool;
    int reports;
  } cases[] = {{"with fewer reports than the built-in ones", 3}, {"with more", 12}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.pool);
    ASSERT_NO_FATAL_FAILURE(openPool(1, c.reports, PoolWindow::kBracketPage));
    ASSERT_TRUE(pane->reports().stale()) << "the report data was made before the run";
    QTemporaryDir folder;
    fc().SetInteger(QStringLiteral("AutoUpdate Type"), 1);
    fc().SetFolderItem(QStringLiteral("Web Site Folder"), folder.path());
    web->downloadResults = [](const auto &done) { done(true, QString()); };
    feedback.notices.clear();
    web->schedule().Test();
    ASSERT_TRUE(TestWait::until([&] { return !web->schedule().timerRunAutoUpdate.isActive(); },
                                "the scheduled run to end"));
    EXPECT_FALSE(status().contains(QStringLiteral("LoadDataSource"))) << status().toStdString();
    EXPECT_FALSE(status().contains(QStringLiteral("could not be brought up to date")))
        << status().toStdString();
    EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'\n').toStdString();
    EXPECT_GE(pagesIn(folder.path()).size(), 3);
  }
}

// A dialog, box or menu the user has up waits for the user: a scheduled run neither starts inside
// it nor writes the site there when its results come in meanwhile; it goes on once it is closed.
TEST_F(WebCommandsTest, AScheduledRunWaitsForTheDialogTheUserHasUp) {
  QDialog preferences(window);
  preferences.setModal(true);
  QMenu menu(window);
  menu.addAction(QStringLiteral("Close"));
  const struct {
    const char *name;
    QWidget *up;
  } kinds[] = {{"a dialog", &preferences}, {"a menu", &menu}};
  for (const auto &kind : kinds) {
    SCOPED_TRACE(kind.name);
    QTemporaryDir folder;
    fc().SetInteger(QStringLiteral("AutoUpdate Type"), 1);
    fc().SetFolderItem(QStringLiteral("Web Site Folder"), folder.path());
    WebReportsCommands::DownloadDone downloaded;
    int downloads = 0;
    web->downloadResults = [&](const WebReportsCommands::DownloadDone &done) {
      ++downloads;
      downloaded = done;
    };
    const auto showIt = [&] {
      if (kind.up == &menu)
        menu.popup(window->mapToGlobal(QPoint(40, 40)));
      else
        preferences.show();
      return QTest::qWaitForWindowExposed(kind.up, TestWait::kHangBoundMs);
    };
    ASSERT_TRUE(showIt());
    const int skipped = web->schedule().skippedTurns();
    web->schedule().Test();
    ASSERT_TRUE(TestWait::until([&] { return !web->schedule().timerRunAutoUpdate.isActive(); },
                                "the scheduled run's turn"));
    EXPECT_EQ(downloads, 0) << "the run started inside what the user has up";
    EXPECT_GT(web->schedule().skippedTurns(), skipped);

    kind.up->hide();
    web->schedule().Test();
    ASSERT_TRUE(TestWait::until([&] { return downloads == 1; }, "the scheduled run's download"));
    ASSERT_TRUE(showIt());
    const int waitingBefore = WhenFree::waiting();
    downloaded(true, QString());
    // The run either waits to go on once the user is done, or writes the site regardless.
    ASSERT_TRUE(TestWait::until(
        [&] { return WhenFree::waiting() > waitingBefore || !pagesIn(folder.path()).isEmpty(); },
        "the run waiting to write the site"));
    EXPECT_TRUE(pagesIn(folder.path()).isEmpty()) << "the site was written inside what the user has up";
    kind.up->hide();
    EXPECT_TRUE(
        TestWait::until([&] { return pagesIn(folder.path()).size() >= 3; }, "the site once it was closed"));
  }
}

// A scheduled run cancelled at its progress window says so in place of an earlier run's word,
// with how much of the site it wrote; tables it stopped making part way are not taken as current.
TEST_F(WebCommandsTest, CancelledScheduledBuildSaysHowFarItGot) {
  const struct {
    const char *where;
    int resultsThroughRound; // 2: 16 teams left, so the rebuild works out the possible outcomes
    QString status;          // after the warned brackets the run names
    bool pagesWritten;
  } cases[] = {
      {"while its pages are written", 1, QStringLiteral("The web site build was cancelled; the pages of "),
       true},
      {"in the outcome analysis", 2, QStringLiteral("The web site build was cancelled; nothing was written."),
       false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.where);
    ASSERT_NO_FATAL_FAILURE(openPool(c.resultsThroughRound));
    QTemporaryDir folder;
    window->statusBar()->showMessage(QStringLiteral("Auto-update: an earlier run's failure"));
    feedback.cancelAfterValue = 2;
    runScheduledBuild(folder.path());
    feedback.cancelAfterValue = -1;
    EXPECT_TRUE(status().startsWith(QStringLiteral("Auto-update: ")) && status().contains(c.status))
        << status().toStdString();
    EXPECT_EQ(!pagesIn(folder.path()).isEmpty(), c.pagesWritten);
    EXPECT_EQ(pane->reports().stale(), !c.pagesWritten);
    EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'\n').toStdString();
    EXPECT_TRUE(feedback.questions.isEmpty()) << feedback.questions.value(0).message.toStdString();
  }
}

// The brackets whose links warn, which a build the user starts names in a box, are named on the
// status line after a scheduled one.
TEST_F(WebCommandsTest, ScheduledBuildNamesWarnedBracketsOnTheStatusLine) {
  PoolDocument &doc = window->document();
  doc.setSetting(PoolSettings::kUseJavascriptBrackets, true);
  const EntryArray &entries = doc.pool().poolEntries;
  for (const qsizetype i : {2, 5})
    entries[i]->setPicks(1, 0);
  runScheduledBuild(site.path());
  EXPECT_GE(pagesIn(site.path()).size(), 3);
  EXPECT_TRUE(feedback.questions.isEmpty()) << feedback.questions.value(0).message.toStdString();
  const QString said = status();
  EXPECT_TRUE(said.startsWith(QStringLiteral("Auto-update: The following brackets produced some warnings: ")))
      << said.toStdString();
  for (const qsizetype i : {2, 5})
    EXPECT_TRUE(said.contains(entries[i]->name)) << said.toStdString();
  EXPECT_TRUE(said.endsWith(QStringLiteral("uncheck the 'Use Javascript for Creating Brackets' check box.")))
      << said.toStdString();
}

// A site whose build was cancelled is not uploaded in part: the upload's folder is left empty,
// and the run says why.
TEST_F(WebCommandsTest, ASiteCancelledForAnUploadLeavesNothingToUpload) {
  auto *ftp = dynamic_cast<ccFTP *>(window->cclFTP());
  ASSERT_NE(ftp, nullptr);
  for (const bool unattended : {true, false}) {
    SCOPED_TRACE(unattended ? "a scheduled upload" : "the user's upload");
    window->document().markEntriesChanged();
    QTemporaryDir upload;
    QString problem;
    feedback.cancelAfterValue = 2;
    EXPECT_FALSE(ftp->reportsUpload().writeWebSite(upload.path(), unattended, &problem));
    feedback.cancelAfterValue = -1;
    EXPECT_TRUE(QDir(upload.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << QDir(upload.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("cancelled"))) << problem.toStdString();
  }
}

// What storing a scheduled run's results would have shown in a window (a baseline point the pool
// reached, which nobody was there to record) is said on the status line, also when the run went
// well.
TEST_F(WebCommandsTest, AScheduledRunSaysWhatStoringItsResultsWouldHaveShown) {
  const QString notRecorded = QStringLiteral(
      "A baseline point was reached (32 teams left) and was not recorded; Reports > Baselines... "
      "records it.");
  fc().SetInteger(QStringLiteral("AutoUpdate Type"), 1);
  fc().SetFolderItem(QStringLiteral("Web Site Folder"), site.path());
  window->statusBar()->clearMessage();
  web->downloadResults = [&](const auto &done) { done(true, notRecorded); };
  web->RunAutoUpdateScript();
  ASSERT_TRUE(TestWait::until([&] { return !status().isEmpty(); }, "the run's end"));
  EXPECT_TRUE(status().startsWith(QStringLiteral("Auto-update: ") + notRecorded)) << status().toStdString();
  EXPECT_GE(pagesIn(site.path()).size(), 3);
}

// A scheduled run whose results come in while other work holds the program (the user's request
// that waits for its reply), in a turn that other work hands out, or while its own pool is busy,
// writes nothing there: it goes on once that is over.
TEST_F(WebCommandsTest, AScheduledRunGoesOnOnlyOnceNoOtherWorkHoldsTheProgram) {
  const struct {
    const char *name;
    std::function<void(const std::function<void()> &)> during;
  } cases[] = {
      {"the user's wait",
       [](const std::function<void()> &comes) {
         const InputHold waiting;
         comes();
         QCoreApplication::processEvents();
       }},
      {"another run's turn",
       [](const std::function<void()> &comes) {
         const LoopTurn turn;
         comes();
         QCoreApplication::processEvents();
       }},
      {"its pool's own work",
       [this](const std::function<void()> &comes) {
         const BusyGuard busy = window->document().holdBusy();
         comes();
         QCoreApplication::processEvents();
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    fc().SetInteger(QStringLiteral("AutoUpdate Type"), 1);
    fc().SetFolderItem(QStringLiteral("Web Site Folder"), folder.path());
    WebReportsCommands::DownloadDone downloaded;
    web->downloadResults = [&](const WebReportsCommands::DownloadDone &done) { downloaded = done; };
    web->RunAutoUpdateScript();
    ASSERT_TRUE(downloaded);
    c.during([&] { downloaded(true, QString()); });
    EXPECT_TRUE(pagesIn(folder.path()).isEmpty()) << "the site was written inside other work";
    ASSERT_TRUE(TestWait::until([] { return WhenFree::waiting() == 0; }, "the run once it was over"));
    EXPECT_GE(pagesIn(folder.path()).size(), 3) << status().toStdString();
  }
}
