#include "reports/pane/ReportMenuEnabling.h"

QList<std::pair<QString, bool>> ReportMenuEnabling::items(const State &s) {
  QList<std::pair<QString, bool>> out;
  const auto set = [&out](const char *name, bool on) { out.append({QLatin1String(name), on}); };
  for (const char *name : {"ModifyReportStyles", "ReportsAutoUpdate", "ReportsResetReports",
                           "ReportsRestoreDefaultTemplates", "ReportsEditTemplates"})
    set(name, true);
  const bool page = s.reportsPageShown;
  const bool report = page && s.selectedReport >= 0;
  const bool webSite = page || s.entriesUpperBound >= 1;
  set("ReportsAddReport", page);
  set("WebReportsCreateAll", webSite);
  set("WebReportsReBuildWebsite", webSite && s.webSiteFolderExists);
  set("ReportsEditReport", report);
  for (const char *name : {"WebReportsSaveAs", "WebReportsPreview", "FieldsCheckAll", "FieldsUncheckAll"})
    set(name, report && !s.selectedIsLink);
  if (report)
    set("ReportsDuplicateReport", s.selectedReport == 0 || s.selectedReport == 1 || s.selectedIsCustomText);
  set("ReportsDeleteReport", report && s.removable);
  for (const char *name : {"ReportsEditField", "FieldsToggleSelected"})
    set(name, page && s.fieldSelected);
  return out;
}
