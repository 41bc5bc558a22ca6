#pragma once

#include "reports/data/ReportPrintGeometry.h"
#include "reports/data/ReportPrintSurface.h"

#include <QList>
#include <QString>

#include <utility>

class DataSourceClass;
class ReportPrintSurface;

// Prints a report table page by page: header text, title with the "(as of" date, page
// numbers, the heading row, as many rows as fit, and the footer at the bottom margin.
class ReportTablePrinter {
public:
  ReportTablePrinter(DataSourceClass &table, ReportPrintSurface &g, const ReportPageSetup &setup);

  // The date under the title; today's date in the short form unless set.
  QString dateText;

  void print(int startY);

private:
  void printOneCopy();
  bool printOnePage();
  void printHeader();
  void printReportTitle(int x, int &y);
  void printFooter();
  void printRow(int row);
  int doCell(int row, int column, int x, int y, int baseline);
  int baselineFor(int y) const;
  QString fit(const QString &text, int width) const;
  void fitColumnsToPage();
  bool startNextBand();

  DataSourceClass &t;
  ReportPrintSurface &g;
  ReportPageSetup setup;
  ReportPrintGeometry geo;
  int currentRow = 0;
  int currentPage = 0;
  int rowsPerPage = 0;
  int pageTotal = 0;
  // The widths of every column once fitted to the page, and the runs of columns that print
  // side by side; each run prints all the rows before the next one starts on a new page.
  QList<int> fittedWidths;
  QList<std::pair<int, int>> bands; // first column, one past the last
  int band = 0;
  double textSize = 0; // of headings and cells, device units
};
