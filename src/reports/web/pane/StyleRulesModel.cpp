/*
 * Lists the style sheet's rules by name in one column, reading them directly from the shared
 * CSSengine. Changes to the list go through load, addRule and removeRule, whose begin and end
 * calls also keep StyleDeclarationsModel on the right rule.
 */
#include "reports/web/pane/StyleRulesModel.h"

#include "reports/web/styles/CSSengine.h"

StyleRulesModel::StyleRulesModel(CSSengine &css, QObject *parent) : QAbstractTableModel(parent), css_(css) {}

// Replaces all rules, so the views are reset and the declaration list lets go of its rule first.
void StyleRulesModel::load(const QString &sheetText) {
  beginResetModel();
  css_.LoadStylesFromText(sheetText);
  endResetModel();
}

// The row is announced at the end, so AddStyle has to append one rule.
void StyleRulesModel::addRule(const QString &selector) {
  const int row = rowCount();
  beginInsertRows({}, row, row);
  css_.AddStyle(selector);
  endInsertRows();
}

void StyleRulesModel::removeRule(int rule) {
  // An index outside the list, such as -1 for no selection, is ignored.
  if (rule < 0 || rule >= rowCount())
    return;
  beginRemoveRows({}, rule, rule);
  css_.DeleteStyle(rule);
  endRemoveRows();
}

int StyleRulesModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(css_.styles.size());
}

int StyleRulesModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : 1;
}

QVariant StyleRulesModel::data(const QModelIndex &index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid) || (role != Qt::DisplayRole && role != Qt::EditRole))
    return {};
  return css_.styles.at(index.row()).name;
}

QVariant StyleRulesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0)
    return QStringLiteral("Styles");
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags StyleRulesModel::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
