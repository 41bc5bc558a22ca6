/*
 * Serves the downloaded brackets to Qt views as a read-only table. setRows swaps the whole list at
 * once, and a cell is found by its position in that list, so row numbers hold only until the next
 * setRows or clear.
 */
#include "database/pane/DatabaseRowsModel.h"

namespace {
// The captions in headerData and DatabaseRow::columns() must both have at least this many entries,
// because both are read with at().
constexpr int kColumns = 7;
} // namespace

void DatabaseRowsModel::setRows(const QList<DatabaseRow> &rows) {
  // The reset makes attached views and proxies drop indexes and selections that point into the old
  // rows.
  beginResetModel();
  rows_ = rows;
  endResetModel();
}

int DatabaseRowsModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int DatabaseRowsModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant DatabaseRowsModel::data(const QModelIndex &index, int role) const {
  // checkIndex also turns away indexes of another model or out of range before at() is reached.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
    return {};
  return rows_.at(index.row()).columns().at(index.column());
}

QVariant DatabaseRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const QStringList captions{QStringLiteral("ID"),
                                    QStringLiteral("Mgr ID"),
                                    QStringLiteral("File Idx"),
                                    QStringLiteral("Name"),
                                    QStringLiteral("Email"),
                                    QStringLiteral("Bracket Data"),
                                    QString()};
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
    return QAbstractTableModel::headerData(section, orientation, role);
  return captions.at(section);
}

Qt::ItemFlags DatabaseRowsModel::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
