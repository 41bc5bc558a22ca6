#include "store/ListBoxContents.h"

#include <algorithm>

ListBoxTable::ListBoxTable(int columns, const QString &widths) : widths_(widths) {
  setColumnCount(columns);
}

void ListBoxTable::setColumnCount(int columns) {
  // A list box always shows at least one column.
  columns_ = std::max(1, columns);
  for (Row &row : rows_) {
    row.cells.resize(columns_);
    row.tags.resize(columns_);
    row.checked.resize(columns_);
  }
}

void ListBoxTable::addRow(const QString &firstCell) {
  Row row;
  row.cells.resize(columns_);
  row.tags.resize(columns_);
  row.checked.resize(columns_);
  row.cells[0] = firstCell;
  rows_.append(std::move(row));
}

bool ListBoxTable::validCell(int row, int column) const {
  return row >= 0 && row < rows_.size() && column >= 0 && column < columns_;
}

QString ListBoxTable::cell(int row, int column) const {
  return validCell(row, column) ? rows_[row].cells[column] : QString();
}

void ListBoxTable::setCell(int row, int column, const QString &text) {
  if (validCell(row, column))
    rows_[row].cells[column] = text;
}

bool ListBoxTable::selected(int row) const {
  return row >= 0 && row < rows_.size() && rows_[row].selected;
}

void ListBoxTable::setSelected(int row, bool selected) {
  if (row >= 0 && row < rows_.size())
    rows_[row].selected = selected;
}

QVariant ListBoxTable::cellTag(int row, int column) const {
  return validCell(row, column) ? rows_[row].tags[column] : QVariant();
}

void ListBoxTable::setCellTag(int row, int column, const QVariant &tag) {
  if (validCell(row, column))
    rows_[row].tags[column] = tag;
}

bool ListBoxTable::cellChecked(int row, int column) const {
  return validCell(row, column) && rows_[row].checked[column];
}

void ListBoxTable::setCellChecked(int row, int column, bool checked) {
  if (validCell(row, column))
    rows_[row].checked[column] = checked;
}

void ListBoxTable::removeRow(int row) {
  if (row >= 0 && row < rows_.size())
    rows_.removeAt(row);
}

void ListBoxTable::moveRow(int from, int to) {
  if (from >= 0 && from < rows_.size() && to >= 0 && to < rows_.size())
    rows_.move(from, to);
}

void PopupMenuList::setSelectedIndex(int index) {
  selected_ = (index >= 0 && index < rows_.size()) ? index : -1;
}
