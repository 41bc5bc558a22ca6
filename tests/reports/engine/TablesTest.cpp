/*
 * Checks how the manager numbers, loads, copies, sorts and lays out the report tables. Most tests
 * call rebuild() and then change a report, the field list or a list box, and compare the list box
 * with the table behind it. A table number is a position in DataSource, so it depends on how many
 * tables were added before it; user reports come after the what-ifs and move when the scenario
 * count changes. Where no selection event runs, the tests set ReportIndex and DSIndex themselves.
 */
#include "TablesFixture.h"

// The new table gets number 0, and the reports whose sourceIndex is 0 lose their loaded flag. The
// report passed in supplies the layout and keeps its own flag.
TEST_F(TablesTest, NewTablesMarkTheReportsThatUseThem) {
  for (const ReportRef &r : host.definitions)
    r->ReportLoaded = true;
  report(7).sourceIndex = 0;
  manager.AddDataSource({}, 3); // laid out by report 3, but table 0 belongs to 0 and 7
  EXPECT_EQ(manager.GetNextDataSourceIndex(), 1);
  EXPECT_EQ(manager.DataSource[0]->ListCount(), 0);
  EXPECT_EQ(manager.DataSource[0]->DSReportIndex, 3);
  EXPECT_FALSE(report(0).ReportLoaded);
  EXPECT_FALSE(report(7).ReportLoaded);
  EXPECT_TRUE(report(3).ReportLoaded);
  // Reports 0 to 8 exist, so 9 has no layout to offer.
  EXPECT_THROW(manager.AddDataSource({}, 9), std::out_of_range);
}

// Replacing a table must not add one, or the numbers held by later reports would point at the
// wrong rows.
TEST_F(TablesTest, CompareTableIsReplacedInPlace) {
  rebuild();
  const int tables = manager.GetNextDataSourceIndex();
  manager.ReportIndex = 4;
  manager.ChangeDataSource({QStringLiteral("Zed\t1\tq")}, 4);
  EXPECT_EQ(manager.GetNextDataSourceIndex(), tables);
  EXPECT_EQ(manager.DataSource[4]->Cell(0, 0), QStringLiteral("Zed"));
  EXPECT_EQ(firstColumn(*pane.listbox(4)), QStringList{QStringLiteral("Zed")});
  // With the tables gone there is no table 4 to replace, which raises an exception instead of
  // creating one.
  manager.RemoveDataSources();
  EXPECT_THROW(manager.ChangeDataSource({}, 4), std::out_of_range);
}

TEST_F(TablesTest, RebuildLoadsSortsAndGivesCopiesTablesOfTheirOwn) {
  // The copy starts out with table 0 but names table 1 as its source, so the checks below can tell
  // the two numbers apart.
  host.definitions.append(makeReport(9, -1, 3, 0));
  report(9).copiedSourceIndex = 1;
  report(9).sortcolumn = 1;
  report(9).sortdirection = -1;
  report(9).fields[1]->columnType = 1;
  host.definitions.append(makeReport(10, -2, 1, -1));
  rebuild();
  EXPECT_EQ(pane.listboxCount(), 11);
  // Report 9 got the table after the built-in ones, over report 1's rows in its own sort.
  EXPECT_EQ(report(9).sourceIndex, 11);
  EXPECT_EQ(manager.GetNextDataSourceIndex(), 12);
  // Descending by column 1: 30, 20, 10.
  EXPECT_EQ(firstColumn(*pane.listbox(9)), (QStringList{"Bob", "Cy", "Ann"}));
  EXPECT_EQ(manager.DataSource[11]->Cell(0, 0), QStringLiteral("Bob"));
  EXPECT_TRUE(report(9).ReportLoaded);
  EXPECT_EQ(report(10).sourceIndex, -1);
  // Every what-if scenario is left in report 5's sort; the list box holds the last one.
  for (int t = 5; t <= 7; ++t)
    EXPECT_EQ(manager.DataSource[t]->Cell(0, 0), QStringLiteral("Ann")) << t;
  EXPECT_EQ(pane.listbox(5)->cell(0, 2), QStringLiteral("Scenario 2"));
  EXPECT_EQ(firstColumn(*pane.listbox(5)), (QStringList{"Ann", "Bob"}));
  EXPECT_EQ(pane.listbox(5)->sortedColumn(), 1);
  expectNumberingHolds();
}

