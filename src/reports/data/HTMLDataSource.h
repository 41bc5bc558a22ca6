#pragma once

#include "reports/data/DataSourceClass.h"

#include <QSize>

// A report table that writes itself, or a range of its rows, as one line of HTML: the heading
// and data rows in one table, and a totals row, when the range ends with one, in a second; the
// two in a frame that scrolls sideways when they are wider than the page.
// Cell texts, headings and link targets are participants' data and are escaped; only the
// markers the row makers put in a cell become links, marks or pictures.
class HTMLDataSource : public DataSourceClass {
public:
  HTMLDataSource();
  explicit HTMLDataSource(const ReportClass &report);

  // Set by the caller before each call: the main table gets the sortable class.
  bool table_is_sortable = false;
  // The window.open features of the window a bracket link opens in; empty opens the link in
  // place.
  QString linkPopupFeatures;
  // Put by the row maker between a link's target and the entry's ID: each entry's bracket then
  // opens in a window of its own ("window" + ID), so two can be read side by side.
  static const QString kWindowMarker;

  // Rows first to last, both included; -1 or a last row beyond the table means its last row.
  QString CreateHTML(int firstRow, int lastRow);
  // The same in two steps: once the column widths are worked out, the rows of several pages may
  // be written on several threads at once, as writing them only reads the table.
  void PrepareHTML();
  QString PreparedHTML(int firstRow, int lastRow) const;

  // The id of the sortable table, different for every table of the program run.
  QString tableId() const { return m_tableId; }

  // The width of one display column in HTML: a percentage, a pixel count, a share of what the
  // other columns leave (written without a width, so the browser gives it the rest) or left out.
  struct HtmlWidth {
    enum Unit { Hidden, Percent, Pixels, Share } unit = Hidden;
    int value = 0;
  };
  // Widths from a column-widths text: "n%" per cent, a plain n pixels (points on screen), "n*"
  // a share of the room the other columns leave ("*" and an empty entry weigh 1), "0" hidden.
  static QList<HtmlWidth> htmlColumnWidths(const QString &widths, int columns);

private:
  // A cell's content: its text escaped, in its link or mark-up.
  void appendCellContent(QString &out, int row, int column) const;
  void appendLinkAttributes(QString &out, QStringView target, QStringView windowId) const;
  // The pieces of a table's mark-up, each appended to the page text being made: a large table
  // is written into one text rather than copied from piece to piece.
  void openCellTag(QString &out, int alignment, const HtmlWidth *width) const;
  void addCellTag(QString &out, const QString &content, int alignment, const HtmlWidth *width) const;
  void addRowCells(QString &out, int row, const HtmlWidth *widths) const;
  void addRowTag(QString &out, const QString &cells, const QString &cssClass) const;
  void openRowTag(QString &out, const QString &cssClass) const;
  void openTableTag(QString &out, bool sortable) const;
  void createHeading(QString &out) const;
  void createTotals(QString &out, int row) const;

  QString css_evenrow = QStringLiteral("alternaterow");
  QString css_oddrow = QStringLiteral("tablerow");
  QString css_rowheading = QStringLiteral("tableheadings");
  QString table_attributes =
      QStringLiteral("width=100% border=0 cellpadding=3 cellspacing=0 align=\"center\"");
  QList<HtmlWidth> m_widths;
  QString m_tableId;
};
