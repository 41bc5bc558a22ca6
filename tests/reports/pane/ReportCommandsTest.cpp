/*
 * Drives the reports page of an open pool window through menu commands, list widgets and dialogs,
 * then checks the pool document, the tables, the preview file and the printed text. Reports are
 * named in two ways: by their index in doc.reports(), and by their row in the list, with
 * rowOfReport leading from the first to the second. Tests that check whether an action marks the
 * pool call SetSaved(true) just before it, so the mark can only come from that action. Answers to
 * dialogs have to be queued before the call that opens them.
 */
#include "ReportsPageFixture.h"

#include "base/BundleText.h"
#include "bracket/entries/wCompareSelect.h"
#include "common/WaitUntil.h"
#include "ftp/pane/FtpReportsUpload.h"
#include "ftp/pane/ccFTP.h"
#include "model/PoolSettings.h"
#include "printing/pane/ZrPrintEditField.h"
#include "reports/data/ReportRowBuilders.h"
#include "reports/data/ReportTableModel.h"
#include "reports/data/ReportTableView.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportWebPages.h"
#include "reports/pane/ReportCommands.h"
#include "reports/pane/ReportCompareViews.h"
#include "reports/pane/ReportLists.h"
#include "reports/pane/ReportPreview.h"
#include "reports/pane/ReportPrinting.h"
#include "reports/service/ReportService.h"
#include "reports/web/BracketPageStatic.h"
#include "reports/web/pane/WebReportsCommands.h"
#include "settings/pool/ccPrefs.h"
#include "settings/pool/wPrefsWin.h"
#include "settings/scoring/ccScoring.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/controls/lists/ZrListbox.h"
#include "ui/richtext/PreviewFiles.h"
#include "ui/richtext/WebViewer.h"
#include "ui/window/MenuBars.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <optional>
#include <string>

namespace {

using ReportCommandsTest = ReportsPageFixture;

// An item the menu does not have counts as disabled, so a true result also shows that the item
// exists.
bool menuEnabled(const char *name) {
  QAction *item = Menu::instance().findItem(QLatin1String(name));
  return item && item->isEnabled();
}

// The command adds one report, places it last in the list and selects it, so the name label and
// the text editor already show the new report when the command returns.
TEST_F(ReportCommandsTest, AddedCustomReportIsShownAndMarksThePool) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  const int before = int(doc.reports().size());
  EXPECT_TRUE(window->menuCommand(QStringLiteral("ReportsAddReport")));
  ASSERT_EQ(int(doc.reports().size()), before + 1);
  EXPECT_EQ(pane->models().selectedReportRow(), pane->lbReportList()->count() - 1);
  EXPECT_EQ(pane->stReportName()->text(), QStringLiteral("Custom Report"));
  EXPECT_FALSE(pane->efReport()->toPlainText().isEmpty()); // the instructions of a new report
  EXPECT_FALSE(doc.Saved());
}

TEST_F(ReportCommandsTest, CustomTextIsKeptAsTypedAndTheResultsReportExplainsItself) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  // Adding through the definitions changes only the report data. The new report is the last one,
  // and the list has to be filled again by CreateListboxes before its row can be found and
  // selected.
  pane->rc().definitions().AddCustomReport(QStringLiteral("Start"));
  const int mine = int(doc.reports().size()) - 1;
  pane->models().CreateListboxes(mine);
  pane->selectRow(rowOfReport(*pane, mine));
  doc.SetSaved(true);
  // Typed keys go in at the cursor, so it is moved behind "Start" first; otherwise the text could
  // come out in another order than "Start here".
  pane->efReport()->moveCursor(QTextCursor::End);
  QTest::keyClicks(pane->efReport(), QStringLiteral(" here"));
  EXPECT_EQ(doc.fc()->GetString(ReportManager::editfieldKey(mine), QString()), QStringLiteral("Start here"));
  EXPECT_FALSE(doc.Saved());
  // Coming back to the report shows what was typed.
  pane->selectRow(0);
  // Leaving the report and returning makes the editor fill itself again, so the text compared next
  // is not just what the key presses left in the widget.
  pane->selectRow(rowOfReport(*pane, mine));
  EXPECT_EQ(pane->efReport()->toPlainText(), QStringLiteral("Start here"));

  doc.SetSaved(true);
  pane->selectRow(rowOfReport(*pane, 8));
  EXPECT_TRUE(pane->efReport()->toPlainText().startsWith(QStringLiteral(
      "The report simply allows you to view the actual tournament results (The Results from the "
      "Brackets page).")));
  // Getting the fallback "none" back shows that nothing was stored under report 8's key: filling
  // the editor with the explanation must not count as typing, or the pool would be marked by
  // merely looking at the report.
  EXPECT_EQ(doc.fc()->GetString(ReportManager::editfieldKey(8), QStringLiteral("none")),
            QStringLiteral("none"));
  EXPECT_TRUE(doc.Saved());
}

