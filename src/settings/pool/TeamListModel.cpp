/*
 * Turns a flat team array, indexed by team ID from 1, into table rows for one region at a time.
 * showRegion picks the block of IDs, rowCount sizes it and data looks up its row through team(),
 * so a row number has meaning only for the region last shown. The array is held by reference and
 * edited elsewhere, so the model learns of an edit only through teamChanged.
 */
#include "settings/pool/TeamListModel.h"

namespace {
constexpr int kFirstFourTeams = 4;
constexpr int kFirstFourFirstID = 65;
enum Column { Seed, Team, Record, Abbr, kColumns };
} // namespace

TeamListModel::TeamListModel(const TeamArray &teams, QObject *parent)
    : QAbstractTableModel(parent), teams_(teams) {}

// A full reset rather than a data change, because the row count can go from 16 to 4 or to 0.
void TeamListModel::showRegion(int region) {
  beginResetModel();
  region_ = region;
  endResetModel();
}

void TeamListModel::teamChanged(int row) {
  if (row >= 0 && row < rowCount())
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

// Region 2, row 3 gives 2 * 16 + 1 + 3 = 36; the First Four rows 0 to 3 give 65 to 68. An ID
// beyond the array yields a null team.
TeamRef TeamListModel::team(int row) const {
  const int first = region_ == kFirstFourRegion ? kFirstFourFirstID : region_ * kTeamsPerRegion + 1;
  return teams_.value(first + row);
}

int TeamListModel::rowCount(const QModelIndex &parent) const {
  if (parent.isValid() || region_ < 0)
    return 0;
  return region_ == kFirstFourRegion ? kFirstFourTeams : kTeamsPerRegion;
}

int TeamListModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant TeamListModel::data(const QModelIndex &index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid))
    return {};
  // A slot without a team shows as an empty row.
  const TeamRef shown = team(index.row());
  if (!shown)
    return {};
  if (role == Qt::TextAlignmentRole)
    return index.column() == Record ? QVariant(int(Qt::AlignCenter)) : QVariant();
  if (role != Qt::DisplayRole)
    return {};
  switch (index.column()) {
  case Seed:
    return QString::number(shown->seed);
  case Team:
    return shown->name;
  case Record:
    return shown->record;
  default:
    return shown->abbr;
  }
}

QVariant TeamListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const QStringList captions{QStringLiteral("Seed"), QStringLiteral("Team"), QStringLiteral("Rec"),
                                    QStringLiteral("Abbr")};
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
    return captions.at(section);
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TeamListModel::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
