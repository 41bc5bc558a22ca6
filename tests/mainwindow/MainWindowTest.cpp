#include "mainwindow/MainWindow.h"
#include "MainWindowFixture.h"
#include "PoolFiles.h"
#include "app/AppClass.h"
#include "app/RecentFilesMgr.h"
#include "base/BundleText.h"
#include "base/CommandIds.h"
#include "base/InputHold.h"
#include "base/TimeBudget.h"
#include "bracket/BracketCanvas.h"
#include "bracket/TeamButton.h"
#include "bracket/ccBracketControl.h"
#include "bracket/entries/EntriesListView.h"
#include "common/ChildProcess.h"
#include "common/FileDialogAnswer.h"
#include "common/ScriptedFeedback.h"
#include "common/TestPaths.h"
#include "common/WaitUntil.h"
#include "exchange/pane/EmailImportBox.h"
#include "ftp/pane/FtpSiteSettings.h"
#include "ftp/pane/ccFTP.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "printing/pane/PrintModule.h"
#include "secrets/SecretStore.h"
#include "standings/OutcomeInput.h"
#include "store/ZrCrypt.h"
#include "ui/controls/splitter/SmartSplitter.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/wProgressBar.h"
#include "ui/window/MenuBars.h"
#include "ui/window/MenuItems.h"
#include "ui/window/Toolbars.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// A wizard that ends its run the way a case says. Each run hands over the next of its team
// lists (the last one again once they are used up).
class ScriptedWizard : public NewPoolWizard {
public:
  ScriptedWizard(bool cancel, const QString &existing, int *closes,
                 QStringList lists = {Bundle::Teams_2014_Men()}, int *shows = nullptr)
      : cancel_(cancel), existing_(existing), closes_(closes), lists_(std::move(lists)), shows_(shows) {}
  void ShowModal() override {
    UserCancelled = cancel_;
    OpenExistingFile = !existing_.isEmpty();
    file = existing_;
    startTeams = lists_.size() > 1 ? lists_.takeFirst() : lists_.value(0);
    WizardCompleted = !cancel_;
    if (shows_)
      ++*shows_;
  }
  void Close() override {
    if (WizardCompleted && closes_)
      ++*closes_;
  }

private:
  bool cancel_;
  QString existing_;
  int *closes_;
  QStringList lists_;
  int *shows_;
};

class MainWindowTest : public MainWindowFixture {
protected:
  // File > New in these tests finishes its wizard at once with the 2014 men's teams.
  void SetUp() override {
    MainWindowFixture::SetUp();
    programsWizard = MainWindow::setWizardFactory(
        [](MainWindow &) { return std::make_unique<ScriptedWizard>(false, QString(), nullptr); });
  }
  void TearDown() override {
    MainWindow::setWizardFactory(programsWizard);
    MainWindowFixture::TearDown();
  }
  static bool enabled(const char *name) {
    const QAction *item = Menu::instance().findItem(QLatin1String(name));
    return item && item->isEnabled();
  }
  MainWindow::WizardFactory programsWizard;
};

TEST_F(MainWindowTest, OpensAtItsStoredPageAndBoundsSavedAndScored) {
  MainWindow *window = open(6, {{QStringLiteral("Page Panel Value"), QStringLiteral("3")},
                                {QStringLiteral("Bracket_Window"), QStringLiteral("40,120,700,450")}});
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Window Pool[*]"));
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_EQ(window->ppWindow()->currentIndex(), 3);
  EXPECT_EQ(window->geometry().size(), QSize(700, 450));
  EXPECT_TRUE(window->document().Saved());
  EXPECT_FALSE(window->MainToolbar1()->tbSave->isEnabled());
  EXPECT_FALSE(window->document().scoresNeedUpdating());
  EXPECT_GT(window->document().Teams_Left(), 0);
  EXPECT_TRUE(window->ccBracket()->initialized && window->cclFTP()->initialized);
  // The import page as it shows, for a person to look at.
  EXPECT_TRUE(window->grab().save(TestPaths::outputDir() + QStringLiteral("/main-window-import-page.png")));
}

struct WizardCase {
  const char *name;
  bool cancel;
  const char *existing; // "" a new pool; "pool" a generated pool; "other" a refused file
  bool window;
  bool saved;
  bool refusal;
};

class NewPoolPath : public MainWindowTest, public ::testing::WithParamInterface<WizardCase> {};

TEST_P(NewPoolPath, EndsAsTheWizardDecides) {
  const WizardCase &c = GetParam();
  QString existing;
  if (QLatin1String(c.existing) == QLatin1String("pool")) {
    existing = dir.filePath(QStringLiteral("Chosen.kvl"));
    ASSERT_TRUE(PoolFiles::writeEnciphered(
        existing, PoolFiles::documentText(PoolFiles::generate(3), {{QStringLiteral("Show Tips At Startup"),
                                                                    QStringLiteral("True")}})));
  } else if (QLatin1String(c.existing) == QLatin1String("other")) {
    existing = dir.filePath(QStringLiteral("Other.kvl"));
    ASSERT_TRUE(PoolFiles::writePlain(existing, QStringLiteral("Application Name\tSomething Else\r")));
  }
  RecentFilesMgr::Clear();
  int closes = 0;
  const MainWindow::WizardFactory before = MainWindow::setWizardFactory(
      [&](MainWindow &) { return std::make_unique<ScriptedWizard>(c.cancel, existing, &closes); });
  MainWindow *window = MainWindow::openNew();
  MainWindow::setWizardFactory(before);

  EXPECT_EQ(window != nullptr, c.window);
  EXPECT_EQ(MainWindow::windows().size(), c.window ? 1 : 0);
  EXPECT_EQ(closes, 1) << "the wizard is closed on every path";
  const bool refused =
      std::any_of(feedback.questions.cbegin(), feedback.questions.cend(), [](const Question &q) {
        return q.message.contains(QStringLiteral("is not a compatible Kestrova File."));
      });
  EXPECT_EQ(refused, c.refusal);
  EXPECT_TRUE(RecentFilesMgr::Items().isEmpty()) << "the wizard's file does not enter Open Recent";
  if (!window)
    return;
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->document().Saved(), c.saved);
  EXPECT_EQ(window->MainToolbar1()->tbSave->isEnabled(), !c.saved);
  EXPECT_EQ(window->windowTitle(),
            existing.isEmpty() ? QStringLiteral("Untitled[*]") : QStringLiteral("Chosen[*]"));
  EXPECT_EQ(window->isWindowModified(), !c.saved);
  EXPECT_EQ(window->ppWindow()->currentIndex(), 0);
  ASSERT_GE(window->document().poolEntries().size(), 1);
  EXPECT_EQ(window->document().results()->name, QStringLiteral("The Results"));
  EXPECT_FALSE(window->document().scoresNeedUpdating());
}

