#pragma once

#include <QObject>

class QListWidget;
class ReportListTable;
class ReportsPageHost;

// The report list and the field list of the reports page: they show the page's list models,
// and hand the user's selection, check boxes and drags back to the models and the report
// engine.
class ReportLists : public QObject {
  Q_OBJECT
public:
  ReportLists(ReportsPageHost &page, QListWidget *reports, QListWidget *fields, QObject *parent);

  // Puts both list models on their views.
  void show();
  void ToggleHelpTags(bool on);

  void lbReportList_CellAction(int row);
  void lbFields_CellAction(int row);
  // A report dragged from `row` to `newPosition` of the report list.
  void lbReportList_DragReorderRows(int newPosition, int row);
  // A field dragged from `row` to `newPosition` of the field list.
  void lbFields_DragReorderRows(int newPosition, int row);
  // Applies a finished drag of the field list to the shown report's column order.
  void lbFields_Change();
  // Sets (1), clears (0) or inverts (-1, selected rows only) the fields' check boxes and shows
  // or hides their columns.
  void setFieldChecks(int mode);

private:
  void connectSelection();
  void connectChecksAndDrags();
  static void showList(QListWidget *view, const ReportListTable &list);

  ReportsPageHost &page_;
  QListWidget *reports_;
  QListWidget *fields_;
};
