/*
 * Shows the entries as a table without headings, whose rows can be selected by mouse, by typing a
 * name or by code. A typed name goes through selectRows just as a caller's rows do, and changes of
 * the selection end in selectionChanged, which passes them on as a signal without arguments.
 * Listeners then read the rows back with selectedRows. Until setEntriesModel has given the view a
 * model, the row methods select nothing and report nothing selected.
 */
#include "bracket/entries/EntriesListView.h"

#include "bracket/entries/EntriesListModel.h"
#include "ui/controls/KeyText.h"
#include "ui/dialogs/ModalDialog.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

EntriesListView::EntriesListView(QWidget *parent) : QTableView(parent), typeAhead_(&TypeAhead::systemTicks) {
  setObjectName(QStringLiteral("eLb"));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(false);
  setWordWrap(false);
  // Names of one family or office often differ only at their end: keep both ends in sight.
  setTextElideMode(Qt::ElideMiddle);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  // The pool index column is hidden by giving it width 0, so the header must allow sections that
  // narrow.
  horizontalHeader()->setMinimumSectionSize(0);
  // The last column, the name, takes whatever width the other two leave, so showing the pool index
  // narrows the names instead of widening the table.
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setFont(Form::font(QStringLiteral("Arial"), 11));
}

void EntriesListView::setEntriesModel(EntriesListModel *model) {
  model_ = model;
  setModel(model);
  // Widths are set after setModel because the header has no sections to size before it. Setting a
  // model again also hides the index column again.
  setColumnWidth(0, kMarkWidth);
  setColumnWidth(1, 0);
}

QList<int> EntriesListView::selectedRows() const {
  QList<int> rows;
  if (!selectionModel())
    return rows;
  for (const QItemSelectionRange &range : selectionModel()->selection())
    for (int r = range.top(); r <= range.bottom(); ++r)
      rows.append(r);
  // Ranges come in the order they were selected and may share rows, so ranges 5-6 and 2-5 give 5,
  // 6, 2, 3, 4, 5 and end as 2, 3, 4, 5, 6.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

int EntriesListView::firstSelectedRow() const {
  const QList<int> rows = selectedRows();
  return rows.isEmpty() ? -1 : rows.first();
}

void EntriesListView::selectRows(const QList<int> &rows) {
  if (!model_ || !selectionModel())
    return;
  QItemSelection selection;
  const int last = model_->columnCount() - 1;
  for (int r : rows)
    if (r >= 0 && r < model_->rowCount())
      selection.select(model_->index(r, 0), model_->index(r, last));
  // Only the first row given can become current: if it is out of range there is no current row,
  // though valid rows after it are still selected.
  const QModelIndex current = rows.isEmpty() || rows.first() < 0 || rows.first() >= model_->rowCount()
                                  ? QModelIndex()
                                  : model_->index(rows.first(), 2);
  // The current index moves without a selection of its own, then the selection is set at once,
  // so the change is seen once.
  selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (current.isValid())
    scrollTo(current);
}

void EntriesListView::addRowToSelection(int row) {
  if (!model_ || row < 0 || row >= model_->rowCount())
    return;
  selectionModel()->select(model_->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

bool EntriesListView::indexColumnShown() const {
  return columnWidth(EntriesListModel::kIndexColumn) > 0;
}

void EntriesListView::keyPressEvent(QKeyEvent *event) {
  // Shift is left out, so typing a capital letter does not count as a modified key.
  const bool modifier = event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
  const QString key = KeyText::of(event);
  if (model_ && TypeAhead::isTypeAheadKey(key, modifier)) {
    const int row = typeAhead_.typeKey(key, model_->rowCount(), [this](int r) {
      return model_->data(model_->index(r, EntriesListModel::kNameColumn)).toString();
    });
    // No match leaves the selection alone; a match replaces it, even one of several rows. The key
    // is accepted either way, so the table's own keyboard search does not act on it too.
    if (row >= 0)
      selectRows({row});
    event->accept();
    return;
  }
  typeAhead_.reset(key);
  QTableView::keyPressEvent(event);
}

void EntriesListView::mousePressEvent(QMouseEvent *event) {
  const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
  if ((event->modifiers() & both) == both) {
    setColumnWidth(EntriesListModel::kIndexColumn, indexColumnShown() ? 0 : kShownIndexWidth);
    // The click then selects as any other would.
  }
  QTableView::mousePressEvent(event);
}

void EntriesListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) {
  QTableView::selectionChanged(selected, deselected);
  emit selectionChangedByAnyone();
}