INSTANTIATE_TEST_SUITE_P(Paths, NewPoolPath,
                         ::testing::Values(WizardCase{"Cancelled", true, "", false, false, false},
                                           WizardCase{"NewPool", false, "", true, false, false},
                                           WizardCase{"ExistingPool", false, "pool", true, true, false},
                                           WizardCase{"RefusedFile", false, "other", false, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// An older 64-team pool is converted as it opens. With the results of a real tournament down to
// its Final Four, its first report build counts every outcome without a notice; results that
// name a team outside its game (written by hand: a bracket takes only one of a game's two teams)
// leave fewer teams than open games allow and keep the analysis' notice.
TEST_F(MainWindowTest, OlderPoolsFirstReportBuildCountsItsOutcomes) {
  // The older bracket holds the teams in ID order: game g of the first round is 2g-1 against 2g.
  const auto bracket = [](int entry) {
    QList<int> winners(64, 0);
    for (int g = 1; g <= 63; ++g) {
      const int a = g <= 32 ? 2 * g - 1 : winners[OutcomeInput::feederGame(g, 0)];
      const int b = g <= 32 ? 2 * g : winners[OutcomeInput::feederGame(g, 1)];
      winners[g] = (g + entry) % 3 == 0 ? b : a;
    }
    return winners;
  };
  for (const bool handMade : {false, true}) {
    SCOPED_TRACE(handMade);
    PoolFiles::OlderPool older;
    for (int entry = 0; entry <= 3; ++entry) {
      const QList<int> winners = bracket(entry);
      QList<int> picks(65, 0);
      for (int g = 1; g <= (entry == 0 ? 60 : 63); ++g)
        picks[g + 1] = winners[g]; // the older layout: game g at g + 1
      older.picks.append(picks);
    }
    // The first round's results as the fuzz corpus' older pool holds them: game g "won" by team
    // (7(g + 1) mod 64) + 1, of another game, and nothing later.
    if (handMade)
      for (int i = 1; i <= 64; ++i)
        older.picks[0][i] = i <= 32 ? i * 7 % 64 + 1 : 0;
    const QString file = dir.filePath(QStringLiteral("older%1.txt").arg(handMade));
    ASSERT_TRUE(PoolFiles::writePlain(file, PoolFiles::olderDocumentText(older)));
    MainWindow *window = MainWindow::openFile(file);
    ASSERT_NE(window, nullptr);
    PoolDocument &doc = window->document();
    const qsizetype notices = feedback.notices.size();
    ASSERT_TRUE(doc.CheckReportStatus());
    const QStringList said = feedback.notices.mid(notices);
    if (handMade) {
      EXPECT_EQ(said, QStringList{QStringLiteral("Handled by Get Possibilities")});
      EXPECT_FALSE(doc.outcomesCurrent());
    } else {
      EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();
      EXPECT_EQ(doc.pool().Teams_Left, 4);
      ASSERT_TRUE(doc.outcomesCurrent());
      // Eight outcomes are left: every one of them has a winner, and a bracket that could win
      // no outcome would have none.
      int firsts = 0;
      for (qsizetype i = 1; i < doc.poolEntries().size(); ++i)
        firsts += doc.poolEntries()[i]->finish.value(1);
      EXPECT_GE(firsts, 8);
    }
    doc.SetSaved(true);
    delete window;
  }
}

TEST_F(MainWindowTest, RefusedTeamListTakesTheManagerBackToTheWizard) {
  int closes = 0;
  int shows = 0;
  MainWindow::setWizardFactory([&](MainWindow &) {
    return std::make_unique<ScriptedWizard>(
        false, QString(), &closes,
        QStringList{QString(), QStringLiteral("not a team list"), Bundle::Teams_2014_Men()}, &shows);
  });
  MainWindow *window = MainWindow::openNew();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(shows, 3) << "each refused list shows the wizard again";
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(feedback.notices.count(QStringLiteral("Sorry, This is not a valid pool teams file")), 2);
  ASSERT_GT(window->document().poolTeams().size(), 64);
  EXPECT_FALSE(window->document().poolTeams()[1]->name.isEmpty()) << "the pool opens with the chosen teams";
}

// A question about a pool's work waits over that pool's window alone, so another pool's Quit can
// come while it is up: the window stays until the question is answered, and says why.
TEST_F(MainWindowTest, APoolsWindowStaysWhileAQuestionAboutItIsUp) {
  MainWindow *window = open(6);
  ASSERT_NE(window, nullptr);
  GuiFeedback gui;
  const auto restore = qScopeGuard([previous = Feedback::install(&gui)] { Feedback::install(previous); });
  const QPointer<MainWindow> kept(window);
  bool closed = true;
  QTimer::singleShot(0, window, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) {
      ADD_FAILURE() << "no question came up";
      return;
    }
    closed = window->close();
    if (kept)
      box->button(QMessageBox::Ok)->click();
  });
  {
    const ProgressOwner owner(&window->document());
    gui.notify(QStringLiteral("Possible Outcomes have been computed."));
  }
  ASSERT_TRUE(kept) << "the window went with the question still up";
  EXPECT_FALSE(closed);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->statusBar()->currentMessage(),
            "The pool cannot be closed while its question is up: answer the question first.");
}

// Quit while a pool is busy reaches that pool's window, which refuses, and the Quit ends there
// saying why: the windows its work shows (progress windows, which refuse a close with no word) do
// not end the quitting first, in whatever order the toolkit lists its windows.
TEST_F(MainWindowTest, QuitWhileAPoolIsBusySaysWhy) {
  MainWindow *window = open(6);
  ASSERT_NE(window, nullptr);
  const BusyGuard busy = window->document().holdBusy();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::unique_ptr<wProgressBar>> shown;
    for (int i = 0; i < 12; ++i)
      shown.push_back(std::make_unique<wProgressBar>(*window));
    window->statusBar()->clearMessage();
    Menu::instance().findItem(Cmd::FileQuit)->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(
        window->statusBar()->currentMessage(),
        "Quitting was cancelled: the pool \"Window Pool\" cannot be closed while it is busy: wait until "
        "the current operation has finished.")
        << "Quit ended at a window that says nothing";
    for (const auto &progress : shown)
      progress->Close();
  }
}

