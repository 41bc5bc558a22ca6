/*
 * Keeps the region names in a list and derives the First Four row from a flag. setRegions has to
 * run before rename, which reads the name at its index.
 */
#include "settings/pool/RegionListModel.h"

void RegionListModel::setRegions(const QStringList &names, bool firstFour) {
  beginResetModel();
  names_.clear();
  // value() gives an empty string for a missing name and extra names are dropped, so the list has
  // four entries.
  for (int r = 0; r < kRegions; ++r)
    names_ << names.value(r);
  firstFour_ = firstFour;
  endResetModel();
}

void RegionListModel::rename(int region, const QString &name) {
  if (region < 0 || region >= kRegions || names_.at(region) == name)
    return;
  names_[region] = name;
  emit dataChanged(index(region), index(region), {Qt::DisplayRole});
}

void RegionListModel::showFirstFour(bool on) {
  if (on == firstFour_)
    return;
  // The extra row is index 4, after names 0 to 3. The flag changes between begin and end because
  // rowCount depends on it.
  if (on)
    beginInsertRows({}, kRegions, kRegions);
  else
    beginRemoveRows({}, kRegions, kRegions);
  firstFour_ = on;
  if (on)
    endInsertRows();
  else
    endRemoveRows();
}

int RegionListModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(names_.size()) + (firstFour_ ? 1 : 0);
}

QVariant RegionListModel::data(const QModelIndex &index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
    return {};
  return index.row() < names_.size() ? names_.at(index.row()) : QStringLiteral("First Four");
}

Qt::ItemFlags RegionListModel::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
