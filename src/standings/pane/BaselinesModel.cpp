/*
 * Serves the baselines' label list to a Qt view without keeping a copy: rowCount and data read it
 * at each call. The model registers itself as the watcher, and labelsAboutToChange and
 * labelsChanged turn each edit into Qt's matching begin and end calls. Both must get the same kind
 * of change, with the edit between them.
 */
#include "standings/pane/BaselinesModel.h"

BaselinesModel::BaselinesModel(StandingsBaselines &baselines, QObject *parent)
    : QAbstractListModel(parent), baselines_(baselines) {
  baselines_.setWatcher(this);
}

// Calls into the baselines, so the model has to be destroyed while they still exist.
BaselinesModel::~BaselinesModel() {
  baselines_.setWatcher(nullptr);
}

int BaselinesModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(baselines_.labels().size());
}

QVariant BaselinesModel::data(const QModelIndex &index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
    return {};
  return baselines_.labels().at(index.row());
}

Qt::ItemFlags BaselinesModel::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void BaselinesModel::labelsAboutToChange(Change change, int row) {
  switch (change) {
  case Change::Append:
    beginInsertRows({}, row, row);
    break;
  case Change::Remove:
    beginRemoveRows({}, row, row);
    break;
  case Change::Reset:
    beginResetModel();
    break;
  }
}

void BaselinesModel::labelsChanged(Change change) {
  switch (change) {
  case Change::Append:
    endInsertRows();
    break;
  case Change::Remove:
    endRemoveRows();
    break;
  case Change::Reset:
    endResetModel();
    break;
  }
}
