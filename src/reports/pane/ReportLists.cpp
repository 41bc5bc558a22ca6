/*
 * Carries state both ways between two list widgets and the page's list models. show() fills the
 * widgets from the models, and signals from the widgets run back through the cell, drag and change
 * handlers, which update the model and then the report engine. The signal handlers do nothing
 * while page_.showingModels() is true, so a refill is not taken for the user's input. Widget and
 * model share row numbers, so both must hold the same rows in the same order.
 */
#include "reports/pane/ReportLists.h"

#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "model/PoolSettings.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportsPane.h"
#include "reports/pane/ReportsPageHost.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace {

// A drag that moved a row of the list somewhere else.
bool isMove(const ReportListTable &list, int newPosition, int row) {
  // A drop on the row's own place is no move. Both numbers come from the widget, so they are
  // checked against the model before they are used on it.
  return newPosition != row && list.validRow(row) && list.validRow(newPosition);
}

} // namespace

ReportLists::ReportLists(ReportsPageHost &page, QListWidget *reports, QListWidget *fields, QObject *parent)
    : QObject(parent), page_(page), reports_(reports), fields_(fields) {
  connectSelection();
  connectChecksAndDrags();
}

void ReportLists::connectSelection() {
  // Only a selection counts: the list making a row current when it takes the focus does not.
  connect(reports_, &QListWidget::itemSelectionChanged, this, [this] {
    if (page_.showingModels())
      return;
    const QList<QListWidgetItem *> chosen = reports_->selectedItems();
    page_.selectRow(chosen.isEmpty() ? -1 : reports_->row(chosen.first()));
  });
  connect(fields_, &QListWidget::itemSelectionChanged, this, [this] {
    if (page_.showingModels())
      return;
    ReportListTable &fields = page_.models().fieldList();
    // Copies the whole selection, since several fields can be chosen at once. It relies on the
    // widget holding an item for each model row, as showList() leaves it.
    for (int row = 0; row < fields.rowCount(); ++row)
      fields.setSelected(row, fields_->item(row)->isSelected());
    // The field items follow the rows chosen, without waiting for a menu to open.
    page_.poolWindow().updateMenuItems();
  });
}

void ReportLists::connectChecksAndDrags() {
  connect(reports_, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
    if (!page_.showingModels())
      lbReportList_CellAction(reports_->row(item));
  });
  connect(fields_, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
    if (!page_.showingModels())
      lbFields_CellAction(fields_->row(item));
  });
  reports_->setDragDropMode(QAbstractItemView::InternalMove);
  connect(reports_->model(), &QAbstractItemModel::rowsMoved, this,
          [this](const QModelIndex &, int start, int, const QModelIndex &, int destination) {
            // Qt gives the destination as the row to insert before, counted before the move, so a
            // move down comes out one too high. Row 1 dropped below row 3 arrives as destination 4
            // and becomes 3; row 3 dropped above row 1 arrives as 1 and stays 1.
            if (!page_.showingModels())
              lbReportList_DragReorderRows(destination > start ? destination - 1 : destination, start);
          });
  fields_->setDragDropMode(QAbstractItemView::InternalMove);
  connect(fields_->model(), &QAbstractItemModel::rowsMoved, this,
          [this](const QModelIndex &, int start, int, const QModelIndex &, int destination) {
            if (page_.showingModels())
              return;
            lbFields_DragReorderRows(destination > start ? destination - 1 : destination, start);
            // A drop moves the rows with their selection, so no selection change follows it
            // here: the new order is applied right after each moved row.
            lbFields_Change();
          });
}

void ReportLists::show() {
  ReportsPaneState &models = page_.models();
  showList(reports_, models.reportList());
  showList(fields_, models.fieldList());
  fields_->setEnabled(models.fieldListEnabled);
}

void ReportLists::showList(QListWidget *view, const ReportListTable &list) {
  // Holds back the view's own signals, so that clearing, checking and selecting items here does
  // not run the handlers.
  const QSignalBlocker block(view);
  view->clear();
  for (int row = 0; row < list.rowCount(); ++row) {
    auto *item = new QListWidgetItem(list.cell(row, 0), view);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(list.checked(row) ? Qt::Checked : Qt::Unchecked);
    item->setSelected(list.selected(row));
    // NoUpdate moves the current row, where the arrow keys start, without touching the selection
    // just set. With several selected rows the last one ends up current.
    if (list.selected(row))
      view->setCurrentRow(row, QItemSelectionModel::NoUpdate);
  }
}

