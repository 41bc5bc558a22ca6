/*
 * Writes a seeded pool to a file, opens it in a main window turned to the reports page, and reads
 * the printed PDF back as text. A test calls openReports() first, since window stays null until
 * then, adjusts the answers in dialogs, prints, and then reads printedText() or pdf().
 */
#pragma once

#include "MainWindowFixture.h"
#include "PdfText.h"
#include "ScriptedPrintDialogs.h"

#include "bracket/ccBracketControl.h"
#include "printing/pane/PrintModule.h"
#include "reports/pane/ccReports.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QStackedWidget>

// The reports page of a generated pool whose print jobs go to a PDF file; the page setup and
// print dialogs answer from the test.
class ReportsPageFixture : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    dialogs.pageSetupTurnsLandscape = true;
  }

  ccReports *openReports() {
    PoolSpec spec;
    spec.seed = 7;
    spec.entries = 8;
    spec.reports = 0; // the built-in reports
    const QString file = dir.filePath(QStringLiteral("Print Pool.kvl"));
    if (!PoolFiles::writeEnciphered(file, PoolFiles::documentText(PoolGenerator(7).Generate(spec))))
      return nullptr;
    window = MainWindow::openFile(file);
    if (!window)
      return nullptr;
    // Set without going through the pool, so a print that offers portrait shows that this leftover
    // landscape was not used.
    PrintModule::PageSetup().setPageOrientation(QPageLayout::Landscape);
    window->resize(1100, 760);
    window->ppWindow()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    // From here Saved() turns false only through what the test itself sets off.
    window->document().SetSaved(true);
    return dynamic_cast<ccReports *>(window->cclReports());
  }
  // Column 2 holds the report's number, which need not equal its row; -1 means the report is not
  // listed.
  int rowOfReport(ccReports &pane, int number) {
    ReportListTable &list = pane.models().reportList();
    for (int row = 0; row < list.rowCount(); ++row)
      if (list.cell(row, 2).toInt() == number)
        return row;
    return -1;
  }
  QString pdf() const { return dialogs.pdf; }
  QString printedText() const {
    QStringList pages;
    for (const PdfText::Page &page : PdfText::read(pdf()))
      pages << PdfText::text(page);
    return pages.join(QStringLiteral(" | "));
  }

  MainWindow *window = nullptr;
  // dir is inherited, so it is already built when this initializer reads it.
  ScriptedPrintDialogs dialogs{dir.filePath(QStringLiteral("report.pdf"))};
};
