/*
 * Paints a report table on a print surface, page after page for each copy. A copy computes its
 * geometry afresh, fits the columns to the page and splits them into bands, runs of columns that
 * fit side by side. printOnePage then calls printHeader, which also works out rowsPerPage and
 * draws the footer, and prints the rows after it. The table's VPosition is the shared vertical
 * cursor, while band, currentRow and currentPage carry the progress from page to page.
 */
#include "reports/data/ReportTablePrinter.h"

#include "base/Feedback.h"
#include "reports/data/DataSourceClass.h"
#include "reports/data/ReportPrintSurface.h"
#include "reports/data/ReportStyledText.h"
#include "reports/data/ReportWidthEntry.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>

void DataSourceClass::Print(ReportPrintSurface *g, const ReportPageSetup *setup, int startY) {
  if (!g || !setup)
    return;
  ReportTablePrinter(*this, *g, *setup).print(startY);
}

// The date is formatted once, so all pages and copies of a print run show the same one.
ReportTablePrinter::ReportTablePrinter(DataSourceClass &table, ReportPrintSurface &surface,
                                       const ReportPageSetup &pageSetup)
    : dateText(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat)), t(table), g(surface),
      setup(pageSetup) {}

void ReportTablePrinter::print(int startY) {
  // With a startY other than 0 the first page omits the styled header, which printHeader draws
  // only at position 0.
  t.VPosition = startY;
  const int copies = std::max(1, g.copies());
  for (int copy = 0; copy < copies; ++copy) {
    // Each further copy starts on a sheet of its own instead of drawing over the last page.
    if (copy > 0) {
      g.nextPage();
      t.VPosition = 0;
    }
    printOneCopy();
  }
}

void ReportTablePrinter::printOneCopy() {
  t.ColWidths.clear();
  ReportPrintGeometry::Settings s;
  s.cellPadding = t.CellPadding;
  s.leftMargin = t.LeftMargin;
  s.rightMargin = t.RightMargin;
  s.tableWidth = t.TableWidthStr;
  s.tableAlignment = t.TableAlignment;
  s.columnWidths = t.ColumnWidths;
  s.defaultRowHeight = t.DefaultRowHeight;
  s.textSize = t.TextSize;
  geo = ReportPrintGeometry::compute(s, setup);
  // fitColumnsToPage measures the headings with the surface's current font, so font and scaled
  // size are set first.
  g.setTextFont(t.TextFont);
  g.setTextSize(t.TextSize * double(geo.scale));
  g.setPenSize(int(t.LineWidth * geo.scale));
  fitColumnsToPage();
  t.ColWidths = fittedWidths;
  band = 0;
  geo.colWidths = fittedWidths;
  startNextBand();
  currentRow = 0;
  currentPage = 1;
  while (printOnePage()) {
    const int n = currentPage;
    // Pages before the range are still drawn, so that rows and page numbers advance, and are then
    // wiped. For pages 3 to 5 of a long table, 1 and 2 are cleared, 3 and 4 each lead to a new
    // sheet, and 5 ends the copy.
    if (g.firstPage() <= n && n < g.lastPage()) {
      g.nextPage();
    } else if (n == g.lastPage()) {
      return;
    } else {
      g.clearRect(0, 0, g.width(), g.height());
    }
    currentPage = n + 1;
    t.VPosition = 0;
  }
}

bool ReportTablePrinter::printOnePage() {
  printHeader();
  // With no room for a row, currentRow would never advance and the page loop would not end.
  if (rowsPerPage < 1) {
    Feedback::instance().notify(QStringLiteral(
        "The Header and/or Footer is too large to print any content from the report. You will need "
        "to change this or the Page Setup setting in order to print correctly."));
    return false;
  }
  for (int printed = 0; printed < rowsPerPage && currentRow < t.ListCount(); ++printed)
    printRow(currentRow++);
  if (currentRow < t.ListCount())
    return true;
  // All rows of one band are printed before the next band starts again at row 0: 50 rows at 40 a
  // page in two bands take four pages.
  if (!startNextBand())
    return false;
  currentRow = 0;
  return true;
}

namespace {

// Fonts below this share of the report's text size are no longer comfortable to read on paper;
// a table that would need a smaller one continues its columns on further pages instead.
constexpr double kSmallestTextScale = 0.55;

} // namespace