TEST_F(ReportCommandsTest, PreviewShowsTheReportPageFromThisProcesssOwnFolder) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  pane->selectRow(0);
  // From the menu with the box unchecked, the preview shows all the same.
  ASSERT_FALSE(pane->cbHtmlPreview()->isChecked());
  EXPECT_TRUE(window->menuCommand(QStringLiteral("WebReportsPreview")));
  ASSERT_NE(pane->preview().htmlPreview(), nullptr);
  EXPECT_TRUE(pane->preview().htmlPreview()->isVisible());
  const QString file = pane->preview().previewFile();
  // The preview has to lie inside the preview folder, and that folder must not be the system's
  // temporary folder itself.
  EXPECT_TRUE(file.startsWith(PreviewFiles::folder() + u'/'));
  EXPECT_NE(QFileInfo(file).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
  QFile page(file);
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(doc.reports()[0]->webName));
  // Choosing another report goes back to its table; with the box checked the preview follows.
  pane->selectRow(1);
  EXPECT_FALSE(pane->preview().htmlPreview()->isVisible());
  pane->cbHtmlPreview()->click();
  EXPECT_TRUE(pane->preview().htmlPreview()->isVisible());
  // With the box checked, changing the selection keeps the preview up; unchecking it afterwards
  // brings the table back.
  pane->selectRow(0);
  EXPECT_TRUE(pane->preview().htmlPreview()->isVisible());
  pane->cbHtmlPreview()->click();
  EXPECT_FALSE(pane->preview().htmlPreview()->isVisible());
  EXPECT_TRUE(pane->reportTable()->isVisible());
}

// The report page, its preview and its print show the pool as it stands after every edit: a
// preferences change made while the page shows reaches its table and preview at once, and one
// made while it is hidden reaches the print and the preview that are asked for next.
TEST_F(ReportCommandsTest, TheTablePreviewAndPrintFollowAScoringChange) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  pane->selectRow(rowOfReport(*pane, 0));
  // Finds a column by its heading, so the checks do not depend on the column order. Gives -1 when
  // there is no table model or no such heading.
  const auto column = [&](const QString &heading) {
    const ReportTableModel *table = pane->reportTable()->reportModel();
    for (int c = 0; table && c < table->columnCount(); ++c)
      if (table->heading(c) == heading)
        return c;
    return -1;
  };
  // Each listed name with its score, as the page's table shows them.
  const auto shownScores = [&] {
    // Keyed by name, so entries that share a name would fall together into one. The map is empty
    // when the table or one of the two columns is missing.
    QMap<QString, QString> scores;
    const ReportTableModel *table = pane->reportTable()->reportModel();
    const int name = column(QStringLiteral("Name")), score = column(QStringLiteral("Score"));
    for (int r = 0; table && name >= 0 && score >= 0 && r < table->rowCount(); ++r)
      scores.insert(table->cell(r, name), table->cell(r, score));
    return scores;
  };
  // The page carries the time it was made. That line is cut out before pages are compared, or two
  // pages with the same content would differ whenever they were made at different times.
  const QRegularExpression madeAt(QStringLiteral("<br>\\(as of [^)]*\\)"));
  const auto previewPage = [&] {
    QFile page(pane->preview().previewFile());
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()).remove(madeAt) : QString();
  };
  // Builds the page of report 0 directly from the current data, without the preview file, as the
  // yardstick for what the preview should show.
  const auto freshPage = [&] {
    return pane->rc()
        .web()
        .CreateWebReportOnePage(0, 0, PoolSettings::kWebTableRowsCount.get(*doc.fc()), 0)
        .remove(madeAt);
  };
  // The first-round points in the preferences, as a pool manager changes them.
  const auto changeRoundOfThirtyTwoPoints = [&] {
    // The change is queued before the command runs, because the preferences window is modal and
    // the command does not return until it is closed. The queued call then finds it as the active
    // modal widget, fills in the field and presses OK.
    QTimer::singleShot(0, window, [] {
      auto *prefs = qobject_cast<wPrefsWin *>(QApplication::activeModalWidget());
      ASSERT_NE(prefs, nullptr);
      numberTextField *points = prefs->cclPrefs()->ccScorePrefs()->efScoring(1);
      // Adding to the present value makes sure that there is a change whatever the pool started
      // with: 1 becomes 4, for example.
      points->setText(QString::number(points->text().toInt() + 3));
      prefs->bOK()->click();
    });
    EXPECT_TRUE(window->runCommand(QStringLiteral("bPrintOptions")));
  };
  ASSERT_GE(column(QStringLiteral("Score")), 0);
  pane->cbHtmlPreview()->click();
  ASSERT_TRUE(pane->preview().shown());
  const QMap<QString, QString> before = shownScores();
  const QString pageBefore = previewPage();

  feedback.answers = {Feedback::kCancel, Feedback::kCancel};
  changeRoundOfThirtyTwoPoints();
  // The table is polled instead of read once, since it may follow the change only after the
  // command has returned and the event loop has run.
  EXPECT_TRUE(TestWait::until([&] { return shownScores() != before; }, "the table to follow"));
  const QMap<QString, QString> after = shownScores();
  EXPECT_EQ(previewPage(), freshPage()) << "the preview follows";
  EXPECT_NE(previewPage(), pageBefore);
  // A full rebuild must not alter the scores any more. If it did, the table would have followed
  // the change only in part.
  ASSERT_TRUE(pane->reports().rebuild());
  EXPECT_EQ(shownScores(), after) << "what a fresh build shows";

  // A print or a preview asked for straight after an edit, before the page has had its turn,
  // shows the edit too: each reader asks for current data.
  pane->cbHtmlPreview()->click();
  const EntryRef renamed = doc.poolEntries().value(2);
  ASSERT_TRUE(renamed);
  // The name is written straight into the entry; markEntriesEdited is what tells the document that
  // entry 2 has a new name. No events are processed between the mark and the print, so the print
  // itself has to fetch the new data.
  renamed->name = QStringLiteral("Renamed Just Now");
  doc.markEntriesEdited({2}, EntryField::Name);
  pane->printing().ReportsPrintSelected();
  EXPECT_TRUE(printedText().contains(renamed->name)) << qPrintable(printedText().left(400));
  // The print has just brought the data up to date. Marking the same entry again makes it out of
  // date once more, so that the preview has to ask for itself and cannot live off the print's
  // work.
  doc.markEntriesEdited({2}, EntryField::Name);
  pane->preview().PreviewHTMLaction();
  EXPECT_TRUE(previewPage().contains(renamed->name));
  EXPECT_TRUE(shownScores().contains(renamed->name));
  doc.SetSaved(true);
}

