#pragma once

#include <QString>

#include <functional>

class ReportsPageHost;
class wEditReport;

// The reports page's commands that change the reports: adding, duplicating and deleting a
// report, resetting the built-in reports and the web templates, a report's or a column's
// attributes through the edit dialog, and a custom report's text as it is typed.
class ReportCommands {
public:
  explicit ReportCommands(ReportsPageHost &page);

  void DuplicateReport();
  // Deletes the shown user report after asking; false when nothing was deleted.
  bool DeleteReport();
  // A new custom report, selected and shown.
  void AddReport();
  // The built-in reports back to their defaults after a question; user reports stay. False when
  // declined, or when their data could not be rebuilt (the next reader rebuilds it).
  bool ResetReports();
  // The nine web templates back to the built-in texts after a question.
  bool RestoreDefaultTemplates();
  // Keeps the selected custom report's text as the user edits it.
  void customTextEdited(const QString &text);
  // File > "Save Brackets as...": the static bracket page of each entry selected in the
  // entries list, each through a save dialog.
  void SaveSelectedEntries();

  // Report n's name (or link) and web title, through the edit dialog.
  void EditReport(int n);
  // Column f of report n: its name, title, width and alignment, through the edit dialog.
  void EditField(int n, int f);
  // The menu items and double-clicks: the selected report, or its selected column.
  void editSelectedReport();
  void editSelectedField();
  // How the edit dialog is shown: modally on the pool window; tests answer it themselves.
  std::function<void(wEditReport &dialog)> showEditDialog;

private:
  // After an add or a duplicate: the new last row is selected and shown.
  void selectLastRow();
  // The row of the field list that holds column f; -1 when it is not listed.
  int fieldRow(int f);
  void applyFieldEdit(int n, int f, const wEditReport &dialog);

  ReportsPageHost &page_;
};
