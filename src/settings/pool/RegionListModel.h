#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The Teams page's region list: the four region names being edited, then the "First Four" row
// while the pool plays it. The matchup labels and the opponent list read the names from here.
class RegionListModel : public QAbstractListModel {
  Q_OBJECT
public:
  static constexpr int kRegions = 4;

  using QAbstractListModel::QAbstractListModel;

  void setRegions(const QStringList &names, bool firstFour);
  void rename(int region, const QString &name);
  void showFirstFour(bool on);
  QString name(int region) const { return names_.value(region); }
  const QStringList &names() const { return names_; }

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
  QStringList names_;
  bool firstFour_ = false;
};