// Every reader of the report data asks for it to be current. Each one gets a change of its own
// just before it reads, and what it writes shows that change. The page's readers read at once,
// before the page has had its turn to follow the change; the others read with the page hidden,
// so that nothing but their own ask brings the data up to date.
TEST_F(ReportCommandsTest, EveryReaderTakesTheChangeMadeJustBeforeIt) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  pane->selectRow(rowOfReport(*pane, 0));
  QTemporaryDir out;
  const QString siteFolder = QDir(out.path()).filePath(QStringLiteral("site"));
  ASSERT_TRUE(QDir().mkpath(siteFolder));
  doc.setFolderSetting(PoolSettings::kWebSiteFolder, siteFolder);
  PoolSettings::kAutoUpdateType.set(*doc.fc(), 1); // the scheduled run rebuilds the site
  WebReportsCommands &web = pane->web();
  int runs = 0;
  // Stands in for the download: it counts the run and reports success at once. In done((++runs,
  // true), QString()) the comma expression raises the count first and then passes true as the
  // first argument.
  web.downloadResults = [&runs](const auto &done) { done((++runs, true), QString()); };
  // Answers the file question with a path in the temporary folder. The prefix "saved-" keeps this
  // file's name apart from the page of the same report in the site folder.
  web.chooseFile = [&](const QString &, const QString &name, const QString &) {
    return QDir(out.path()).filePath(QStringLiteral("saved-") + name);
  };
  auto *ftp = dynamic_cast<ccFTP *>(window->cclFTP());
  ASSERT_NE(ftp, nullptr);
  const auto read = [](const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  };
  // The file name of the standings page, shared by three readers: save as puts "saved-" before it,
  // while the upload and the scheduled run write it unchanged into their own folders.
  const QString standingsPage = pane->rc().web().webBase(0) + pane->reports().webExtension();
  // Each row makes one reader produce its output and returns it as text. pageShown says whether
  // the reports page is in front at that moment; where it is false, the page cannot be what
  // refreshed the data.
  const struct {
    const char *reader;
    bool pageShown;
    std::function<QString()> readOut;
  } readers[] = {
      {"print", true,
       [&] {
         pane->printing().ReportsPrintSelected();
         return printedText();
       }},
      {"print all", true,
       [&] {
         // The standings alone: the tournament results report has no table to print.
         for (qsizetype r = 1; r < doc.reports().size(); ++r)
           doc.reports()[r]->show = false;
         // The show flags were changed directly in the reports, so the list is loaded again before
         // everything in it is printed.
         pane->rc().LoadReportList();
         pane->printing().ReportsPrintAll();
         return printedText();
       }},
      {"preview", true,
       [&] {
         pane->preview().PreviewHTMLaction();
         return read(pane->preview().previewFile());
       }},
      {"save as", true,
       [&] {
         EXPECT_TRUE(web.ReportsSaveAsAction());
         return read(QDir(out.path()).filePath(QStringLiteral("saved-") + standingsPage));
       }},
      {"the FTP upload's site", false,
       [&] {
         // This folder is deleted when the lambda ends, so the page is read into a string before
         // that.
         QTemporaryDir upload;
         EXPECT_TRUE(ftp->reportsUpload().writeWebSite(upload.path(), false, nullptr));
         return read(QDir(upload.path()).filePath(standingsPage));
       }},
      {"the scheduled run", false,
       [&] {
         const int before = runs;
         web.schedule().Test();
         EXPECT_TRUE(TestWait::until([&] { return runs > before; }, "the scheduled run"));
         return read(QDir(siteFolder).filePath(standingsPage));
       }},
  };
  // The participants the standings report lists.
  QList<int> listed;
  for (qsizetype i = 1; i < doc.poolEntries().size(); ++i)
    if (!doc.poolEntries()[i]->quikPik)
      listed << int(i);
  ASSERT_FALSE(listed.isEmpty());
  int n = 0;
  for (const auto &r : readers) {
    SCOPED_TRACE(r.reader);
    window->GoToPanel(r.pageShown ? PoolWindow::kReportsPage : PoolWindow::kBracketPage);
    // Lets the page finish reacting to the switch and to the previous reader's change. After this
    // no events are processed by the loop until the reader is called, so the new change is still
    // waiting when it reads.
    QCoreApplication::processEvents();
    ASSERT_EQ(pane->isVisible(), r.pageShown);
    if (r.pageShown)
      pane->selectRow(rowOfReport(*pane, 0));
    // Each reader gets the next listed participant, starting over when they run out. With four
    // listed, the first reader renames listed[0] to "New Name 1" and the fifth renames it again to
    // "New Name 5". The number differs each time, so a name left by an earlier reader cannot
    // satisfy a later check.
    const int index = listed[n % listed.size()];
    const EntryRef renamed = doc.poolEntries().value(index);
    renamed->name = QStringLiteral("New Name %1").arg(++n);
    doc.markEntriesEdited({index}, EntryField::Name);
    const QString text = r.readOut();
    EXPECT_TRUE(text.contains(renamed->name));
  }
  EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'\n').toStdString();
  doc.SetSaved(true);
}