TEST_F(MainWindowTest, RefusedFileOpensNoWindow) {
  const QString file = dir.filePath(QStringLiteral("other.kvl"));
  ASSERT_TRUE(PoolFiles::writePlain(file, QStringLiteral("Application Name\tSomething Else\r")));
  EXPECT_EQ(MainWindow::openFile(file), nullptr);
  ASSERT_FALSE(feedback.questions.isEmpty());
  EXPECT_TRUE(
      feedback.questions.last().message.contains(QStringLiteral("is not a compatible Kestrova File.")));
  EXPECT_TRUE(MainWindow::windows().isEmpty());
}

TEST_F(MainWindowTest, MenuItemsFollowTheDocumentsState) {
  MainWindow *window = MainWindow::openNew();
  ASSERT_NE(window, nullptr);
  window->enableMenuItems();
  EXPECT_TRUE(enabled("FileSave"));
  for (const char *name :
       {"ShowReports", "ToolsBaselines", "BracketsRemoveDuplicates", "BracketsRemoveDuplicatesbyEmail"})
    EXPECT_FALSE(enabled(name)) << name;
  EXPECT_TRUE(window->MainToolbar1()->tbSave->isEnabled());

  window->document().appendEntry(std::make_shared<EntryClass>());
  window->document().SetSaved(true);
  window->enableMenuItems();
  EXPECT_FALSE(enabled("FileSave"));
  for (const char *name :
       {"ShowReports", "ToolsBaselines", "BracketsRemoveDuplicates", "BracketsRemoveDuplicatesbyEmail"})
    EXPECT_TRUE(enabled(name)) << name;
  EXPECT_TRUE(enabled("WindowMinimize"));
}

TEST_F(MainWindowTest, CommandsRouteByItemNameAndPagesDoNotMarkChanges) {
  MainWindow *window = open(3);
  ASSERT_NE(window, nullptr);
  struct Case {
    const char *item;
    int page;
  };
  for (const Case c : {Case{"ShowPoolManager", 2}, Case{"BracketsImport", 3}, Case{"ShowReports", 1},
                       Case{"ShowBrackets", 0}}) {
    EXPECT_TRUE(window->menuCommand(QLatin1String(c.item))) << c.item;
    EXPECT_EQ(window->ppWindow()->currentIndex(), c.page) << c.item;
  }
  EXPECT_TRUE(window->document().Saved()) << "looking at pages is no edit";
  EXPECT_FALSE(window->menuCommand(QStringLiteral("NoSuchItem")));

  EXPECT_TRUE(window->menuCommand(QStringLiteral("ViewResetSplitterViews")));
  // The bar goes to 285, or as near as the import box's least width lets it.
  window->GoToPanel(3);
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(window->Splitterdatabase()->position() == 285 ||
              window->GroupBox1()->width() == window->GroupBox1()->minimumSizeHint().width());
  EXPECT_FALSE(window->document().Saved());
  // The panes' own bars went to their places too, as the next save keeps them.
  for (int page : {2, 1, 0}) {
    window->GoToPanel(page);
    QCoreApplication::sendPostedEvents();
  }
  window->panesSavePrefs();
  FileClass &fc = *window->document().fc();
  EXPECT_EQ(fc.GetInteger(QStringLiteral("Splitter Bracket Position"), -1), 150);
  EXPECT_EQ(fc.GetInteger(QStringLiteral("ssReportsVert"), -1), 190);
  EXPECT_EQ(fc.GetInteger(QStringLiteral("Splitter Email Position"), -1), 240);
}

TEST_F(MainWindowTest, DocumentSignalsDriveTheSaveItemsTheMenusAndTheTitle) {
  MainWindow *back = open(2);
  MainWindow *window = MainWindow::openNew();
  ASSERT_NE(back, nullptr);
  ASSERT_NE(window, nullptr);
  // In front: the shared menu bar shows its state.
  window->activateWindow();
  ASSERT_TRUE(TestWait::until([&] { return window->isActiveWindow(); }, "the window active"));
  ASSERT_EQ(WindowMenuManager::windowsFrontToBack().value(0), window);
  PoolDocument &doc = window->document();
  struct Step {
    const char *what;
    std::function<void()> act;
    bool saved;
    bool entries;
  };
  const Step steps[] = {
      {"saved", [&] { doc.SetSaved(true); }, true, false},
      {"an entry added",
       [&] {
         doc.appendEntry(std::make_shared<EntryClass>());
         doc.markEntriesChanged();
       },
       false, true},
      {"saved again", [&] { doc.SetSaved(true); }, true, true},
      {"a setting changed", [&] { doc.setSetting(PoolSettings::kWebPoolTitle, QStringLiteral("Changed")); },
       false, true},
      {"the other window changed",
       [&] {
         doc.SetSaved(true);
         back->document().SetSaved(false);
       },
       true, true},
  };
  for (const Step &step : steps) {
    step.act();
    // No menu refresh in between: the signals alone carry the state, into the items once the
    // burst of changes is over.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window->MainToolbar1()->tbSave->isEnabled(), !step.saved) << step.what;
    EXPECT_EQ(enabled("FileSave"), !step.saved) << step.what;
    EXPECT_EQ(window->isWindowModified(), !step.saved) << step.what;
    for (const char *name : {"ShowReports", "ToolsBaselines", "BracketsRemoveDuplicates"})
      EXPECT_EQ(enabled(name), step.entries) << step.what << " " << name;
  }
  EXPECT_TRUE(back->MainToolbar1()->tbSave->isEnabled()) << "each window's own toolbar follows its pool";

  doc.SetMyWindowTitle(dir.filePath(QStringLiteral("Renamed Pool.kvl")));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Renamed Pool[*]"));
  Menu::instance().refresh();
  QStringList windowItems;
  for (QAction *item : MenuItems::WindowMenu()->menu()->actions())
    windowItems.append(item->text());
  EXPECT_TRUE(windowItems.contains(QStringLiteral("Renamed Pool"))) << windowItems.join(u',').toStdString();
}

TEST_F(MainWindowTest, ZoomAndResizesAreNoEdits) {
  MainWindow *window = open(2);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->document().Saved());
  EXPECT_TRUE(window->menuCommand(QStringLiteral("WindowZoom")));
  QCoreApplication::processEvents();
  window->resize(window->width() - 40, window->height() - 30); // as the window manager would
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->menuCommand(QStringLiteral("WindowZoom")));
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->document().Saved());
  EXPECT_FALSE(window->MainToolbar1()->tbSave->isEnabled());
}

