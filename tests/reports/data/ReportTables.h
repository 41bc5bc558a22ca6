#pragma once

#include "reports/data/HTMLDataSource.h"
#include "reports/data/ReportDataTarget.h"

#include "model/ReportClass.h"

#include <memory>

// The report manager's tables as the builders see them, kept in memory for tests and
// benchmarks: nine built-in report definitions and the tables in the order they are added.
class ReportTables : public ReportDataTarget {
public:
  ReportTables();

  ReportArray reports;
  QList<std::shared_ptr<HTMLDataSource>> tables;
  int initialized = 0;
  int listLoads = 0;

  int GetNextDataSourceIndex() const override { return int(tables.size()); }
  void RemoveDataSources() override { tables.clear(); }
  void AddDataSource(const QStringList &rows, int report) override;
  void AddCellTables(std::vector<CellTable> tables, int report) override;
  void SetLastDSColumn(const QString &text) override;
  ReportClass *Report(int number) override { return reports.value(number).get(); }
  void InitializeReports() override { ++initialized; }
  void LoadReportList() override { ++listLoads; }

  // The tables of one report, in table order.
  QList<HTMLDataSource *> tablesOf(int report) const;
};