// Follows the table numbers by hand: the built-in reports use 0 to 10, the first copy gets 11 and
// the second 12.
TEST_F(TablesTest, NumberingHoldsAfterDuplicateDeleteAndRebuild) {
  rebuild();
  manager.DuplicateReport(report(0));
  ASSERT_EQ(host.definitions.size(), 10);
  const ReportClass &copy = report(9);
  EXPECT_EQ(copy.name, QStringLiteral("Report 0 Copy"));
  EXPECT_EQ(copy.copiedSourceIndex, 0);
  EXPECT_EQ(copy.sourceIndex, 11);
  EXPECT_EQ(copy.lbOrder, manager.pane().reportList().rowCount() - 1);
  EXPECT_FALSE(copy.ReportLoaded);
  expectNumberingHolds();
  manager.DuplicateReport(report(1));
  manager.definitions().AddCustomReport(QStringLiteral("text"));
  // The custom report has index 11, so boxes are needed up to that number; deleting a report takes
  // one away and leaves eleven.
  pane.CreateListboxes(11);
  manager.DeleteReport(9);
  // Deleting report 9 moves the later reports down one index, so the copy of report 1 is now
  // report 9.
  EXPECT_EQ(report(9).name, QStringLiteral("Report 1 Copy"));
  EXPECT_EQ(report(9).sourceIndex, 12); // table numbers stay until the next rebuild
  EXPECT_EQ(pane.listboxCount(), 11);
  rebuild();
  expectNumberingHolds();
  // With one copy left, the rebuild gives it the first number after the what-ifs.
  EXPECT_EQ(report(9).sourceIndex, 11);
}

// A copy of a copy shows the rows its source shows, whatever the stage of the tournament: the
// copy's own table is numbered after the what-ifs' tables, whose number changes with the teams
// left, so a later rebuild would have given that number to another report's table.
TEST_F(TablesTest, ACopyOfACopyKeepsShowingTheRowsItsSourceShows) {
  // With one scenario each, the what-ifs use tables 5 and 6, so the copies get 7 and 8. With eight
  // scenarios table 7 belongs to report 5 and the copies move to 21 and 22, so a copy that still
  // looked for its rows in table 7 would show a what-if.
  rebuild(1);
  manager.DuplicateReport(report(0));
  manager.DuplicateReport(report(9));
  ASSERT_EQ(host.definitions.size(), 11);
  const std::string standings = "Ann Bob Cy";
  // The count goes up and down again, so that numbers are tried both too low and too high for the
  // tables present.
  for (int scenarios : {1, 8, 2, 1}) {
    SCOPED_TRACE(scenarios);
    rebuild(scenarios);
    expectNumberingHolds();
    for (int copy : {9, 10})
      EXPECT_EQ(firstColumn(*pane.listbox(copy)).join(u' ').toStdString(), standings) << copy;
  }
  EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'\n').toStdString();
}

// With no tables there is nothing to copy, so duplicating adds just the definition; its table
// comes with the next rebuild.
TEST_F(TablesTest, DuplicateBeforeTheTablesAreBuilt) {
  manager.DuplicateReport(report(0));
  EXPECT_EQ(host.definitions.size(), 10);
  EXPECT_EQ(manager.GetNextDataSourceIndex(), 0);
  rebuild();
  expectNumberingHolds();
}

TEST_F(TablesTest, SortingFollowsTheReportAndTheHeadingPressed) {
  rebuild();
  ReportTableModel &list = *pane.listbox(0);
  // The table has three columns, so 7 names none of them and the sort falls back to column 0,
  // which is also stored in the report.
  report(0).sortcolumn = 7;
  manager.SortReportListbox(list, 0);
  EXPECT_EQ(report(0).sortcolumn, 0);
  EXPECT_EQ(list.sortedColumn(), 0);

  manager.ReportIndex = 0;
  // -1 means no table is shown: the report and the list box take the new sort, but there is no
  // table to receive the sorted rows.
  manager.DSIndex = -1;
  // Stands in for a press on the heading: the list already carries the column and direction, and
  // UpdateSortColumn() takes the direction from it.
  list.setSortedColumn(1, -1);
  manager.UpdateSortColumn(1, list);
  EXPECT_EQ(report(0).sortcolumn, 1);
  EXPECT_EQ(report(0).sortdirection, -1);
  EXPECT_EQ(firstColumn(list), (QStringList{"Bob", "Cy", "Ann"}));
  EXPECT_EQ(manager.DataSource[0]->Cell(0, 0), QStringLiteral("Ann")); // nothing copied back
  manager.DSIndex = 0;
  manager.UpdateSortColumn(1, list);
  EXPECT_EQ(manager.DataSource[0]->Cell(0, 0), QStringLiteral("Bob"));
}

