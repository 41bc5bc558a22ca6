#pragma once

#include <QString>

class ReportManager;

// How the reports page's buttons and title follow the report list's selection: what the
// selected report allows (printing, saving, duplicating, the compare choice) and what the
// title over the report area reads.
struct ReportSelectionControls {
  static inline const QString kNoReportTitle = QStringLiteral("Select a Report to View");
  static constexpr int kCompareTable = 4;

  bool printEnabled = false;
  bool saveAsEnabled = false;
  bool duplicateEnabled = false;
  bool compareVisible = false;
  // The tournament results report: its note is shown and the sub-report menu hidden.
  bool showsResults = false;
  QString title = kNoReportTitle;

  // For the report list's selected row (-1 for none); rowName is the row's first cell.
  static ReportSelectionControls forRow(ReportManager &rc, int row, const QString &rowName);
};
