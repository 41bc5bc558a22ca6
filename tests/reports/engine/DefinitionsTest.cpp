/*
 * Checks the operations that change the host's report definitions: adding custom reports, copying
 * reports and columns, inserting columns and passing a list row's tick to a report. Tests call
 * them through manager.definitions() and look at the outcome in host.definitions, the preferences
 * in host.fc or the list pane, while problems show up in feedback.questions. Columns are held by
 * reference, so some tests change one side after a copy to prove that the other does not follow.
 */
#include "EngineFixture.h"

namespace {
class Definitions : public EngineTest {
protected:
  void SetUp() override {
    // The reports are numbered 0 to 11, so the first one a test adds gets number 12.
    for (int i = 0; i < 12; ++i)
      host.definitions.append(makeReport(i, -1, 3));
  }
};
} // namespace

TEST_F(Definitions, CustomReportIsAppendedWithItsTextOrTheHint) {
  // Text already stored under the number the new report will get must not turn up in it: the empty
  // argument makes the hint overwrite it.
  host.fc.SetString(ReportManager::editfieldKey(12), QStringLiteral("left by an older report"));
  manager.definitions().AddCustomReport(QString());
  ASSERT_EQ(host.definitions.size(), 13);
  const ReportClass &custom = report(12);
  EXPECT_EQ(custom.index, 12);
  EXPECT_EQ(custom.lbOrder, 12);
  EXPECT_EQ(custom.name, QStringLiteral("Custom Report"));
  EXPECT_EQ(custom.webName, QStringLiteral("Custom Report"));
  EXPECT_TRUE(custom.show);
  EXPECT_EQ(custom.sourceIndex, -1);
  EXPECT_EQ(custom.subreport, -2);
  EXPECT_EQ(custom.sortdirection, 1);
  ASSERT_EQ(custom.fields.size(), 1);
  EXPECT_EQ(custom.fields[0]->name, QStringLiteral("Content"));
  EXPECT_EQ(custom.fields[0]->width, QStringLiteral("1*"));
  EXPECT_EQ(custom.fields[0]->align, 1);
  EXPECT_TRUE(custom.fields[0]->show);
  EXPECT_EQ(host.fc.GetString(ReportManager::editfieldKey(12), QString()),
            ReportDefinitions::customReportHint());
  EXPECT_TRUE(ReportDefinitions::customReportHint().startsWith(
      QStringLiteral("{ Type or paste the custom report contents here. HTML is recommended.")));
  EXPECT_TRUE(ReportDefinitions::customReportHint().endsWith(QStringLiteral("menu}\r")));
  EXPECT_EQ(listedNames().last(), QStringLiteral("Custom Report"));
  EXPECT_TRUE(pane.reportList().checked(pane.reportList().rowCount() - 1));

  // One space is not empty, so it is stored as given instead of the hint.
  manager.definitions().AddCustomReport(QStringLiteral(" "));
  EXPECT_EQ(host.fc.GetString(ReportManager::editfieldKey(13), QString()), QStringLiteral(" "));
}

TEST_F(Definitions, ShownFlagFollowsTheRowsReportNumber) {
  manager.LoadReportList();
  ReportListTable &list = pane.reportList();
  // Column 2 of a row holds its report number, here 4, so the tick of row 2 belongs to report 4. A
  // lookup by row number would leave report 4 shown.
  list.setCell(2, 2, QStringLiteral("4"));
  list.setChecked(2, false);
  report(4).show = true;
  manager.definitions().ChangeReportProperties(2, 0);
  EXPECT_FALSE(report(4).show);
  EXPECT_FALSE(report(2).show);
}

TEST_F(Definitions, CopyIsDeepAndNeverLoaded) {
  ReportClass &source = report(3);
  // Set to true so that the copy's false can only come from CopyReport; the other values set here
  // are carried over.
  source.ReportLoaded = true;
  source.header = QStringLiteral("<h>");
  source.GroupWithNext = true;
  source.copiedSourceIndex = 1;
  source.subreportCount = 4;
  const ReportRef copy = manager.definitions().CopyReport(source);
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->ReportLoaded);
  EXPECT_EQ(copy->header, source.header);
  EXPECT_EQ(copy->name, source.name);
  EXPECT_TRUE(copy->GroupWithNext);
  EXPECT_EQ(copy->copiedSourceIndex, 1);
  EXPECT_EQ(copy->subreportCount, 4);
  ASSERT_EQ(copy->fields.size(), source.fields.size());
  copy->fields[0]->name = QStringLiteral("changed");
  EXPECT_EQ(source.fields[0]->name, QStringLiteral("c0"));
}

TEST_F(Definitions, CopyReportFieldsTakesTheLongerListAsCopies) {
  ReportClass longer = *makeReport(0, -1, 7);
  ReportClass target = *makeReport(1, -1, 5);
  manager.definitions().CopyReportFields(longer, target);
  ASSERT_EQ(target.fields.size(), 7);
  EXPECT_EQ(target.fields[6]->name, QStringLiteral("c6"));
  target.fields[0]->order = 42;
  EXPECT_EQ(longer.fields[0]->order, 0);

  // A shorter source must not cut columns off: seven stay seven, and the mismatch is reported.
  ReportClass shorter = *makeReport(0, -1, 5);
  ReportClass wide = *makeReport(1, -1, 7);
  manager.definitions().CopyReportFields(shorter, wide);
  EXPECT_EQ(wide.fields.size(), 7);
  EXPECT_EQ(feedback.questions.last().message, QStringLiteral("Error in CopyReportFields"));
}

