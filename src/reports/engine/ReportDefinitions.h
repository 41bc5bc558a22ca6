#pragma once

#include "model/ReportClass.h"

#include <QString>

#include <functional>

class FileClass;
class ReportManager;

// The report definitions of a pool: the built-in ones from the bundle's definition list, the
// pool's stored ones and their upgrades from older versions, custom reports and the columns of
// each. Reports are numbered as in ReportManager, whose list they fill.
class ReportDefinitions {
public:
  explicit ReportDefinitions(ReportManager &reports);
  ReportDefinitions(const ReportDefinitions &) = delete;
  ReportDefinitions &operator=(const ReportDefinitions &) = delete;

  // The bundle's report definition list; tests hand in their own.
  std::function<QString()> definitionListText;

  // The text stored for a new custom report when none is given.
  static QString customReportHint();

  void LoadDefaultReportsArray(ReportArray &reports);
  void SetDefaultReports();
  // Reads the pool's definitions and upgrades those of older pools. A report whose records the
  // pool lacks keeps its place: a built-in one comes back from the definition list, one of the
  // manager's as an empty custom report.
  void SetReports(FileClass &store);
  void AddCustomReport(const QString &text);
  void ChangeReportProperties(int row, int column);
  // A deep copy (its columns are new objects, ReportLoaded false); null on failure.
  ReportRef CopyReport(const ReportClass &report);
  void CopyReportFields(const ReportClass &source, ReportClass &target);
  void AppendReportFields(const ReportClass &source, ReportClass &target);
  void AddFieldToReport(int report, const QString &description);
  void AddField_notused(int report, const QString &text, int placement);
  void AddUpsetScoreFieldToReports();
  void ConvertReports(FileClass &store);

private:
  QString loadDefinitionListText() const;
  void replaceByDefinitionList(ReportArray &defaults);
  // Puts reports into the places read without records, and the built-in reports below
  // `builtInsTo` that the array lacks after its end.
  void restoreReports(const QList<int> &missing, int builtInsTo);
  // A new custom text report numbered `number`, as the pane's Add Report makes it.
  static ReportRef customReport(int number);

  ReportManager &rm_;
};
