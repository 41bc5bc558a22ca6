/*
 * Joins a table view to its own ListboxModel and presents it as a list box with one selected row.
 * Selection changes are passed on as Change. Sorting goes from Sort to the model, which calls back
 * through the hook for the row order and then rearranges its rows, so a subclass changes the order
 * by overriding sortOrder.
 */
#include "ui/controls/lists/ListboxBase.h"

#include "base/TypedSort.h"

#include <QHeaderView>

ListboxBase::ListboxBase(QWidget *parent) : QTableView(parent), m_model(new ListboxModel(this)) {
  setModel(m_model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1); // row heights follow the text size steps exactly
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setMinimumSectionSize(0); // a column of width 0 is a hidden column
  setShowGrid(false);
  m_textSize = font().pointSizeF();
  // The hook runs at sort time, after construction, so sortOrder reaches a subclass's override. It
  // also records the column and direction for sorts started directly on the model.
  m_model->setSortHook([this](int column, Qt::SortOrder order) {
    m_sortColumn = column;
    m_direction = order == Qt::AscendingOrder ? 1 : -1;
    return sortOrder(column, order == Qt::AscendingOrder);
  });
  // Must follow setModel, which gives the view the selection model connected here.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit Change(); });
}

int ListboxBase::ListIndex() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

// A row outside the list, such as -1, clears the selection.
void ListboxBase::setListIndex(int row) {
  if (row < 0 || row >= ListCount()) {
    selectionModel()->clearSelection();
    return;
  }
  const QModelIndex i = m_model->index(row, 0);
  selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(i);
}

int ListboxBase::ColumnSortDirection(int column) const {
  return column == m_sortColumn ? m_direction : 1;
}

// Only records the choice; Sort applies it. A direction of 0 counts as ascending.
void ListboxBase::setSortedColumn(int column, int direction) {
  m_sortColumn = column;
  m_direction = direction < 0 ? -1 : 1;
}

void ListboxBase::Sort() {
  if (m_sortColumn < 0)
    return;
  horizontalHeader()->setSortIndicator(m_sortColumn,
                                       m_direction > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
  m_model->sort(m_sortColumn, m_direction > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

QList<int> ListboxBase::sortOrder(int column, bool ascending) {
  return TypedSort::sortedOrder([this](int r, int c) { return Cell(r, c); }, ListCount(), ColumnCount(),
                                column, ascending, {}, TypedSort::Rules::Typed);
}

void ListboxBase::setTextSize(double points) {
  m_textSize = points;
  // The font cannot show a size of 0 or below; the value is still kept as given.
  if (points > 0) {
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
  }
}

int ListboxBase::DefaultRowHeight() const {
  return verticalHeader()->defaultSectionSize();
}

// Zero or less is ignored, so shrinking the text to size 0 leaves the rows at their last height.
void ListboxBase::setDefaultRowHeight(int pixels) {
  if (pixels > 0)
    verticalHeader()->setDefaultSectionSize(pixels);
}