// The two reports without a table of their own preview too: Entry Notes as its page, the
// tournament results as the results bracket page. Each way of asking for a preview is tried.
TEST_F(ReportCommandsTest, PreviewOfEntryNotesAndTournamentResults) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  ASSERT_TRUE(doc.results());
  // The page's "as of" line carries the time it was made.
  const QRegularExpression madeAt(QStringLiteral("<br>\\(as of [^)]*\\)"));
  // The results page as built directly from the document. The preview of report 8 has to match it
  // in full, apart from the time line.
  const QString resultsPage = BracketPageStatic(doc, pane->rc()).BuildBracket(*doc.results()).remove(madeAt);
  struct Way {
    const char *name;
    std::function<void(int row)> preview;
  };
  const Way ways[] = {
      {"menu item",
       [&](int row) {
         pane->selectRow(row);
         EXPECT_TRUE(window->menuCommand(QStringLiteral("WebReportsPreview")));
       }},
      {"ticking the box",
       [&](int row) {
         pane->selectRow(row);
         pane->cbHtmlPreview()->click();
       }},
      {"choosing the report with the box ticked",
       [&](int row) {
         // Here the preview is already showing the first row's report when the selection moves, so
         // this way covers the change from one previewed report to another.
         pane->selectRow(0);
         pane->cbHtmlPreview()->click();
         pane->selectRow(row);
       }},
  };
  // Report 7 is Entry Notes and report 8 the tournament results, the two that have no table of
  // their own.
  for (const int report : {7, 8}) {
    const int row = rowOfReport(*pane, report);
    ASSERT_GE(row, 0) << report;
    for (const Way &way : ways) {
      SCOPED_TRACE(std::string(way.name) + ", report " + std::to_string(report));
      // Puts everything back between the ways: no selection, box unticked, preview file deleted.
      // Without this a page left by the previous way could pass for the one that this way should
      // write.
      pane->selectRow(-1);
      if (pane->cbHtmlPreview()->isChecked())
        pane->cbHtmlPreview()->click();
      QFile::remove(pane->preview().previewFile());
      EXPECT_NO_THROW(way.preview(row));
      ASSERT_NE(pane->preview().htmlPreview(), nullptr);
      EXPECT_TRUE(pane->preview().htmlPreview()->isVisible());
      QFile page(pane->preview().previewFile());
      ASSERT_TRUE(page.open(QIODevice::ReadOnly));
      const QString text = QString::fromUtf8(page.readAll()).remove(madeAt);
      // The results page is compared whole; for Entry Notes it is enough that the page names the
      // report.
      if (report == 8)
        EXPECT_EQ(text, resultsPage);
      else
        EXPECT_TRUE(text.contains(doc.reports()[report]->webName));
    }
  }
}

