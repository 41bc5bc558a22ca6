#include "ReportsPageFixture.h"

#include "bracket/entries/EntriesListView.h"
#include "common/TestPaths.h"

#include "bracket/ccBracketControl.h"
#include "printing/pane/PrintModule.h"
#include "printing/pane/ZrPrintEditField.h"
#include "reports/engine/ReportManager.h"
#include "reports/pane/ReportPrinting.h"
#include "reports/pane/ccReports.h"

#include <QCoreApplication>
#include <QDate>
#include <QListWidget>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>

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

} // namespace
