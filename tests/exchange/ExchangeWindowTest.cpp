// The import and download commands as a pool window runs them: the import page's controls,
// the results download shown beside the bracket, and the results file.
#include "ImportCommandFixture.h"
#include "ServerProcess.h"
#include "common/FileDialogAnswer.h"
#include "exchange/pane/EmailImportBox.h"

#include "base/InputHold.h"
#include "base/TimeBudget.h"
#include "bracket/BracketEditor.h"
#include "bracket/ccBracketControl.h"
#include "common/WaitUntil.h"
#include "exchange/ResultsDownload.h"
#include "exchange/pane/ExchangeCommands.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "net/NetworkCheck.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <optional>
#include <utility>

namespace {

class ExchangeWindowTest : public ImportCommandFixture {
protected:
  // A pool window whose results download asks `server` for its good results list.
  void openWithGoodResults(const ResultsServer &server, MainWindow *&window) {
    // The ASSERT macros return from the function without a value, so this helper must be void and
    // hands the window back by reference. Callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as
    // well when it fails.
    ASSERT_GT(server.port(), 0) << "the results server did not start";
    prefs->SetString(QStringLiteral("Web Service Address"),
                     QStringLiteral("http://127.0.0.1:%1/").arg(server.port()));
    window = openWithBracket({{QStringLiteral("Proxy Connection Type"), QStringLiteral("0")},
                              {QStringLiteral("Results DB Name"), QStringLiteral("good")}});
    ASSERT_TRUE(window);
  }
  MainWindow *openWithBracket(const QList<std::pair<QString, QString>> &keys = {}) {
    MainWindow *window = open(4, keys);
    // A freshly opened pool is marked saved, so that a later unsaved mark comes from the command
    // under test.
    if (window)
      window->document().SetSaved(true);
    return window;
  }
};

TEST_F(ExchangeWindowTest, ImportPageControlsFollowTheOptionAndThePastedText) {
  MainWindow *window = openWithBracket();
  ASSERT_TRUE(window);
  // Panel 3 is the import page. It starts on option 0, where the e-mail button can be used and the
  // button for pasted contents cannot.
  window->GoToPanel(3);
  EXPECT_TRUE(window->GroupBox1()->rbEmailImport(0)->isChecked());
  EXPECT_TRUE(window->GroupBox1()->bImportEmail()->isEnabled());
  EXPECT_FALSE(window->GroupBox1()->bImportContents()->isEnabled());

  // Real key presses are used here, because it is the typing that has to move the choice to option
  // 2.
  QTest::keyClicks(window->GroupBox1()->efWebEntryContents(), QStringLiteral("x"));
  EXPECT_TRUE(window->GroupBox1()->rbEmailImport(2)->isChecked())
      << "typing chooses the pasted-contents option";
  EXPECT_TRUE(window->GroupBox1()->bImportContents()->isEnabled());
  EXPECT_FALSE(window->GroupBox1()->bImportEmail()->isEnabled());
  window->GroupBox1()->efWebEntryContents()->clear();
  EXPECT_FALSE(window->GroupBox1()->bImportContents()->isEnabled());
  EXPECT_TRUE(window->GroupBox1()->rbEmailImport(2)->isChecked()) << "emptying the field keeps the option";
  // Going back to option 1 makes the e-mail button usable again.
  window->GroupBox1()->rbEmailImport(1)->click();
  EXPECT_TRUE(window->GroupBox1()->bImportEmail()->isEnabled());

  // Text that holds no record is refused with a message and changes nothing.
  const int before = window->document().poolEntries().size();
  window->GroupBox1()->efWebEntryContents()->setPlainText(QStringLiteral("hello"));
  window->GroupBox1()->bImportContents()->click();
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_EQ(feedback.questions[0].message,
            QStringLiteral("Could not import. Contents in import field are not from a Web Entry Email"));
  EXPECT_EQ(window->document().poolEntries().size(), before);
  EXPECT_TRUE(window->document().Saved());

  // Pasted records become entries, selected on the bracket page that shows; the field keeps
  // its text.
  const QStringList picks(67, QStringLiteral("1"));
  auto record = [&](const QString &name) {
    return QStringLiteral("JavaName:%1:END\nJavaEmail:%1@example.com:END\nJavaData:%2:END\n")
        .arg(name, picks.join(u','));
  };
  const QString pasted = record(QStringLiteral("Pasted")) + record(QStringLiteral("Second"));
  window->GroupBox1()->efWebEntryContents()->setPlainText(pasted);
  window->GroupBox1()->bImportContents()->click();
  // The array's entry at index 0 is part of `before`, so the first new bracket is at index
  // `before` and the second right after it.
  ASSERT_EQ(window->document().poolEntries().size(), before + 2);
  EXPECT_EQ(window->document().poolEntries()[before]->name, QStringLiteral("Pasted"));
  // Page 0 is the bracket page; the import has left the import page by itself.
  EXPECT_EQ(window->ppWindow()->currentIndex(), 0);
  EXPECT_FALSE(window->document().Saved());
  auto *pane = qobject_cast<ccBracketControl *>(window->ccBracket());
  ASSERT_NE(pane, nullptr);
  QList<int> selected = pane->selectedEntryIndexes();
  // Sorted because only which brackets are selected matters, not the order the pane lists them in.
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, (QList<int>{int(before), int(before) + 1})) << "the new entries are selected";
  EXPECT_NE(pane->editor()->currentIndex(), -1);
  EXPECT_EQ(window->GroupBox1()->efWebEntryContents()->toPlainText(), pasted);
}