TEST_F(MainWindowTest, CommandTableRoutesMenuAndToolbarItemsAndPanesReplaceStandIns) {
  MainWindow *window = open(2);
  ASSERT_NE(window, nullptr);
  // Page Setup is printing's own command: it opens the page setup dialog.
  int pageSetups = 0;
  const PrintModule::PrinterDialog pageSetupDialog = PrintModule::pageSetupDialog;
  PrintModule::pageSetupDialog = [&](QPrinter &, QWidget *) { return ++pageSetups, false; };
  struct Route {
    const char *item;
    bool toolbar;
    int page; // the page shown afterwards, or -1
  };
  // "EditPreferences" and "tbPrefs" open the preferences window (its own tests drive them).
  const Route routes[] = {
      {"FilePageSetup", false, -1},
      {"tbDatabase", true, 3},
      {"tbFTP", true, 5},
      {"tbBrackets", true, 0},
  };
  for (const Route &r : routes) {
    if (r.toolbar) {
      QAction *item = window->MainToolbar1()->findChild<QAction *>(QLatin1String(r.item));
      ASSERT_NE(item, nullptr) << r.item;
      item->trigger(); // as a click: through the toolbar's own signal
    } else {
      EXPECT_TRUE(window->menuCommand(QLatin1String(r.item))) << r.item;
    }
    if (r.page >= 0) {
      EXPECT_EQ(window->ppWindow()->currentIndex(), r.page) << r.item;
    }
  }
  PrintModule::pageSetupDialog = pageSetupDialog;
  EXPECT_EQ(pageSetups, 1);
  // A pane that lands registers its own command in place of the stand-in.
  int exports = 0;
  window->addCommand(Cmd::FileExportFile, [&] { ++exports; });
  window->addCommand(Cmd::BracketsNewEntry, [&] { ++exports; });
  EXPECT_TRUE(window->menuCommand(QStringLiteral("FileExportFile")));
  EXPECT_TRUE(window->menuCommand(QStringLiteral("BracketsNewEntry")));
  EXPECT_EQ(exports, 2);
  // A toolbar item that repeats a menu command follows the pane that took the command over.
  int teams = 0;
  window->addCommand(Cmd::FileGetTournamentTeams, [&] { ++teams; });
  window->MainToolbar1()->tbTeams->trigger();
  EXPECT_TRUE(window->menuCommand(QStringLiteral("FileGetTournamentTeams")));
  EXPECT_EQ(teams, 2);
}

TEST_F(MainWindowTest, SaveAsThroughTheRealDialogAddsThePoolExtension) {
  MainWindow *window = open(2);
  ASSERT_NE(window, nullptr);
  const QString typed = dir.filePath(QStringLiteral("My Pool"));
  bool answered = false;
  // The dialog is modal: answer it from the event loop it runs.
  const auto fileAnswer = answerNextFileDialog(typed, answered);
  EXPECT_TRUE(window->menuCommand(QStringLiteral("FileSaveAs")));
  EXPECT_TRUE(answered);
  EXPECT_EQ(window->document().file(), typed + QStringLiteral(".kvl"));
  EXPECT_TRUE(QFileInfo::exists(typed + QStringLiteral(".kvl")));
  EXPECT_TRUE(window->document().Saved());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("My Pool[*]"));
}

TEST_F(MainWindowTest, TheProgressWindowPaintsAndCancelStopsALongOpen) {
  // A pool with a long store: reading it takes many turns of the time budget.
  QList<std::pair<QString, QString>> extra;
  for (int i = 0; i < 200000; ++i)
    extra.append({QStringLiteral("Kept Note %1").arg(i), QStringLiteral("text")});
  const QString file = dir.filePath(QStringLiteral("Large Pool.kvl"));
  ASSERT_TRUE(PoolFiles::writeEnciphered(file, PoolFiles::documentText(PoolFiles::generate(20), extra)));
  GuiFeedback gui;
  Feedback *previous = Feedback::install(&gui);
  // Watches the progress windows: the first paint is answered with a click on Cancel. A message
  // box that comes up is noted and answered.
  struct Watch : QObject {
    int paints = 0;
    bool cancelOffered = false;
    QStringList messages;
    bool eventFilter(QObject *watched, QEvent *event) override {
      if (auto *box = qobject_cast<QMessageBox *>(watched); box && event->type() == QEvent::Show) {
        messages.append(box->text());
        QTimer::singleShot(0, box, &QMessageBox::accept);
      }
      auto *progress = qobject_cast<wProgressBar *>(watched);
      if (progress && event->type() == QEvent::Paint && ++paints == 1) {
        auto *cancel = progress->findChild<QPushButton *>(QStringLiteral("bCancel"));
        cancelOffered = cancel && !cancel->isHidden();
        if (cancelOffered)
          QTimer::singleShot(0, cancel, &QPushButton::click);
      }
      return false;
    }
  } watch;
  qApp->installEventFilter(&watch);
  MainWindow *window = MainWindow::openFile(file);
  qApp->removeEventFilter(&watch);
  Feedback::install(previous);
  EXPECT_GT(watch.paints, 0) << "the progress window painted while the pool was read";
  EXPECT_TRUE(watch.cancelOffered);
  EXPECT_EQ(window, nullptr) << "Cancel stopped the open";
  EXPECT_TRUE(watch.messages.isEmpty())
      << "a cancelled open is no refusal: " << watch.messages.join(u'|').toStdString();
  EXPECT_TRUE(MainWindow::windows().isEmpty());
}

TEST_F(MainWindowTest, AnOpenPoolIsFoundByItsFileUntilItsWindowCloses) {
  MainWindow *window = open(2);
  ASSERT_NE(window, nullptr);
  const QString file = window->document().file();
  MainWindowDocuments documents;
  EXPECT_TRUE(KestrovaGlobals::IsFileOpen(file));
  EXPECT_TRUE(documents.bringToFrontIfOpen(dir.path() + QStringLiteral("/./Window Pool.kvl")));
  EXPECT_FALSE(documents.bringToFrontIfOpen(dir.filePath(QStringLiteral("window pool.kvl"))));
  window->document().SetSaved(true);
  ASSERT_TRUE(window->close());
  EXPECT_FALSE(KestrovaGlobals::IsFileOpen(file));
}

TEST_F(MainWindowTest, SaveRecordsTheSplitterWhereTheUserLeftIt) {
  MainWindow *window = open(2, {{QStringLiteral("Splitter Database Position"), QStringLiteral("450")}});
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Splitterdatabase()->position(), 450);
  window->Splitterdatabase()->setPosition(480);
  window->GoToPanel(3);
  ASSERT_TRUE(window->document().MenuAction_SaveFile());
  const FileClass saved(ZrCrypt::DecryptFile(window->document().file()).remove(QLatin1Char('\n')), false);
  EXPECT_EQ(saved.GetInteger(QStringLiteral("Splitter Database Position"), 0), 480);
  EXPECT_EQ(saved.GetInteger(QStringLiteral("Page Panel Value"), 0), 3);
}

