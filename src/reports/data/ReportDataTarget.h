#pragma once

#include "reports/data/ReportCellRows.h"

#include <QString>
#include <QStringList>

#include <vector>

class ReportClass;

// What the report row builders need of a pool's report manager: its tables, numbered in the
// order they are added, and the report definitions they belong to.
class ReportDataTarget {
public:
  virtual ~ReportDataTarget() = default;

  // The number of tables, which is the number the next added table takes.
  virtual int GetNextDataSourceIndex() const = 0;
  virtual void RemoveDataSources() = 0;
  // Wraps the rows in a new table of the report; no rows gives a table without rows.
  virtual void AddDataSource(const QStringList &rows, int report) = 0;
  // Tables of rows given as their cells (a row text split at its tabs), each with the text its
  // last column holds in every row; added in order, a table each.
  struct CellTable {
    ReportCellRows rows;
    QString lastColumn;
  };
  virtual void AddCellTables(std::vector<CellTable> tables, int report) = 0;
  // Writes the text into the last column of every row of the newest table.
  virtual void SetLastDSColumn(const QString &text) = 0;
  // The definition at a report number, or nullptr.
  virtual ReportClass *Report(int number) = 0;
  // Loads every table into its report's list and makes the tables of user reports.
  virtual void InitializeReports() = 0;
  // Refills the reports pane's list of reports, with no report selected.
  virtual void LoadReportList() = 0;
};
