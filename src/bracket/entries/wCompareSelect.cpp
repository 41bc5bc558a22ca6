/*
 * Shows the pool's entries in a sortable list and turns the chosen rows back into pool indexes.
 * The constructor lays out the sheet, then lbEntries_Open() fills and sorts the list, giving each
 * row its pool index as key. After that each selection change runs lbEntries_Change(), which keeps
 * the counter and the Compare button in step. Either button only hides the sheet and records the
 * outcome in user_canceled, so the caller can still ask selectedIndexes() for the rows.
 */
#include "bracket/entries/wCompareSelect.h"

#include "base/LiteralText.h"
#include "document/PoolDocument.h"
#include "model/Globals.h"
#include "ui/controls/lists/ZrListbox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
// Alternate rows are tinted and each cell ends in a light rule; the selection still shows.
class StripedRows : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The stripe and the rule are drawn before the base class paints, so that text and selection
  // land on top of them; the other way round the fill would cover the cell's contents.
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    painter->fillRect(option.rect, index.row() % 2 ? QColor(237, 243, 254) : QColor(Qt::white));
    painter->setPen(QColor(230, 230, 230));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    QStyledItemDelegate::paint(painter, option, index);
  }
  // A name cut short tells its whole name; elsewhere the list's own help tag shows.
  bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                 const QModelIndex &index) override {
    // Every other event, column or uncut name goes to the base class, so only a shortened name
    // replaces the list's own tip.
    if (event->type() != QEvent::ToolTip || index.column() != kNameColumn || !isCut(option, index))
      return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), LiteralText::toolTip(index.data().toString()), view);
    return true;
  }
  bool isCut(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    // The option arrives without the cell's text, so a copy is filled from the index before it is
    // measured. With a focus margin of 2 the allowance is 2 * (2 + 1) = 6, so a name 150 wide
    // counts as cut in a cell of 155 but not in one of 156.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1);
    return cell.fontMetrics.horizontalAdvance(cell.text) + margins > cell.rect.width();
  }
  static constexpr int kNameColumn = 2;
};
} // namespace

wCompareSelect::wCompareSelect(PoolDocument &document) : wb_(document) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Select Entries to Compare"));
  resize(350, 425);
  setMinimumSize(200, 64);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 16, 23, 20);
  layout->setSpacing(9);
  auto *caption = new QLabel(QStringLiteral("Select Multiple Brackets to Compare..."), this);
  caption->setObjectName(QStringLiteral("StaticText1"));
  layout->addWidget(caption);
  lbEntries_ = new ZrListbox(this);
  lbEntries_->setObjectName(QStringLiteral("lbEntries"));
  lbEntries_->setMinimumHeight(0);
  layout->addWidget(lbEntries_, 1);
  auto *row = new QHBoxLayout;
  row->setSpacing(12);
  stSelected_ = new QLabel(this);
  stSelected_->setObjectName(QStringLiteral("stSelected"));
  stSelected_->setFont(Form::smallSystemFont());
  bCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  bCancel_->setObjectName(QStringLiteral("bCancel"));
  bCompare_ = new QPushButton(QStringLiteral("Compare"), this);
  bCompare_->setObjectName(QStringLiteral("bCompare"));
  for (QPushButton *button : {bCancel_, bCompare_})
    button->setMinimumWidth(80);
  row->addWidget(stSelected_, 1);
  row->addWidget(bCancel_);
  row->addWidget(bCompare_);
  layout->addLayout(row);
  bCompare_->setDefault(true);
  // Nothing is selected at the start; lbEntries_Change() enables the button with the first chosen
  // row.
  bCompare_->setEnabled(false);
  bCancel_->setAutoDefault(false);
  connect(bCompare_, &QPushButton::clicked, this, [this] {
    user_canceled = false;
    hide();
  });
  connect(bCancel_, &QPushButton::clicked, this, &wCompareSelect::reject);
  // The list is filled before Change is connected, so filling, sorting and clearing it do not run
  // the handler on a half-built list.
  lbEntries_Open();
  connect(lbEntries_, &ListboxBase::Change, this, &wCompareSelect::lbEntries_Change);
}

// QDialog also calls this for Escape, so both ways out set the flag. It hides the sheet itself and
// does not go on to QDialog::reject().
void wCompareSelect::reject() {
  user_canceled = true;
  hide();
}

void wCompareSelect::lbEntries_Open() {
  ZrListbox &list = *lbEntries_;
  list.setColumnCount(4);
  list.Initialize();
  list.ColType()[3] = 1;
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  // A view does not take ownership of its delegate; the list is passed as parent so that it
  // deletes this one.
  list.setItemDelegate(new StripedRows(&list));
  list.setTextElideMode(Qt::ElideMiddle);
  list.setHeading(0, QString());
  list.setHeading(1, QStringLiteral(" "));
  list.setHeading(2, QStringLiteral("Entry "));
  list.setHeading(3, QStringLiteral("Score"));
  list.horizontalHeader()->setStretchLastSection(false);
  list.horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  list.setColumnWidth(0, 0);
  // Column 0 holds the pool index as text and stays hidden; selectedIndexes() uses the row key
  // instead.
  list.setColumnHidden(0, true);
  list.setColumnWidth(1, 12);
  list.setColumnWidth(3, 75);
  const EntryArray &entries = wb_.poolEntries();
  // The key given with each row is its position in the pool, which still identifies the entry once
  // sorting has moved the rows.
  for (qsizetype i = 0; i < entries.size(); ++i)
    list.AddRow({QString::number(i), entries[i]->quikPik ? QStringLiteral("*") : QString(), entries[i]->name,
                 Globals::Str(entries[i]->score)},
                int(i));
  list.setSortedColumn(3, -1);
  list.Sort();
  list.setToolTip(QStringLiteral("To select multiple entries hold down the Ctrl key while selecting"));
  list.clearSelection();
}

// With 3 of 40 rows chosen the label reads "3 of 40 selected"; with none it is blank and Compare
// is off.
void wCompareSelect::lbEntries_Change() {
  const int selected = int(lbEntries_->selectionModel()->selectedRows().size());
  bCompare_->setEnabled(selected > 0);
  stSelected_->setText(selected == 0
                           ? QString()
                           : QStringLiteral("%1 of %2 selected").arg(selected).arg(lbEntries_->ListCount()));
}

// Rows are walked from the top because selectedRows() promises no order. If the displayed rows
// carry the keys 4, 0, 2 and the first and last are selected, the result is 4, 2.
QList<int> wCompareSelect::selectedIndexes() const {
  QList<int> indexes;
  for (int row = 0; row < lbEntries_->ListCount(); ++row)
    if (lbEntries_->selectionModel()->isRowSelected(row, {}))
      indexes.append(lbEntries_->RowKey(row));
  return indexes;
}
