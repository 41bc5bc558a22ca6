#pragma once

#include "base/TypedSort.h"
#include "reports/data/ReportCellGrid.h"
#include "reports/data/ReportCellRows.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class ReportClass;
class ReportTableModel;
class ReportPrintSurface;
struct ReportPageSetup;
class ReportStyledText;

// The table of one report or sub-report: the report rows exactly as a builder handed them over
// (DataRecord) and the grid derived from them through the report's column map. Cells carry a
// text, an italic flag and a tag ("target#lnk#", "#correct#", "#strikethru#", "html#image#").
// Everything per column is indexed by display column.
class DataSourceClass {
public:
  static inline const QString kTotalsText = QStringLiteral("*****   TOTALS   *****");
  // Cell markers that carry a value (a link target, a picture) the web page renders.
  static inline const QString kLinkMarker = QStringLiteral("#lnk#");
  static inline const QString kImageMarker = QStringLiteral("#image#");

  DataSourceClass();
  explicit DataSourceClass(const ReportClass &report);
  // A table holding a list's contents, for showing, printing and writing only.
  explicit DataSourceClass(const ReportTableModel &list);
  virtual ~DataSourceClass();
  DataSourceClass(const DataSourceClass &) = default;
  DataSourceClass &operator=(const DataSourceClass &) = default;

  // Public properties.
  QString BkgdColor;
  QString BorderColor;
  QList<int> ColOrder;
  QList<int> ColType;
  QString ColumnWidths;
  QStringList DataRecord;
  int DefaultRowHeight = 15;
  int DSReportIndex = 0;
  QString EvenRowColor;
  QString FontColor;
  QString HdrBkgdColor;
  QString HdrFontColor;
  int LastRowAdded = 0;
  QString OddRowColor;
  QString TableWidthStr;
  int VPosition = 0;

  virtual void AddContent(const QStringList &rows);
  // Rows as their cells, each row as its text split at the tabs would give it: the table is
  // loaded from them without making, reading or parsing row texts. It tells nobody of a row
  // it could not load, and may run on a thread of its own: false says to TellLoadProblem().
  bool LoadCells(ReportCellRows rows);
  static void TellLoadProblem();
  // The rows as texts, whichever way they were given.
  QStringList Records() const;
  virtual void LoadReport(const ReportClass &report);
  virtual void LoadDataSource();

  int ListCount() const { return m_grid.rows(); }
  int ColumnCount() const { return m_grid.columns(); }
  // Cells outside the grid read empty and ignore writes.
  QString Cell(int row, int column) const { return m_grid.text(row, column); }
  // The cell's text where it stands, good until the table changes.
  QStringView CellView(int row, int column) const { return m_grid.textView(row, column); }
  bool CellPlain(int row, int column) const { return m_grid.plain(row, column); }
  // Asks for a row's cells ahead of reading them: a row's texts two rows ahead, and then their
  // characters one row ahead.
  void PrefetchRow(int row) const {
    m_grid.prefetchTexts(row + 2);
    m_grid.prefetchCharacters(row + 1);
  }
  void setCell(int row, int column, const QString &text) { m_grid.setText(row, column, text); }
  bool CellItalic(int row, int column) const { return m_grid.italic(row, column); }
  void setCellItalic(int row, int column, bool italic) { m_grid.setItalic(row, column, italic); }
  QString CellTag(int row, int column) const { return m_grid.tag(row, column); }
  // The cell's tag where it stands, good until the table changes.
  QStringView CellTagView(int row, int column) const { return m_grid.tagView(row, column); }
  void setCellTag(int row, int column, const QString &tag) { m_grid.setTag(row, column, tag); }
  QString Heading(int column) const { return m_heading.value(column); }
  void setHeading(int column, const QString &text);
  int ColumnAlignment(int column) const { return m_alignment.value(column); }
  void setColumnAlignment(int column, int alignment);
  QList<int> DsCol() const { return m_dsCol; }
  bool HasHeading() const { return m_hasHeading; }

  bool TotalsRow(int row) const;

  // Cuts the text before the marker when the marker occurs exactly once.
  static bool CellStyle(QString &text, const QString &marker);
  // Takes the first of the four tag markers that occurs exactly once off the text.
  static bool CellTagAssigned(QString &text, QString &tag);
  // A cell text holding a '#' as a table loads it: its tag (if any) and italic marker taken off.
  // Returns whether a tag was assigned.
  static bool ParseCell(QString &text, QString &tag, bool &italic);
  static QColor ColorFromHex(const QString &text, const QString &fallback);
  static QString HexFromColor(const QColor &color);

  // Fill a list from the table, and copy a (sorted) list back into it.
  void LoadListbox(ReportTableModel &list) const;
  // Puts the rows in the order a list loaded from the table takes when sorted by that column
  // (direction 1 ascending, -1 descending), where they stand.
  void SortRows(int column, int direction);
  void SyncListboxToDataSource(const ReportTableModel &list);

  // Printing.
  void SetProperties(int textSize, const QString &font, float lineWidth, int cellPadding);
  void SetMargins(double header, double footer, double left, double right);
  void SetHeaderAndFooter(const QString &title, bool showDate, bool showPageNumbers,
                          const ReportStyledText *header, const ReportStyledText *footer);
  void Print(ReportPrintSurface *g, const ReportPageSetup *setup, int startY);

protected:
  QList<int> ColWidths;
  int CellPadding = 2;
  float HdrMargin = 0;
  float FtrMargin = 0;
  float LeftMargin = 54;
  float RightMargin = 54;
  float LineWidth = 0.5f;
  int TableAlignment = 3;
  QString TextFont = QStringLiteral("Arial");
  int TextSize = 10;
  QString ReportTitle;
  bool DisplayDateOnReport = false;
  bool DisplayPageNumbers = false;
  const ReportStyledText *Header = nullptr;
  const ReportStyledText *Footer = nullptr;

  friend class ReportTablePrinter;

private:
  void ResetRows(int lastRow);
  void SetColumnCount(int lastColumn);
  void AddRow(const QString &text);
  template <typename Fields> bool loadFields(int row, const Fields &fields);
  // The sort types and tie-breaks of the first `columns` columns, as a list loaded from the
  // table sorts by them.
  TypedSort::Columns sortColumns(int columns) const;

  bool loadCells(int row);
  bool loadRows();

  // The rows given as cells; empty when they came as texts (DataRecord).
  ReportCellRows m_cellRows;

  ReportCellGrid m_grid;
  QStringList m_heading;
  QList<int> m_alignment;
  QList<int> m_dsCol;
  bool m_hasHeading = true;
};