void ReportTablePrinter::fitColumnsToPage() {
  const QList<ReportWidthEntry> entries = ReportWidthEntry::parseAll(t.ColumnWidths);
  bool anyShare = false;
  for (const ReportWidthEntry &e : entries)
    anyShare = anyShare || (e.kind == ReportWidthEntry::Share && e.number > 0);
  // Each shown column is at least as wide as its heading, so no heading is cut; a star column
  // squeezed out by wide fixed ones still prints. Widths and text shrink together below.
  QList<double> wanted(t.ColumnCount(), 0);
  double total = 0;
  for (int c = 0; c < t.ColumnCount(); ++c) {
    const int w = geo.colWidths.value(c);
    const bool star = c < entries.size() && entries[c].kind == ReportWidthEntry::Share && anyShare;
    if (w <= 0 && !star)
      continue;
    // A little room beyond the measure: text widths do not shrink exactly with the font size.
    const double heading = g.stringWidth(t.Heading(c)) * 1.02 + 2 * geo.cellPad + 5;
    wanted[c] = std::max<double>(w, heading);
    total += wanted[c];
  }
  const int room = std::max(1, geo.tableWidth);
  // Wanted widths of 1000 in a room of 800 give 0.8, so 10-unit text prints at 8. Widths of 2000
  // would give 0.4, which is raised to 0.55, and the columns then continue in a further band. The
  // factor stays at 1 for a narrow table, which is not stretched.
  double factor = total > room ? double(room) / total : 1.0;
  factor = std::max(factor, kSmallestTextScale);
  textSize = t.TextSize * double(geo.scale) * std::min(factor, 1.0);
  g.setTextSize(textSize);
  fittedWidths = QList<int>(t.ColumnCount(), 0);
  for (int c = 0; c < t.ColumnCount(); ++c)
    fittedWidths[c] = std::min(room, int(wanted[c] * factor));
  bands.clear();
  int first = 0, used = 0;
  for (int c = 0; c < t.ColumnCount(); ++c) {
    if (fittedWidths[c] <= 0)
      continue;
    // Widths of 300, 300 and 300 in a room of 700 give the bands {0, 2} and {2, 3}, the end being
    // exclusive. The test of used keeps a band from closing before it has a shown column.
    if (used > 0 && used + fittedWidths[c] > room) {
      bands.append({first, c});
      first = c;
      used = 0;
    }
    used += fittedWidths[c];
  }
  bands.append({first, int(t.ColumnCount())});
}

bool ReportTablePrinter::startNextBand() {
  if (band >= bands.size())
    return false;
  const auto [first, end] = bands[band++];
  // Columns outside the band get width 0, which the header and row loops skip just as they skip
  // hidden columns.
  for (int c = 0; c < fittedWidths.size(); ++c)
    geo.colWidths[c] = c >= first && c < end ? fittedWidths[c] : 0;
  return true;
}

int ReportTablePrinter::baselineFor(int y) const {
  // The descent and the padding are kept free below the text: y 100, pitch 20, height 14, ascent
  // 11 and padding 2 give 115.
  return y + geo.pitch - (g.textHeight() - g.textAscent()) - geo.cellPad;
}

QString ReportTablePrinter::fit(const QString &text, int width) const {
  return ReportPrintGeometry::truncate([this](const QString &s) { return g.stringWidth(s); }, text, width);
}

void ReportTablePrinter::printHeader() {
  int y = t.VPosition;
  if (t.Header && t.VPosition == 0) {
    const ReportStyledText &header = *t.Header;
    g.setTextFont(header.firstFont());
    g.setTextSize(std::trunc(header.firstSize()) * geo.scale);
    g.setForeColor(header.firstColor());
    const QString text = header.plainText();
    const int w = int(g.stringWidth(text));
    g.drawString(text, geo.x0 + int((geo.printPageWidth - w) / 2.0), y + g.textHeight());
    // The table's own font must be back before the lines below measure text with it.
    g.setTextSize(textSize);
    g.setTextFont(t.TextFont);
    g.setForeColor(Qt::black);
    y = int(t.HdrMargin * geo.scale);
  }
  printReportTitle(geo.x0, y);
  // This is where the first row starts if there is a title or page number, and the row count is
  // based on it. Without either, the rows begin two text heights higher but their count stays the
  // same.
  t.VPosition = y + 2 * g.textHeight() + geo.pitch;
  const int available = int(float(g.height() - t.VPosition) - t.FtrMargin * geo.scale);
  rowsPerPage = ReportPrintGeometry::rowsPerPage(geo.pitch, available);
  // The division rounds up: 50 rows at 40 a page give (50 + 39) / 40 = 2 pages per band.
  pageTotal = rowsPerPage > 0 ? int(bands.size()) * ((t.ListCount() + rowsPerPage - 1) / rowsPerPage) : 0;
  if (t.DisplayPageNumbers) {
    const QString text = QStringLiteral("Page %1 of %2").arg(currentPage).arg(pageTotal);
    const int w = int(g.stringWidth(text) + 5);
    g.drawString(text, geo.x0 + geo.printPageWidth - w, y + g.textHeight());
  }
  if (!t.ReportTitle.isEmpty() || t.DisplayPageNumbers)
    y += 2 * g.textHeight();
  int x = geo.xTableStart;
  const int baseline = baselineFor(y);
  const bool borders = t.BorderColor.compare(u"NONE", Qt::CaseInsensitive) != 0;
  for (int c = 0; c < t.ColumnCount(); ++c) {
    const int w = geo.colWidths.value(c);
    if (w <= 0)
      continue;
    g.setForeColor(DataSourceClass::ColorFromHex(t.HdrBkgdColor, QStringLiteral("#000000")));
    g.fillRect(x, y, w, geo.pitch);
    if (borders) {
      g.setForeColor(DataSourceClass::ColorFromHex(t.BorderColor, QStringLiteral("#E1E1E1")));
      g.drawRect(x, y, w, geo.pitch);
    }
    const QString heading = fit(t.Heading(c), w);
    g.setForeColor(DataSourceClass::ColorFromHex(t.HdrFontColor, QStringLiteral("#FFFFFF")));
    g.drawString(heading, x + int((w - g.stringWidth(heading)) / 2), baseline);
    x += w;
  }
  t.VPosition = y + geo.pitch;
  printFooter();
}

