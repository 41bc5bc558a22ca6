#include "EngineFixture.h"

#include "reports/pane/ReportSelectionControls.h"

namespace {

// Reports 0 to 12 of the kinds the page tells apart; every report is listed in number order.
class SelectionControlsTest : public EngineTest {
protected:
  void SetUp() override {
    for (int n = 0; n <= 12; ++n)
      host.definitions.append(makeReport(n, -1, 2, n));
    report(4).sourceIndex = ReportSelectionControls::kCompareTable;
    report(3).sourceIndex = 2;
    report(5).subreport = 0; // with sub-reports
    report(9).subreport = -2;
    report(9).sourceIndex = -1;
    report(10).name = QStringLiteral("https://example.org/rules");
    report(11).name = QStringLiteral("Report 0 Copy"); // a duplicate of a standings report
    report(12).name = QStringLiteral("see http://example.org");
    manager.LoadReportList();
  }
  ReportSelectionControls forReport(int n) {
    const int row = n < 0 ? -1 : report(n).lbOrder;
    return ReportSelectionControls::forRow(manager, row, pane.reportList().cell(row, 0));
  }
};

TEST_F(SelectionControlsTest, ButtonsAndTitleFollowTheSelectedReport) {
  struct Case {
    int report;
    bool print, duplicate, compare, results;
  };
  const Case cases[] = {
      {-1, false, false, false, false}, // no row
      {0, true, true, false, false},    // the standings reports can be duplicated
      {1, true, true, false, false},    {2, true, false, false, false},
      {3, true, false, false, false}, // report 3 is no standings report whatever its table
      {4, true, false, true, false},  // the compare report's table
      {5, true, false, false, false},   {8, true, false, false, true}, // tournament results
      {9, true, true, false, false},                                   // custom text
      {10, false, false, false, false},                                // a link
      {11, true, false, false, false}, // a copy of report 0 cannot be copied again
      {12, true, false, false, false}, // a name that only mentions an address is no link
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.report);
    const ReportSelectionControls controls = forReport(c.report);
    EXPECT_EQ(controls.printEnabled, c.print);
    EXPECT_EQ(controls.saveAsEnabled, c.print);
    EXPECT_EQ(controls.duplicateEnabled, c.duplicate);
    EXPECT_EQ(controls.compareVisible, c.compare);
    EXPECT_EQ(controls.showsResults, c.results);
    EXPECT_EQ(controls.title, c.print ? report(c.report).name : ReportSelectionControls::kNoReportTitle);
  }
}

TEST_F(SelectionControlsTest, ReadsTheReportNumberOfTheRowNotItsPosition) {
  manager.SetReportOrder(0, 4); // the compare report moves to the top
  manager.LoadReportList();
  const auto top = ReportSelectionControls::forRow(manager, 0, pane.reportList().cell(0, 0));
  EXPECT_TRUE(top.compareVisible);
  EXPECT_EQ(top.title, report(4).name);
  const auto second = ReportSelectionControls::forRow(manager, 1, pane.reportList().cell(1, 0));
  EXPECT_TRUE(second.duplicateEnabled); // report 0, now on row 1
  EXPECT_FALSE(second.compareVisible);
}

} // namespace
