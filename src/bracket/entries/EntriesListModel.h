#pragma once

#include "model/EntryClass.h"
#include "model/EntryField.h"

#include <QAbstractTableModel>
#include <QList>

class PoolDocument;

// The rows of the entries list beside the bracket: the results entry on top, then the pool's
// entries that the two show boxes let through, in the stored sort. A row reaches its entry by
// its pool index only. Following a document, an added entry's row is appended without sorting
// it in, so the new bracket stands where the manager expects it until the next rebuild; the
// rows of removed entries go and the rest are renumbered (sorted and filtered again only where
// they no longer stand as a rebuild would place them); edited entries' rows are drawn again.
// Entries changed all together are the owner's to rebuild, keeping its selection.
class EntriesListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Column { kMarkColumn = 0, kIndexColumn = 1, kNameColumn = 2, kColumns = 3 };
  enum Sort { kByName = 0, kByType = 1, kByPoolIndex = 2 };
  static constexpr int kPoolIndexRole = Qt::UserRole + 1;

  struct Filter {
    bool mains = true;    // entries that are not QuikPiks
    bool quikPiks = true; // QuikPik entries
  };

  explicit EntriesListModel(QObject *parent = nullptr);

  // The pool's entry array the rows index into; it must outlive the model or be replaced.
  void setEntries(const EntryArray *entries);
  // The document's entries, whose additions, removals and edits the rows then follow.
  void follow(const PoolDocument &document);

  // The listed pool indexes in row order: 0 first, then the entries the filter lets through
  // sorted by the choice (stable, so equal keys keep pool order). A choice outside the three
  // keeps `previousSort`.
  static QList<int> orderedIndexes(const EntryArray &entries, Filter filter, int sortChoice,
                                   int previousSort = kByName);

  void rebuild(Filter filter, int sortChoice);
  // Sorts the rows as they stand (rows appended since the last rebuild included).
  void sortBy(int sortChoice);
  // Appends a row for a pool index at the end, whatever the sort and the filter.
  void appendEntry(int poolIndex);
  // An entry's name or flags changed: its row is drawn again.
  void entryEdited(int poolIndex);
  // The entries at these pool indexes (highest first) left the pool.
  void entriesRemoved(const QList<int> &poolIndexes);

  int poolIndex(int row) const { return row >= 0 && row < rows_.size() ? rows_[row] : -1; }
  // The entry the row was listed for.
  EntryRef entry(int row) const { return rowEntries_.value(row); }
  int rowOfPoolIndex(int poolIndex) const;
  // The rows of the given entries that are listed, ascending.
  QList<int> rowsOfEntries(const QList<EntryRef> &entries) const;
  // Entries listed, the results row not counted.
  int listedCount() const { return qMax(0, int(rows_.size()) - 1); }
  int sortChoice() const { return sort_; }

  // ---- QAbstractTableModel ----
  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
  QString cellText(int row, int column) const;
  void takeEntriesOfRows();
  void entriesEdited(const QList<int> &poolIndexes);
  void removeRowsOf(const QList<int> &poolIndexes);
  // Puts these rows in place of the listed ones; persistent indexes (selection, current row)
  // follow their entries, and those of entries no longer listed become invalid.
  void placeRows(const QList<int> &rows);

  QList<QMetaObject::Connection> links_; // to the document followed
  const EntryArray *entries_ = nullptr;
  QList<int> rows_;
  // The entry each row was made for: a selection is read back by entry even after the pool
  // changed under the list and before it is rebuilt.
  EntryArray rowEntries_;
  Filter filter_;
  int sort_ = kByName;
};
