/*
 * Turns table settings kept in points into device positions and sizes. The steps of compute build
 * on one another: the scale comes first, then the width between the margins, then the table's
 * width within it, and from that the columns and the left edge.
 */
#include "reports/data/ReportPrintGeometry.h"

#include "base/NumberText.h"
#include "reports/data/ReportPrintSurface.h"
#include "reports/data/ReportWidthEntry.h"

#include <cmath>

ReportPrintGeometry ReportPrintGeometry::compute(const Settings &s, const ReportPageSetup &setup) {
  ReportPrintGeometry g;
  g.scale = float(setup.horizontalResolution / 72.0);
  g.cellPad = int(float(s.cellPadding) * g.scale);
  g.leftDev = s.leftMargin * g.scale;
  const float rightDev = s.rightMargin * g.scale;
  g.printPageWidth = int(float(setup.pageWidth) - (g.leftDev + rightDev));
  // Margins smaller than the border the device can't print on would otherwise give a width beyond
  // the printable area.
  if (setup.width < g.printPageWidth)
    g.printPageWidth = setup.width;
  const float v = float(NumberText::Parse(s.tableWidth));
  if (v == 0)
    g.tableWidth = g.printPageWidth;
  else if (s.tableWidth.contains(u'%'))
    g.tableWidth = int(float(g.printPageWidth) * v / 100);
  else
    g.tableWidth = std::min(int(v * g.scale), g.printPageWidth);
  g.colWidths = columnWidths(s.columnWidths, g.tableWidth, g.scale);
  const int offset = tableOffset(s.tableAlignment, g.printPageWidth, g.tableWidth);
  // The margin counts from the paper's edge but drawing starts at the printable area's, so half
  // the difference in widths comes off: with the default settings and setup, 0 + 54 - (612 - 576)
  // / 2 = 36, the same as x0.
  g.xTableStart = int(double(offset) + g.leftDev - double(setup.pageWidth - setup.width) / 2.0);
  g.x0 = int(g.leftDev + float(setup.pageLeft));
  g.rowHeight = s.defaultRowHeight == -1 ? int(float(s.textSize) * 1.5f * g.scale)
                                         : int(float(s.defaultRowHeight) * g.scale);
  g.pitch = g.rowHeight + 2 * g.cellPad;
  return g;
}

QList<int> ReportPrintGeometry::columnWidths(const QString &widths, int tableWidth, float scale) {
  QList<int> out;
  QList<int> starWeight; // -1: not a star column
  int fixed = 0, weights = 0;
  for (const ReportWidthEntry &e : ReportWidthEntry::parseAll(widths)) {
    if (e.kind == ReportWidthEntry::Share) {
      starWeight.append(int(e.number));
      weights += starWeight.last();
      out.append(0);
      continue;
    }
    // Percentages drop their fraction; fixed widths in points keep theirs.
    const int width = e.kind == ReportWidthEntry::Percent ? int(double(int(e.number)) / 100.0 * tableWidth)
                                                          : int(e.number * scale);
    starWeight.append(-1);
    out.append(width);
    fixed += width;
  }
  // Star weights that add up to nothing leave those columns unprinted.
  const int share = weights > 0 ? (tableWidth - fixed) / weights : 0;
  // Only now are all fixed widths known. In a table of 504 with 104 fixed, weights 1 and 2 share
  // 400: the share is 133 and the columns get 133 and 266, the odd unit staying unused.
  for (qsizetype i = 0; i < out.size(); ++i)
    if (starWeight[i] >= 0)
      out[i] = share * std::max(starWeight[i], 1);
  return out;
}

int ReportPrintGeometry::tableOffset(int code, int printWidth, int tableWidth) {
  if (code == 3)
    return int(double(printWidth) / 2 - double(tableWidth) / 2);
  if (code == 2)
    return printWidth - tableWidth;
  return 1;
}

int ReportPrintGeometry::rowsPerPage(int pitch, int available) {
  if (pitch < 1)
    return 0; // nothing would advance down the page
  // Only whole rows count: a pitch of 19 in 110 units gives 5.
  return int(std::floor(double(available) / pitch));
}

QString ReportPrintGeometry::truncate(const std::function<double(const QString &)> &measure,
                                      const QString &text, int width) {
  const double limit = width - 4;
  if (measure(text) < limit)
    return text;
  // The first cut makes room for the dots, then one character goes at a time. The loop also stops
  // at an empty text, so a column too narrow for any character gets the dots alone.
  QString s = text.left(std::max<qsizetype>(0, text.size() - 3));
  const QString dots = QStringLiteral("...");
  while (!s.isEmpty() && measure(s + dots) >= limit)
    s.chop(1);
  return s + dots;
}