void ReportLists::ToggleHelpTags(bool on) {
  reports_->setToolTip(on ? QStringLiteral("To reorder reports select and drag the report to a new position. "
                                           "Checked reports will be built when selecting Build Website.")
                          : QString());
  fields_->setToolTip(
      on ? QStringLiteral("To reorder fields select and drag a field to a new position. Checked "
                          "fields will be displayed on a report.")
         : QString());
}

// The widget's box is the source: the model takes its state first, then the engine is told, then
// the pool is marked changed. A row that either side lacks is ignored.
void ReportLists::lbReportList_CellAction(int row) {
  ReportListTable &list = page_.models().reportList();
  QListWidgetItem *item = reports_->item(row);
  if (!item || !list.validRow(row))
    return;
  list.setChecked(row, item->checkState() == Qt::Checked);
  page_.rc().definitions().ChangeReportProperties(row, 0);
  page_.document().markReportsChanged();
}

void ReportLists::lbFields_CellAction(int row) {
  ReportListTable &fields = page_.models().fieldList();
  QListWidgetItem *item = fields_->item(row);
  if (!item || !fields.validRow(row))
    return;
  fields.setChecked(row, item->checkState() == Qt::Checked);
  // The engine is handed the field model itself, so the new check must already be in it.
  page_.rc().ChangeReportColumnWidth(row, 0, fields);
  page_.document().markReportsChanged();
  page_.showReportArea();
}

void ReportLists::lbReportList_DragReorderRows(int newPosition, int row) {
  ReportListTable &list = page_.models().reportList();
  if (!isMove(list, newPosition, row))
    return;
  ReportManager &rc = page_.rc();
  // The engine's order changes first, since the list model is then reloaded from the engine.
  rc.SetReportOrder(newPosition, row);
  // The list is rebuilt in the new order with the dragged report still selected.
  rc.LoadReportList();
  page_.setShownRow(newPosition);
  for (int r = 0; r < list.rowCount(); ++r)
    list.setSelected(r, r == newPosition);
  page_.document().markReportsChanged();
  page_.showModels();
}

// Only records the move. rc.reordered stays set until lbFields_Change() applies the new order, so
// that method has to run afterwards.
void ReportLists::lbFields_DragReorderRows(int newPosition, int row) {
  ReportListTable &fields = page_.models().fieldList();
  if (!isMove(fields, newPosition, row))
    return;
  page_.rc().reordered = true;
  // The list box has moved the row; the field list's contents follow it.
  fields.moveRow(row, newPosition);
}

void ReportLists::lbFields_Change() {
  ReportListTable &fields = page_.models().fieldList();
  ReportManager &rc = page_.rc();
  PoolDocument &doc = page_.document();
  bool rowSelected = false;
  for (int row = 0; row < fields.rowCount() && !rowSelected; ++row)
    rowSelected = fields.selected(row);
  // An early return leaves rc.reordered set, so a pending drag waits for a later call that finds a
  // selected field, a report and the pool's file. The flag is cleared only after the engine has
  // taken the order, and a second call then does nothing.
  if (!rc.reordered || !rowSelected || rc.ReportIndex < 0 || !doc.fc())
    return;
  rc.ReorderReportFields(fields);
  rc.reordered = false;
  // A moved column is kept in the pool at once, not only at the next save.
  doc.fc()->Set_Report_Array(PoolSettings::kReports, rc.Reports());
  doc.markReportsChanged();
  page_.showReportArea();
}

void ReportLists::setFieldChecks(int mode) {
  ReportsPaneState &models = page_.models();
  ReportListTable &fields = models.fieldList();
  if (!models.fieldListEnabled || fields.rowCount() == 0)
    return;
  for (int row = 0; row < fields.rowCount(); ++row) {
    if (mode == -1 && !fields.selected(row))
      continue;
    // With boxes on, off, on and the first two rows selected, -1 gives off, on, on, while 1 turns
    // all three on and 0 turns all three off.
    fields.setChecked(row, mode == -1 ? !fields.checked(row) : mode == 1);
    page_.rc().ChangeReportColumnWidth(row, 0, fields);
  }
  page_.document().markReportsChanged();
  page_.showModels();
}
