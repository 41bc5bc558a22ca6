#pragma once

#include "model/EntryClass.h"

#include <QAbstractTableModel>

// The mail page's participant list: entry number, name, paid state and address of the pool's
// entries that pass the display filter, read from the entries themselves. The rows are chosen
// when the list is filled; a paid state changed on a row shows at once and the row stays.
class MailParticipantsModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Filter { All, PaidOnly, UnpaidOnly };

  using QAbstractTableModel::QAbstractTableModel;

  void fill(const EntryArray &entries, int filter);
  int entryIndex(int row) const { return rows_.value(row, -1); }
  const EntryClass *entry(int row) const;
  void paidChanged(int row);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
  QVariant text(const EntryClass &entry, int row, int column) const;
  QVariant font(const EntryClass &entry, int column) const;

  const EntryArray *entries_ = nullptr;
  QList<int> rows_;
};