TEST_F(ReportCommandsTest, DraggingAReportRenumbersTheListOrder) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  // Column 2 of the report list holds the report's index in doc.reports(), so this gives the
  // reports in the order in which the list shows them.
  const auto numbers = [pane] {
    QList<int> out;
    for (int row = 0; row < pane->models().reportList().rowCount(); ++row)
      out << pane->models().reportList().cell(row, 2).toInt();
    return out;
  };
  const QList<int> before = numbers();
  ASSERT_GE(before.size(), 6);
  pane->selectRow(1);
  doc.SetSaved(true);
  pane->lists().lbReportList_DragReorderRows(1, 1); // onto its own row: nothing
  EXPECT_TRUE(doc.Saved());
  // The first argument is the row to move to and the second the row dragged, so row 1 goes to row
  // 4. An order of A B C D E F becomes A C D E B F, just as QList::move(1, 4) makes it.
  pane->lists().lbReportList_DragReorderRows(4, 1);
  QList<int> down = before;
  down.move(1, 4);
  EXPECT_EQ(numbers(), down);
  for (int row = 0; row < down.size(); ++row)
    EXPECT_EQ(doc.reports()[down[row]]->lbOrder, row) << row;
  // The selection stays with the dragged report, which was selected at row 1, and does not stay at
  // the old row.
  EXPECT_EQ(pane->models().selectedReportRow(), 4);
  EXPECT_FALSE(doc.Saved());
  // Dragging in the list widget itself moves the report the same way.
  pane->lbReportList()->model()->moveRow(QModelIndex(), 4, QModelIndex(), 2);
  QList<int> up = down;
  up.move(4, 2);
  EXPECT_EQ(numbers(), up);
  EXPECT_EQ(pane->lbReportList()->item(2)->text(), doc.reports()[up[2]]->name);
}

TEST_F(ReportCommandsTest, ResetReportsRestoresTheBuiltInsAndKeepsTheUsersOwn) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  const QString standingsName = doc.reports()[0]->name;
  doc.reports()[0]->name = QStringLiteral("Renamed");
  pane->rc().definitions().AddCustomReport(QStringLiteral("My own words"));
  const int mine = int(doc.reports().size()) - 1;
  // Fills the list again so that it includes the custom report, whose row is counted after the
  // reset.
  pane->models().CreateListboxes(mine);
  pane->selectRow(0);
  doc.SetSaved(true);

  // Cancelling has to leave both the renamed report and the saved state as they were.
  feedback.answers = {Feedback::kCancel};
  EXPECT_FALSE(pane->commands().ResetReports());
  EXPECT_EQ(doc.reports()[0]->name, QStringLiteral("Renamed"));
  EXPECT_TRUE(doc.Saved());

  // Drops the question recorded for the cancelled try, so that questions[0] is the one the menu
  // command asks.
  feedback.questions.clear();
  EXPECT_TRUE(window->menuCommand(QStringLiteral("ReportsResetReports")));
  ASSERT_FALSE(feedback.questions.isEmpty());
  EXPECT_EQ(feedback.questions[0].message,
            QStringLiteral("Are you sure you want to reset the built-in reports to the Kestrova defaults?"));
  EXPECT_EQ(feedback.questions[0].actionCaption, QStringLiteral("Reset"));
  EXPECT_TRUE(feedback.questions[0].cancelIsDefault) << "Return keeps the reports";
  EXPECT_EQ(doc.reports()[0]->name, standingsName);
  // The custom report keeps its index. That matters because the key of its text is made from the
  // index: at another place it would no longer find its own words.
  ASSERT_EQ(int(doc.reports().size()), mine + 1);
  EXPECT_EQ(doc.reports()[mine]->subreport, -2);
  EXPECT_EQ(doc.fc()->GetString(ReportManager::editfieldKey(mine), QString()),
            QStringLiteral("My own words"));
  // The reset leaves no report selected, though the first row was selected before it.
  EXPECT_EQ(pane->models().selectedReportRow(), -1);
  EXPECT_EQ(pane->lbReportList()->count(), mine + 1);
  // Lost on close unless the pool is saved: the pool is marked.
  EXPECT_FALSE(doc.Saved());
}

TEST_F(ReportCommandsTest, RestoreDefaultTemplatesRewritesTheNineTemplates) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  const QString noSubmit = QStringLiteral("KV_WebEntryForm_Template_2015_No_Submit.html");
  // Three of the templates serve as samples and are overwritten with text that the bundle does not
  // contain, so a restore is sure to show. The No_Submit form gets a text of its own, because the
  // restore must leave that one alone.
  for (const char *key :
       {"ReportTemplate.htm", "MasterStyles.css", "KV_WebEntryForm_Template_2015_Vert.html"})
    doc.fc()->SetString(QLatin1String(key), QStringLiteral("edited"));
  doc.fc()->SetString(noSubmit, QStringLiteral("kept"));
  doc.SetSaved(true);
  feedback.answers = {Feedback::kCancel};
  feedback.questions.clear();
  EXPECT_FALSE(pane->commands().RestoreDefaultTemplates());
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_TRUE(feedback.questions[0].cancelIsDefault) << "Return keeps the templates";
  // After the cancel the edited text is still there; only the second call, which returns true,
  // replaces it with the bundled text.
  EXPECT_EQ(doc.fc()->GetString(QStringLiteral("ReportTemplate.htm"), QString()), QStringLiteral("edited"));
  EXPECT_TRUE(pane->commands().RestoreDefaultTemplates());
  EXPECT_EQ(doc.fc()->GetString(QStringLiteral("ReportTemplate.htm"), QString()), Bundle::ReportTemplate());
  EXPECT_EQ(doc.fc()->GetString(QStringLiteral("MasterStyles.css"), QString()), Bundle::MasterStyles1());
  EXPECT_EQ(doc.fc()->GetString(QStringLiteral("KV_WebEntryForm_Template_2015_Vert.html"), QString()),
            Bundle::KV_WebEntryForm_Template_2015_Vert());
  EXPECT_EQ(doc.fc()->GetString(noSubmit, QString()), QStringLiteral("kept"));
  EXPECT_FALSE(doc.Saved());
}

