/*
 * Checks what the report pane shows after a change of selection in the report list. A test alters
 * report fields, select() marks the matching row and fires the manager's change event, and the
 * checks then read ReportIndex, DSIndex and current_report next to the pane's list boxes, field
 * list, sub-report menu and custom text field. With the fixture's three scenarios there are eleven
 * tables: 0 to 4 belong to the plain reports, 5 to 7 to report 5 and 8 to 10 to report 6.
 */
#include "TablesFixture.h"

#include <climits>

namespace {
class ShowTest : public TablesTest {
protected:
  // Report 9 is appended after the base has made 0 to 8, so its place in the definitions equals
  // its index. Its -2 marks a report with custom text and no table; the text comes from the
  // preference stored under its own key.
  void SetUp() override {
    TablesTest::SetUp();
    host.definitions.append(makeReport(9, -2, 1, -1));
    host.fc.SetString(ReportManager::editfieldKey(9), QStringLiteral("custom text"));
    pane.CreateListboxes(9);
    rebuild();
  }
  // Selects the report list's row of a report, or no row for -1.
  void select(int report) {
    // A row's position need not be the report's index, so each row is asked which report it stands
    // for. Every other row is unselected in the same pass, which is why -1 leaves nothing
    // selected.
    ReportListTable &list = pane.reportList();
    for (int row = 0; row < list.rowCount(); ++row)
      list.setSelected(row, report >= 0 && ReportManager::GetReportIndex(row, list) == report);
    // The event is called by hand, after the rows are marked, because the manager reads the
    // selection from the list.
    manager.lbReportListChangeEvent();
  }
};
} // namespace

TEST_F(ShowTest, PlainTableShowsItsListBoxAndFields) {
  // Clearing the flag shows that selecting a report loads its rows when they are not loaded yet.
  report(1).ReportLoaded = false;
  select(1);
  EXPECT_EQ(manager.ReportIndex, 1);
  EXPECT_EQ(manager.DSIndex, 1);
  EXPECT_EQ(manager.current_report, 1);
  EXPECT_TRUE(pane.listboxVisible(1));
  EXPECT_TRUE(report(1).ReportLoaded);
  EXPECT_EQ(pane.listbox(1)->rowCount(), 3);
  EXPECT_EQ(pane.fieldList().rowCount(), 3);
  EXPECT_TRUE(pane.fieldListEnabled);
  EXPECT_FALSE(pane.subReportMenuVisible);

  pane.customField().visible = true;
  // Emptying the field list makes a refill visible: it stays at 0 rows, so selecting the report
  // already shown does not build it again.
  pane.fieldList().deleteAllRows();
  select(1); // already shown: only the text field goes
  EXPECT_FALSE(pane.customField().visible);
  EXPECT_EQ(pane.fieldList().rowCount(), 0);
}

TEST_F(ShowTest, CustomTextAndTablesTakeTurns) {
  select(0);
  select(9);
  EXPECT_FALSE(pane.listboxVisible(0));
  EXPECT_TRUE(pane.customField().visible);
  EXPECT_TRUE(pane.customField().enabled);
  EXPECT_EQ(pane.customField().text, QStringLiteral("custom text"));
  EXPECT_FALSE(pane.fieldListEnabled);
  EXPECT_EQ(pane.fieldList().rowCount(), 0);
  pane.setListboxVisible(9, true); // a custom report's list box is never hidden by the engine
  select(2);
  EXPECT_TRUE(pane.listboxVisible(9));
  EXPECT_TRUE(pane.listboxVisible(2));
  EXPECT_FALSE(pane.customField().visible);
  host.fc.DeletePref(ReportManager::editfieldKey(9));
  select(9);
  EXPECT_EQ(pane.customField().text, ReportDefinitions::customReportHint());
}

// A sub-report's table is the report's first table plus its choice: report 5 starts at table 5, so
// choice 1 shows table 6.
TEST_F(ShowTest, SubreportsFillTheMenuAndGroupedReportsShareTheChoice) {
  report(5).subreport = 1;
  select(5);
  EXPECT_EQ(pane.subReportMenu().rows(), (QStringList{"Scenario 0", "Scenario 1", "Scenario 2"}));
  EXPECT_EQ(pane.subReportMenu().selectedIndex(), 1);
  EXPECT_TRUE(pane.subReportMenuVisible);
  EXPECT_EQ(manager.DSIndex, report(5).sourceIndex + 1);
  EXPECT_EQ(pane.listbox(5)->cell(0, 2), QStringLiteral("Scenario 1"));
  EXPECT_TRUE(pane.listboxVisible(5));
  EXPECT_TRUE(pane.fieldListEnabled);

  // The menu choice is written to the report when the change event runs, and report 6 takes it too
  // because report 5 is grouped with the next one.
  pane.subReportMenu().setSelectedIndex(2);
  manager.lbReportListChangeEvent();
  EXPECT_EQ(report(5).subreport, 2);
  EXPECT_EQ(report(6).subreport, 2);
  // The sharing also works backwards: the flag stands on report 5, yet a choice made in report 6
  // reaches it.
  select(6);
  pane.subReportMenu().setSelectedIndex(0);
  manager.lbReportListChangeEvent();
  EXPECT_EQ(report(6).subreport, 0);
  EXPECT_EQ(report(5).subreport, 0);
  EXPECT_FALSE(pane.listboxVisible(5));
}

