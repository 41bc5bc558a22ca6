#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

// The rows of a list box: text cells by row and column, with headings. Sorting asks the
// owner for the order (typed columns), falling back on case-insensitive text.
class ListboxModel : public QAbstractTableModel {
  Q_OBJECT
public:
  using SortHook = std::function<QList<int>(int column, Qt::SortOrder order)>;

  explicit ListboxModel(QObject *parent = nullptr);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  void sort(int column, Qt::SortOrder order) override;

  void setColumns(int count);
  void setHeading(int column, const QString &text);
  // `key` is the owner's own number for the row (an index into its data, say); it moves with
  // the row through sorts and is never shown.
  void addRow(const QStringList &cells, int key = -1);
  void insertRow(int row, const QStringList &cells, int key = -1);
  // -1 for a row given no key or outside the rows.
  int rowKey(int row) const { return m_keys.value(row, -1); }
  void removeRowAt(int row);
  void clearRows();
  // An empty string for a cell outside the rows or columns.
  QString cell(int row, int column) const;
  void setCell(int row, int column, const QString &text);
  void setEditableColumnTest(std::function<bool(int column)> test) { m_editable = std::move(test); }
  void setSortHook(SortHook hook) { m_sortHook = std::move(hook); }
  // Reorders the rows by a permutation (row i becomes order[i]).
  void applyOrder(const QList<int> &order);

private:
  QList<QStringList> m_rows;
  QList<int> m_keys; // one for each row
  QStringList m_headings;
  int m_columns = 1;
  SortHook m_sortHook;
  std::function<bool(int)> m_editable;
};