TEST_F(ReportCommandsTest, SeedSumsShowInPlaceOfTheSummaryWithoutChangingItsData) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  pane->selectRow(rowOfReport(*pane, 2));
  // Holds on to the summary's model, so that its rows and heading can be checked while another
  // model is on display.
  ReportTableModel *summary = pane->models().listbox(2);
  ASSERT_EQ(pane->reportTable()->reportModel(), summary);
  const int summaryRows = summary->rowCount();
  const QString summaryHeading = summary->heading(0);
  pane->findChild<QPushButton *>(QStringLiteral("bSumSeeds"))->click();
  ReportTableModel *sums = pane->reportTable()->reportModel();
  // The sums live in a model of their own that takes the summary's place in the table. Had the
  // summary been refilled instead, sorting the sums would have disturbed it.
  ASSERT_EQ(sums, pane->compareViews().seedSums());
  EXPECT_EQ(sums->rowCount(), doc.poolEntries().size());
  EXPECT_EQ(sums->heading(7), QStringLiteral("Sum 6"));
  // Sorting the sums by a heading leaves the summary's own rows and data alone.
  pane->ReportsClone_HeaderPressed(3);
  // The same heading is pressed a second time, so sorting again by an already sorted column is
  // covered as well.
  pane->ReportsClone_HeaderPressed(3);
  EXPECT_EQ(summary->rowCount(), summaryRows);
  EXPECT_EQ(summary->heading(0), summaryHeading);
  EXPECT_TRUE(doc.Saved());
  // The next rebuild of the report data brings the summary back.
  pane->reports().rebuild();
  pane->selectRow(rowOfReport(*pane, 2));
  // The summary is asked for again after the rebuild and not compared with the pointer taken
  // before it.
  EXPECT_EQ(pane->reportTable()->reportModel(), pane->models().listbox(2));
  EXPECT_EQ(pane->reportTable()->reportModel()->heading(0), summaryHeading);
}

