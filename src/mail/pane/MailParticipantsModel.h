#pragma once

#include "model/EntryClass.h"
#include "model/EntryField.h"

#include <QAbstractTableModel>

class PoolDocument;

// The mail page's participant list: entry number, name, paid state and address of the pool's
// entries that pass the display filter, read from the entries themselves. The rows are chosen
// when the list is filled; a paid state changed on a row shows at once and the row stays.
// Following a document, the rows keep pointing at the same entries while entries are added,
// removed or edited on other pages.
class MailParticipantsModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Filter { All, PaidOnly, UnpaidOnly };

  using QAbstractTableModel::QAbstractTableModel;

  void fill(const EntryArray &entries, int filter);
  int entryIndex(int row) const { return rows_.value(row, -1); }
  const EntryClass *entry(int row) const;
  void paidChanged(int row);
  // Keeps the rows in step with the document's entry signals from now on.
  void follow(const PoolDocument &document);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
  QVariant text(const EntryClass &entry, int row, int column) const;
  QVariant font(const EntryClass &entry, int column) const;
  bool passes(const EntryClass *entry) const;
  // The row showing pool index `index`; -1 when it is not listed.
  int rowOf(int index) const;
  void entriesChanged(const QList<int> &indexes, EntryField field);
  void entriesInserted(int first, int last);
  void entriesRemoved(const QList<int> &indexes);

  const EntryArray *entries_ = nullptr;
  QList<int> rows_; // pool indexes, ascending
  int filter_ = All;
};
