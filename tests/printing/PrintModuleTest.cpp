/*
 * Prints brackets from real pool windows and reads the resulting PDF back to check page counts,
 * order, text and sizes. Jobs start either through the window's menu commands, which bring up the
 * options dialog, or directly through PrintModule::PrintBracket. The fixture's scripted dialogs
 * send confirmed jobs to one PDF path, so a later job replaces an earlier one's file. Answers to
 * dialogs the program opens itself are queued before the command that opens them, because that
 * command does not return until the dialog closes. The page setup is shared by all windows, so
 * tests set its orientation after opening a window and before printing.
 */
#include "MainWindowFixture.h"
#include "PdfText.h"
#include "ScreenFontsAfterPrint.h"
#include "ScriptedPrintDialogs.h"
#include "common/FreshProcess.h"
#include "common/LayoutChecks.h"
#include "common/TestFonts.h"
#include "common/TestPaths.h"

#include "bracket/ccBracketControl.h"
#include "bracket/entries/EntriesListModel.h"
#include "bracket/entries/EntriesListView.h"

#include "base/CommandIds.h"
#include "common/WaitUntil.h"
#include "printing/pane/PrintModule.h"
#include "printing/pane/dPageSetup.h"
#include "printing/pane/dPrint.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

// Pool windows whose print jobs go to PDF files; the page setup and print dialogs answer from
// the test.
class PrintModuleTest : public MainWindowFixture {
protected:
  // The orientation is set after open, since setting up a pool resets the page setup. Landscape
  // keeps the page setup dialog from coming up before a print. A null window is passed on for the
  // test to assert on.
  MainWindow *openLandscape(int entries) {
    MainWindow *window = open(entries);
    if (window)
      PrintModule::PageSetup().setPageOrientation(QPageLayout::Landscape);
    return window;
  }
  QString pdf() const { return dialogs.pdf; }
  // Runs pdftotext on each call, so a test that looks at several pages keeps the list. A missing
  // file reads as no pages.
  QList<PdfText::Page> printed() const { return PdfText::read(pdf()); }
  static EntriesListView *list(MainWindow &window) {
    return static_cast<ccBracketControl *>(window.ccBracket())->eLb();
  }
  // A row number is a place in the list, not in the pool, so it goes through the model's poolIndex
  // first.
  QString entryName(MainWindow &window, int row) {
    return window.document().poolEntries()[list(window)->entriesModel()->poolIndex(row)]->name;
  }

  // Runs File > Print on the brackets page; `answer` looks at the options dialog and closes it.
  void printFromBracketPage(MainWindow &window, const std::function<void(dPrint &)> &answer) {
    // Queued before the menu action, which blocks while the options dialog is open. The visibility
    // check passes over a dialog that is closed but not yet destroyed.
    const auto turn = TestWait::nextTurn([answer] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *options = dynamic_cast<dPrint *>(w); options && options->isVisible())
          answer(*options);
    });
    window.MenuAction_FilePrint();
  }

  // GoogleTest builds a new fixture for each test, so counters and answers start fresh, and the
  // previous dialogs are put back when it goes.
  ScriptedPrintDialogs dialogs{dir.filePath(QStringLiteral("job.pdf"))};
};

TEST_F(PrintModuleTest, OptionsDialogOffersSelectedEntriesOnlyWithASelectedRow) {
  MainWindow *window = openLandscape(4);
  ASSERT_NE(window, nullptr);
  struct Case {
    int selectedRow;
    bool selectedEnabled;
    int preselected;
    const char *press; // the choice clicked before Print, or nullptr
    int pages;
  };
  // Without a selected row the second choice is disabled and the first is preselected. With one,
  // the second is preselected and prints a single page. Choosing the third with four entries gives
  // five pages: the results and one for each entry.
  const Case cases[] = {{-1, false, 1, nullptr, 1}, {0, true, 2, nullptr, 1}, {2, true, 2, "rbPrint3", 5}};
  for (const Case &c : cases) {
    // Without this, a job that printed nothing would be judged by the PDF of the case before.
    QFile::remove(pdf());
    list(*window)->clearSelection();
    if (c.selectedRow >= 0)
      list(*window)->selectRows({c.selectedRow});
    bool enabled = false;
    // No case expects 0, so an options dialog that never came up fails the check on preselected.
    int preselected = 0;
    printFromBracketPage(*window, [&](dPrint &options) {
      EXPECT_EQ(options.stMessage()->text(), QStringLiteral("Select a Print option..."));
      enabled = options.rbPrint(2)->isEnabled();
      preselected = options.result;
      if (c.press)
        options.findChild<QRadioButton *>(QLatin1String(c.press))->click();
      // No button is clicked here: Return alone has to start the print, which the page count below
      // confirms.
      QTest::keyClick(&options, Qt::Key_Return);
    });
    EXPECT_EQ(enabled, c.selectedEnabled) << c.selectedRow;
    EXPECT_EQ(preselected, c.preselected) << c.selectedRow;
    EXPECT_EQ(printed().size(), c.pages) << c.selectedRow;
  }
  // The selected row's entry is the page printed.
  list(*window)->selectRows({2});
  printFromBracketPage(*window, [](dPrint &options) { options.bOK()->click(); });
  ASSERT_EQ(printed().size(), 1);
  EXPECT_TRUE(PdfText::text(printed()[0]).contains(entryName(*window, 2)));
  // Escape prints nothing.
  QFile::remove(pdf());
  // The file was removed just before, so one found afterwards could come only from this cancelled
  // job.
  printFromBracketPage(*window, [](dPrint &options) { QTest::keyClick(&options, Qt::Key_Escape); });
  EXPECT_FALSE(QFile::exists(pdf()));
}