TEST_F(MainWindowTest, PageSwitchesPrintByPageAndTheWebFormNotice) {
  MainWindow *window = open(2, {{QStringLiteral("Pool Teams File Year"), QStringLiteral("2015")}});
  ASSERT_NE(window, nullptr);
  // The bracket pane is hidden whenever another page shows, and shown again only on page 0.
  window->GoToPanel(3);
  window->GoToPanel(3);
  EXPECT_EQ(window->ppWindow()->currentIndex(), 3);
  EXPECT_TRUE(window->ccBracket()->isHidden());
  for (int page : {3, 4, 5, 2}) {
    window->ppWindow()->setCurrentIndex(page);
    window->MenuAction_FilePrint(); // nothing to print: no dialog stops the test
  }
  window->GoToPanel(0);
  EXPECT_FALSE(window->ccBracket()->isHidden());
  // On the brackets page Print asks what to print; cancelled, nothing is printed.
  QString asked;
  const auto turn = TestWait::nextTurn([&] {
    for (QWidget *options : QApplication::topLevelWidgets())
      if (options->objectName() == QLatin1String("dPrint") && options->isVisible()) {
        asked = options->windowTitle();
        options->findChild<QPushButton *>(QStringLiteral("bCancel"))->click();
      }
  });
  window->MenuAction_FilePrint();
  EXPECT_EQ(asked, QStringLiteral("Print"));
  // This year's teams: no notice and no change, but the form page is shown.
  window->MenuAction_CreateWebForm();
  EXPECT_EQ(window->ppWindow()->currentIndex(), 4);
  EXPECT_TRUE(window->document().Saved());
  EXPECT_TRUE(feedback.questions.isEmpty());
}

TEST_F(MainWindowTest, StoredBoundsAreKeptOnTheScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    QRect stored;
    QRect expected;
  };
  const int tall = area.height() + 10;
  for (const Case &c :
       {Case{QRect(40, area.top() + 10, 600, 420), QRect(40, area.top() + 78, 600, 420)},
        Case{QRect(40, 100, area.width(), 420), QRect(area.left(), 100, area.width(), 420)},
        Case{QRect(40, 100, 600, tall), QRect(40, area.top() + 78, 600, area.height() - 78)},
        // Saved maximised: not taller than the screen, but its moved top would push its bottom off.
        Case{QRect(area.left(), area.top(), area.width(), area.height() - 19),
             QRect(area.left(), area.top() + 78, area.width(), area.height() - 78)},
        Case{QRect(area.left() - 60, area.top() + 300, 600, area.height() - 200),
             QRect(area.left(), area.top() + 300, 600, area.height() - 300)}}) {
    const QString bounds = QStringLiteral("%1,%2,%3,%4")
                               .arg(c.stored.left())
                               .arg(c.stored.top())
                               .arg(c.stored.width())
                               .arg(c.stored.height());
    MainWindow *window = open(2, {{QStringLiteral("Bracket_Window"), bounds}});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), c.expected) << bounds.toStdString();
    EXPECT_TRUE(window->document().Saved()) << "placing the window is no edit";
    delete window;
  }
}

// A second pool that would open exactly over the first one steps down and right of it.
TEST_F(MainWindowTest, ASecondPoolOpensCascadedFromTheFirst) {
  const QList<std::pair<QString, QString>> bounds = {
      {QStringLiteral("Bracket_Window"), QStringLiteral("40,120,600,420")}};
  MainWindow *first = open(2, bounds);
  ASSERT_NE(first, nullptr);
  const QString otherFile = dir.filePath(QStringLiteral("Second Pool.kvl"));
  ASSERT_TRUE(PoolFiles::writeEnciphered(otherFile, PoolFiles::documentText(PoolFiles::generate(2), bounds)));
  MainWindow *second = MainWindow::openFile(otherFile);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->geometry(), QRect(40, 120, 600, 420));
  EXPECT_EQ(second->geometry(), first->geometry().translated(22, 22));
}

// With several pools open, the save question of each stands over its own pool's window, even
// when another window is in front as the question comes.
TEST_F(MainWindowTest, TheSaveQuestionOnCloseStandsOverItsOwnPool) {
  MainWindow *first = open(2);
  ASSERT_NE(first, nullptr);
  const QString otherFile = dir.filePath(QStringLiteral("Second Pool.kvl"));
  ASSERT_TRUE(PoolFiles::writeEnciphered(otherFile, PoolFiles::documentText(PoolFiles::generate(2), {})));
  QPointer<MainWindow> second = MainWindow::openFile(otherFile);
  ASSERT_NE(second, nullptr);
  second->document().SetSaved(false);
  first->activateWindow();
  ASSERT_TRUE(TestWait::runUntil([&] { return QApplication::activeWindow() == first; }));

  GuiFeedback gui;
  Feedback *previous = Feedback::install(&gui);
  // Compared by address only: the window goes once the question is answered.
  const QWidget *over = nullptr;
  const QWidget *const secondWindow = second;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
      return;
    over = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    for (QAbstractButton *button : box->buttons())
      if (button->text() == QLatin1String("Don't Save"))
        button->click();
  });
  answer.start(20);
  second->close();
  // The question comes in a turn after the close; its Don't Save closes the window as it is given.
  EXPECT_TRUE(TestWait::until([&] { return over != nullptr; }, "the question answered"));
  EXPECT_TRUE(!second || !second->isVisible()) << "the window stayed after its Don't Save";
  answer.stop();
  Feedback::install(previous);
  EXPECT_NE(over, nullptr) << "no question came up";
  EXPECT_EQ(over, secondWindow) << "the question stood over another window";
}

