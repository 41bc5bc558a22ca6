/*
 * Runs the print jobs of the reports page. A job first has the pool's reports made ready, then
 * takes the user through the page setup and print dialogs, and then has the report manager draw
 * through one surface over the printer. Cancelling a dialog ends the job before any painting
 * starts. A custom report's text is printed by lending it the page's own text field, whose content
 * is put back afterwards.
 */
#include "reports/pane/ReportPrinting.h"

#include "base/TimeBudget.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "printing/pane/PrintModule.h"
#include "printing/pane/PrinterSetupText.h"
#include "printing/pane/ZrPrintEditField.h"
#include "reports/data/ReportPainterSurface.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportsPane.h"
#include "reports/pane/ReportsPageHost.h"
#include "reports/pane/efStyledText.h"

#include <QDate>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QSignalBlocker>

namespace {

// Fallback handed to the settings lookup in ReportsPrintSelected(); defaultFooter() is its
// counterpart.
QString defaultHeader() {
  return QStringLiteral("<StyledText><SectionText Font=\"Arial\" Size=\"18\" Color=\"000080\" Bold=\"true\" "
                        "Italic=\"false\" Underline=\"false\">Report Title</SectionText></StyledText>");
}

QString defaultFooter() {
  return QStringLiteral("<StyledText><SectionText Font=\"Arial\" Size=\"10\" Color=\"000000\" Bold=\"false\" "
                        "Italic=\"false\" Underline=\"false\">Report Footer</SectionText></StyledText>");
}

} // namespace

ReportPrinting::ReportPrinting(ReportsPageHost &host, QWidget *page, ZrPrintEditField *textField)
    : host_(host), page_(page), textField_(textField) {}

void ReportPrinting::PrintSelectedReport() {
  if (host_.models().selectedReportRow() < 0) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("No report is selected."),
                              QStringLiteral("Please select a report to print."));
    return;
  }
  ReportsPrintSelected();
}

// Dereferences the pool's file, so callers check fc() first. The stored settings go onto the
// printer before the dialogs open. An accepted page setup is stored at once and so is kept even
// when the print dialog is then cancelled.
bool ReportPrinting::setUpReportJob(QPrinter &printer) {
  FileClass &fc = *host_.document().fc();
  QWidget *window = &host_.poolWindow().widget();
  PrinterSetupText::apply(printer, PoolSettings::kPrinterSettings.get(fc));
  if (!PrintModule::pageSetupDialog(printer, window))
    return false;
  // Kept with the pool at its next save; choosing a printer is no edit of the pool.
  host_.document().setSetting(PoolSettings::kPrinterSettings, PrinterSetupText::toString(printer));
  return PrintModule::printDialog(printer, window);
}

void ReportPrinting::ReportsPrintSelected() {
  // The print shows the pool as it is now; a rebuild keeps the report chosen.
  if (!host_.document().reportsReadyFor(
          QStringLiteral("The report cannot be printed while the pool is busy")))
    return;
  // The row and the file are read only after reportsReadyFor(), because a rebuild there can
  // replace the list the row belongs to.
  const int row = host_.models().selectedReportRow();
  FileClass *fc = host_.document().fc();
  if (row < 0 || !fc)
    return;
  ReportManager &rc = host_.rc();
  try {
    const int n = ReportManager::GetReportIndex(row, host_.models().reportList());
    // This report goes through PrintModule's bracket printing and uses none of the page setup,
    // header or surface below.
    if (n == 8) {
      PrintModule::selectResultsRow(host_.poolWindow());
      PrintModule::PrintBracket(2, host_.poolWindow());
      return;
    }
    // Declared before the painter and the surface, which refer to it: locals are destroyed in
    // reverse order, so the painter finishes while the printer still exists.
    QPrinter printer(QPrinter::HighResolution);
    if (!setUpReportJob(printer))
      return;
    rc.SetHeadersAndFooters(PoolSettings::kReportsHeaderStyledText.get(*fc, defaultHeader()),
                            PoolSettings::kReportsFooterStyledText.get(*fc, defaultFooter()));
    efStyledText header(page_), footer(page_);
    QPainter painter(&printer);
    ReportPainterSurface surface(painter, printer, printer.fromPage(), printer.toPage());
    const ReportPageSetup setup = surface.pageSetup();
    // A report without subreports is printed as number 0, whatever the menu last held.
    const int subreport = rc.ReportHasSubreports(n) ? host_.models().subReportMenu().selectedIndex() : 0;
    rc.PrintReport(n, &surface, &setup, header, footer, subreport);
  } catch (const std::exception &) {
    // Unwinding has already destroyed the painter and the printer here, so the job is closed
    // before the message waits for the user.
    KestrovaGlobals::MsgBoxZr(
        QStringLiteral("Problem occurred while printing a report. Please report this error."));
  }
}

