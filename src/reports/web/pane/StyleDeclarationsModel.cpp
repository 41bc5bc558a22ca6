/*
 * Presents the declarations of one CSS rule as a two-column table and writes edits straight into
 * the shared CSSengine. It keeps no copy of the data, just the rule's index in rule_, with -1 for
 * none. That index has to stay in step with the engine's list, so the model listens to
 * StyleRulesModel and adjusts it when rules are removed or reloaded.
 */
#include "reports/web/pane/StyleDeclarationsModel.h"

#include "reports/web/pane/StyleRulesModel.h"
#include "reports/web/styles/CSSengine.h"

namespace {
constexpr int kValueColumn = 1;
} // namespace

StyleDeclarationsModel::StyleDeclarationsModel(CSSengine &css, StyleRulesModel &rules, QObject *parent)
    : QAbstractTableModel(parent), css_(css) {
  // Both signals arrive before the engine's list changes, so the old rule is let go while it still
  // exists.
  connect(&rules, &QAbstractItemModel::modelAboutToBeReset, this, [this] { showRule(-1); });
  connect(&rules, &QAbstractItemModel::rowsAboutToBeRemoved, this,
          [this](const QModelIndex &, int first, int last) { ruleRemoved(first, last); });
}

void StyleDeclarationsModel::showRule(int rule) {
  // data() reads properties and values by the same row, so lists of unequal length are refused.
  const bool usable = rule >= 0 && rule < css_.styles.size() &&
                      css_.styles.at(rule).properties.size() == css_.styles.at(rule).values.size();
  beginResetModel();
  rule_ = usable ? rule : -1;
  endResetModel();
}

// With rule 5 shown, removing rules 2 to 3 makes it rule 3; removing 4 to 6 clears the table. An
// index of -1 lies below any first row and stays.
void StyleDeclarationsModel::ruleRemoved(int first, int last) {
  if (rule_ < first)
    return;
  if (rule_ <= last)
    showRule(-1);
  else
    rule_ -= last - first + 1; // the same rule, further up
}

void StyleDeclarationsModel::addDeclaration(const QString &property, const QString &value) {
  if (rule_ < 0)
    return;
  // Views are told of one new row at the end, so AddProperty has to append exactly one
  // declaration.
  const int row = rowCount();
  beginInsertRows({}, row, row);
  css_.AddProperty(rule_, property, value);
  endInsertRows();
}

void StyleDeclarationsModel::removeDeclaration(int row) {
  if (row < 0 || row >= rowCount())
    return;
  beginRemoveRows({}, row, row);
  css_.DeleteProperty(rule_, row);
  endRemoveRows();
}

int StyleDeclarationsModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() || rule_ < 0 ? 0 : int(css_.styles.at(rule_).properties.size());
}

int StyleDeclarationsModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : 2;
}

QVariant StyleDeclarationsModel::data(const QModelIndex &index, int role) const {
  // A valid index also proves that a rule is shown, because rowCount is 0 while rule_ is -1.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid) || (role != Qt::DisplayRole && role != Qt::EditRole))
    return {};
  const StyleClass &style = css_.styles.at(rule_);
  return (index.column() == kValueColumn ? style.values : style.properties).at(index.row());
}

bool StyleDeclarationsModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid) || index.column() != kValueColumn ||
      role != Qt::EditRole)
    return false;
  const QString text = value.toString();
  // Closing an editor without a change must not emit valueEdited.
  if (css_.styles.at(rule_).values.at(index.row()) == text)
    return false;
  css_.ChangePropertyValue(rule_, index.row(), text);
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  emit valueEdited();
  return true;
}

QVariant StyleDeclarationsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && (section == 0 || section == kValueColumn))
    return section == 0 ? QStringLiteral("Property") : QStringLiteral("Value");
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags StyleDeclarationsModel::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  return index.column() == kValueColumn ? flags | Qt::ItemIsEditable : flags;
}
