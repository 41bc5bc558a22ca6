#pragma once

#include <QAbstractTableModel>

class CSSengine;

// The style editor's rule list: one row per rule of the sheet being edited, by selector.
// Loading a sheet and adding or removing a rule go through here, so the list follows them.
class StyleRulesModel : public QAbstractTableModel {
  Q_OBJECT
public:
  StyleRulesModel(CSSengine &css, QObject *parent = nullptr);

  void load(const QString &sheetText);
  void addRule(const QString &selector);
  void removeRule(int rule);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
  CSSengine &css_;
};
