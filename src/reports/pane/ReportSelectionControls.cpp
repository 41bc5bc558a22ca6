/*
 * Maps a selected list row to the state of the page's buttons and title. It starts from the
 * defaults, with the buttons off and the prompt as title, and returns them unchanged for no row,
 * for a number outside the manager's reports and for a link.
 */
#include "reports/pane/ReportSelectionControls.h"

#include "reports/engine/BuiltInReports.h"
#include "reports/engine/ReportManager.h"

ReportSelectionControls ReportSelectionControls::forRow(ReportManager &rc, int row, const QString &rowName) {
  ReportSelectionControls controls;
  if (row < 0)
    return controls;
  const int number = ReportManager::GetReportIndex(row, rc.pane().reportList());
  if (number < 0 || number >= rc.Reports().size() || rc.ReportIsALink(number))
    return controls;
  const ReportClass &report = *rc.Reports()[number];
  controls.printEnabled = true;
  controls.saveAsEnabled = true;
  controls.title = rowName;
  controls.compareVisible = report.sourceIndex == kCompareTable;
  controls.showsResults = report.index == BuiltInReports::kTournamentResults;
  // A subreport of -2 marks custom text, which can be duplicated under any number; otherwise only
  // reports 0 and 1 can. The menu's duplicate item follows the same rule.
  controls.duplicateEnabled = report.subreport == -2 || number == 0 || number == 1;
  return controls;
}
