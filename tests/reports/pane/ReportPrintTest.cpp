#include "ReportsPageFixture.h"
#include "ScreenFontsAfterPrint.h"

#include "bracket/entries/EntriesListView.h"
#include "common/FreshProcess.h"
#include "common/TestFonts.h"
#include "common/TestPaths.h"

#include "base/CommandIds.h"
#include "bracket/ccBracketControl.h"
#include "printing/pane/PrintModule.h"
#include "printing/pane/ZrPrintEditField.h"
#include "reports/data/ReportTableModel.h"
#include "reports/data/ReportTableView.h"
#include "reports/engine/ReportManager.h"
#include "reports/pane/ReportPrinting.h"
#include "reports/pane/ccReports.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>

namespace {

const QString kPrinterSettings = QStringLiteral("Printer Settings");

using ReportPrintTest = ReportsPageFixture;

TEST_F(ReportPrintTest, NoSelectedReportIsToldOnlyThroughFilePrint) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  pane->selectRow(-1);
  feedback.questions.clear();
  window->MenuAction_FilePrint();
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_EQ(feedback.questions[0].message, QStringLiteral("No report is selected."));
  EXPECT_EQ(feedback.questions[0].explanation, QStringLiteral("Please select a report to print."));
  pane->printing().ReportsPrintSelected();
  EXPECT_EQ(feedback.questions.size(), 1);
  EXPECT_EQ(dialogs.pageSetups, 0);
}

TEST_F(ReportPrintTest, TableReportPrintsWithThePoolHeaderAndFooterAndKeepsThePrinterSettings) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  pane->selectRow(0);
  ASSERT_TRUE(pane->bReportPrint()->isEnabled()) << pane->models().selectedReportRow();
  pane->bReportPrint()->click();
  const QString text = printedText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Report Title"))) << qPrintable(text.left(200));
  EXPECT_TRUE(text.contains(QStringLiteral("Report Footer")));
  EXPECT_TRUE(text.contains(doc.reports()[0]->webName));
  PdfText::renderPng(pdf(), 1, TestPaths::outputDir() + QStringLiteral("/report-standings-print.png"));
  // Every report now carries the pool-wide header and footer.
  for (const ReportRef &report : doc.reports()) {
    EXPECT_TRUE(report->header.contains(QStringLiteral("Report Title")));
    EXPECT_TRUE(report->footer.contains(QStringLiteral("Report Footer")));
  }
  // The chosen page setup is kept with the pool, without marking it changed, and offered again.
  EXPECT_TRUE(
      doc.fc()->GetString(kPrinterSettings, QString()).contains(QStringLiteral("orientation=landscape")));
  EXPECT_TRUE(doc.Saved());
  EXPECT_EQ(dialogs.orientationOffered, QPageLayout::Portrait);
  pane->printing().ReportsPrintSelected();
  EXPECT_EQ(dialogs.orientationOffered, QPageLayout::Landscape);
}

// The standings show more columns than a portrait A4 sheet holds at their stored widths; every
// one of them still reaches the paper, whole and inside the sheet. On A4 the table shrinks to
// the sheet's width, so each sheet carries every column; a sheet too narrow for that (A5)
// continues the columns on further sheets instead.
TEST_F(ReportPrintTest, StandingsOnPortraitA4PrintEveryShownColumnWhole) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  dialogs.pageSetupTurnsLandscape = false;
  const int row = rowOfReport(*pane, 0);
  ASSERT_GE(row, 0);
  pane->selectRow(row);
  const ReportTableModel *table = pane->reportTable()->reportModel();
  ASSERT_NE(table, nullptr);
  QStringList headings;
  for (int c = 0; c < table->columnCount(); ++c)
    if (table->columnWidth(c) != QStringLiteral("0"))
      headings << table->heading(c);
  ASSERT_GE(headings.size(), 10) << qPrintable(headings.join(u','));
  struct Case {
    const char *paper;
    double width;
    bool continued;
  };
  for (const Case c : {Case{"A4", 595, false}, Case{"A5", 420, true}}) {
    SCOPED_TRACE(c.paper);
    window->document().fc()->SetString(kPrinterSettings,
                                       QStringLiteral("paper=%1;orientation=portrait").arg(c.paper));
    pane->bReportPrint()->click();

    const QList<QSizeF> sizes = PdfText::pageSizes(pdf());
    const QList<PdfText::Page> pages = PdfText::read(pdf());
    ASSERT_FALSE(pages.isEmpty());
    ASSERT_EQ(sizes.size(), pages.size());
    EXPECT_NEAR(sizes[0].width(), c.width, 2) << "portrait";
    QString all;
    for (qsizetype p = 0; p < pages.size(); ++p) {
      all += PdfText::text(pages[p]) + u' ';
      for (const PdfText::Word &word : pages[p]) {
        EXPECT_GE(word.xMin, 0) << qPrintable(word.text) << " page " << p + 1;
        EXPECT_LE(word.xMax, sizes[p].width()) << qPrintable(word.text) << " page " << p + 1;
      }
    }
    // Two columns are headed "Final Four": each heading must stand whole as often as it is shown.
    for (const QString &heading : std::as_const(headings))
      EXPECT_GE(all.count(heading), headings.count(heading)) << qPrintable(heading);
    // The few entries fit on one sheet's length: further sheets only continue the columns.
    const QString first = PdfText::text(pages[0]);
    const bool everyColumnOnTheFirstSheet = std::all_of(
        headings.begin(), headings.end(), [&](const QString &heading) { return first.contains(heading); });
    EXPECT_EQ(everyColumnOnTheFirstSheet, !c.continued) << qPrintable(first);
    EXPECT_EQ(pages.size() > 1, c.continued) << pages.size() << " sheets";
    const QString kept =
        TestPaths::outputDir() +
        QStringLiteral("/report-standings-%1.pdf").arg(QLatin1String(c.paper).toString().toLower());
    QFile::remove(kept);
    QFile::copy(pdf(), kept);
  }
}