TEST_F(ReportCommandsTest, CompareChoiceIsStoredInDialogOrderAndMarksThePool) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  const QString key = QStringLiteral("Reports Compare Index Array");
  pane->selectRow(rowOfReport(*pane, 4));
  doc.SetSaved(true);
  // Queues an action for the next turn of the event loop, when the dialog opened by the following
  // click is up. Closed dialogs can still be among the top-level widgets, so only a visible one is
  // acted on.
  const auto answer = [](const std::function<void(wCompareSelect &)> &act) {
    return TestWait::nextTurn([act] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = dynamic_cast<wCompareSelect *>(w); dialog && dialog->isVisible())
          act(*dialog);
    });
  };
  // A count of -1 is set first, so that anything the cancelled dialog stored would show as a
  // different number.
  doc.fc()->SetString(key + QStringLiteral(" NElements"), QStringLiteral("-1"));
  const auto cancelling = answer([](wCompareSelect &dialog) { dialog.bCancel()->click(); });
  pane->bCompare()->click();
  EXPECT_EQ(doc.fc()->GetInteger(key + QStringLiteral(" NElements"), -1), -1);
  EXPECT_TRUE(doc.Saved());

  QList<int> chosen;
  const auto choosing = answer([&chosen](wCompareSelect &dialog) {
    // Nothing is selected yet, and the dialog must not offer to compare nothing.
    EXPECT_FALSE(dialog.bCompare()->isEnabled());
    ZrListbox &rows = *dialog.lbEntries();
    // Selected in the order 3, 0, 1; stored in the dialog's row order 0, 1, 3.
    for (int row : {3, 0, 1})
      rows.selectionModel()->select(rows.model()->index(row, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The first cell of each row holds the number that is stored for that entry. The numbers are
    // collected in row order, which is the order expected in the pool.
    for (int row : {0, 1, 3})
      chosen << rows.Cell(row, 0).toInt();
    dialog.bCompare()->click();
  });
  pane->bCompare()->click();
  ASSERT_EQ(chosen.size(), 3);
  // "NElements" holds the highest index and not the count: three chosen entries are stored as (0),
  // (1) and (2) with the value 2. In the same way the limit of 61 entries appears as 60 further
  // down.
  EXPECT_EQ(doc.fc()->GetInteger(key + QStringLiteral(" NElements"), -1), 2);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(doc.fc()->GetInteger(key + QStringLiteral("(%1)").arg(i), -1), chosen[i]) << i;
  EXPECT_FALSE(doc.Saved());

  // At most 61 entries are kept, the first ones in the order given.
  QList<int> many;
  // Runs through the entries again from the start when the pool has fewer than 70, so there are
  // always more numbers than the limit allows.
  for (int i = 0; i < 70; ++i)
    many << i % doc.poolEntries().size();
  pane->compareViews().setCompareSelection(many);
  EXPECT_EQ(doc.fc()->GetInteger(key + QStringLiteral(" NElements"), -1), 60);

  // The choice is kept by entry: an entry deleted before the chosen ones moves no column to
  // another participant, and a later choice replaces the earlier one.
  const auto comparedNames = [&] {
    ReportRowBuilders(doc, pane->rc()).CreateDScompare();
    QStringList names;
    // The first two columns are not compared entries; from the third on, each column carries the
    // name of one participant.
    for (const auto &field : pane->rc().Report(4)->fields.mid(2))
      names << field->name;
    return names.join(u'|').toStdString();
  };
  const auto namesAt = [&](std::initializer_list<int> places) {
    QStringList names;
    for (int place : places)
      names << doc.poolEntries()[place]->name;
    return names.join(u'|').toStdString();
  };
  pane->compareViews().setCompareSelection({3, 4});
  // The names are taken before the deletion, because the places shift with it: once entry 1 is
  // gone, the participants from places 3 and 4 stand at 2 and 3.
  const std::string chosenNames = namesAt({3, 4});
  doc.removeEntries({1});
  EXPECT_EQ(comparedNames(), chosenNames);
  // These places count in the shortened list, and namesAt reads the same list, so both sides mean
  // the same participants.
  pane->compareViews().setCompareSelection({1, 2});
  EXPECT_EQ(comparedNames(), namesAt({1, 2}));
}

// The preview follows the table it is made from: a new comparison chosen in the dialog, a
// column dragged to another place.
TEST_F(ReportCommandsTest, ThePreviewFollowsTheTableItShows) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  const QRegularExpression madeAt(QStringLiteral("<br>\\(as of [^)]*\\)"));
  const auto previewPage = [&] {
    QFile page(pane->preview().previewFile());
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()).remove(madeAt) : QString();
  };
  // Builds the page of the given report straight from the current data, as the standard the
  // preview file is held to.
  const auto tablePage = [&](int report) {
    return pane->rc()
        .web()
        .CreateWebReportOnePage(report, 0, PoolSettings::kWebTableRowsCount.get(*doc.fc()), 0)
        .remove(madeAt);
  };
  pane->selectRow(rowOfReport(*pane, 4));
  pane->cbHtmlPreview()->click();
  ASSERT_TRUE(pane->preview().shown());
  const QString firstComparison = previewPage();
  // Queued before the click on Compare, since the dialog keeps that click from returning until it
  // is closed. It adds rows 1 and 2 to the selection and confirms.
  const auto turn = TestWait::nextTurn([] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *dialog = dynamic_cast<wCompareSelect *>(w); dialog && dialog->isVisible()) {
        ZrListbox &rows = *dialog->lbEntries();
        for (int row : {1, 2})
          rows.selectionModel()->select(rows.model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dialog->bCompare()->click();
      }
  });
  pane->bCompare()->click();
  EXPECT_TRUE(pane->preview().shown());
  // Both checks are needed: the first shows that the preview changed at all, the second that it
  // changed to what the table now holds.
  EXPECT_NE(previewPage(), firstComparison);
  EXPECT_EQ(previewPage(), tablePage(4)) << "the new comparison";

  pane->selectRow(rowOfReport(*pane, 0));
  ASSERT_TRUE(pane->preview().shown());
  const QString firstOrder = previewPage();
  QListWidget *fields = pane->lbFields();
  ASSERT_GT(fields->count(), 2);
  int shownField = 0; // the first column the page shows
  // A hidden column is not on the page, so moving one would leave the preview as it was. The
  // search therefore stops at the first checked field, and the assertion after it covers a list
  // without any.
  while (shownField < fields->count() && fields->item(shownField)->checkState() != Qt::Checked)
    ++shownField;
  ASSERT_LT(shownField, fields->count());
  fields->item(shownField)->setSelected(true);
  // A destination equal to count() means behind the last row. With eight fields, a move from row 0
  // puts that column in the last place.
  ASSERT_TRUE(fields->model()->moveRow(QModelIndex(), shownField, QModelIndex(), fields->count()));
  EXPECT_NE(previewPage(), firstOrder);
  EXPECT_EQ(previewPage(), tablePage(0)) << "the new column order";
  doc.SetSaved(true);
}