// Records that are refused are named in one message, and the good ones beside them come in.
TEST_F(ExchangeWindowTest, PastedRecordsThatAreRefusedAreNamed) {
  MainWindow *window = openWithBracket();
  ASSERT_TRUE(window);
  window->GoToPanel(3);
  const QString picks = QStringList(67, QStringLiteral("1")).join(u',');
  auto record = [&](const QString &name, const QString &data) {
    return QStringLiteral("JavaName:%1:END\nJavaEmail:x@example.com:END\nJavaData:%2:END\n").arg(name, data);
  };
  // A name of 100,000 characters gets its record refused, and would swamp the message if it were
  // quoted in full.
  const QString huge(100000, u'n');
  const int before = window->document().poolEntries().size();
  // Four records: without a name, good, without picks, and with the huge name. Record numbers
  // count the good one too, so the one without picks is Record 3. One bracket comes in and three
  // are reported.
  window->GroupBox1()->efWebEntryContents()->setPlainText(
      record(QString(), picks) + record(QStringLiteral("Kept"), picks) +
      record(QStringLiteral("Pickless"), QString()) + record(huge, picks));
  window->GroupBox1()->bImportContents()->click();
  ASSERT_EQ(window->document().poolEntries().size(), before + 1);
  EXPECT_EQ(window->document().poolEntries()[before]->name, QStringLiteral("Kept"));
  ASSERT_FALSE(feedback.notices.isEmpty());
  EXPECT_EQ(feedback.notices.last(), QStringLiteral("3 web entry records were not imported."));
  const QString why = feedback.noticeExplanations.last();
  for (const QString &part : {QStringLiteral("Record 1 of the pasted text: it has no name."),
                              QStringLiteral("Record 3 of the pasted text (\"Pickless\"): it has no picks."),
                              QStringLiteral("Record 4 of the pasted text")})
    EXPECT_TRUE(why.contains(part)) << why.left(2000).toStdString();
  EXPECT_LT(why.size(), 2000) << "a huge name is not repeated whole";
}