TEST_F(Definitions, AppendedColumnsMakeRoomAndStayOwnedByTheTarget) {
  ReportClass source = *makeReport(0, -1, 5);
  // The source now has orders 0, 1, 2, 1, 4, and its columns past the target's three are appended.
  // Column 3 with order 1 moves the target's 1 and 2 to 2 and 3; column 4 with order 4 moves
  // nothing, which gives 0, 2, 3, 1, 4.
  source.fields[3]->order = 1;
  source.fields[4]->order = 4;
  ReportClass first = *makeReport(1, -1, 3);
  ReportClass second = *makeReport(2, -1, 3);
  manager.definitions().AppendReportFields(source, first);
  manager.definitions().AppendReportFields(source, second);
  EXPECT_EQ(ordersOf(first), (QList<int>{0, 2, 3, 1, 4}));
  // Shifting the second report's orders must not reach the first report's columns.
  EXPECT_EQ(ordersOf(second), (QList<int>{0, 2, 3, 1, 4}));
  EXPECT_EQ(source.fields[3]->order, 1);
  EXPECT_NE(first.fields[3].get(), second.fields[3].get());

  ReportClass full = *makeReport(3, -1, 5);
  manager.definitions().AppendReportFields(source, full);
  EXPECT_EQ(ordersOf(full), (QList<int>{0, 1, 2, 3, 4}));
}

TEST_F(Definitions, ColumnDescriptionAddsAColumnInPlace) {
  // A description needs exactly eight parts; seven, nine or none add nothing. Part four is the
  // order and part seven the data column, and both make room alike: order 1 turns 0, 1, 2 into 0,
  // 2, 3 before the new 1 joins. Order 7 moves nothing and is kept despite the gap, and the order
  // x reads as 0.
  struct Case {
    const char *description;
    int columns;        // afterwards
    QList<int> orders;  // of the report's columns afterwards
    QList<int> sources; // their data columns
    bool shown;
  } cases[] = {
      {"New\ttrue\tNEW\t1\t2\t2*\t1\t1", 4, {0, 2, 3, 1}, {0, 2, 3, 1}, true},
      {"New\tTRUE\tNEW\t0\t2\t2*\t9\t1", 4, {1, 2, 3, 0}, {0, 1, 2, 9}, true},
      {"New\tTrUe\tNEW\t7\t2\t2*\t2\t1", 4, {0, 1, 2, 7}, {0, 1, 3, 2}, true},
      {"New\t1\tNEW\tx\t2\t2*\t3\t1", 4, {1, 2, 3, 0}, {0, 1, 2, 3}, false},
      {"New\ttrue\tNEW\t1\t2\t2*\t1", 3, {0, 1, 2}, {0, 1, 2}, false},
      {"New\ttrue\tNEW\t1\t2\t2*\t1\t1\textra", 3, {0, 1, 2}, {0, 1, 2}, false},
      {"", 3, {0, 1, 2}, {0, 1, 2}, false},
  };
  for (const Case &c : cases) {
    host.definitions[0] = makeReport(0, -1, 3);
    manager.definitions().AddFieldToReport(0, QString::fromLatin1(c.description));
    const ReportClass &r = report(0);
    ASSERT_EQ(r.fields.size(), c.columns) << c.description;
    QList<int> sources;
    for (const FieldRef &f : r.fields)
      sources.append(f->sourceCol);
    EXPECT_EQ(ordersOf(r), c.orders) << c.description;
    EXPECT_EQ(sources, c.sources) << c.description;
    if (c.columns == 4) {
      EXPECT_EQ(r.fields[3]->index, 3);
      EXPECT_EQ(r.fields[3]->show, c.shown) << c.description;
      EXPECT_EQ(r.fields[3]->width, QStringLiteral("2*"));
    }
  }
  // Descriptions with the wrong number of parts are dropped without a message, whereas a report
  // number out of range gives one.
  EXPECT_TRUE(feedback.questions.isEmpty());
  manager.definitions().AddFieldToReport(99, QStringLiteral("a\tb\tc\t1\t2\t3\t4\t5"));
  EXPECT_EQ(feedback.questions.last().message,
            QStringLiteral("ERROR: Problem in AddFieldToReport function."));

  host.definitions[1] = makeReport(1, -1, 0);
  manager.definitions().AddFieldToReport(1, QStringLiteral("Only\tfalse\tONLY\t5\t1\t10\t6\t0"));
  ASSERT_EQ(report(1).fields.size(), 1);
  EXPECT_EQ(report(1).fields[0]->index, 0);
  EXPECT_EQ(report(1).fields[0]->order, 5);
}

TEST_F(Definitions, OlderColumnAdderPlacesBeforeTheLast) {
  // With 1 as the last argument the new column goes in front of the last one, whose order moves
  // from 2 to 3; with 0, as for Tail below, it goes to the end.
  manager.definitions().AddField_notused(0, QStringLiteral("Extra\t1"), 1);
  ASSERT_EQ(report(0).fields.size(), 4);
  EXPECT_EQ(report(0).fields[2]->name, QStringLiteral("Extra"));
  EXPECT_EQ(report(0).fields[2]->order, 2);
  EXPECT_EQ(report(0).fields[3]->order, 3);
  EXPECT_EQ(report(0).fields[2]->columnType, 1);
  manager.definitions().AddField_notused(1, QStringLiteral("Tail\t0"), 0);
  EXPECT_EQ(report(1).fields.last()->name, QStringLiteral("Tail"));
  EXPECT_EQ(report(1).fields.last()->sourceCol, 3);
}
