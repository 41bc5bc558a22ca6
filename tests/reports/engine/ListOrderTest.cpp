/*
 * Checks that the manager keeps list rows (lbOrder) and report numbers (index) consistent while
 * reports are listed, dragged and deleted, and that template files are handled inside the data
 * folder. A test builds reports, sets or damages their positions, calls the manager and compares
 * the outcome. LoadReportList both fills the pane's rows and writes the corrected lbOrder back
 * into the reports, so many tests look at listedNames and lbOrders together.
 */
#include "EngineFixture.h"

#include "base/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
class ListOrder : public EngineTest {
protected:
  // Reports numbered 0..count-1, each listed at its own row, without tables.
  void makeReports(int count, int kind = -2) {
    // Clearing first lets a test start over with fresh reports, as each dragging case does.
    host.definitions.clear();
    for (int i = 0; i < count; ++i)
      host.definitions.append(makeReport(i, kind, 1, -1));
  }
  // The result is in report-number order, not row order: {0, 2, 1, 3} means that report 1 sits in
  // row 2 and report 2 in row 1.
  QList<int> lbOrders() {
    QList<int> orders;
    for (const ReportRef &r : host.definitions)
      orders.append(r->lbOrder);
    return orders;
  }
};
} // namespace

TEST_F(ListOrder, ListShowsListedReportsInOrderAndClosesGaps) {
  makeReports(10, -1);
  for (const ReportRef &r : host.definitions) {
    r->lbOrder = -1;
    r->sourceIndex = 50; // no table: stays unlisted
  }
  // Rows 0, 5 and 9 keep their relative order but close up to 0, 1 and 2.
  report(7).lbOrder = 0;
  report(2).lbOrder = 5;
  report(4).lbOrder = 9;
  manager.LoadReportList();
  EXPECT_EQ(listedNames(), (QStringList{"Report 7", "Report 2", "Report 4"}));
  EXPECT_EQ(report(7).lbOrder, 0);
  EXPECT_EQ(report(2).lbOrder, 1);
  EXPECT_EQ(report(4).lbOrder, 2);
  EXPECT_EQ(report(0).lbOrder, -1);
  // Row 1 belongs to report 2. After the name come its web name, its index and its sourceIndex,
  // the numbers as text.
  EXPECT_EQ(pane.reportList().cell(1, 1), QStringLiteral("Web 2"));
  EXPECT_EQ(pane.reportList().cell(1, 2), QStringLiteral("2"));
  EXPECT_EQ(pane.reportList().cell(1, 3), QStringLiteral("50"));
}

TEST_F(ListOrder, UnlistedReportsWithoutTablesTakeTheNextFreeRows) {
  makeReports(4);
  // Reports 0 and 2 hold rows 0 and 1, so the two unlisted ones follow in number order: report 1
  // takes row 2 and report 3 takes row 3.
  report(1).lbOrder = -1;
  report(2).lbOrder = 1;
  report(3).lbOrder = -1;
  manager.LoadReportList();
  EXPECT_EQ(listedNames(), (QStringList{"Report 0", "Report 2", "Report 1", "Report 3"}));
  EXPECT_EQ(lbOrders(), (QList<int>{0, 2, 1, 3}));
}

TEST_F(ListOrder, DamagedPositionsNeitherHideNorOverwriteReports) {
  makeReports(4);
  report(1).lbOrder = 0; // the same row as report 0
  report(3).lbOrder = 17;
  report(2).index = 40; // a number naming no report: its row is still its own
  // Report 0 keeps row 0 and report 2 moves up to row 1. The duplicate row and the row beyond the
  // list cannot be honoured, so reports 1 and 3 are placed after them.
  manager.LoadReportList();
  EXPECT_EQ(listedNames(), (QStringList{"Report 0", "Report 2", "Report 1", "Report 3"}));
  EXPECT_EQ(lbOrders(), (QList<int>{0, 2, 1, 3}));
  // The positions are repaired without asking the user anything.
  EXPECT_TRUE(feedback.questions.isEmpty());
}

TEST_F(ListOrder, StoredBuiltInsTakeTheListsLongerColumns) {
  loadBuiltIns();
  // The full column count has to be taken before the cut, since it is what loading must restore.
  const qsizetype full = report(0).fields.size();
  report(0).fields.resize(3);
  report(2).fields.append(makeColumn(QStringLiteral("extra"), 4)); // more than the list: kept
  manager.LoadReportList();
  EXPECT_EQ(report(0).fields.size(), full);
  EXPECT_EQ(report(2).fields.last()->name, QStringLiteral("extra"));
}