// Report 1 has -1, meaning no sub-reports. Passing it the group's choice of 0 would make it look
// like a report with a sub-report menu.
TEST_F(ShowTest, GroupingNeverTurnsAPlainReportIntoSubreports) {
  report(0).subreport = 0;
  report(0).subreportCount = 0;
  report(0).GroupWithNext = true;
  select(0);
  EXPECT_EQ(report(1).subreport, -1);
}

TEST_F(ShowTest, MissingTableShowsTheNoDataMessage) {
  select(3);
  // The fixture gives report 8 the value -3; -1 turns it into a plain report that should have a
  // table. Its number 40 lies beyond the last table, 10.
  report(8).subreport = -1;
  report(8).sourceIndex = 40;
  select(8);
  EXPECT_TRUE(pane.customField().visible);
  EXPECT_FALSE(pane.customField().enabled);
  EXPECT_EQ(pane.customField().styledText, ReportManager::noDataMessage());
  EXPECT_TRUE(ReportManager::noDataMessage().contains(QStringLiteral("Color=\"990000\" Bold=\"true\"")));
  // Report 3 stays the current report with its list box visible, although the row selected is now
  // report 8.
  EXPECT_EQ(manager.current_report, 3);
  EXPECT_TRUE(pane.listboxVisible(3));
}

TEST_F(ShowTest, ClearingTheSelectionHidesEverything) {
  select(5);
  select(-1);
  EXPECT_EQ(manager.ReportIndex, -1);
  EXPECT_EQ(manager.DSIndex, -1);
  EXPECT_EQ(manager.current_report, -1);
  EXPECT_FALSE(pane.listboxVisible(5));
  EXPECT_FALSE(pane.subReportMenuVisible);
  EXPECT_FALSE(pane.customField().visible);
  EXPECT_EQ(pane.fieldList().rowCount(), 0);
  EXPECT_FALSE(pane.fieldListEnabled);
  manager.MakeReportVisible(); // no row: nothing
  EXPECT_FALSE(pane.listboxVisible(5));
}

// Hiding leaves the selection alone, so showing again brings back what the selected row stands
// for: the text field for report 9, the list box for report 2.
TEST_F(ShowTest, VisibilityCanBeTakenAwayAndGivenBack) {
  select(9);
  manager.MakeReportsNotVisible();
  EXPECT_FALSE(pane.customField().visible);
  manager.MakeReportVisible();
  EXPECT_TRUE(pane.customField().visible);
  select(2);
  manager.MakeReportsNotVisible();
  for (int r = 0; r < pane.listboxCount(); ++r)
    EXPECT_FALSE(pane.listboxVisible(r));
  manager.MakeReportVisible();
  EXPECT_TRUE(pane.listboxVisible(2));
}

TEST_F(ShowTest, SubreportsOutsideTheTables) {
  report(6).subreport = 7; // names no sub-report: the first one is shown
  select(6);
  EXPECT_EQ(report(6).subreport, 0);
  EXPECT_EQ(manager.DSIndex, report(6).sourceIndex);
  EXPECT_TRUE(feedback.questions.isEmpty());
  // Choice 8 would mean table 13, past the last one. The claimed range also runs over tables 8 to
  // 10, which belong to report 6, so the menu has to end at table 7 and the choice falls back to
  // the first.
  report(5).subreportCount = 9; // claims more scenarios than were built: those built are listed
  report(5).subreport = 8;
  select(5);
  EXPECT_EQ(pane.subReportMenu().rows(), (QStringList{"Scenario 0", "Scenario 1", "Scenario 2"}));
  EXPECT_EQ(manager.DSIndex, report(5).sourceIndex);
  EXPECT_TRUE(feedback.questions.isEmpty());
}

// Sub-report counts and table numbers come from the pool: however large, the sub-report menus
// list the report's own tables and no more, and a first table beyond the tables lists none.
TEST_F(ShowTest, SubreportsFromThePoolStopAtTheReportsOwnTables) {
  // Counts the entries of the menu written for the web pages, which must agree with the one in the
  // pane.
  const auto webOptions = [this] {
    return manager.web().Get_HTML_Subreport_Menu(0, 0).count(QStringLiteral("<option"));
  };
  report(0).subreport = 0; // the standings claim sub-reports: they have one table
  // A menu that follows the small count is not tried with the count that has no end.
  for (const int count : {9, INT_MAX}) {
    report(0).subreportCount = count;
    select(0);
    ASSERT_EQ(pane.subReportMenu().rows().size(), 1) << count;
    ASSERT_EQ(webOptions(), 1) << count;
    ASSERT_EQ(manager.lastSubreport(0), 0) << count;
    // Dropping the selection makes the next select(0) a fresh showing and not a repeat of the
    // report already shown.
    select(-1);
  }
  // The count is still INT_MAX here, so adding it to this table number would overflow an int; the
  // range check has to work without that sum.
  report(0).sourceIndex = INT_MAX;
  select(0);
  EXPECT_EQ(pane.customField().styledText, ReportManager::noDataMessage());
  EXPECT_EQ(webOptions(), 0);
  EXPECT_EQ(manager.lastSubreport(0), -1);
}