TEST_F(ReportPrintTest, CancelledDialogsPrintNothing) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  pane->selectRow(0);
  dialogs.pageSetupAnswer = false;
  pane->printing().ReportsPrintSelected();
  EXPECT_TRUE(doc.fc()->GetString(kPrinterSettings, QStringLiteral("unset")) == QStringLiteral("unset"));
  dialogs.pageSetupAnswer = true;
  dialogs.printAnswer = false;
  pane->printing().ReportsPrintSelected();
  EXPECT_FALSE(QFile::exists(pdf()));
  EXPECT_FALSE(doc.fc()->GetString(kPrinterSettings, QString()).isEmpty());
  EXPECT_TRUE(doc.Saved());
}

TEST_F(ReportPrintTest, CustomReportPrintsItsStoredTextAndTheFieldShowsItsOwnAgain) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  pane->rc().definitions().AddCustomReport(QStringLiteral("Printed custom words"));
  const int number = int(window->document().reports().size()) - 1;
  pane->models().CreateListboxes(number);
  pane->selectRow(rowOfReport(*pane, number));
  ASSERT_EQ(pane->efReport()->toPlainText(), QStringLiteral("Printed custom words"));
  PoolDocument &doc = window->document();
  doc.SetSaved(true);
  const QDate before = QDate::currentDate();
  pane->printing().ReportsPrintSelected();
  const QDate after = QDate::currentDate();
  const QString text = printedText();
  EXPECT_TRUE(text.contains(QStringLiteral("Printed custom words"))) << qPrintable(text);
  EXPECT_TRUE(text.contains(QStringLiteral("Custom Report")));
  // The date line is the day of printing.
  const auto datedOn = [&text](const QDate &day) {
    return text.contains(
        QStringLiteral("(as of %1)").arg(QLocale::system().toString(day, QLocale::ShortFormat)));
  };
  EXPECT_TRUE(datedOn(before) || datedOn(after)) << qPrintable(text);
  // Printing is no edit: the field, the stored text and the pool stay as they were.
  EXPECT_EQ(pane->efReport()->toPlainText(), QStringLiteral("Printed custom words"));
  EXPECT_EQ(doc.fc()->GetString(ReportManager::editfieldKey(number), QString()),
            QStringLiteral("Printed custom words"));
  EXPECT_TRUE(doc.Saved());
  EXPECT_EQ(pane->efReport()->font().pointSize(), 11);
}

TEST_F(ReportPrintTest, TournamentResultsPrintAsTheResultsBracket) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  auto *bracket = static_cast<ccBracketControl *>(window->ccBracket());
  bracket->eLb()->selectRows({2});
  pane->selectRow(rowOfReport(*pane, 8));
  pane->printing().ReportsPrintSelected();
  const QList<PdfText::Page> pages = PdfText::read(pdf());
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(PdfText::text(pages[0]).contains(QStringLiteral("The Results")));
  EXPECT_EQ(bracket->eLb()->selectedRows(), QList<int>{0});
  EXPECT_EQ(dialogs.pageSetups, 0);
  EXPECT_EQ(window->document().fc()->GetString(kPrinterSettings, QStringLiteral("unset")),
            QStringLiteral("unset"));
}

// A job of 72 dots per inch, whose text is as many dots high as it has points, as a screen's
// is: a table and a custom report printed through File > Print leave every screen font and
// menu as it was. Each in a run of its own, so that no font of an earlier case stands in the
// toolkit's keeping.
TEST_F(ReportPrintTest, PrintingReportsLeavesTheMenusAsTheyWere) {
  for (const bool custom : {false, true}) {
    SCOPED_TRACE(custom ? "custom report" : "standings");
    inFreshProcess([this, custom] {
      ScreenFontsAfterPrint screen;
      ccReports *pane = openReports();
      ASSERT_NE(pane, nullptr);
      int number = 0;
      if (custom) {
        pane->rc().definitions().AddCustomReport(QStringLiteral("Printed custom words"));
        number = int(window->document().reports().size()) - 1;
        pane->models().CreateListboxes(number);
      }
      pane->selectRow(rowOfReport(*pane, number));
      screen.recordMenus();
      dialogs.resolution = 72;
      ASSERT_TRUE(window->runCommand(Cmd::ShowReports));
      ASSERT_TRUE(window->runCommand(Cmd::FilePrint));
      ASSERT_TRUE(printedText().contains(custom ? QStringLiteral("Printed custom words")
                                                : window->document().reports()[0]->webName));
      screen.expectAsBefore({TestFonts::family(), QStringLiteral("Arial")});
      delete window;
    });
  }
}

} // namespace