TEST_F(ListOrder, DraggingShiftsTheRowsBetween) {
  struct Case {
    int from, to;
    QList<int> orders;
  } cases[] = {
      {4, 1, {0, 2, 3, 4, 1, 5}},
      {1, 4, {0, 4, 1, 2, 3, 5}},
      {2, 2, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case &c : cases) {
    makeReports(6);
    manager.LoadReportList();
    // The target row comes first, then the row being dragged. Moving 4 to 1 pushes reports 1, 2
    // and 3 down to rows 2, 3 and 4 and gives report 4 row 1; dragging a row onto itself changes
    // nothing.
    manager.SetReportOrder(c.to, c.from);
    EXPECT_EQ(lbOrders(), c.orders) << c.from << "->" << c.to;
    // Loading again must not undo the drag. Each report started in the row of its own number, so
    // c.from also names the dragged report.
    manager.LoadReportList();
    EXPECT_EQ(listedNames().at(c.to), QStringLiteral("Report %1").arg(c.from));
  }
}

TEST_F(ListOrder, QuestionsAboutAReport) {
  makeReports(12, -1);
  // A subreport value of 0 makes report 3 one with sub-reports; the others keep -1, which means
  // none.
  report(3).subreport = 0;
  report(10).name = QStringLiteral("Our site https://example.org");
  report(11).name = QStringLiteral("HTTPS://example.org/pool");
  EXPECT_FALSE(manager.ReportIsALink(10)); // names that merely mention an address are reports
  EXPECT_TRUE(manager.ReportIsALink(11));
  report(9).name = QStringLiteral("http://example.org");
  EXPECT_TRUE(manager.ReportIsALink(9));
  // No selection (-1) and reports 0 and 8 are refused, while 9 is accepted below, which pins the
  // boundary between 8 and 9.
  for (int n : {-1, 0, 8}) {
    manager.ReportIndex = n;
    EXPECT_FALSE(manager.ReportCanBeRemoved()) << n;
  }
  manager.ReportIndex = 9;
  EXPECT_TRUE(manager.ReportCanBeRemoved());
  // Passing -1 as the report number asks about the selected ReportIndex, here 3; an explicit
  // number such as 4 is asked about whatever is selected.
  manager.ReportIndex = 3;
  EXPECT_TRUE(manager.ReportHasSubreports(-1));
  EXPECT_TRUE(manager.ReportIsType(0, -1));
  EXPECT_FALSE(manager.ReportHasSubreports(4));
  EXPECT_TRUE(manager.ReportIsType(-1, 4));
  // Twelve reports carry the numbers 0 to 11, so 12 is the first one out of range.
  EXPECT_THROW(manager.ReportIsType(-1, 12), std::out_of_range);
  // Rows 0 to 11 are taken, so the next free one is 12; once report 5 gives up its row, the gap at
  // 5 is returned instead.
  EXPECT_EQ(manager.GetVacantLbOrder(), 12);
  report(5).lbOrder = -1;
  EXPECT_EQ(manager.GetVacantLbOrder(), 5);
}

TEST_F(ListOrder, DeletingMovesLaterNumbersRowsAndTexts) {
  // 9 a standings copy, 10 custom text A, 11 custom text B.
  makeReports(9, -1);
  host.definitions.append(makeReport(9, -1, 3, 0));
  report(9).copiedSourceIndex = 0;
  manager.definitions().AddCustomReport(QStringLiteral("A"));
  manager.definitions().AddCustomReport(QStringLiteral("B"));
  // Custom texts are stored under a key made from the report number, so they must move with the
  // reports: A goes from key 10 to 9, B from 11 to 10, and key 11 disappears. Otherwise a report
  // would show its neighbour's text.
  manager.DeleteReport(9);
  ASSERT_EQ(host.definitions.size(), 11);
  EXPECT_EQ(report(9).index, 9);
  EXPECT_EQ(host.fc.GetString(ReportManager::editfieldKey(9), QString()), QStringLiteral("A"));
  EXPECT_EQ(host.fc.GetString(ReportManager::editfieldKey(10), QString()), QStringLiteral("B"));
  EXPECT_FALSE(host.fc.HasKey(ReportManager::editfieldKey(11)));
  EXPECT_EQ(manager.current_report, -1);

  // Deleting custom text A leaves B as report 9 with its own text.
  manager.ReportIndex = 9;
  // With -1 the selected report is deleted, here number 9.
  manager.DeleteReport(-1);
  ASSERT_EQ(host.definitions.size(), 10);
  EXPECT_EQ(host.fc.GetString(ReportManager::editfieldKey(9), QString()), QStringLiteral("B"));
  EXPECT_FALSE(host.fc.HasKey(ReportManager::editfieldKey(10)));
  EXPECT_THROW(manager.DeleteReport(10), std::out_of_range);
}

TEST_F(ListOrder, DeletingClosesTheRowAndKeepsTableNumbers) {
  makeReports(5, -1);
  for (const ReportRef &r : host.definitions) {
    // Giving each report its own table numbers shows that 23 and 33 came along with report 3 when
    // it became number 2, although its index and row were lowered.
    r->sourceIndex = 20 + r->index;
    r->copiedSourceIndex = 30 + r->index;
  }
  manager.DeleteReport(2);
  EXPECT_EQ(lbOrders(), (QList<int>{0, 1, 2, 3}));
  EXPECT_EQ(report(2).sourceIndex, 23);
  EXPECT_EQ(report(2).copiedSourceIndex, 33);
  EXPECT_EQ(report(2).name, QStringLiteral("Report 3"));
}

TEST_F(ListOrder, DeleteTemplateStaysInTheDataFolder) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QByteArray oldData = qgetenv("XDG_DATA_HOME");
  // Points the data folder into the temporary directory, so the files created and deleted below
  // are not the user's own.
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  ASSERT_TRUE(AppFolders::ensureDataFolder());
  const QDir data(AppFolders::dataFolder());
  // Stops the test before it touches a file if the data folder did not follow the variable.
  ASSERT_TRUE(data.absolutePath().startsWith(home.path()));
  const auto touch = [](const QString &path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
  };
  ASSERT_TRUE(touch(data.filePath(QStringLiteral("ReportTemplate.htm"))));
  ASSERT_TRUE(touch(home.filePath(QStringLiteral("outside.htm"))));
  // Paths leading out of the folder or into a subfolder, an empty name and a missing file are all
  // refused with false, and outside.htm has to survive the attempts.
  for (const char *name : {"../outside.htm", "..", "", "sub/ReportTemplate.htm", "missing.htm"})
    EXPECT_FALSE(manager.web().DeleteTemplate(QString::fromLatin1(name))) << name;
  EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("outside.htm"))));
  EXPECT_TRUE(manager.web().DeleteTemplate(QStringLiteral("ReportTemplate.htm")));
  EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("ReportTemplate.htm"))));
  qputenv("XDG_DATA_HOME", oldData);
}