// A file that cannot be written is reported with the system's own reason.
TEST_F(ExchangeWindowTest, ExportThatCannotBeWrittenSaysWhy) {
  MainWindow *window = openWithBracket();
  ASSERT_TRUE(window);
  // A plain file stands where the target path needs a folder, so the export's file cannot be
  // created, whatever rights the user has.
  QFile blocker(dir.filePath(QStringLiteral("blocker")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString target = dir.filePath(QStringLiteral("blocker/Brackets.txt"));
  bool answered = false;
  const auto fileAnswer = answerNextFileDialog(target, answered);
  ASSERT_TRUE(window->runCommand(QStringLiteral("FileExportFile")));
  ASSERT_TRUE(answered);
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_EQ(feedback.questions[0].message, QStringLiteral("Could not create the file as it is in use."));
  EXPECT_FALSE(feedback.questions[0].explanation.isEmpty()) << "the system's reason is shown";
  EXPECT_FALSE(QFile::exists(target));
}

// Both exports end with a word on the status line; the XML export offers the pool's own name
// beside it and names its one message for every failure.
TEST_F(ExchangeWindowTest, ExportsSayWhereTheBracketsWent) {
  MainWindow *window = openWithBracket();
  ASSERT_TRUE(window);
  QFile blocker(dir.filePath(QStringLiteral("blocker")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Leaves out the entry at index 0, which is not a bracket; both the status line and the XML must
  // show this number.
  const qsizetype brackets = window->document().poolEntries().size() - 1;
  // The XML export gives the same message when the target cannot be written and when the pool has
  // no file of its own. In the latter case it has to fail before any dialog appears.
  const struct {
    const char *command;
    QString target;
    bool saved;      // the pool has a file
    QString message; // empty: the export succeeds
  } cases[] = {
      {"FileExportFile", dir.filePath(QStringLiteral("Out.txt")), true, QString()},
      {"ExportXMLFile", dir.filePath(QStringLiteral("Out.xml")), true, QString()},
      {"ExportXMLFile", dir.filePath(QStringLiteral("blocker/Out.xml")), true,
       QStringLiteral("Could not create XML file as it is in use.")},
      {"ExportXMLFile", dir.filePath(QStringLiteral("Unsaved.xml")), false,
       QStringLiteral("Could not create XML file as it is in use.")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.command) + " to " + c.target.toStdString());
    feedback.questions.clear();
    window->statusBar()->clearMessage();
    // Remembered so that the path can be put back after the command; the same window serves all
    // the cases.
    const QString file = window->document().fc()->theFile;
    if (!c.saved)
      window->document().fc()->theFile.clear();
    QString suggested;
    bool answered = false;
    bool dialogShown = false;
    // Each watch goes with the case.
    std::unique_ptr<WindowWatch> fileAnswer;
    // The timer below is tied to this object. It is declared after `dialogShown` and so destroyed
    // before it, which means a timer still pending when the case ends early cannot write to a
    // variable that is gone.
    const QObject thisCase;
    if (c.saved) {
      fileAnswer = answerNextFileDialog(c.target, answered, &suggested);
    } else {
      // Runs when events are next processed: inside the dialog's own loop if one opens, else in
      // the processEvents() call below. Closing the dialog keeps the test from hanging there.
      QTimer::singleShot(0, &thisCase, [&dialogShown] {
        if (auto *dialog = QApplication::activeModalWidget()) {
          dialogShown = true;
          dialog->close();
        }
      });
    }
    ASSERT_TRUE(window->runCommand(QString::fromLatin1(c.command)));
    QCoreApplication::processEvents(); // the watch for a dialog runs before `dialogShown` goes
    window->document().fc()->theFile = file;
    EXPECT_EQ(answered, c.saved);
    EXPECT_FALSE(dialogShown) << "a pool without a file has no folder or name to offer";
    if (c.saved) {
      // The name offered is the pool's own with the export's suffix, for example Window Pool.xml.
      EXPECT_EQ(suggested, QStringLiteral("Window Pool.") + QFileInfo(c.target).suffix());
    }
    if (c.message.isEmpty()) {
      EXPECT_TRUE(feedback.questions.isEmpty());
      EXPECT_TRUE(QFile::exists(c.target));
      QFile written(c.target);
      if (c.target.endsWith(QStringLiteral(".xml")) && written.open(QIODevice::ReadOnly)) {
        // Each bracket is one Player element, so counting the opening tags counts the brackets.
        EXPECT_EQ(written.readAll().count("<Player>"), brackets);
      }
      EXPECT_EQ(window->statusBar()->currentMessage(),
                QStringLiteral("%1 brackets were exported to \"%2\".").arg(brackets).arg(c.target));
    } else {
      ASSERT_EQ(feedback.questions.size(), 1);
      EXPECT_EQ(feedback.questions[0].message, c.message);
      EXPECT_FALSE(QFile::exists(c.target));
      // The status line was cleared before the command, so a failed export must not have written
      // anything there.
      EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
    }
  }
}

TEST_F(ExchangeWindowTest, DownloadShowsItsProgressAndOutcomeBesideTheBracket) {
  ResultsServer server;
  ASSERT_GT(server.port(), 0) << "the results server did not start";
  prefs->SetString(QStringLiteral("Web Service Address"),
                   QStringLiteral("http://127.0.0.1:%1/").arg(server.port()));
  MainWindow *window = openWithBracket({{QStringLiteral("Proxy Connection Type"), QStringLiteral("0")}});
  ASSERT_TRUE(window);
  auto *status = window->findChild<QLabel *>(QStringLiteral("socket_status"));
  auto *bar = window->findChild<QProgressBar *>(QStringLiteral("socket_pb"));
  ASSERT_TRUE(status && bar);

  struct Case {
    const char *name;
    const char *status;
    bool formatMessage;
    bool stored; // only stored results leave the pool unsaved
  };
  // The name goes into the Results DB Name setting and decides what the test server answers: a
  // usable list, one in the wrong format, or no file. Only the first changes the pool.
  const Case cases[] = {
      {"good", "Results are up-to-date", false, true},
      {"bad", "Could not download results file", true, false},
      {"missing", "File was not found.", false, false},
  };
  // The menu's download, and the scheduled update's, which shows no box.
  for (const bool scheduled : {false, true}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(scheduled ? "scheduled " : "by hand ") + c.name);
      feedback.questions.clear();
      window->document().SetSaved(true);
      window->document().fc()->SetString(QStringLiteral("Results DB Name"), QString::fromLatin1(c.name));
      // An old status text and the import page are set up on purpose, so that the checks below
      // show the start of a download clearing the one and leaving the other.
      status->setText(QStringLiteral("earlier"));
      window->GoToPanel(3);
      // Stays empty until the scheduled download reports, which keeps "not told yet" apart from
      // "told that nothing was stored".
      std::optional<bool> stored;
      if (scheduled) {
        ExchangeCommands::startScheduledDownload(*window, *window,
                                                 [&](bool done, const QString &) { stored = done; });
      } else {
        ASSERT_TRUE(window->runCommand(QStringLiteral("BracketsDownloadResults")));
      }
      // Checked before the event loop turns again, so these are the effects of starting the
      // download; the reply has not been handled yet.
      EXPECT_EQ(window->ppWindow()->currentIndex(), 0);
      EXPECT_FALSE(bar->isHidden()) << "the bar shows while the download runs";
      EXPECT_TRUE(status->text().isEmpty());
      // The bar is hidden again when the download is over, whatever its outcome, so it serves as
      // the end signal in all six runs.
      ASSERT_TRUE(TestWait::runUntil([&] { return bar->isHidden(); }));
      EXPECT_EQ(status->text(), QString::fromLatin1(c.status));
      // The box about the format appears only for the malformed list, and only when the user
      // started the download. A scheduled one leaves its outcome on the status label and in its
      // callback.
      EXPECT_EQ(!feedback.questions.isEmpty() &&
                    feedback.questions[0].message == QStringLiteral("Invalid File Format."),
                c.formatMessage && !scheduled);
      if (scheduled) {
        EXPECT_EQ(stored, std::optional<bool>(c.stored));
      }
      EXPECT_EQ(window->document().Saved(), !c.stored);
      // The window's modified mark has to follow the document: set after stored results, clear
      // after a failed download.
      EXPECT_EQ(window->isWindowModified(), c.stored);
    }
  }
}

// The results change the pool and start its scoring: the reply waits while the pool is busy, and
// while work on another pool holds the program (a loop inside it turns meanwhile).
TEST_F(ExchangeWindowTest, AResultsReplyWaitsWhileWorkRuns) {
  for (const bool thisPool : {true, false}) {
    SCOPED_TRACE(thisPool ? "the pool busy" : "another pool's work");
    ResultsServer server;
    MainWindow *window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openWithGoodResults(server, window));
    auto *status = window->findChild<QLabel *>(QStringLiteral("socket_status"));
    ASSERT_TRUE(status);
    const EntryRef results = window->document().results();
    ASSERT_TRUE(results);
    // The results as text, taken before the download; comparing this list later shows whether the
    // reply has been applied.
    const QString before = ResultsDownload::ResultsList(*results);
    ASSERT_TRUE(window->runCommand(QStringLiteral("BracketsDownloadResults")));
    // The running request is a descendant of the window, so it can be found as soon as the command
    // returns.
    QNetworkReply *reply = window->findChild<QNetworkReply *>();
    ASSERT_NE(reply, nullptr);
    bool arrived = false;
    // A connection of the test's own, which tells when the reply is there even though the window
    // is holding it back.
    QObject::connect(reply, &QNetworkReply::finished, [&arrived] { arrived = true; });
    const auto duringWork = [&] {
      // The hold has to be in force when the reply arrives. The 20 further turns of the event loop
      // then give a merely postponed update the chance to show itself, so the check is not passed
      // just by looking too early.
      ASSERT_TRUE(TestWait::until([&] { return arrived; }, "the reply"));
      for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
      EXPECT_EQ(ResultsDownload::ResultsList(*results), before) << "the results changed the pool during work";
      EXPECT_TRUE(status->text().isEmpty()) << status->text().toStdString();
    };
    // Either hold ends with its block. After that nothing asks for the download again, so the
    // status can change only if the waiting reply is picked up by itself.
    if (thisPool) {
      const BusyGuard busy = window->document().holdBusy();
      duringWork();
    } else {
      const InputHold otherWork;
      duringWork();
    }
    EXPECT_TRUE(TestWait::untilEqual(
        "the status", [&] { return status->text(); }, QStringLiteral("Results are up-to-date")));
    EXPECT_NE(ResultsDownload::ResultsList(*results), before);
  }
}

