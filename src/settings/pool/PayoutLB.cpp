#include "settings/pool/PayoutLB.h"

#include "base/NumberText.h"
#include "settings/pool/PoolSettingsChecks.h"

#include <QHeaderView>

PayoutLB::PayoutLB(QWidget *parent) : EditListbox(parent) {
  setColumnCount(2);
  setHeading(0, QStringLiteral("Place"));
  setHeading(1, QStringLiteral("Pct"));
  horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setSortIndicatorShown(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setDefaultRowHeight(20);
  setDragEnabled(false);
  setToolTip(QStringLiteral("Double-click on a cell to get into edit mode"));
  Initialize();
  ColumnIsEditable[0] = false;
  ColumnIsEditable[1] = true;
  // The model refuses edits of the place column too, whatever opens an editor.
  listModel()->setEditableColumnTest([this](int column) { return editable(column); });
  editMode = true;
}

void PayoutLB::changePayouts(const QString &places) {
  const int wanted = PoolSettingsChecks::listedPlaces(places);
  // A share being typed is kept: the cell is closed with its text before rows come or go.
  if (QLineEdit *cell = editedCell(); cell && ListCount() != wanted) {
    commitData(cell);
    closeEditor(cell, QAbstractItemDelegate::NoHint);
  }
  for (int k = ListCount() + 1; k <= wanted; ++k)
    AddRow({QString::number(k) + getSuffix(QString::number(k)), QString()});
  while (ListCount() > wanted)
    RemoveRow(ListCount() - 1);
}

QString PayoutLB::getSuffix(const QString &number) {
  const QString digits = number.trimmed();
  const auto digitAt = [&digits](qsizetype fromEnd) {
    const qsizetype i = digits.size() - fromEnd;
    return i >= 0 && digits.at(i).isDigit() ? digits.at(i).digitValue() : -1;
  };
  // Eleven, twelve and thirteen take "th" however many hundreds stand before them.
  if (digitAt(2) == 1)
    return QStringLiteral("th");
  switch (digitAt(1)) {
  case 1:
    return QStringLiteral("st");
  case 2:
    return QStringLiteral("nd");
  case 3:
    return QStringLiteral("rd");
  default:
    return QStringLiteral("th");
  }
}

QLineEdit *PayoutLB::editedCell() const {
  // A closed editor is hidden at once and deleted later.
  QLineEdit *cell = ActiveCell();
  return cell && !cell->isHidden() ? cell : nullptr;
}

QString PayoutLB::shownCell(int row, int column) const {
  if (QLineEdit *cell = editedCell();
      cell && cell->property("cellRow").toInt() == row && cell->property("cellColumn").toInt() == column)
    return cell->text();
  return Cell(row, column);
}

double PayoutLB::SumColumn(int column) const {
  double sum = 0;
  for (int row = 0; row < ListCount(); ++row)
    sum += NumberText::Parse(QStringView(shownCell(row, column)).trimmed());
  return sum;
}

QList<double> PayoutLB::shares() const {
  QList<double> values;
  for (int row = 0; row < ListCount(); ++row)
    values.append(NumberText::Parse(QStringView(shownCell(row, 1)).trimmed()));
  return values;
}
