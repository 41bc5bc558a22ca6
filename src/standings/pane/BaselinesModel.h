#pragma once

#include "standings/StandingsBaselines.h"

#include <QAbstractListModel>

// The baselines window's list: one row per baseline label, read from the baselines and
// following their changes row by row.
class BaselinesModel : public QAbstractListModel, private BaselineLabelsWatcher {
  Q_OBJECT
public:
  explicit BaselinesModel(StandingsBaselines &baselines, QObject *parent = nullptr);
  ~BaselinesModel() override;

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
  void labelsAboutToChange(Change change, int row) override;
  void labelsChanged(Change change) override;

  StandingsBaselines &baselines_;
};