TEST_F(ListOrder, OutdatedTemplateIsSetAsideOnlyWhenTheUserAgrees) {
  QTemporaryDir home;
  const QByteArray oldData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  ASSERT_TRUE(AppFolders::ensureDataFolder());
  const QDir data(AppFolders::dataFolder());
  QFile old(data.filePath(QStringLiteral("ReportTemplate.htm")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.close();
  // A stored template that contains #web_title counts as up to date, so the check asks nothing and
  // leaves the file alone.
  host.fc.SetString(QStringLiteral("ReportTemplate.htm"), QStringLiteral("<p>#web_title in other text</p>"));
  manager.web().CheckForLatestReportTemplate();
  EXPECT_TRUE(feedback.questions.isEmpty());
  host.fc.SetString(QStringLiteral("ReportTemplate.htm"), QStringLiteral("<p>old</p>"));
  // The first question is answered with Cancel, so the file must still be there afterwards.
  feedback.answers = {Feedback::kCancel};
  manager.web().CheckForLatestReportTemplate();
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_EQ(feedback.questions[0].actionCaption, QStringLiteral("Yes"));
  EXPECT_EQ(feedback.questions[0].cancelCaption, QStringLiteral("No"));
  EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("ReportTemplate.htm"))));
  // The single scripted answer is used up. This second check goes through and renames the file to
  // a copy instead of deleting it.
  manager.web().CheckForLatestReportTemplate();
  EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("ReportTemplate.htm"))));
  EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("Copy of ReportTemplate.htm"))));
  qputenv("XDG_DATA_HOME", oldData);
}