TEST_F(ReportCommandsTest, MenuUpdateEnablesTheReportItemsByPageAndSelection) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  pane->selectRow(-1);
  pane->enableMenuItems();
  EXPECT_TRUE(menuEnabled("ReportsAddReport"));
  EXPECT_FALSE(menuEnabled("ReportsEditReport"));
  pane->selectRow(0);
  pane->enableMenuItems();
  EXPECT_TRUE(menuEnabled("ReportsEditReport"));
  EXPECT_TRUE(menuEnabled("ReportsDuplicateReport"));
  EXPECT_FALSE(menuEnabled("ReportsDeleteReport"));
  // Leaves the reports page while its first row is still selected. Adding a report is then off,
  // but resetting the reports stays available, as it does not depend on the page.
  window->ppWindow()->setCurrentIndex(2);
  pane->enableMenuItems();
  EXPECT_FALSE(menuEnabled("ReportsAddReport"));
  EXPECT_TRUE(menuEnabled("ReportsResetReports"));
}

// Choosing a row through a list's selection model, with no menu opened and no menu update
// asked for by the test, sets the Reports menu's items for that row. Each item is first set the other way,
// so only the selection can have set it.
TEST_F(ReportCommandsTest, ListSelectionSetsTheReportsMenuWithoutAMenuUpdate) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  const auto forceOpposite = [](const char *name, bool expected) {
    if (QAction *item = Menu::instance().findItem(QLatin1String(name)))
      item->setEnabled(!expected);
  };
  // The shared bar shows the active window's items once the burst of changes is over.
  QApplication::setActiveWindow(window);
  // Delivers the events waiting in the queue, so that menu changes put off until later have been
  // made before the items are read.
  const auto settle = [] { QCoreApplication::sendPostedEvents(); };
  settle();
  const struct {
    const char *what;
    int report; // -1: the selection cleared
    bool edit;
    // With nothing selected the duplicate item is neither forced nor checked, because the
    // selection does not decide its state.
    std::optional<bool> duplicate; // unset: the item is not the selection's to set
  } cases[] = {
      {"standings", 0, true, true},
      {"built-in report 5", 5, true, false},
      {"nothing", -1, false, std::nullopt},
      {"second standings", 1, true, true},
  };
  QListWidget *list = pane->lbReportList();
  for (const auto &c : cases) {
    forceOpposite("ReportsEditReport", c.edit);
    if (c.duplicate)
      forceOpposite("ReportsDuplicateReport", *c.duplicate);
    // Clearing has no row to look up, so it goes through the selection model directly; the other
    // cases turn the report's index into its row first.
    if (c.report < 0) {
      list->selectionModel()->clearSelection();
    } else {
      const int row = rowOfReport(*pane, c.report);
      ASSERT_GE(row, 0) << c.what;
      list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }
    settle();
    EXPECT_EQ(menuEnabled("ReportsEditReport"), c.edit) << c.what;
    if (c.duplicate) {
      EXPECT_EQ(menuEnabled("ReportsDuplicateReport"), *c.duplicate) << c.what;
    }
  }

  // The column items follow the field list's selection the same way.
  QListWidget *fields = pane->lbFields();
  ASSERT_GT(fields->count(), 0);
  // Turned off by hand first, so only the selection of a column can turn it on again. The second
  // half does the reverse for the cleared selection.
  forceOpposite("ReportsEditField", true);
  fields->selectionModel()->select(fields->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
  settle();
  EXPECT_TRUE(menuEnabled("ReportsEditField"));
  forceOpposite("ReportsEditField", false);
  fields->selectionModel()->clearSelection();
  settle();
  EXPECT_FALSE(menuEnabled("ReportsEditField"));
}

// Every edit of the reports from the page goes through the document: the pool is unsaved and
// its listeners hear, once, that the reports changed.
TEST_F(ReportCommandsTest, ReportEditsTellTheDocumentTheReportsChanged) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  const int standings = rowOfReport(*pane, 0);
  ASSERT_GE(standings, 0);
  const auto command = [this](const char *name) { return window->menuCommand(QLatin1String(name)); };
  const struct {
    const char *what;
    std::function<void()> edit;
  } cases[] = {
      {"a report added", [&] { EXPECT_TRUE(command("ReportsAddReport")); }},
      {"a report's check box cleared",
       [&] { pane->lbReportList()->item(standings)->setCheckState(Qt::Unchecked); }},
      {"every column hidden",
       [&] {
         // Selecting the row is part of the edit being measured, so the selection must not
         // announce a change itself; otherwise the count would come to two.
         pane->selectRow(standings);
         EXPECT_TRUE(command("FieldsUncheckAll"));
       }},
      {"a compare choice",
       [&] {
         pane->compareViews().setCompareSelection({1, 2});
       }},
      {"a sort by heading",
       [&] {
         pane->selectRow(standings);
         pane->ReportsClone_HeaderPressed(1);
       }},
  };
  for (const auto &c : cases) {
    doc.SetSaved(true);
    // The spy is new for every case and starts at zero. Exactly one signal is expected: none would
    // leave listeners with old reports, and a second would make them do their work twice.
    QSignalSpy changed(&doc, &PoolDocument::reportsChanged);
    c.edit();
    EXPECT_EQ(changed.count(), 1) << c.what;
    EXPECT_FALSE(doc.Saved()) << c.what;
  }
}

} // namespace