void ReportTablePrinter::printReportTitle(int x, int &y) {
  if (t.ReportTitle.isEmpty())
    return;
  QString text = t.ReportTitle;
  if (t.DisplayDateOnReport)
    text += QStringLiteral("\r(as of ") + dateText + u')';
  for (const QString &line : text.split(u'\r')) {
    y = int(y + g.textHeight() * 1.1);
    g.drawString(line, x + int((geo.printPageWidth - int(g.stringWidth(line))) / 2.0), y);
  }
  // Leaves y one text height above the last title baseline, so the page number, drawn at y plus
  // the text height, shares that line.
  y -= g.textHeight();
}

void ReportTablePrinter::printFooter() {
  if (!t.Footer)
    return;
  const int top = int(float(g.height()) - t.FtrMargin * geo.scale);
  const double size = std::trunc(t.Footer->firstSize());
  t.Footer->draw(g, geo.xTableStart, top, geo.printPageWidth, g.height(), size * geo.scale);
}

void ReportTablePrinter::printRow(int row) {
  const int y = t.VPosition;
  int x = geo.xTableStart;
  const int baseline = baselineFor(y);
  for (int c = 0; c < t.ColumnCount(); ++c)
    if (geo.colWidths.value(c) > 0)
      x = doCell(row, c, x, y, baseline);
  t.VPosition = y + geo.pitch;
}

int ReportTablePrinter::doCell(int row, int column, int x, int y, int baseline) {
  const int w = geo.colWidths.value(column);
  const QString white = QStringLiteral("#FFFFFF");
  QString background;
  // Alternating colours need both to be set. Row 0 takes the odd colour, and since the table row
  // decides, a row keeps its colour in each band.
  if (t.EvenRowColor.isEmpty() || t.OddRowColor.isEmpty())
    background = t.BkgdColor;
  else
    background = row % 2 == 0 ? t.OddRowColor : t.EvenRowColor;
  g.setForeColor(DataSourceClass::ColorFromHex(background, white));
  g.fillRect(x, y, w, geo.pitch);
  if (t.BorderColor.compare(u"NONE", Qt::CaseInsensitive) != 0) {
    g.setForeColor(DataSourceClass::ColorFromHex(t.BorderColor, QStringLiteral("#E1E1E1")));
    g.drawRect(x, y, w, geo.pitch);
  }
  g.setForeColor(DataSourceClass::ColorFromHex(t.FontColor, QStringLiteral("#000000")));
  const QString text = fit(t.Cell(row, column), w);
  const int sw = int(g.stringWidth(text));
  const int align = t.ColumnAlignment(column);
  // In a 100-unit cell with 30-unit text and padding 2, centred text starts at 35, right-aligned
  // text at 66 and left-aligned text at 4.
  const int offset = align == 2   ? int((w - sw) / 2.0)
                     : align == 3 ? w - (sw + 2 * geo.cellPad)
                                  : 2 * geo.cellPad;
  g.setItalic(t.CellItalic(row, column));
  g.drawString(text, x + offset, baseline);
  g.setItalic(false);
  return x + w;
}
