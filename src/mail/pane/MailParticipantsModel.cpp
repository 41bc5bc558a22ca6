/*
 * Maps list rows to pool entries through rows_, an ascending list of pool indexes, and reads
 * names, states and addresses from the entries each time a view asks. fill() chooses the rows and
 * keeps a pointer to the array, so the array has to outlive its use here. After follow(), the
 * document's signals reach the three entries handlers, which adjust rows_ and tell the views;
 * until the first fill() they do nothing. rowOf() searches by halves, so whatever changes rows_
 * must keep it ascending.
 */
#include "mail/pane/MailParticipantsModel.h"

#include "base/LiteralText.h"
#include "base/TimeBudget.h"
#include "document/PoolDocument.h"

#include <QFont>

#include <algorithm>

namespace {
// The order is shared: headerData() takes its captions by these numbers, and the page's column
// widths are listed in the same order.
enum ParticipantColumn { NumberColumn, NameColumn, StatusColumn, EmailColumn, kParticipantColumns };
} // namespace

// Starts the list afresh, and as a model reset this also drops the views' selection. The filter is
// kept so that entriesChanged() can choose the rows again by the same rule.
void MailParticipantsModel::fill(const EntryArray &entries, int filter) {
  beginResetModel();
  entries_ = &entries;
  filter_ = filter;
  rows_.clear();
  TimeBudget budget;
  // Element 0 holds the results, never a participant.
  for (int i = 1; i < entries.size(); ++i) {
    if (passes(entries[i].get()))
      rows_.append(i);
    budget.tick();
  }
  endResetModel();
}

// With PaidOnly the inner comparison is true, so paid entries pass; with UnpaidOnly it is false,
// so entries whose paid is false pass. An empty slot fails under every filter.
bool MailParticipantsModel::passes(const EntryClass *entry) const {
  return entry && (filter_ == All || (filter_ == PaidOnly) == entry->paid);
}

// Needs rows_ ascending. With rows_ holding 2, 5, 9, index 5 gives row 1, while index 6 lands on
// the 9, which differs, and gives -1.
int MailParticipantsModel::rowOf(int index) const {
  const auto at = std::lower_bound(rows_.cbegin(), rows_.cend(), index);
  return at != rows_.cend() && *at == index ? int(at - rows_.cbegin()) : -1;
}

// Call it once for a document: a second call would connect the handlers again, and each inserted
// entry would be listed twice.
void MailParticipantsModel::follow(const PoolDocument &document) {
  connect(&document, &PoolDocument::entriesChanged, this, &MailParticipantsModel::entriesChanged);
  connect(&document, &PoolDocument::entriesInserted, this, &MailParticipantsModel::entriesInserted);
  connect(&document, &PoolDocument::entriesRemoved, this, &MailParticipantsModel::entriesRemoved);
}

void MailParticipantsModel::entriesChanged(const QList<int> &indexes, EntryField field) {
  if (!entries_)
    return;
  // Entries reordered or changed wholesale: the rows are chosen again.
  if (indexes.isEmpty()) {
    // This resets the model, so here an entry that no longer passes the filter does lose its row.
    fill(*entries_, filter_);
    return;
  }
  // An edited entry keeps its row even when it no longer passes the filter, as a paid click does.
  for (int index : indexes)
    if (const int row = rowOf(index); row < 0)
      continue;
    else if (field == EntryField::Paid)
      paidChanged(row);
    else
      emit dataChanged(this->index(row, NumberColumn), this->index(row, kParticipantColumns - 1));
}

void MailParticipantsModel::entriesInserted(int first, int last) {
  if (!entries_)
    return;
  QList<int> added;
  // Starts at 1 at the lowest because element 0 is no participant, and stops at the array's end
  // even if last lies beyond it.
  for (int i = std::max(first, 1); i <= last && i < entries_->size(); ++i)
    if (passes(entries_->at(i).get()))
      added.append(i);
  // Without this return, beginInsertRows() would be told of a last row before the first.
  if (added.isEmpty())
    return;
  // Appended entries come after every listed one.
  beginInsertRows({}, rowCount(), rowCount() + int(added.size()) - 1);
  // With two rows listed and two entries added, rows 2 to 3 are announced, and the list must grow
  // by just that many before endInsertRows().
  rows_.append(added);
  endInsertRows();
}

void MailParticipantsModel::entriesRemoved(const QList<int> &indexes) {
  if (!entries_ || indexes.isEmpty())
    return;
  // Highest first, so each index is still the entry's own when its row goes.
  for (int index : indexes) {
    if (const int row = rowOf(index); row >= 0) {
      beginRemoveRows({}, row, row);
      rows_.removeAt(row);
      endRemoveRows();
    }
  }
  // The entries after a removed one moved up: the rows follow them and their numbers change.
  PoolDocument::followRemoval(rows_, indexes);
  // Names, states and addresses belong to the same entries as before, so the number column alone
  // is repainted.
  if (!rows_.isEmpty())
    emit dataChanged(index(0, NumberColumn), index(rowCount() - 1, NumberColumn));
}

// Gives null for a row out of range, since entryIndex() then yields -1, and for an index the array
// no longer reaches.
const EntryClass *MailParticipantsModel::entry(int row) const {
  const int index = entryIndex(row);
  return entries_ && index >= 1 && index < entries_->size() ? entries_->at(index).get() : nullptr;
}

// Covers name and status because font() sets both in bold by the paid state; the address looks the
// same either way.
void MailParticipantsModel::paidChanged(int row) {
  if (row >= 0 && row < rowCount())
    emit dataChanged(index(row, NameColumn), index(row, StatusColumn));
}

int MailParticipantsModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int MailParticipantsModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : kParticipantColumns;
}

// The row must be valid, as at() does not allow for one out of range; data() has checked it before
// calling.
QVariant MailParticipantsModel::text(const EntryClass &entry, int row, int column) const {
  switch (column) {
  case NumberColumn:
    return QString::number(rows_.at(row));
  case NameColumn:
    return entry.name;
  case StatusColumn:
    return entry.paid ? QStringLiteral("Paid") : QStringLiteral("Not Paid");
  default:
    return entry.email;
  }
}

QVariant MailParticipantsModel::font(const EntryClass &entry, int column) const {
  if (column == NumberColumn)
    return {};
  // A bogus entry is in italics; an unpaid one's name and status in bold.
  QFont font;
  font.setItalic(entry.bogus);
  if (column != EmailColumn)
    font.setBold(!entry.paid);
  return font;
}

// An invalid or foreign index and a row without an entry both give an empty value, which a view
// shows as a blank cell.
QVariant MailParticipantsModel::data(const QModelIndex &index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid))
    return {};
  const EntryClass *shown = entry(index.row());
  if (!shown)
    return {};
  switch (role) {
  case Qt::DisplayRole:
    return text(*shown, index.row(), index.column());
  case Qt::ToolTipRole:
    return index.column() == NameColumn || index.column() == EmailColumn
               ? QVariant(LiteralText::toolTip(text(*shown, index.row(), index.column()).toString()))
               : QVariant();
  case Qt::FontRole:
    return font(*shown, index.column());
  default:
    return {};
  }
}

// The number column's caption is empty. Vertical headers and other roles go to the base class.
QVariant MailParticipantsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const QStringList captions{QString(), QStringLiteral("Name"), QStringLiteral("Status"),
                                    QStringLiteral("Email")};
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < kParticipantColumns)
    return captions.at(section);
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags MailParticipantsModel::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
