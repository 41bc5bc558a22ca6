/*
 * Lists a pool's entries by descending score and lets the user pick which ones to compare. The
 * constructor tags each row with its index in the entries array, because sorting and skipped
 * entries break any link between row number and index. Selection changes refresh the count label
 * and the Compare button. Both buttons only record the outcome in user_canceled and hide the
 * window, so selectedPositions() can still read the rows afterwards.
 */
#include "reports/pane/wCompareSelect.h"

#include "model/Globals.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Rows sort by the score as a number, not as text.
class ScoreItem : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // As text, "9" would rank above "10"; the raw score under Qt::UserRole avoids that. Other
  // columns keep Qt's own comparison.
  bool operator<(const QTreeWidgetItem &other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 3;
    if (column == 3)
      return data(3, Qt::UserRole).toDouble() < other.data(3, Qt::UserRole).toDouble();
    return QTreeWidgetItem::operator<(other);
  }
};

} // namespace

wCompareSelect::wCompareSelect(QWidget *parent, const EntryArray &entries) : ModalDialog(parent) {
  setObjectName(QStringLiteral("wCompareSelect"));
  setWindowTitle(QStringLiteral("Select Entries to Compare"));
  resize(380, 420);
  lbEntries_ = new QTreeWidget(this);
  lbEntries_->setObjectName(QStringLiteral("lbEntries"));
  lbEntries_->setColumnCount(4);
  lbEntries_->setHeaderLabels({QString(), QString(), QStringLiteral("Name"), QStringLiteral("Score")});
  lbEntries_->setRootIsDecorated(false);
  lbEntries_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (int i = 0; i < entries.size(); ++i) {
    // A null entry gets no row but still uses up its index: with entry 1 null, the rows carry 0
    // and 2.
    if (!entries[i])
      continue;
    auto *row = new ScoreItem(lbEntries_);
    row->setText(0, QString::number(i));
    row->setText(1, entries[i]->quikPik ? QStringLiteral("*") : QString());
    row->setText(2, entries[i]->name);
    row->setText(3, Globals::Str(entries[i]->score));
    row->setData(3, Qt::UserRole, entries[i]->score);
  }
  lbEntries_->sortItems(3, Qt::DescendingOrder);
  lbEntries_->setColumnHidden(0, true);
  lbEntries_->header()->setSectionResizeMode(2, QHeaderView::Stretch);
  stCount_ = new QLabel(this);
  stCount_->setObjectName(QStringLiteral("stCount"));
  bCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  bCancel_->setObjectName(QStringLiteral("bCancel"));
  bCompare_ = new QPushButton(QStringLiteral("Compare"), this);
  bCompare_->setObjectName(QStringLiteral("bCompare"));
  bCompare_->setDefault(true);
  auto *column = new QVBoxLayout(this);
  column->addWidget(lbEntries_, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(stCount_, 1);
  buttons->addWidget(bCancel_);
  buttons->addWidget(bCompare_);
  column->addLayout(buttons);
  connect(lbEntries_, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
  connect(bCompare_, &QPushButton::clicked, this, [this] {
    user_canceled = false;
    hide();
  });
  connect(bCancel_, &QPushButton::clicked, this, [this] {
    user_canceled = true;
    hide();
  });
  // No selection signal has fired yet, so this call sets the first count and disables Compare.
  selectionChanged();
}

// Walks the rows from top to bottom, since selectedItems() promises no row order. If entry 4
// outscores entry 1 and both are selected, the result is 4, 1.
QList<int> wCompareSelect::selectedPositions() const {
  QList<int> positions;
  for (int row = 0; row < lbEntries_->topLevelItemCount(); ++row)
    if (const QTreeWidgetItem *item = lbEntries_->topLevelItem(row); item->isSelected())
      positions << item->text(0).toInt();
  return positions;
}

void wCompareSelect::selectionChanged() {
  const int chosen = int(lbEntries_->selectedItems().size());
  stCount_->setText(QStringLiteral("%1 of %2 selected").arg(chosen).arg(lbEntries_->topLevelItemCount()));
  bCompare_->setEnabled(chosen > 0);
}
