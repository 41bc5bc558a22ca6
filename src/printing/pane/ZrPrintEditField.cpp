/*
 * Prints the edit field's text page by page, with header, title, page number and footer drawn
 * around it. Print fixes the scale, then each pass through PrintOneCopy builds a scaled text in
 * BeginPrinting, composes pages until the text or the requested range ends, and drops that text in
 * EndPrinting. PrintHeader works out where the body starts and how high it may be, so it has to
 * run before the body of the same page is drawn.
 */
#include "printing/pane/ZrPrintEditField.h"

#include "base/TimeBudget.h"
#include "printing/StyledTextPrinter.h"
#include "reports/data/ReportPrintSurface.h"
#include "reports/data/ReportStyledText.h"

#include <QPainter>

#include <cmath>

ZrPrintEditField::ZrPrintEditField(QWidget *parent) : QTextEdit(parent) {}

ZrPrintEditField::~ZrPrintEditField() = default;

void ZrPrintEditField::SetMargins(double headerMargin, double footerMargin) {
  // Inches become whole points, 72 to the inch: 0.35 gives 25.2, kept as 25.
  HdrMargin = int(std::lround(headerMargin * 72));
  FtrMargin = int(std::lround(footerMargin * 72));
}

void ZrPrintEditField::SetHeaderAndFooter(const ReportStyledText *header, const ReportStyledText *footer,
                                          const QString &title, bool showDate, bool showPageNumbers) {
  Header = header;
  Footer = footer;
  ReportTitle = title;
  DisplayDateOnReport = showDate;
  DisplayPageNumbers = showPageNumbers;
}

void ZrPrintEditField::Print(ReportPrintSurface *g, const ReportPageSetup *setup, int) {
  if (!g || !setup)
    return;
  // Device units per point: a resolution of 720 gives 10. Font sizes and margins, both held in
  // points, are multiplied by it.
  PrintScaleFactor = float(setup->horizontalResolution / 72);
  TimeBudget budget;
  // The printing platform makes the copies it is asked for; drawing them here as well would
  // put every copy's pages on top of one another.
  for (int copy = 0; copy < g->copies(); ++copy) {
    PrintOneCopy(*g, *setup);
    budget.tick();
  }
}

void ZrPrintEditField::restoreBodyFont(ReportPrintSurface &g) {
  g.setTextFont(font().family());
  g.setTextSize(font().pointSizeF() * PrintScaleFactor);
}

void ZrPrintEditField::BeginPrinting(ReportPrintSurface &g, const ReportPageSetup &setup) {
  QPainter *painter = g.painter();
  mSTP = std::make_unique<StyledTextPrinter>(*document(), setup.width, painter ? painter->device() : nullptr);
  QTextDocument &body = mSTP->document();
  body.setDefaultFont(font());
  StyledTextPrinter::scaleSizes(body, PrintScaleFactor);
  restoreBodyFont(g);
  XStartPosition = 0;
  // A starting value; PrintHeader replaces it before the first block is drawn.
  VPosition = int(HdrMargin * PrintScaleFactor);
}

void ZrPrintEditField::EndPrinting() {
  mSTP.reset();
}

void ZrPrintEditField::PrintOneCopy(ReportPrintSurface &g, const ReportPageSetup &setup) {
  BeginPrinting(g, setup);
  CurrentPageNumber = 1;
  TimeBudget budget;
  // Pages before the range are composed too, since where page 3 starts depends on the text that
  // pages 1 and 2 took. With a range of 3 to 4, pages 1 and 2 are drawn and wiped, page 3 is
  // followed by a new page, and page 4 ends the loop.
  while (PrintOnePage(g, setup)) {
    if (g.firstPage() <= CurrentPageNumber && CurrentPageNumber < g.lastPage())
      g.nextPage();
    else if (CurrentPageNumber == g.lastPage())
      break;
    else
      g.clearRect(0, 0, g.width(), g.height()); // composed, before the pages asked for
    ++CurrentPageNumber;
    budget.tick();
  }
  EndPrinting();
}

bool ZrPrintEditField::PrintOnePage(ReportPrintSurface &g, const ReportPageSetup &setup) {
  PrintHeader(g, setup);
  mSTP->DrawBlock(g.painter(), XStartPosition, VPosition, PageHeight);
  return !mSTP->atEnd();
}

bool ZrPrintEditField::PrintHeader(ReportPrintSurface &g, const ReportPageSetup &setup) {
  const int w = setup.width;
  const int h = setup.height;
  int y = 0;
  if (Header) {
    g.setTextFont(Header->firstFont());
    g.setTextSize(std::trunc(Header->firstSize()) * PrintScaleFactor);
    g.setForeColor(Header->firstColor());
    const QString text = Header->plainText();
    g.drawString(text, XStartPosition + int((w - g.stringWidth(text)) / 2), y + g.textHeight());
    restoreBodyFont(g);
    // With a header the next line starts from the header margin; without one y stays 0 and the
    // title begins at the top of the page.
    y = int(HdrMargin * PrintScaleFactor);
  }
  if (!ReportTitle.isEmpty())
    PrintReportTitle(g, setup, XStartPosition, y);
  if (DisplayPageNumbers) {
    const QString text = QStringLiteral("Page ") + QString::number(CurrentPageNumber);
    y += g.textHeight();
    g.drawString(text, int(XStartPosition + w - g.stringWidth(text)), y);
  }
  if (!ReportTitle.isEmpty() || DisplayPageNumbers)
    y += 2 * g.textHeight();
  VPosition = y;
  // What is left between the body's top and the footer margin: height 7200, top 600, a 54 point
  // margin and a factor of 10 leave 7200 - 600 - 540 = 6060.
  PageHeight = int((h - VPosition) - FtrMargin * PrintScaleFactor);
  PrintFooter(g, setup);
  return true;
}

void ZrPrintEditField::PrintReportTitle(ReportPrintSurface &g, const ReportPageSetup &setup, int x, int &y) {
  QString text = ReportTitle;
  if (DisplayDateOnReport)
    text += QStringLiteral("\r(as of ") + dateText + u')';
  const int w = setup.width;
  const int step = int(g.textHeight() * 1.1);
  for (const QString &line : text.split(u'\r')) {
    y += step;
    g.drawString(line, x + int((w - g.stringWidth(line)) / 2), y);
  }
  // Steps back one text height, which PrintHeader adds again for the page number, so the number
  // shares the last title line's baseline. With a text height of 100 and y at 540, two lines land
  // on 650 and 760, and y returns as 660.
  y -= g.textHeight();
}

void ZrPrintEditField::PrintFooter(ReportPrintSurface &g, const ReportPageSetup &setup) {
  if (!Footer)
    return;
  const int h = setup.height;
  const double size = std::trunc(Footer->firstSize()) * PrintScaleFactor;
  // The footer starts where the body's space ends, one footer margin above the bottom edge.
  Footer->draw(g, XStartPosition, h - int(FtrMargin * PrintScaleFactor), setup.width, h, size);
}
