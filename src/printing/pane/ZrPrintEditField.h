#pragma once

#include <QString>
#include <QTextEdit>

#include <memory>

class ReportPrintSurface;
class ReportStyledText;
class StyledTextPrinter;
struct ReportPageSetup;

// A styled text area that prints its own text page by page between a styled header and
// footer, with a centred title, an optional "(as of" date line and optional page numbers.
// Printing works on a copy of the text: the area on screen keeps its sizes and its text even
// when the print job fails half-way.
class ZrPrintEditField : public QTextEdit {
public:
  explicit ZrPrintEditField(QWidget *parent = nullptr);
  ~ZrPrintEditField() override;

  // Prints the text with the settings last given; nothing without a surface or page setup.
  void Print(ReportPrintSurface *g, const ReportPageSetup *setup, int unused = 0);
  // Header or footer may be null (none); the caller keeps them alive while printing.
  void SetHeaderAndFooter(const ReportStyledText *header, const ReportStyledText *footer,
                          const QString &title, bool showDate, bool showPageNumbers);
  // Margins in inches.
  void SetMargins(double headerMargin, double footerMargin);

  const ReportStyledText *Header = nullptr;
  const ReportStyledText *Footer = nullptr;
  // Top of the body on the page being composed, in device units.
  int VPosition = 0;
  // The date under the title, as the "(as of" line shows it; whoever prints sets the day.
  QString dateText;

  int headerMarginPoints() const { return HdrMargin; }
  int footerMarginPoints() const { return FtrMargin; }

private:
  void BeginPrinting(ReportPrintSurface &g, const ReportPageSetup &setup);
  void EndPrinting();
  void PrintFooter(ReportPrintSurface &g, const ReportPageSetup &setup);
  bool PrintHeader(ReportPrintSurface &g, const ReportPageSetup &setup);
  void PrintOneCopy(ReportPrintSurface &g, const ReportPageSetup &setup);
  bool PrintOnePage(ReportPrintSurface &g, const ReportPageSetup &setup);
  void PrintReportTitle(ReportPrintSurface &g, const ReportPageSetup &setup, int x, int &y);
  void restoreBodyFont(ReportPrintSurface &g);

  int CurrentPageNumber = 0;
  bool DisplayDateOnReport = false;
  bool DisplayPageNumbers = false;
  int FtrMargin = 0;
  int HdrMargin = 0;
  std::unique_ptr<StyledTextPrinter> mSTP;
  int PageHeight = 0;
  float PrintScaleFactor = 1;
  QString ReportTitle;
  int XStartPosition = 0;
};
