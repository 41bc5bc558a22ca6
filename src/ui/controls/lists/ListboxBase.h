#pragma once

#include "ui/controls/lists/ListboxModel.h"

#include <QTableView>

// A multi-column list box over a ListboxModel: cells by row and column, the selected row
// (ListIndex, -1 for none), a sort column and direction, and a Change signal.
class ListboxBase : public QTableView {
  Q_OBJECT
public:
  explicit ListboxBase(QWidget *parent = nullptr);

  ListboxModel *listModel() const { return m_model; }
  int ColumnCount() const { return m_model->columnCount(); }
  void setColumnCount(int count) { m_model->setColumns(count); }
  int ListCount() const { return m_model->rowCount(); }
  int ListIndex() const;
  void setListIndex(int row);
  QString Cell(int row, int column) const { return m_model->cell(row, column); }
  void setCell(int row, int column, const QString &text) { m_model->setCell(row, column, text); }
  void AddRow(const QStringList &cells, int key = -1) { m_model->addRow(cells, key); }
  // The owner's number for a row (see ListboxModel::addRow).
  int RowKey(int row) const { return m_model->rowKey(row); }
  void RemoveRow(int row) { m_model->removeRowAt(row); }
  void DeleteAllRows() { m_model->clearRows(); }
  void setHeading(int column, const QString &text) { m_model->setHeading(column, text); }
  // 1 ascending, -1 descending, as the header shows it for that column.
  int ColumnSortDirection(int column) const;
  void setSortedColumn(int column, int direction);
  int SortedColumn() const { return m_sortColumn; }
  void Sort();
  double TextSize() const { return m_textSize; }
  void setTextSize(double points);
  int DefaultRowHeight() const;
  void setDefaultRowHeight(int pixels);

signals:
  void Change();

protected:
  // The rows in sorted order; the default is case-insensitive text.
  virtual QList<int> sortOrder(int column, bool ascending);

private:
  ListboxModel *m_model;
  int m_sortColumn = -1;
  int m_direction = 1;
  double m_textSize;
};