// A pool's repair question, asked as the pool opens, stands over that pool's window, not over the
// window in front.
TEST_F(MainWindowTest, TheRepairQuestionAsAPoolOpensStandsOverItsOwnWindow) {
  MainWindow *first = open(2);
  ASSERT_NE(first, nullptr);
  first->activateWindow();
  ASSERT_TRUE(TestWait::runUntil([&] { return QApplication::activeWindow() == first; }));
  // Picks that do not count, stored against the results: the question that offers to mend them.
  const QString otherFile = dir.filePath(QStringLiteral("Mended Pool.kvl"));
  ASSERT_TRUE(PoolFiles::writeEnciphered(otherFile, PoolFiles::documentText(PoolFiles::generate(300), {})));
  GuiFeedback gui;
  Feedback *previous = Feedback::install(&gui);
  QPointer<QWidget> over;
  QString asked;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
      return;
    asked = box->text();
    over = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    box->reject();
  });
  answer.start(20);
  QPointer<MainWindow> second = MainWindow::openFile(otherFile);
  answer.stop();
  Feedback::install(previous);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(asked.startsWith(QStringLiteral("Fill To Results Fix"))) << asked.toStdString();
  EXPECT_EQ(over.data(), static_cast<QWidget *>(second.data())) << "the question stood over another window";
}

// Keeps a window's deletion back while it lives, and lets it go after: a guard on the window's
// pool must end before the pool goes.
class DeletionHeldBack : public QObject {
public:
  explicit DeletionHeldBack(QObject &target) : target_(&target) { target.installEventFilter(this); }
  ~DeletionHeldBack() override {
    if (target_) {
      target_->removeEventFilter(this);
      if (heldBack_)
        target_->deleteLater();
    }
  }

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() != QEvent::DeferredDelete)
      return false;
    heldBack_ = true;
    return true;
  }

private:
  QPointer<QObject> target_;
  bool heldBack_ = false;
};

TEST_F(MainWindowTest, BusyPoolRefusesToSaveAndCloseAndSaysWhy) {
  MainWindow *window = open(2);
  ASSERT_NE(window, nullptr);
  // A close let through goes on to the window's deletion: nothing here touches it after that.
  const QPointer<MainWindow> alive(window);
  const auto stillOpen = [&] { return alive && alive->isVisible(); };
  window->document().SetSaved(false);
  {
    const DeletionHeldBack untilTheGuardEnds(*window);
    const BusyGuard busy = window->document().holdBusy();
    for (const char *item : {"FileSave", "FileSaveAs"}) {
      window->statusBar()->clearMessage();
      EXPECT_TRUE(window->menuCommand(QLatin1String(item)));
      EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(
          QStringLiteral("The pool cannot be saved while it is busy")))
          << item;
    }
    EXPECT_FALSE(window->document().Saved());
    window->document().SetSaved(true);
    EXPECT_FALSE(window->close());
    ASSERT_TRUE(stillOpen()) << "the busy pool's window closed";
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(
        QStringLiteral("The pool cannot be closed while it is busy")));
  }
  // A wait that holds the program (a request the user waits for, another pool's work) may hold
  // this pool by reference: it stays open too.
  {
    const InputHold held;
    window->statusBar()->clearMessage();
    EXPECT_FALSE(window->close());
    ASSERT_TRUE(stillOpen()) << "the window closed while a wait held the program";
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(
        QStringLiteral("The pool cannot be closed while it is busy")));
  }
  EXPECT_TRUE(window->close());
}

TEST_F(MainWindowTest, EmailImportControlsFollowTheChoiceAndTheText) {
  MainWindow *window = open(2);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->GroupBox1()->rbEmailImport(0)->isChecked());
  EXPECT_FALSE(window->GroupBox1()->bImportContents()->isEnabled());
  window->GroupBox1()->rbEmailImport(2)->click();
  EXPECT_FALSE(window->GroupBox1()->bImportEmail()->isEnabled());
  window->GroupBox1()->rbEmailImport(1)->click();
  EXPECT_TRUE(window->GroupBox1()->bImportEmail()->isEnabled());
  window->GroupBox1()->efWebEntryContents()->setPlainText(QStringLiteral("JavaName: x"));
  EXPECT_TRUE(window->GroupBox1()->rbEmailImport(2)->isChecked());
  EXPECT_TRUE(window->GroupBox1()->bImportContents()->isEnabled());
  EXPECT_FALSE(window->GroupBox1()->bImportEmail()->isEnabled());
  window->GroupBox1()->efWebEntryContents()->clear();
  EXPECT_FALSE(window->GroupBox1()->bImportContents()->isEnabled());
}

TEST_F(MainWindowTest, WindowSizeFitsTheScreen) {
  auto *window = new MainWindow; // never shown; the fixture deletes it
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  window->resize(screen.width() + 100, screen.height() + 100);
  window->Init_Window_Size();
  EXPECT_EQ(window->size(), QSize(screen.width() - 40, screen.height() - 80));
}

TEST_F(MainWindowTest, ReportsToolbarItemNeedsAnEntry) {
  MainWindow *window = MainWindow::openNew();
  ASSERT_NE(window, nullptr);
  window->MainToolbar1_Action(window->MainToolbar1()->tbReports);
  ASSERT_FALSE(feedback.questions.isEmpty());
  EXPECT_EQ(feedback.questions.last().message,
            QStringLiteral("File must have at least one entry to view reports."));
  EXPECT_EQ(window->ppWindow()->currentIndex(), 0);

  window->document().appendEntry(std::make_shared<EntryClass>());
  window->document().fc()->SetBoolean(QStringLiteral("Message Don't Show Web Wizard"), true);
  window->document().SetSaved(true);
  window->MainToolbar1_Action(window->MainToolbar1()->tbReports);
  EXPECT_EQ(window->ppWindow()->currentIndex(), 1);
  EXPECT_TRUE(window->cclWebEntryForm()->isHidden());
  window->MainToolbar1_Action(window->MainToolbar1()->tbWebForm);
  EXPECT_EQ(window->ppWindow()->currentIndex(), 4);
  EXPECT_FALSE(window->cclWebEntryForm()->isHidden());
  EXPECT_FALSE(window->document().Saved())
      << "the pool's teams are not this year's: the notice marks it changed";
  EXPECT_FALSE(window->MainToolbar1_Action(window->MainToolbar1()->ToolItem2));
  // The File menu's item reaches the form from the Reports page too.
  window->MainToolbar1_Action(window->MainToolbar1()->tbReports);
  ASSERT_TRUE(window->cclWebEntryForm()->isHidden());
  Menu::instance().findItem(Cmd::FileCreateWebEntryForm)->trigger();
  EXPECT_EQ(window->ppWindow()->currentIndex(), 4);
  EXPECT_FALSE(window->cclWebEntryForm()->isHidden()) << "the form page is shown empty";
}