TEST_F(PrintModuleTest, AllBracketsPrintsExactlyTheListedEntriesResultsFirst) {
  MainWindow *window = openLandscape(6);
  ASSERT_NE(window, nullptr);
  // Every listed entry, the results first and then in pool order, whatever the list's sort.
  const EntriesListModel &model = *list(*window)->entriesModel();
  QList<int> listed;
  for (int row = 0; row < model.rowCount(); ++row)
    listed << model.poolIndex(row);
  // Ascending pool index is the expected page order: rows showing 2, 0, 3, 1 should print as 0, 1,
  // 2, 3. The results have the lowest index and so come first.
  std::sort(listed.begin(), listed.end());
  // The number is the print choice, the same as in the options dialog, which a direct call skips:
  // 3 is all listed entries, 2 the selected ones.
  PrintModule::PrintBracket(3, *window);
  const QList<PdfText::Page> pages = printed();
  // An assert, because the loop below uses a page number as an index into listed.
  ASSERT_EQ(pages.size(), listed.size());
  const EntryArray &entries = window->document().poolEntries();
  EXPECT_TRUE(PdfText::text(pages[0]).contains(QStringLiteral("The Results")));
  for (int page = 1; page < pages.size(); ++page)
    EXPECT_TRUE(PdfText::text(pages[page]).contains(entries[listed[page]]->name)) << page;
  PdfText::renderPng(pdf(), 2, TestPaths::outputDir() + QStringLiteral("/bracket-all-listed.png"));
}

TEST_F(PrintModuleTest, SelectedEntriesPrintInListOrder) {
  MainWindow *window = openLandscape(5);
  ASSERT_NE(window, nullptr);
  EntriesListView *rows = list(*window);
  // Selected in reverse on purpose: the pages must follow the rows, 1 before 4, and not the order
  // of selection.
  rows->selectRows({4, 1});
  PrintModule::PrintBracket(2, *window);
  const QList<PdfText::Page> pages = printed();
  ASSERT_EQ(pages.size(), 2);
  EXPECT_TRUE(PdfText::text(pages[0]).contains(entryName(*window, 1)));
  EXPECT_TRUE(PdfText::text(pages[1]).contains(entryName(*window, 4)));
}