void ReportPrinting::ReportsPrintAll() {
  if (!host_.document().reportsReadyFor(
          QStringLiteral("The reports cannot be printed while the pool is busy")))
    return;
  QPrinter printer(QPrinter::HighResolution);
  // The file is tested first because setUpReportJob() dereferences it; the || stops before the
  // call when there is none.
  if (!host_.document().fc() || !setUpReportJob(printer))
    return;
  ReportManager &rc = host_.rc();
  ReportListTable &list = host_.models().reportList();
  struct Section {
    int report;
    int subreport;
  };
  // The sections are collected before printing so that the loop below knows which one is last.
  // Checked reports 3, without subreports, and 5, whose last subreport is 2, give (3,0), (5,0),
  // (5,1) and (5,2): four sections with three page breaks between them.
  QList<Section> sections;
  for (int row = 0; row < list.rowCount(); ++row) {
    if (!list.checked(row))
      continue;
    const int n = ReportManager::GetReportIndex(row, list);
    const int last = rc.ReportHasSubreports(n) ? rc.lastSubreport(n) : 0;
    for (int j = 0; j <= last; ++j)
      sections.append({n, j});
  }
  efStyledText header(page_), footer(page_);
  QPainter painter(&printer);
  ReportPainterSurface surface(painter, printer, printer.fromPage(), printer.toPage());
  const ReportPageSetup setup = surface.pageSetup();
  TimeBudget budget;
  for (int i = 0; i < sections.size(); ++i) {
    rc.PrintReport(sections[i].report, &surface, &setup, header, footer, sections[i].subreport);
    // Each report starts a page of its own, and no empty page follows the last one.
    if (i + 1 < sections.size())
      surface.nextPage();
    budget.tick();
  }
}

void ReportPrinting::printCustomText(ReportPrintSurface *graphics, const ReportPageSetup *setup,
                                     const CustomTextPrint &job) {
  textField_->SetMargins(job.headerMargin, job.footerMargin);
  textField_->SetHeaderAndFooter(job.header, job.footer, job.title, job.showDate, job.showPageNumbers);
  // The field lives as long as its window: each print is dated the day it is printed.
  textField_->dateText = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
  // The field prints the report's text and shows its own again afterwards, also when the
  // print fails.
  const QString shown = textField_->toHtml();
  // Puts the old text back when the method is left by any path, an exception included. It holds a
  // reference to `shown`, which is declared earlier and therefore still exists when the destructor
  // runs.
  struct Restore {
    ZrPrintEditField *field;
    const QString &html;
    ~Restore() {
      const QSignalBlocker block(field);
      field->setHtml(html);
    }
  } restore{textField_, shown};
  {
    // The page takes textChanged for the user's edit of a custom report, so the signal is held
    // back while the text is swapped. The block ends before Print() starts.
    const QSignalBlocker block(textField_);
    textField_->setPlainText(job.text);
  }
  textField_->Print(graphics, setup, 0);
}