// The window's abort reaching the FTP pane is shown against a real server in the FTP pane's
// tests (AbortButtonOfTheMainWindowStopsAQueue).
TEST_F(MainWindowTest, HelpTagsAndPanePrefsReachThePanes) {
  MainWindow *window = open(2);
  ASSERT_NE(window, nullptr);
  auto *bracket = qobject_cast<ccBracketControl *>(window->ccBracket());
  auto *ftp = dynamic_cast<ccFTP *>(window->cclFTP());
  ASSERT_TRUE(bracket && ftp);
  const auto tagShown = [bracket] { return !bracket->canvas()->cTeam(1)->toolTip().isEmpty(); };
  EXPECT_TRUE(tagShown());
  window->menuCommand(QStringLiteral("HelpHelpTags"));
  EXPECT_FALSE(tagShown());
  window->menuCommand(QStringLiteral("HelpHelpTags"));
  EXPECT_TRUE(tagShown());
  EXPECT_TRUE(window->document().fc()->GetBoolean(QStringLiteral("Display Help Tags"), false));
  EXPECT_FALSE(window->document().Saved());

  // A save takes the panes' settings into the pool first.
  ftp->site().ServerField()->setText(QStringLiteral("ftp.example.org"));
  ASSERT_TRUE(window->document().MenuAction_SaveFile());
  EXPECT_EQ(window->document().fc()->GetString(QStringLiteral("FTP Server Name"), QString()),
            QStringLiteral("ftp.example.org"));
  EXPECT_TRUE(window->document().Saved());
}

TEST_F(MainWindowTest, HelpTagsCommandTogglesItsOwnPoolsChoice) {
  MainWindow *off = open(2, {{QStringLiteral("Display Help Tags"), QStringLiteral("False")}});
  ASSERT_NE(off, nullptr);
  MainWindow *on = open(2); // opened last: the shared menu's check mark is on
  ASSERT_NE(on, nullptr);
  off->menuCommand(QStringLiteral("HelpHelpTags"));
  EXPECT_TRUE(off->helpTagsOn());
  EXPECT_TRUE(on->helpTagsOn());
  on->enableMenuItems();
  on->menuCommand(QStringLiteral("HelpHelpTags"));
  EXPECT_FALSE(on->helpTagsOn());
  off->enableMenuItems();
  EXPECT_TRUE(Menu::instance().findItem(QStringLiteral("HelpHelpTags"))->isChecked());
}

TEST_F(MainWindowTest, ConnectionChosenOnceAndDatabaseAccountMarksChanges) {
  MainWindow *window = open(2, {{QStringLiteral("Proxy Connection Type"), QStringLiteral("0")}});
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->CheckHTTPSettings());
  EXPECT_TRUE(window->document().Saved());
  window->databaseSettingsDialog = [] { return false; };
  EXPECT_FALSE(window->SetDatabaseSettings()) << "account window cancelled: nothing saved";
  EXPECT_TRUE(window->document().Saved());
  window->databaseSettingsDialog = [] { return true; };
  EXPECT_TRUE(window->SetDatabaseSettings());
  EXPECT_FALSE(window->document().Saved());
}

TEST_F(MainWindowTest, BackdropFollowsTheAppearanceState) {
  struct Case {
    const char *state; // nullptr: key absent
    bool filled;
    QColor colour;
  };
  const QColor system = QApplication::palette().color(QPalette::Window);
  for (const Case &c : {Case{nullptr, false, {}}, Case{"0", true, {}}, Case{"1", true, QColor(233, 233, 233)},
                        Case{"2", false, {}}}) {
    QList<std::pair<QString, QString>> extra;
    if (c.state)
      extra.append({QStringLiteral("Background Appearance State"), QLatin1String(c.state)});
    MainWindow *window = open(2, extra);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->autoFillBackground(), c.filled) << (c.state ? c.state : "absent");
    if (c.colour.isValid()) {
      EXPECT_EQ(window->palette().color(QPalette::Window), c.colour);
    }
    // The toolbar and status line keep the system's colour, whatever lies behind the content.
    for (QWidget *chrome : {static_cast<QWidget *>(window->findChild<QToolBar *>()),
                            static_cast<QWidget *>(window->statusBar())}) {
      ASSERT_NE(chrome, nullptr);
      EXPECT_EQ(chrome->palette().color(QPalette::Window), system) << (c.state ? c.state : "absent");
    }
    window->document().SetSaved(true);
    delete window;
  }
}

// The menu item and its key reach the real baselines window, which the test closes from its
// own modal loop.
TEST_F(MainWindowTest, BaselinesCommandRescoresOpensItsWindowAndMarksChanges) {
  MainWindow *window = open(3);
  ASSERT_NE(window, nullptr);
  QAction *item = Menu::instance().findItem(QStringLiteral("ToolsBaselines"));
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+B")));
  struct Way {
    const char *name;
    std::function<void()> run;
  };
  const Way ways[] = {
      {"menu item", [&] { EXPECT_TRUE(window->menuCommand(QStringLiteral("ToolsBaselines"))); }},
      {"key", [&] { QTest::keyClick(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier); }},
  };
  for (const Way &way : ways) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestWait::kHangBoundMs));
    window->document().setScoresNeedUpdating(true);
    window->document().SetSaved(true);
    // The window is modal: it is answered from the event loop it runs.
    int shown = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
      QWidget *dialog = QApplication::activeModalWidget();
      if (dialog && dialog->objectName() == QLatin1String("wBaselines") && dialog->isVisible()) {
        ++shown;
        QMetaObject::invokeMethod(dialog, "reject");
      }
    });
    poll.start();
    way.run();
    poll.stop();
    EXPECT_EQ(shown, 1) << way.name;
    EXPECT_FALSE(window->document().scoresNeedUpdating()) << way.name;
    EXPECT_FALSE(window->document().Saved()) << way.name;
  }
}

// "Go to Reports..." leaves the window on the reports page with The Results chosen.
TEST_F(MainWindowTest, BaselinesGoToReportsShowsTheReportsOfTheResults) {
  MainWindow *window = open(3);
  ASSERT_NE(window, nullptr);
  auto *bracket = qobject_cast<ccBracketControl *>(window->ccBracket());
  ASSERT_NE(bracket, nullptr);
  bracket->eLb()->selectRows({2});
  ASSERT_EQ(bracket->eLb()->firstSelectedRow(), 2);
  bool pressed = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&pressed] {
    QWidget *dialog = QApplication::activeModalWidget();
    if (!pressed && dialog && dialog->objectName() == QLatin1String("wBaselines") && dialog->isVisible()) {
      pressed = true;
      auto *button = dialog->findChild<QPushButton *>(QStringLiteral("PushButton1"));
      ASSERT_NE(button, nullptr);
      QTest::mouseClick(button, Qt::LeftButton);
    }
  });
  poll.start();
  EXPECT_TRUE(window->menuCommand(QStringLiteral("ToolsBaselines")));
  poll.stop();
  EXPECT_TRUE(pressed);
  EXPECT_EQ(window->ppWindow()->currentIndex(), 1);
  EXPECT_EQ(bracket->eLb()->selectedRows(), QList<int>{0});
}

