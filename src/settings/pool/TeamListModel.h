#pragma once

#include "model/TeamClass.h"

#include <QAbstractTableModel>

// The Teams page's team list: seed, name, record and abbreviation of the sixteen teams of one
// region, or of the four First Four teams, read from the page's working copy of the teams.
class TeamListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  static constexpr int kFirstFourRegion = 4;
  static constexpr int kTeamsPerRegion = 16;

  explicit TeamListModel(const TeamArray &teams, QObject *parent = nullptr);

  // The region shown; -1 for none.
  void showRegion(int region);
  // The team of a row was edited in the working copy.
  void teamChanged(int row);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
  TeamRef team(int row) const;

  const TeamArray &teams_;
  int region_ = -1;
};
