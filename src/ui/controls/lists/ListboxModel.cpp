/*
 * Stores the list's text cells and the owner's row keys in two parallel lists, and tells attached
 * views about each change. Edits from a view arrive through setData and end in setCell, the same
 * path as program changes. Sorting gets a permutation from the hook or the default text order, and
 * applyOrder moves rows, keys and persistent indexes together. Anything that adds, removes or
 * moves a row must treat both lists alike.
 */
#include "ui/controls/lists/ListboxModel.h"

#include "base/TypedSort.h"

ListboxModel::ListboxModel(QObject *parent) : QAbstractTableModel(parent) {}

int ListboxModel::rowCount(const QModelIndex &parent) const {
  // A valid parent is a cell, and cells have no children in a flat table.
  return parent.isValid() ? 0 : int(m_rows.size());
}

int ListboxModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : m_columns;
}

QVariant ListboxModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
    return {};
  return cell(index.row(), index.column());
}

bool ListboxModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (!index.isValid() || role != Qt::EditRole)
    return false;
  setCell(index.row(), index.column(), value.toString());
  return true;
}

QVariant ListboxModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headings.size())
    return m_headings[section];
  // Columns without a heading fall back on Qt's default, the section number counted from 1.
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ListboxModel::flags(const QModelIndex &index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && m_editable && m_editable(index.column()))
    f |= Qt::ItemIsEditable;
  return f;
}

void ListboxModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= m_columns)
    return;
  QList<int> perm;
  if (m_sortHook) {
    perm = m_sortHook(column, order);
  } else {
    perm = TypedSort::sortedOrder([this](int r, int c) { return cell(r, c); }, int(m_rows.size()), m_columns,
                                  column, order == Qt::AscendingOrder, {}, TypedSort::Rules::Typed);
  }
  applyOrder(perm);
}

// For rows A, B, C the order {2, 0, 1} gives C, A, B, and newPlace becomes {1, 2, 0}: A moves from
// 0 to 1. Each row number must occur exactly once; only the length is checked here.
void ListboxModel::applyOrder(const QList<int> &order) {
  if (order.size() != m_rows.size())
    return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Read after the signal above, since the selection may save itself as persistent indexes in
  // answer to it. Remapping them keeps the same row selected after a sort.
  const QModelIndexList before = persistentIndexList();
  QList<int> newPlace(m_rows.size());
  QList<QStringList> rows;
  QList<int> keys;
  rows.reserve(m_rows.size());
  keys.reserve(m_rows.size());
  for (int i = 0; i < order.size(); ++i) {
    rows.append(m_rows[order[i]]);
    keys.append(m_keys[order[i]]);
    newPlace[order[i]] = i;
  }
  m_rows = std::move(rows);
  m_keys = std::move(keys);
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex &idx : before)
    after.append(index(newPlace[idx.row()], idx.column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListboxModel::setColumns(int count) {
  count = std::max(count, 0);
  // An unchanged count returns early because a reset would drop the selection.
  if (count == m_columns)
    return;
  beginResetModel();
  m_columns = count;
  // Rows are only padded, not cut, so cells hidden by a smaller count come back when it grows
  // again.
  for (QStringList &r : m_rows)
    while (r.size() < count)
      r.append(QString());
  endResetModel();
}

void ListboxModel::setHeading(int column, const QString &text) {
  if (column < 0)
    return;
  while (m_headings.size() <= column)
    m_headings.append(QString());
  m_headings[column] = text;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void ListboxModel::addRow(const QStringList &cells, int key) {
  insertRow(int(m_rows.size()), cells, key);
}

void ListboxModel::insertRow(int row, const QStringList &cells, int key) {
  // A position past the end appends: row 10 in a list of three becomes 3.
  row = std::clamp(row, 0, int(m_rows.size()));
  beginInsertRows({}, row, row);
  QStringList r = cells;
  while (r.size() < m_columns)
    r.append(QString());
  m_rows.insert(row, r);
  m_keys.insert(row, key);
  endInsertRows();
}

void ListboxModel::removeRowAt(int row) {
  if (row < 0 || row >= m_rows.size())
    return;
  beginRemoveRows({}, row, row);
  m_rows.removeAt(row);
  m_keys.removeAt(row);
  endRemoveRows();
}

void ListboxModel::clearRows() {
  // A reset clears the selection without a selectionChanged signal, so the list box sends no
  // Change for it.
  beginResetModel();
  m_rows.clear();
  m_keys.clear();
  endResetModel();
}

QString ListboxModel::cell(int row, int column) const {
  if (row < 0 || row >= m_rows.size() || column < 0)
    return {};
  const QStringList &r = m_rows[row];
  return column < r.size() ? r[column] : QString();
}

void ListboxModel::setCell(int row, int column, const QString &text) {
  if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns)
    return;
  QStringList &r = m_rows[row];
  while (r.size() <= column)
    r.append(QString());
  // Writing the same text again sends no dataChanged, which spares views a needless update.
  if (r[column] == text)
    return;
  r[column] = text;
  const QModelIndex i = index(row, column);
  emit dataChanged(i, i);
}
