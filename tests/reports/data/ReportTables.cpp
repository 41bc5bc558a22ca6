/*
 * Stands in for the report manager with nine definitions and a growing list of tables. Builders
 * append a table per call or per set of cells, and SetLastDSColumn then writes into the table
 * appended last, so it needs at least one.
 */
#include "ReportTables.h"

#include "ReportFixtures.h"

#include <utility>

ReportTables::ReportTables() {
  const int widths[] = {34, 34, 12, 12, 2, 29, 29, 5, 5};
  for (int i = 0; i < 9; ++i)
    reports.append(std::make_shared<ReportClass>(plainReport(widths[i], i)));
  reports[5]->subreport = -1;
}

void ReportTables::AddDataSource(const QStringList &rows, int report) {
  auto table = std::make_shared<HTMLDataSource>(*reports.at(report));
  table->AddContent(rows);
  tables.append(table);
}

void ReportTables::AddCellTables(std::vector<CellTable> cellTables, int report) {
  for (CellTable &cellTable : cellTables) {
    auto table = std::make_shared<HTMLDataSource>(*reports.at(report));
    if (!table->LoadCells(std::move(cellTable.rows)))
      DataSourceClass::TellLoadProblem();
    // Appended even when loading failed, and before the next line, which works on the last table.
    tables.append(table);
    SetLastDSColumn(cellTable.lastColumn);
  }
}

void ReportTables::SetLastDSColumn(const QString &text) {
  HTMLDataSource &table = *tables.last();
  for (int r = 0; r < table.ListCount(); ++r)
    table.setCell(r, table.ColumnCount() - 1, text);
}

// The pointers stay owned by tables and end with RemoveDataSources.
QList<HTMLDataSource *> ReportTables::tablesOf(int report) const {
  QList<HTMLDataSource *> out;
  for (const auto &table : tables)
    if (table->DSReportIndex == report)
      out.append(table.get());
  return out;
}
