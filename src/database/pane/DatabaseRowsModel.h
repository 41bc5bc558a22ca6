#pragma once

#include "database/BracketQueryReply.h"

#include <QAbstractTableModel>

// The brackets the database service returned at the last download, one row each, in the
// service's seven columns. A new download replaces them all; importing reads them back by row.
class DatabaseRowsModel : public QAbstractTableModel {
  Q_OBJECT
public:
  using QAbstractTableModel::QAbstractTableModel;

  void setRows(const QList<DatabaseRow> &rows);
  void clear() { setRows({}); }
  const DatabaseRow &row(int row) const { return rows_.at(row); }

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
  QList<DatabaseRow> rows_;
};