// Results that bring the pool to a baseline point open the Baselines window, which waits for the
// user: the menu's download opens it, the scheduled update's opens nothing, since nobody may be
// there to close it, and its run says instead that the point was not recorded.
TEST_F(ExchangeWindowTest, AScheduledDownloadToABaselinePointOpensNoWindowAndSaysSo) {
  ResultsServer server;
  MainWindow *window = nullptr;
  ASSERT_NO_FATAL_FAILURE(openWithGoodResults(server, window));
  PoolDocument &doc = window->document();
  doc.setSetting(PoolSettings::kPromptForBaselines, true);
  // Builds ",1,2,...,68,", with a comma on both sides of each number. With all counts from 1 to 68
  // listed, the results reach a baseline point whichever count they lead to.
  QString everyCount = QStringLiteral(",");
  for (int left = 1; left <= 68; ++left)
    everyCount += QString::number(left) + u',';
  doc.setSetting(PoolSettings::kMovementBaseline, everyCount);
  // Whatever window comes up to wait for the user is noted and closed, so that the download ends.
  QStringList opened;
  // A timer is needed because a modal window runs its own event loop and the command does not
  // return until it closes. The timer's ticks are delivered inside that loop.
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&opened] {
    if (QWidget *modal = QApplication::activeModalWidget()) {
      opened << QString::fromLatin1(modal->metaObject()->className());
      // reject() ends a dialog as if the user had cancelled it; a window of another kind is simply
      // closed.
      if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
      else
        modal->close();
    }
  });
  watch.start();
  for (const bool scheduled : {false, true}) {
    SCOPED_TRACE(scheduled ? "scheduled" : "by hand");
    opened.clear();
    // Both passes use one pool. Emptying the results makes the second download bring the pool to a
    // baseline point again, as the first did.
    doc.results()->picksArray.fill(0);
    doc.setResultsShown(true);
    std::optional<std::pair<bool, QString>> outcome;
    if (scheduled) {
      ExchangeCommands::startScheduledDownload(
          *window, *window, [&](bool stored, const QString &why) { outcome.emplace(stored, why); });
      // Waits for either event, so a window that opens by mistake is reported by name at once
      // rather than as a wait that ran out.
      ASSERT_TRUE(TestWait::until([&] { return outcome.has_value() || !opened.isEmpty(); }, "the download"));
      EXPECT_TRUE(opened.isEmpty()) << "the scheduled download opened " << opened.join(u' ').toStdString();
      ASSERT_TRUE(TestWait::until([&] { return outcome.has_value(); }, "the download's outcome"));
      // The results count as stored even though a point was reached; the text beside the flag is
      // what says that the point was not recorded.
      EXPECT_TRUE(outcome->first) << outcome->second.toStdString();
      EXPECT_TRUE(outcome->second.startsWith(QStringLiteral("A baseline point was reached (")))
          << "the run was not told: \"" << outcome->second.toStdString() << '"';
    } else {
      ASSERT_TRUE(window->runCommand(QStringLiteral("BracketsDownloadResults")));
      // The window is noted by the timer before being closed, so the wait succeeds although the
      // window may already be gone.
      EXPECT_TRUE(TestWait::until([&] { return !opened.isEmpty(); }, "the Baselines window"));
      EXPECT_EQ(opened, QStringList{QStringLiteral("wBaselines")});
    }
  }
}

