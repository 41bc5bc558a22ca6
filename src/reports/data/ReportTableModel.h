#pragma once

#include "base/TypedSort.h"
#include "reports/data/ReportCellGrid.h"

#include <QAbstractTableModel>
#include <QStringList>

// The contents of a report's list box: what a report table loads into it and reads back after
// the user has sorted it. Views render it; sorting follows the report rules (typed columns,
// ties broken by a tie-break column, the totals row and "--" rows last in either direction),
// each row's sort key parsed once per sort.
class ReportTableModel : public QAbstractTableModel {
  Q_OBJECT
public:
  static constexpr int kTagRole = Qt::UserRole + 1;
  static constexpr int kWidthRole = Qt::UserRole + 2; // per-column width entry, on the header

  explicit ReportTableModel(QObject *parent = nullptr);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

  // The most columns the list holds; wider tables show their first columns only.
  int maxColumns() const { return m_maxColumns; }
  void setMaxColumns(int count) { m_maxColumns = std::max(1, count); }

  // Removes every row and sets the column count (at most maxColumns()); the cells are given
  // afterwards with setCell, and endLoad() tells the views.
  void beginLoad(int rows, int columnTotal);
  void endLoad();
  void setCell(int row, int column, const QString &text, bool italic, const QString &tag);
  // Every cell at once, from a table's cells: those outside the list are left out.
  void setCells(const ReportCellGrid &cells);

  QString cell(int row, int column) const { return m_grid.text(row, column); }
  bool cellItalic(int row, int column) const { return m_grid.italic(row, column); }
  QString cellTag(int row, int column) const { return m_grid.tag(row, column); }
  QString heading(int column) const { return m_heading.value(column); }
  void setHeading(int column, const QString &text);
  int alignment(int column) const { return m_alignment.value(column); }
  void setAlignment(int column, int code);
  QString columnWidths() const { return m_widths; }
  void setColumnWidths(const QString &widths);
  // The width entry of one column ("0" for a hidden column).
  QString columnWidth(int column) const { return m_widths.split(u',').value(column).trimmed(); }

  TypedSort::Columns columns; // sort type and tie-break column per column
  // Every column a number column, ties broken by the first column.
  void InitSort();
  bool TotalsRow(int row) const;

  // 1 ascending, -1 descending.
  int sortedColumn() const { return m_sortColumn; }
  int sortDirection() const { return m_direction; }
  int ColumnSortDirection(int column) const { return column == m_sortColumn ? m_direction : 1; }
  void setSortedColumn(int column, int direction);
  void Sort();

private:
  void applyOrder(const QList<int> &order);

  ReportCellGrid m_grid;
  int m_maxColumns = 256;
  QStringList m_heading;
  QList<int> m_alignment;
  QString m_widths;
  int m_sortColumn = -1;
  int m_direction = 1;
};