// Writes to the last column of the newest table, and does nothing without a table or without rows.
// Table 1 gets the title in place of "z" while its 20 stays.
TEST_F(TablesTest, LastColumnNamesTheNewestTable) {
  manager.SetLastDSColumn(QStringLiteral("nothing to name"));
  manager.AddDataSource({}, 5);
  manager.SetLastDSColumn(QStringLiteral("empty"));
  EXPECT_EQ(manager.DataSource[0]->ListCount(), 0);
  manager.AddDataSource(standingsRows, 5);
  manager.SetLastDSColumn(QStringLiteral("Title"));
  EXPECT_EQ(manager.DataSource[1]->Cell(2, 2), QStringLiteral("Title"));
  EXPECT_EQ(manager.DataSource[1]->Cell(2, 1), QStringLiteral("20"));
}

// The free space is the list width less 15 and less the columns present: 300 - 15 - 100 = 185.
// Star and empty widths take all of it, and a pixel width is cut to it, so 400 becomes 185 while
// 120 stays. A percentage is taken of the list width less 15: 50% of 400 is 200.
TEST(ColumnWidth, PixelsWithinTheFreeSpace) {
  struct Case {
    const char *width;
    int listWidth;
    QList<int> columns;
    int pixels;
  } cases[] = {
      {"40", 100, {40, 20}, 25}, // free 25: always 25
      {"1*", 300, {100}, 185},   {"", 300, {100}, 185},    {"120", 300, {100}, 120},
      {"400", 300, {100}, 185},  {"50%", 415, {100}, 200}, {"10%", 415, {100}, 40},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ReportManager::GetColumnWidth(QString::fromLatin1(c.width), c.listWidth, c.columns), c.pixels)
        << c.width;
}

TEST_F(TablesTest, FieldCheckBoxesHideAndShowColumns) {
  // The fourth column has to be there before the rebuild, which lays out the list box and the
  // three scenario tables from the fields.
  report(5).fields.append(makeColumn(QStringLiteral("c3"), 3));
  report(5).fields[0]->width = QStringLiteral("40");
  report(5).fields[1]->width = QStringLiteral("2*");
  rebuild();
  manager.ReportIndex = 5;
  report(5).AddFields(pane.fieldList());
  ReportListTable &fields = pane.fieldList();
  ReportTableModel &list = *pane.listbox(5);
  ASSERT_EQ(list.columnCount(), 4);
  // Unchecking sets the column's width to 0 and keeps its place, so the columns after it do not
  // shift. Checking it again brings back 1*.
  fields.setChecked(2, false);
  manager.ChangeReportColumnWidth(2, 0, fields);
  EXPECT_EQ(list.columnWidths(), QStringLiteral("40, 2*, 0, 1*"));
  EXPECT_FALSE(report(5).fields[2]->show);
  // Each scenario has a table of its own, and switching between them must not bring the hidden
  // column back.
  for (int t = 5; t <= 7; ++t)
    EXPECT_EQ(manager.DataSource[t]->ColumnWidths, list.columnWidths()) << t;
  fields.setChecked(2, true);
  manager.ChangeReportColumnWidth(2, 0, fields);
  EXPECT_EQ(list.columnWidths(), QStringLiteral("40, 2*, 1*, 1*"));
  EXPECT_TRUE(report(5).fields[2]->show);
  manager.ChangeReportColumnWidth(6, 0, fields); // beyond the table: widths only passed on
  EXPECT_EQ(list.columnWidths(), QStringLiteral("40, 2*, 1*, 1*"));
}

TEST_F(TablesTest, DraggedFieldsReorderTheShownTable) {
  rebuild();
  manager.ReportIndex = 0;
  ReportListTable &fields = pane.fieldList();
  report(0).AddFields(fields);
  // The rows now read: column 2, column 0, column 1.
  fields.setCell(0, 2, QStringLiteral("2"));
  fields.setCell(1, 2, QStringLiteral("0"));
  fields.setCell(2, 2, QStringLiteral("1"));
  manager.ReorderReportFields(fields);
  // The result lists the new position of each field in the old order: field 0 is now second, field
  // 1 third and field 2 first. The list box therefore starts with Ann's third cell, "x".
  EXPECT_EQ(ordersOf(report(0)), (QList<int>{1, 2, 0}));
  EXPECT_EQ(pane.listbox(0)->cell(0, 0), QStringLiteral("x"));
  EXPECT_EQ(pane.listbox(0)->heading(0), QStringLiteral("C2"));
}
