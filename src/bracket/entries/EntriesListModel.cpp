/*
 * Holds the list's rows as pool indexes, with the matching entry references in a second list of
 * the same length and order. A rebuild filters and sorts the document's entries into rows, a sort
 * only moves the present rows, and insertions and removals arrive through the document's signals
 * once follow is called. follow leaves the list empty, so a rebuild has to come after it. Pool
 * index 0 is put in row 0 by a rebuild and the sorts leave it there.
 */
#include "bracket/entries/EntriesListModel.h"

#include "base/LiteralText.h"
#include "document/PoolDocument.h"

#include <QColor>
#include <QFont>
#include <QHash>

#include <algorithm>
#include <vector>

namespace {
const QColor kResultsColor(204, 0, 0);

bool isListed(const EntryClass &entry, EntriesListModel::Filter filter) {
  return entry.quikPik ? filter.quikPiks : filter.mains;
}

// Row 0 stays on top; the rest follow the choice. Names compare without regard to case.
void sortRows(QList<int> &rows, const EntryArray &entries, int choice) {
  // With fewer than three rows there is at most one entry below row 0, so nothing can change
  // places.
  if (rows.size() < 3)
    return;
  auto entryOf = [&](int index) -> const EntryClass * {
    return index >= 0 && index < entries.size() ? entries[index].get() : nullptr;
  };
  const auto first = rows.begin() + 1;
  switch (choice) {
  case EntriesListModel::kByName: {
    // Each name is folded once; the sort then compares plain texts.
    std::vector<std::pair<QString, int>> keyed;
    keyed.reserve(size_t(rows.size() - 1));
    for (auto it = first; it != rows.end(); ++it) {
      const EntryClass *e = entryOf(*it);
      keyed.emplace_back(e ? e->name.toCaseFolded() : QString(), *it);
    }
    // Equal names keep the order they came in: entries 1 "bob", 2 "Al" and 3 "AL" give the rows 0,
    // 2, 3, 1.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t k = 0; k < keyed.size(); ++k)
      rows[qsizetype(k) + 1] = keyed[k].second;
    break;
  }
  case EntriesListModel::kByType:
    // Main entries come before QuikPiks, and each group keeps its order: with 1 and 3 as QuikPiks
    // and 2 and 4 as mains, the rows become 0, 2, 4, 1, 3. A null entry counts with the QuikPiks.
    std::stable_sort(first, rows.end(), [&](int a, int b) {
      const EntryClass *x = entryOf(a), *y = entryOf(b);
      return (x && !x->quikPik) && !(y && !y->quikPik);
    });
    break;
  default:
    std::sort(first, rows.end());
    break;
  }
}

// A range check, which holds only while kByName is the lowest sort value, kByPoolIndex the highest
// and the values between them are all sorts.
bool knownSort(int choice) {
  return choice >= EntriesListModel::kByName && choice <= EntriesListModel::kByPoolIndex;
}
} // namespace

EntriesListModel::EntriesListModel(QObject *parent) : QAbstractTableModel(parent) {}

// Keeps a pointer to the array, not a copy, so the array must outlive its use here.
void EntriesListModel::setEntries(const EntryArray *entries) {
  beginResetModel();
  entries_ = entries;
  rows_.clear();
  rowEntries_.clear();
  endResetModel();
}

void EntriesListModel::follow(const PoolDocument &document) {
  // Cutting the stored links first keeps a second call from leaving the model listening to two
  // documents, or twice to the same one.
  for (const QMetaObject::Connection &link : std::as_const(links_))
    disconnect(link);
  setEntries(&document.pool().poolEntries);
  links_ = {
      connect(&document, &PoolDocument::entriesInserted, this,
              [this](int first, int last) {
                for (int index = first; index <= last; ++index)
                  appendEntry(index);
              }),
      connect(&document, &PoolDocument::entriesRemoved, this, &EntriesListModel::entriesRemoved),
      connect(&document, &PoolDocument::entriesChanged, this, &EntriesListModel::entriesEdited),
  };
}

