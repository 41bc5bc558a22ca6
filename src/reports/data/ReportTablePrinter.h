#pragma once

#include "reports/data/ReportPrintGeometry.h"
#include "reports/data/ReportPrintSurface.h"

#include <QString>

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

  DataSourceClass &t;
  ReportPrintSurface &g;
  ReportPageSetup setup;
  ReportPrintGeometry geo;
  int currentRow = 0;
  int currentPage = 0;
  int rowsPerPage = 0;
  int pageTotal = 0;
};