TEST_F(MainWindowTest, CloseKeepsAnUnsavedWindowOnCancel) {
  MainWindow *window = open(2);
  ASSERT_NE(window, nullptr);
  QPointer<MainWindow> guard(window);
  window->document().SetSaved(false);
  // The question comes in a turn after the close, which it then closes or keeps the window.
  const auto closeAndAnswer = [&](int answer) {
    feedback.answers = {answer};
    const qsizetype asked = feedback.questions.size();
    EXPECT_FALSE(window->close()) << "the close asked inside itself";
    QCoreApplication::sendPostedEvents(window, QEvent::MetaCall);
    EXPECT_EQ(feedback.questions.size(), asked + 1);
  };
  closeAndAnswer(Feedback::kCancel);
  EXPECT_TRUE(window->isVisible());
  closeAndAnswer(Feedback::kAlternate);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
}

TEST_F(MainWindowTest, ApplicationOpensAPoolGivenAtStartAndSavesItBackUnchanged) {
  KestrovaGlobals::setSystemPrefs(nullptr);
  RecentFilesMgr::Clear();
  _InitFileTypes();
  auto *app = new AppClass;
  _ApplicationAddMenuHandlers();

  const QString file = dir.filePath(QStringLiteral("Started.kvl"));
  // A pool as the program saves one: its reports take every built-in report's place.
  PoolSpec spec;
  spec.seed = 7;
  spec.entries = 9;
  spec.resultsThroughRound = 2;
  spec.reports = 12;
  ASSERT_TRUE(PoolFiles::writeEnciphered(
      file, PoolFiles::documentText(PoolGenerator(spec.seed).Generate(spec),
                                    {{QStringLiteral("Page Panel Value"), QStringLiteral("5")},
                                     {QStringLiteral("Bracket_Window"), QStringLiteral("30,100,720,480")}})));
  const FileClass before(ZrCrypt::DecryptFile(file).remove(QLatin1Char('\n')), false);
  // Generated brackets may hold don't-count picks the results contradict: keep them as stored.
  feedback.answers = {Feedback::kCancel};
  _RaiseLaunchEvents({file});
  ASSERT_EQ(MainWindow::windows().size(), 1);
  MainWindow *window = MainWindow::windows().first();
  EXPECT_EQ(window->ppWindow()->currentIndex(), 5);
  EXPECT_EQ(window->geometry().size(), QSize(720, 480));
  EXPECT_TRUE(window->document().Saved());

  EXPECT_TRUE(window->menuCommand(QStringLiteral("FileSave")));
  const FileClass after(ZrCrypt::DecryptFile(file).remove(QLatin1Char('\n')), false);
  static const QStringList kStamps = {QStringLiteral("Date Modified"), QStringLiteral("File Created Date"),
                                      QStringLiteral("File Created Date Has Been Set")};
  QStringList changed;
  for (int i = 0; i < before.Count(); ++i) {
    const QString key = before.Key(i);
    if (!kStamps.contains(key) && before.StoredValue(key) != after.StoredValue(key))
      changed.append(key);
  }
  EXPECT_TRUE(changed.isEmpty()) << changed.join(QStringLiteral(", ")).toStdString();

  window->document().SetSaved(true);
  QApplication::closeAllWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_NE(KestrovaGlobals::SystemPrefs(), nullptr);
  EXPECT_EQ(
      KestrovaGlobals::SystemPrefs()->GetFolderItemNil(QStringLiteral("Last File Opened 2015"), QString()),
      QFileInfo(file).absoluteFilePath());
  RecentFilesMgr::Clear();
  MenuRouter::clearMenuHandlers();
  delete app;
  KestrovaGlobals::setSystemPrefs(nullptr);
}

// The program itself, started with a pool as the file manager would start it: on a display
// its window comes up titled after the pool at the pool's saved size.
TEST_F(MainWindowTest, ProgramShowsAPoolGivenOnItsCommandLine) {
  const QString pool = dir.filePath(QStringLiteral("Started Pool.kvl"));
  ASSERT_TRUE(PoolFiles::writeEnciphered(
      pool, PoolFiles::documentText(PoolFiles::generate(20),
                                    {{QStringLiteral("Bracket_Window"), QStringLiteral("60,140,700,480")},
                                     {QStringLiteral("Page Panel Value"), QStringLiteral("3")}})));
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("program-home")));
  const bool onDisplay = !env.value(QStringLiteral("DISPLAY")).isEmpty();
  if (onDisplay)
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  program.setProcessEnvironment(env);
  ChildProcess::endWithTestProgram(program);
  program.start(QStringLiteral(KESTROVA_PROGRAM), {pool});
  ASSERT_TRUE(program.waitForStarted(int(TestWait::kHangBound.count())));
  if (onDisplay) {
    // The title may carry the unsaved marker while the opening still asks its questions.
    static const QRegularExpression kWindow(QStringLiteral("\"Started Pool\\*?\".*\\s(\\d+)x(\\d+)\\+"));
    // The window exists (unmapped, at its form's size) from the moment the reading's progress
    // window stands over it; it takes the pool's bounds before it shows.
    QString found;
    bool xwininfo = true;
    const auto atItsSize = [&] {
      QProcess info;
      info.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
      const bool finished = info.waitForFinished(int(TestWait::kHangBound.count()));
      xwininfo = info.error() != QProcess::FailedToStart;
      // A window that goes away while the tree is walked (the reading's progress window) ends
      // that walk with an X error: the next one looks again.
      if (!finished || info.exitStatus() != QProcess::NormalExit || info.exitCode() != 0)
        return !xwininfo;
      const QRegularExpressionMatch match =
          kWindow.match(QString::fromLocal8Bit(info.readAllStandardOutput()));
      if (match.hasMatch())
        found = match.captured(1) + QLatin1Char('x') + match.captured(2);
      return !xwininfo || found == QLatin1String("700x480");
    };
    EXPECT_TRUE(TestWait::untilWhileRunning(program, atItsSize, "its window at 700x480"))
        << "last seen at " << found.toStdString();
    ASSERT_TRUE(xwininfo) << "xwininfo is needed to find the window";
  }
  EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
  EXPECT_TRUE(ChildProcess::endWithoutThreadSanitizerReport(program));
}

} // namespace
