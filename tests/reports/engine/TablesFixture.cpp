/*
 * Builds the reports and tables the engine tests start from. SetUp() makes the definitions without
 * tables, and rebuild() then adds tables in a fixed order, so that their numbers can be worked out
 * by hand and checked by expectNumberingHolds().
 */
#include "TablesFixture.h"

void TablesTest::SetUp() {
  // 99 stands for a table not assigned yet; rebuild() replaces it for reports 5 and 6.
  for (int i = 0; i <= 8; ++i)
    host.definitions.append(makeReport(i, -1, 3, i <= 4 ? i : 99));
  report(1).fields[2]->columnType = 1;
  for (int i : {5, 6}) {
    report(i).subreport = 0;
    report(i).subreportCount = 2;
    report(i).sortcolumn = 1;
    report(i).fields[1]->columnType = 1;
  }
  report(5).GroupWithNext = true;
  report(7).subreport = -3;
  report(8).subreport = -3;
  standingsRows = {QStringLiteral("Ann\t10\tx"), QStringLiteral("Bob\t30\ty"), QStringLiteral("Cy\t20\tz")};
  pane.CreateListboxes(8);
}

void TablesTest::rebuild(int scenarios) {
  manager.RemoveDataSources();
  // One table per report, so the next table number is also the report's index.
  for (int r = 0; r <= 4; ++r)
    manager.AddDataSource(standingsRows, manager.GetNextDataSourceIndex());
  // The first table number must be taken before the report's tables are added. The count holds the
  // last choice, not the number of tables: three scenarios give 2.
  for (int r : {5, 6}) {
    report(r).sourceIndex = manager.GetNextDataSourceIndex();
    report(r).subreportCount = scenarios - 1;
    for (int s = 0; s < scenarios; ++s) {
      // Bob is added first but has the higher number in scenarios 0 to 2, so an ascending sort
      // visibly moves Ann up. The empty third cell is filled by the next call, which writes to the
      // newest table.
      manager.AddDataSource({QStringLiteral("Bob\t%1\t").arg(5 - s), QStringLiteral("Ann\t%1\t").arg(s)}, r);
      manager.SetLastDSColumn(QStringLiteral("Scenario %1").arg(s));
    }
  }
  manager.InitializeReports();
  manager.LoadReportList();
}

void TablesTest::expectNumberingHolds() {
  for (int i = 0; i < host.definitions.size(); ++i) {
    const ReportClass &r = report(i);
    EXPECT_EQ(r.index, i);
    // Reports below -1 have no table to check.
    if (r.subreport < -1 || r.sourceIndex == 99)
      continue;
    const int last = r.subreport >= 0 ? r.sourceIndex + r.subreportCount : r.sourceIndex;
    for (int t = r.sourceIndex; t <= last; ++t) {
      // Must stop here on failure, as the next line indexes with t.
      ASSERT_LT(t, manager.DataSource.size()) << i;
      EXPECT_EQ(manager.DataSource[t]->DSReportIndex, i) << "table " << t;
    }
    if (i >= ReportManager::kFirstUserReport && r.subreport == -1) {
      EXPECT_EQ(manager.DataSource[r.sourceIndex]->DataRecord,
                manager.DataSource[r.copiedSourceIndex]->DataRecord);
    }
  }
}

QStringList TablesTest::firstColumn(const ReportTableModel &list) {
  QStringList cells;
  for (int row = 0; row < list.rowCount(); ++row)
    cells.append(list.cell(row, 0));
  return cells;
}