TEST_F(ExchangeWindowTest, WithoutANetworkBothDownloadsSaySoAndStoreNothing) {
  ResultsServer server;
  MainWindow *window = nullptr;
  ASSERT_NO_FATAL_FAILURE(openWithGoodResults(server, window));
  auto *status = window->findChild<QLabel *>(QStringLiteral("socket_status"));
  auto *bar = window->findChild<QProgressBar *>(QStringLiteral("socket_pb"));
  ASSERT_TRUE(status && bar);
  const EntryRef results = window->document().results();
  ASSERT_TRUE(results);
  const QString before = ResultsDownload::ResultsList(*results);
  bool online = false;
  // The replaced check is global and refers to the local `online`. Restore removes it when the
  // test ends, even after a failed assertion, and being declared later it is destroyed before
  // `online` is.
  NetworkCheck::setCheck([&] { return online; });
  struct Restore {
    ~Restore() { NetworkCheck::setCheck({}); }
  } restore;

  // The menu's download and the scheduled update's, which tells its outcome at once.
  std::optional<std::pair<bool, QString>> outcome;
  // Returns true only if the outcome has been reported as stored by the time the start call
  // returns. A download still waiting for its reply therefore gives false, just like a refused
  // one.
  const auto scheduled = [&] {
    outcome.reset();
    ExchangeCommands::startScheduledDownload(
        *window, *window, [&](bool stored, const QString &why) { outcome.emplace(stored, why); });
    return outcome && outcome->first;
  };
  for (const bool menu : {true, false}) {
    SCOPED_TRACE(menu ? "the menu's" : "the scheduled one");
    status->setText(QStringLiteral("earlier"));
    window->GoToPanel(3);
    EXPECT_FALSE(menu ? ExchangeCommands::Download_Results_Action(*window) : scheduled());
    if (!menu) {
      // No event has been processed since the start, so the callback must have been called
      // directly.
      ASSERT_TRUE(outcome.has_value());
      EXPECT_EQ(outcome->second, QStringLiteral("no Internet connection"));
    }
    EXPECT_EQ(window->ppWindow()->currentIndex(), 0);
    EXPECT_EQ(status->text(), QStringLiteral("Could not download. No Internet Connection"));
    EXPECT_TRUE(bar->isHidden());
    // A download put off to the event loop would run before anything queued after it.
    bool queuedAfter = false;
    // Events queued earlier are handled first. Once this one has run, a download queued by the
    // command would have shown its bar or changed the results.
    QTimer::singleShot(0, window, [&] { queuedAfter = true; });
    ASSERT_TRUE(TestWait::runUntil([&] { return queuedAfter; }));
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(ResultsDownload::ResultsList(*results), before);
  }

  // The check installed above reads this variable each time, so the same scheduled download now
  // finds a network.
  online = true;
  EXPECT_FALSE(scheduled()) << "the outcome waits for the reply";
  EXPECT_FALSE(bar->isHidden());
  ASSERT_TRUE(TestWait::runUntil([&] { return outcome.has_value(); }));
  EXPECT_TRUE(outcome->first) << outcome->second.toStdString();
  // With the network back the results do change, which shows that it was the check alone that held
  // the earlier attempts off.
  EXPECT_NE(ResultsDownload::ResultsList(*results), before);
  EXPECT_EQ(status->text(), QStringLiteral("Results are up-to-date"));
  EXPECT_TRUE(bar->isHidden());
}

