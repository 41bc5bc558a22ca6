#pragma once

#include <QAbstractTableModel>

class CSSengine;
class StyleRulesModel;

// The style editor's declaration list: property and value of each declaration of one rule.
// Values are edited in place; a value that really changes is written into the sheet at once
// and announced with valueEdited. It follows the rule list: a rule removed or a sheet loaded
// leaves it showing nothing, as the rule it showed is gone.
class StyleDeclarationsModel : public QAbstractTableModel {
  Q_OBJECT
public:
  StyleDeclarationsModel(CSSengine &css, StyleRulesModel &rules, QObject *parent = nullptr);

  // The rule shown; -1 (nothing) for a rule that is not there or whose lists disagree.
  void showRule(int rule);
  int rule() const { return rule_; }
  void addDeclaration(const QString &property, const QString &value);
  void removeDeclaration(int row);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
  void valueEdited();

private:
  void ruleRemoved(int first, int last);

  CSSengine &css_;
  int rule_ = -1;
};
