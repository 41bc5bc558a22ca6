#pragma once

#include <QList>
#include <QString>

#include <functional>

struct ReportPageSetup;

// Positions and sizes of a printed report table, worked out from settings kept in points and
// the printer's page setup. Every computed length becomes whole device units by dropping its
// fraction.
class ReportPrintGeometry {
public:
  struct Settings {
    int cellPadding = 2;
    float leftMargin = 54;
    float rightMargin = 54;
    QString tableWidth;     // "" or "0" full width, "n%" per cent, n points
    int tableAlignment = 3; // 3 centred, 2 right, else left
    QString columnWidths;
    int defaultRowHeight = 15; // points; -1 is 1.5 times the text size
    int textSize = 10;
  };

  float scale = 1;
  int cellPad = 0;
  float leftDev = 0;
  int printPageWidth = 0;
  int tableWidth = 0;
  QList<int> colWidths;
  int xTableStart = 0;
  int x0 = 0; // the left margin position: header text, title and page numbers
  int rowHeight = 0;
  int pitch = 0;

  static ReportPrintGeometry compute(const Settings &settings, const ReportPageSetup &setup);

  static QList<int> columnWidths(const QString &widths, int tableWidth, float scale);
  static int tableOffset(int code, int printWidth, int tableWidth);
  static int rowsPerPage(int pitch, int available);
  // The text shortened with "..." until it is narrower than width - 4.
  static QString truncate(const std::function<double(const QString &)> &measure, const QString &text,
                          int width);
};