TEST_F(PrintModuleTest, PortraitPageAsksForThePageSetupFirst) {
  MainWindow *window = open(2);
  ASSERT_NE(window, nullptr);
  PrintModule::PageSetup().setPageOrientation(QPageLayout::Portrait);
  // Stands for Cancel in the page setup: the job must stop there, with no print dialog and no
  // file.
  dialogs.pageSetupAnswer = false;
  PrintModule::PrintBracket(1, *window);
  EXPECT_EQ(dialogs.pageSetups, 1);
  EXPECT_TRUE(PrintModule::printCancelled);
  EXPECT_EQ(dialogs.printDialogs, 0);
  EXPECT_FALSE(QFile::exists(pdf()));
  // Confirmed, even when left in portrait, the bracket prints, on a portrait page.
  dialogs.pageSetupAnswer = true;
  PrintModule::PrintBracket(1, *window);
  // One, not two: the cancelled attempt above never reached the print dialog.
  EXPECT_EQ(dialogs.printDialogs, 1);
  EXPECT_EQ(printed().size(), 1);
  const QList<QSizeF> sizes = PdfText::pageSizes(pdf());
  ASSERT_EQ(sizes.size(), 1);
  // The scripted page setup confirms without turning the page, so it is still taller than wide.
  EXPECT_LT(sizes[0].width(), sizes[0].height());
  // A landscape page goes straight to the print dialog.
  dialogs.pageSetups = 0;
  PrintModule::PageSetup().setPageOrientation(QPageLayout::Landscape);
  PrintModule::PrintBracket(1, *window);
  EXPECT_EQ(dialogs.pageSetups, 0);
  // Setting up a pool in any window brings back a default page setup, which is landscape.
  PrintModule::PageSetup().setPageOrientation(QPageLayout::Portrait);
  // Opened just for its side effect on the shared page setup, which was turned to portrait right
  // before.
  MainWindow *other = open(2);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(PrintModule::PageSetup().pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(PrintModuleTest, FilePrintOnANewPoolPrintsOneWholeLandscapePagePerBracket) {
  MainWindow *window = open(3);
  ASSERT_NE(window, nullptr);
  printFromBracketPage(*window, [](dPrint &options) {
    options.findChild<QRadioButton *>(QStringLiteral("rbPrint3"))->click();
    options.bOK()->click();
  });
  // The orientation was not set by this test, so no page setup request means that a new pool
  // already starts in landscape.
  EXPECT_EQ(dialogs.pageSetups, 0);
  const QList<QSizeF> sizes = PdfText::pageSizes(pdf());
  const QList<PdfText::Page> pages = printed();
  ASSERT_EQ(pages.size(), list(*window)->entriesModel()->rowCount());
  ASSERT_EQ(sizes.size(), pages.size());
  const TeamArray &teams = window->document().poolTeams();
  for (int page = 0; page < pages.size(); ++page) {
    EXPECT_GT(sizes[page].width(), sizes[page].height()) << page;
    // Both edges of the bracket are on the page: the first team of the left half and the seed
    // printed after the last box of the right half.
    double leftmostTeam = 1e9, rightmostSeed = 0, seedEnd = 0;
    for (const PdfText::Word &w : pages[page]) {
      // pdftotext splits text at blanks, so a team is looked up by the first word of its name.
      if (w.text == teams[1]->name.section(u' ', 0, 0))
        leftmostTeam = std::min(leftmostTeam, w.xMin);
      // The same number can stand in several places on a page, so the occurrence farthest right is
      // taken, along with its right edge.
      if (w.text == QString::number(teams[64]->seed) && w.xMin > rightmostSeed) {
        rightmostSeed = w.xMin;
        seedEnd = w.xMax;
      }
    }
    // A word that was not found leaves 1e9 or 0, which fails these bounds too. The last check
    // makes sure that the seed is not cut off by the page edge.
    EXPECT_LT(leftmostTeam, 100) << page;
    EXPECT_GT(rightmostSeed, 700) << page;
    EXPECT_LT(seedEnd, sizes[page].width()) << page;
  }
  PdfText::renderPng(pdf(), 1, TestPaths::outputDir() + QStringLiteral("/bracket-file-print.png"));
}

// What the toolkit warns of while it lives.
class ToolkitWarnings {
public:
  // Installing a handler returns the one it replaces, kept here for the destructor. Until then
  // messages are collected instead of reaching that handler.
  ToolkitWarnings() : previous_(qInstallMessageHandler(&ToolkitWarnings::keep)) {}
  ~ToolkitWarnings() {
    // The old handler returns first, so nothing is added after the list is cleared and the next
    // instance starts empty.
    qInstallMessageHandler(previous_);
    kept().clear();
  }
  ToolkitWarnings(const ToolkitWarnings &) = delete;
  ToolkitWarnings &operator=(const ToolkitWarnings &) = delete;
  // The handler is a plain function without an object, so the list has to be static. It follows
  // that two instances must not live at the same time.
  static QStringList &kept() {
    static QStringList messages;
    return messages;
  }

private:
  static void keep(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type != QtDebugMsg && type != QtInfoMsg)
      kept() << message;
  }
  QtMessageHandler previous_;
};

// File > Page Setup on a printer that writes a PDF file (what the print dialog's "Print to
// File" leaves, and the only printer of a machine without one): the program's own page setup
// comes up, never the platform's, which serves only the printers it drives.
TEST_F(PrintModuleTest, PageSetupOfAFileIsTheProgramsOwn) {
  MainWindow *window = openLandscape(2);
  ASSERT_NE(window, nullptr);
  // Makes the scripted hook pass the call on to the program's dialog, which the test then answers
  // itself.
  dialogs.programsPageSetup = true;
  PrintModule::PageSetup().setOutputFormat(QPrinter::PdfFormat);
  const ToolkitWarnings warnings;
  struct Case {
    bool confirm;
    QPageSize::PageSizeId paper;
    QPageLayout::Orientation orientation;
  };
  // The cancelled case picks a paper and orientation other than those the confirmed one left
  // behind, so a Cancel that still applied them would show.
  for (const Case c : {Case{true, QPageSize::A5, QPageLayout::Portrait},
                       Case{false, QPageSize::Letter, QPageLayout::Landscape}}) {
    const QPageLayout before = PrintModule::PageSetup().pageLayout();
    bool shown = false;
    const auto turn = TestWait::nextTurn([&] {
      auto *setup = dynamic_cast<dPageSetup *>(QApplication::activeModalWidget());
      shown = setup != nullptr;
      // Any other dialog is rejected so that the blocked command returns and the test fails on
      // shown instead of hanging.
      if (!setup) {
        if (auto *other = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
          other->reject();
        return;
      }
      EXPECT_TRUE(LayoutChecks::faults(setup).isEmpty())
          << qPrintable(LayoutChecks::faults(setup).join(u'\n'));
      setup->pmPaper()->setCurrentIndex(setup->pmPaper()->findText(QPageSize::name(c.paper)));
      (c.orientation == QPageLayout::Portrait ? setup->rbPortrait() : setup->rbLandscape())->click();
      // Gives each side its own value, 10, 12, 14 and 16, so that swapped margins are noticed.
      for (int side = 0; side < 4; ++side)
        setup->efMargin(side)->setValue(10 + 2 * side);
      setup->grab().save(TestPaths::outputDir() + QStringLiteral("/page-setup.png"));
      // Larger, the controls follow.
      const QSize large = setup->size() * 2;
      setup->resize(large);
      // The layout has to take up the new size before its faults are looked for.
      EXPECT_TRUE(LayoutChecks::settled(setup, large));
      EXPECT_TRUE(LayoutChecks::faults(setup).isEmpty())
          << qPrintable(LayoutChecks::faults(setup).join(u'\n'));
      setup->grab().save(TestPaths::outputDir() + QStringLiteral("/page-setup-large.png"));
      (c.confirm ? setup->bOK() : setup->bCancel())->click();
    });
    ASSERT_TRUE(window->runCommand(Cmd::FilePageSetup));
    ASSERT_TRUE(shown);
    // The flag has to be set anew by each page setup: false after OK, true after Cancel.
    EXPECT_EQ(PrintModule::printCancelled, !c.confirm);
    const QPageLayout after = PrintModule::PageSetup().pageLayout();
    if (!c.confirm) {
      EXPECT_TRUE(after.isEquivalentTo(before));
      continue;
    }
    EXPECT_EQ(after.pageSize().id(), c.paper);
    EXPECT_EQ(after.orientation(), c.orientation);
    // QMarginsF takes left, top, right, bottom, while the fields run top, left, right, bottom:
    // side 0 is the top with 10, side 1 the left with 12.
    EXPECT_EQ(after.margins(QPageLayout::Millimeter), QMarginsF(12, 10, 14, 16));
  }
  // A warning that names this class would mean that the platform's dialog had been tried.
  EXPECT_TRUE(warnings.kept().filter(QStringLiteral("QPageSetupDialog")).isEmpty())
      << qPrintable(warnings.kept().join(u'\n'));
  // The page set up is the page printed.
  dialogs.programsPageSetup = false;
  // The page is still A5 portrait from the confirmed case, so the page setup is asked for again;
  // this time the scripted answer confirms it unchanged.
  PrintModule::PrintBracket(1, *window);
  const QList<QSizeF> sizes = PdfText::pageSizes(pdf());
  ASSERT_EQ(sizes.size(), 1);
  // A5 is about 420 points wide in portrait; one point is allowed for rounding.
  EXPECT_NEAR(sizes[0].width(), QPageSize(QPageSize::A5).size(QPageSize::Point).width(), 1);
}

TEST_F(PrintModuleTest, PrintingAllBracketsLeavesTheMenusAsTheyWere) {
  // A run of its own: no font of an earlier case stands in the toolkit's keeping.
  inFreshProcess([this] {
    // Made before the window, so that the window is built with the test font family already in
    // place.
    ScreenFontsAfterPrint screen;
    MainWindow *window = openLandscape(3);
    ASSERT_NE(window, nullptr);
    // Has to come before the print, as expectAsBefore compares against this record and fails
    // without it.
    screen.recordMenus();
    ASSERT_TRUE(window->runCommand(Cmd::ShowBrackets));
    const auto turn = TestWait::nextTurn([] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *options = dynamic_cast<dPrint *>(w); options && options->isVisible()) {
          options->rbPrint(3)->click();
          options->bOK()->click();
        }
    });
    ASSERT_TRUE(window->runCommand(Cmd::FilePrint));
    // Makes sure that the whole job was really printed; otherwise unchanged fonts would prove
    // nothing.
    ASSERT_EQ(printed().size(), list(*window)->entriesModel()->rowCount());
    screen.expectAsBefore({TestFonts::family()});
    delete window;
  });
}

} // namespace
