/*
 * Checks how ReportDefinitionList::load turns tab-separated text into reports with columns, and
 * what the built-in list holds. The text has two heading lines, a line with the report count, then
 * for each report a line with its column count, its column lines and one separator line. Loading
 * keeps headers and footers already in the array, so tests that expect the defaults start with an
 * empty one.
 */
#include "reports/engine/ReportDefinitionList.h"

#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace {

// Two reports: the first with two columns (block of lines 4 to 7), the second with none.
const char *const kList = "heading\nsecond heading\nReports\t2\tignored\n"
                          "Standings\tTRUE\tWeb Standings\t2\t0\t-1\ttrue\textra\n"
                          "Rank\ttrue\tRk\t1\t3\t2*\t0\t1\textra\n"
                          "Name\tyes\tName\t0\t1\t160\t2\t0\n"
                          "this separator is not read\n"
                          "What-Ifs\tFalse\tWhat If\t0\t5\t0\tTrUe\n"
                          "\n";

// The sample text is written with one kind of line end; rewriting it lets the same expectations
// serve all three.
QString withLineEnds(const char *text, const char *lineEnd) {
  return QString::fromLatin1(text).replace(QLatin1String("\n"), QLatin1String(lineEnd));
}

} // namespace

TEST(DefinitionList, ReadsBlocksWithAnyLineEnds) {
  for (const char *lineEnd : {"\n", "\r", "\r\n"}) {
    ReportArray reports;
    ReportDefinitionList::load(withLineEnds(kList, lineEnd), reports);
    ASSERT_EQ(reports.size(), 2) << lineEnd;
    const ReportClass &standings = *reports[0];
    EXPECT_EQ(standings.name, QStringLiteral("Standings"));
    EXPECT_TRUE(standings.show);
    EXPECT_EQ(standings.webName, QStringLiteral("Web Standings"));
    EXPECT_EQ(standings.sourceIndex, 0);
    EXPECT_EQ(standings.subreport, -1);
    EXPECT_TRUE(standings.GroupWithNext);
    EXPECT_EQ(standings.sortcolumn, 0);
    EXPECT_EQ(standings.sortdirection, 1);
    EXPECT_EQ(standings.copiedSourceIndex, -1);
    EXPECT_EQ(standings.header, ReportDefinitionList::defaultHeader());
    EXPECT_EQ(standings.footer, ReportDefinitionList::defaultFooter());
    ASSERT_EQ(standings.fields.size(), 2);
    // Read from Rank, true, Rk, 1, 3, 2*, 0, 1: name, shown, web name, order, alignment, width,
    // data column and column type. The ninth part is ignored.
    const FieldClass &rank = *standings.fields[0];
    EXPECT_EQ(rank.index, 0);
    EXPECT_TRUE(rank.show);
    EXPECT_EQ(rank.webName, QStringLiteral("Rk"));
    EXPECT_EQ(rank.order, 1);
    EXPECT_EQ(rank.align, 3);
    EXPECT_EQ(rank.width, QStringLiteral("2*"));
    EXPECT_EQ(rank.sourceCol, 0);
    EXPECT_EQ(rank.columnType, 1);
    EXPECT_FALSE(standings.fields[1]->show); // "yes" is not true
    EXPECT_EQ(standings.fields[1]->index, 1);
    const ReportClass &whatIf = *reports[1];
    EXPECT_EQ(whatIf.index, 1);
    EXPECT_EQ(whatIf.lbOrder, 1);
    EXPECT_EQ(whatIf.subreport, 0);
    // Letter case does not matter: the text has TrUe here and TRUE for the first report's shown
    // flag.
    EXPECT_TRUE(whatIf.GroupWithNext);
    EXPECT_TRUE(whatIf.fields.isEmpty());
  }
}

TEST(DefinitionList, EmptyOrDamagedTextsGiveWhatTheyHold) {
  // A count line without a tab or with a negative number gives no reports, while a count of 3 with
  // one definition still gives three. The huge count gives 4, the pieces left by splitting at line
  // ends: a, b, the count line and the empty piece after it.
  struct Case {
    const char *text;
    int reports;
  } cases[] = {
      {"", 0},
      {"a\nb\nno tab on the count line\nX\tTrue\tX\t0\t0\t-1\tFalse\n", 0},
      {"a\nb\nReports\t-3\n", 0},
      {"a\nb\nReports\t3\nOnly\tTrue\tOnly\t-2\t0\t-1\tFalse\n\n", 3},
      {"a\nb\nReports\t999999999\n", 4}, // bounded by the text's own lines
  };
  for (const Case &c : cases) {
    ReportArray reports;
    ReportDefinitionList::load(QString::fromLatin1(c.text), reports);
    EXPECT_EQ(reports.size(), c.reports) << c.text;
  }
  ReportArray reports;
  ReportDefinitionList::load(QStringLiteral("a\nb\nReports\t2\nShort\tTrue\n"), reports);
  ASSERT_EQ(reports.size(), 2);
  EXPECT_EQ(reports[0]->webName, QString());
  // Parts missing from a short line read as empty text, 0 or false, so subreport becomes 0 rather
  // than -1.
  EXPECT_EQ(reports[0]->subreport, 0);
  EXPECT_FALSE(reports[0]->GroupWithNext);
  // The text holds nothing for the second report, which still gets sort direction 1 and the
  // default header.
  EXPECT_TRUE(reports[1]->name.isEmpty());
  EXPECT_EQ(reports[1]->sortdirection, 1);
  EXPECT_EQ(reports[1]->header, ReportDefinitionList::defaultHeader());
}

TEST(DefinitionList, KeepsHeadersAndFootersByPosition) {
  ReportArray reports;
  for (int i = 0; i < 1; ++i) {
    // One report is in place before two are loaded, so position 0 has texts to keep and position 1
    // has none.
    reports.append(makeReport(i, -1, 1));
    reports.last()->header = QStringLiteral("H%1").arg(i);
    reports.last()->footer = QStringLiteral("F%1").arg(i);
  }
  ReportDefinitionList::load(QString::fromLatin1(kList), reports);
  ASSERT_EQ(reports.size(), 2);
  EXPECT_EQ(reports[0]->header, QStringLiteral("H0"));
  EXPECT_EQ(reports[0]->footer, QStringLiteral("F0"));
  EXPECT_EQ(reports[1]->header, ReportDefinitionList::defaultHeader());
  EXPECT_EQ(reports[1]->footer, ReportDefinitionList::defaultFooter());
}

TEST(DefinitionList, ShippedListHoldsTheNineBuiltInReports) {
  FakeReportHost host;
  ReportsPaneState pane;
  ReportManager manager(host, pane);
  manager.definitions().SetDefaultReports();
  ASSERT_EQ(host.definitions.size(), 9);
  for (int n = 0; n <= 4; ++n)
    EXPECT_EQ(host.definitions[n]->sourceIndex, n);
  EXPECT_GE(host.definitions[5]->subreport, 0);
  EXPECT_GE(host.definitions[6]->subreport, 0);
  EXPECT_EQ(host.definitions[8]->name, QStringLiteral("Tournament Results"));
  // Eight out of nine means that exactly one built-in report has a subreport below -1.
  int tables = 0;
  for (const ReportRef &r : host.definitions)
    tables += r->subreport >= -1 ? 1 : 0;
  // An up-to-date older pool passes the conversion's count test.
  EXPECT_EQ(tables, 8);
}