// Index 0 is listed even when the filter hides everything else. The others are gathered in rising
// pool index, which is therefore the order of ties in the stable sorts. With 1 a main, 2 null and
// 3 a QuikPik, a filter for mains alone gives 0, 1.
QList<int> EntriesListModel::orderedIndexes(const EntryArray &entries, Filter filter, int sortChoice,
                                            int previousSort) {
  QList<int> rows;
  rows.reserve(entries.size());
  rows.append(0);
  for (qsizetype i = 1; i < entries.size(); ++i)
    if (entries[i] && isListed(*entries[i], filter))
      rows.append(int(i));
  sortRows(rows, entries, knownSort(sortChoice) ? sortChoice : previousSort);
  return rows;
}

// A model reset makes views drop their selection, so a caller that wants it kept must save it
// before and set it again after. An unknown sort leaves the last one in force.
void EntriesListModel::rebuild(Filter filter, int sortChoice) {
  beginResetModel();
  if (knownSort(sortChoice))
    sort_ = sortChoice;
  filter_ = filter;
  rows_ = entries_ ? orderedIndexes(*entries_, filter, sort_, sort_) : QList<int>();
  takeEntriesOfRows();
  endResetModel();
}

// Ties stay in their present order, so sorting by type after sorting by name leaves the names in
// order within each type. The next rebuild or removal puts such ties back in pool order. The
// choice is kept even when there is nothing to sort yet.
void EntriesListModel::sortBy(int sortChoice) {
  if (knownSort(sortChoice))
    sort_ = sortChoice;
  if (!entries_ || rows_.size() < 3)
    return;
  QList<int> rows = rows_;
  sortRows(rows, *entries_, sort_);
  placeRows(rows);
}