TEST_F(ExchangeWindowTest, ResultsFileHoldsTheResultsListWhenANameIsChosen) {
  MainWindow *window = openWithBracket();
  ASSERT_TRUE(window);
  const EntryRef results = window->document().results();
  // Turns the first result into a don't-count one, so there is a minus sign that the written list
  // has to leave out.
  results->picksArray[1] = -results->picksArray[1];
  const QString path = dir.filePath(QStringLiteral("results.txt"));
  // The file question is a replaceable function. The original is kept and put back right after the
  // two calls, because the second replacement refers to the local `path`.
  const auto keep = ExchangeCommands::chooseResultsFile;
  // An empty name stands for a cancelled dialog.
  ExchangeCommands::chooseResultsFile = [](PoolWindow &) { return QString(); };
  EXPECT_FALSE(ExchangeCommands::Save_Results_For_Upload(*window));
  EXPECT_FALSE(QFile::exists(path)) << "cancelled: nothing written";
  ExchangeCommands::chooseResultsFile = [&](PoolWindow &) { return path; };
  EXPECT_TRUE(ExchangeCommands::Save_Results_For_Upload(*window));
  ExchangeCommands::chooseResultsFile = keep;
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_EQ(text, ResultsDownload::ResultsList(*results).toUtf8());
  // One number for each of the 67 games, so 66 commas and no trailing one.
  EXPECT_EQ(text.split(',').size(), 67);
  EXPECT_FALSE(text.contains('-')) << "a don't-count result is written as its team";
}

// New tournament teams make the brackets obsolete: the question keeps them on Return.
TEST_F(ExchangeWindowTest, GettingTeamsIntoAPoolWithBracketsAsksWithCancelAsTheDefault) {
  MainWindow *window = openWithBracket();
  ASSERT_TRUE(window);
  // The question is asked only where there is something to lose: more than the entry at index 0.
  ASSERT_GT(window->document().poolEntries().size(), 1);
  feedback.answers = {Feedback::kCancel};
  // The command counts as run even though the user cancels it, so its return value says nothing
  // about a change.
  EXPECT_TRUE(window->menuCommand(QStringLiteral("FileGetTournamentTeams")));
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_TRUE(feedback.questions[0].message.startsWith(QStringLiteral("This pool already has brackets.")));
  // With Cancel as the default button, pressing Return without reading keeps the brackets.
  EXPECT_TRUE(feedback.questions[0].cancelIsDefault);
  EXPECT_TRUE(window->document().Saved()) << "cancelled: nothing changed";
}

} // namespace
