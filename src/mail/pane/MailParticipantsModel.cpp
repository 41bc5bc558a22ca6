#include "mail/pane/MailParticipantsModel.h"

#include "base/TimeBudget.h"

#include <QFont>

namespace {
enum Column { Number, Name, Status, Email, kColumns };
} // namespace

void MailParticipantsModel::fill(const EntryArray &entries, int filter) {
  beginResetModel();
  entries_ = &entries;
  rows_.clear();
  TimeBudget budget;
  // Element 0 holds the results, never a participant.
  for (int i = 1; i < entries.size(); ++i) {
    if (entries[i] && (filter == All || (filter == PaidOnly) == entries[i]->paid))
      rows_.append(i);
    budget.tick();
  }
  endResetModel();
}

const EntryClass *MailParticipantsModel::entry(int row) const {
  const int index = entryIndex(row);
  return entries_ && index >= 1 && index < entries_->size() ? entries_->at(index).get() : nullptr;
}

void MailParticipantsModel::paidChanged(int row) {
  if (row >= 0 && row < rowCount())
    emit dataChanged(index(row, Name), index(row, Status));
}

int MailParticipantsModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int MailParticipantsModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant MailParticipantsModel::text(const EntryClass &entry, int row, int column) const {
  switch (column) {
  case Number:
    return QString::number(rows_.at(row));
  case Name:
    return entry.name;
  case Status:
    return entry.paid ? QStringLiteral("Paid") : QStringLiteral("Not Paid");
  default:
    return entry.email;
  }
}

QVariant MailParticipantsModel::font(const EntryClass &entry, int column) const {
  if (column == Number)
    return {};
  // A bogus entry is in italics; an unpaid one's name and status in bold.
  QFont font;
  font.setItalic(entry.bogus);
  if (column != Email)
    font.setBold(!entry.paid);
  return font;
}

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
    return index.column() == Name || index.column() == Email ? text(*shown, index.row(), index.column())
                                                             : QVariant();
  case Qt::FontRole:
    return font(*shown, index.column());
  default:
    return {};
  }
}

QVariant MailParticipantsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const QStringList captions{QString(), QStringLiteral("Name"), QStringLiteral("Status"),
                                    QStringLiteral("Email")};
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
    return captions.at(section);
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags MailParticipantsModel::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
