#pragma once

class QPrinter;
class QWidget;
class ReportPrintSurface;
class ReportsPageHost;
class ZrPrintEditField;
struct CustomTextPrint;
struct ReportPageSetup;

// Report printing from the reports page: the selected report, every checked report in one job,
// the page setup and print dialogs with the pool's stored printer settings, and a custom
// report's text through the page's printable text field.
class ReportPrinting {
public:
  // The header and footer fields of a job are made on `page`; custom texts print through
  // `textField`.
  ReportPrinting(ReportsPageHost &host, QWidget *page, ZrPrintEditField *textField);

  // File > Print on this page: the selected report, or a message that none is selected.
  void PrintSelectedReport();
  void ReportsPrintSelected();
  // Every checked report of the list in one job, each starting on a page of its own.
  void ReportsPrintAll();
  void printCustomText(ReportPrintSurface *graphics, const ReportPageSetup *setup,
                       const CustomTextPrint &job);

private:
  // The page setup and print dialogs of report printing, with the pool's stored printer
  // settings; false when either was cancelled.
  bool setUpReportJob(QPrinter &printer);

  ReportsPageHost &host_;
  QWidget *page_;
  ZrPrintEditField *textField_;
};