void EntriesListModel::placeRows(const QList<int> &rows) {
  emit layoutAboutToBeChanged();
  // The old pool indexes have to be read before rows_ is replaced. If rows 0, 1, 2 become 0, 2, 1,
  // an index on row 1 stands for pool index 1 and moves to row 2.
  const QModelIndexList before = persistentIndexList();
  QList<int> oldRows;
  oldRows.reserve(before.size());
  for (const QModelIndex &index : before)
    oldRows.append(rows_.value(index.row(), -1));
  rows_ = rows;
  takeEntriesOfRows();
  // Selections and the current row follow their entries to the rows they now stand in.
  QHash<int, int> rowOf;
  rowOf.reserve(rows_.size());
  for (int r = 0; r < rows_.size(); ++r)
    rowOf.insert(rows_[r], r);
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype i = 0; i < before.size(); ++i) {
    const int row = rowOf.value(oldRows[i], -1);
    // The two lists must match item by item, so an entry that has no row any more gets an invalid
    // index rather than being skipped.
    after.append(row < 0 ? QModelIndex() : index(row, before[i].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

// Neither filter nor sort is applied, so the new row is last even if its kind is hidden.
void EntriesListModel::appendEntry(int poolIndex) {
  const int row = int(rows_.size());
  beginInsertRows({}, row, row);
  rows_.append(poolIndex);
  rowEntries_.append(entries_ ? entries_->value(poolIndex) : nullptr);
  endInsertRows();
}

// Repaints the row where it stands; a changed name does not move it until the rows are next
// ordered. An entry that is not listed needs no signal.
void EntriesListModel::entryEdited(int poolIndex) {
  const int row = rowOfPoolIndex(poolIndex);
  if (row >= 0)
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

void EntriesListModel::entriesEdited(const QList<int> &poolIndexes) {
  for (int index : poolIndexes)
    entryEdited(index);
}

// Expects the entries to be gone from the array already, since the order the rows should have is
// worked out from the array as it stands now.
void EntriesListModel::entriesRemoved(const QList<int> &poolIndexes) {
  if (poolIndexes.isEmpty() || !entries_)
    return;
  removeRowsOf(poolIndexes);
  const QList<int> ordered = orderedIndexes(*entries_, filter_, sort_, sort_);
  if (ordered != rows_) {
    // Rows appended since the last rebuild, or listed though hidden: placed as a rebuild
    // places them.
    placeRows(ordered);
  } else if (rows_.size() > 1) {
    // The rows are in the right order, but the entries after a removed one have new pool indexes,
    // so the numbers below row 0 are drawn again.
    emit dataChanged(index(1, kIndexColumn), index(int(rows_.size()) - 1, kIndexColumn));
  }
}

void EntriesListModel::removeRowsOf(const QList<int> &poolIndexes) {
  for (int poolIndex : poolIndexes) {
    const int row = rowOfPoolIndex(poolIndex);
    // Skips entries that are not listed (-1) and keeps row 0 from being removed.
    if (row <= 0)
      continue;
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    rowEntries_.removeAt(row);
    endRemoveRows();
  }
  // Comes after the loop because the lookups there need the pool indexes from before the removal.
  PoolDocument::followRemoval(rows_, poolIndexes);
}

// Must follow every wholesale change of rows_, or the rows would show the names of other entries.
void EntriesListModel::takeEntriesOfRows() {
  rowEntries_.clear();
  rowEntries_.reserve(rows_.size());
  for (int index : std::as_const(rows_))
    rowEntries_.append(entries_ ? entries_->value(index) : nullptr);
}

int EntriesListModel::rowOfPoolIndex(int poolIndex) const {
  return int(rows_.indexOf(poolIndex));
}

// Matches by the entry object, not by name or pool index, so two entries of the same name stay
// apart. Null and unlisted entries drop out, and the result is in row order without repeats: hits
// on rows 4, 2, 4 give 2, 4.
QList<int> EntriesListModel::rowsOfEntries(const QList<EntryRef> &wanted) const {
  QList<int> rows;
  if (wanted.isEmpty())
    return rows;
  QHash<const EntryClass *, int> rowOf;
  rowOf.reserve(rowEntries_.size());
  for (int r = 0; r < rowEntries_.size(); ++r)
    if (const EntryRef &e = rowEntries_[r])
      rowOf.insert(e.get(), r);
  for (const EntryRef &e : wanted)
    if (const auto it = rowOf.constFind(e.get()); e && it != rowOf.cend())
      rows.append(it.value());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// A valid parent is a cell, and cells have no children in a flat table.
int EntriesListModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int EntriesListModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QString EntriesListModel::cellText(int row, int column) const {
  const EntryRef e = entry(row);
  switch (column) {
  case kMarkColumn:
    return row > 0 && e && e->quikPik ? QStringLiteral("*") : QString();
  case kIndexColumn:
    return QString::number(poolIndex(row));
  default:
    return e ? e->name : QString();
  }
}

// An empty value leaves the view to its own default for that role.
QVariant EntriesListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size())
    return {};
  const int row = index.row();
  const bool nameCell = index.column() == kNameColumn;
  switch (role) {
  case Qt::DisplayRole:
    return cellText(row, index.column());
  case Qt::ToolTipRole:
    return nameCell ? QVariant(LiteralText::toolTip(cellText(row, index.column()))) : QVariant();
  case kPoolIndexRole:
    return poolIndex(row);
  case Qt::FontRole: {
    if (!nameCell)
      return {};
    const EntryRef e = entry(row);
    QFont font;
    // Row 0 is tested first, so it is bold even if its entry is marked bogus.
    if (row == 0)
      font.setBold(true);
    else if (e && e->bogus)
      font.setItalic(true);
    else
      return {};
    return font;
  }
  case Qt::ForegroundRole:
    return row == 0 && nameCell ? QVariant(kResultsColor) : QVariant();
  default:
    return {};
  }
}
