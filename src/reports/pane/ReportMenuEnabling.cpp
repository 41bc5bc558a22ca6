/*
 * Turns a snapshot of the page's state into menu commands paired with on or off. Most of the rules
 * rest on whether the page is shown and whether a report is selected on it.
 */
#include "reports/pane/ReportMenuEnabling.h"

QList<std::pair<QString, bool>> ReportMenuEnabling::items(const State &s) {
  QList<std::pair<QString, bool>> out;
  const auto set = [&out](CommandId name, bool on) { out.append({name, on}); };
  for (const CommandId name : {Cmd::ModifyReportStyles, Cmd::ReportsAutoUpdate, Cmd::ReportsResetReports,
                               Cmd::ReportsRestoreDefaultTemplates, Cmd::ReportsEditTemplates})
    set(name, true);
  const bool page = s.reportsPageShown;
  const bool report = page && s.selectedReport >= 0;
  // The bound is the index of the last entry: the results alone give 0, the results and one entry
  // give 1, which enables the web site items from other pages too.
  const bool webSite = page || s.entriesUpperBound >= 1;
  set(Cmd::ReportsAddReport, page);
  set(Cmd::WebReportsCreateAll, webSite);
  set(Cmd::WebReportsReBuildWebsite, webSite && s.webSiteFolderExists);
  set(Cmd::ReportsEditReport, report);
  for (const CommandId name :
       {Cmd::WebReportsSaveAs, Cmd::WebReportsPreview, Cmd::FieldsCheckAll, Cmd::FieldsUncheckAll})
    set(name, report && !s.selectedIsLink);
  // With no report selected the duplicate item is left out of the list, not turned off, so it
  // keeps the state it had.
  if (report)
    set(Cmd::ReportsDuplicateReport,
        s.selectedReport == 0 || s.selectedReport == 1 || s.selectedIsCustomText);
  set(Cmd::ReportsDeleteReport, report && s.removable);
  for (const CommandId name : {Cmd::ReportsEditField, Cmd::FieldsToggleSelected})
    set(name, page && s.fieldSelected);
  return out;
}
