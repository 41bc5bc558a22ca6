#include "base/TypedSort.h"

#include <QRandomGenerator>

#include "TestNames.h"

#include <gtest/gtest.h>

using namespace TypedSort;

namespace {

struct Table {
  QList<QStringList> rows;
  CellReader reader() const {
    return [this](int r, int c) { return c < rows[r].size() ? rows[r][c] : QString(); };
  }
  int columns() const { return rows.isEmpty() ? 0 : int(rows[0].size()); }
};

TEST(TypedSortValues, LeadingNumbersAndDates) {
  struct Case {
    const char *text;
    double value;
  } cases[] = {{"10", 10},        {"9", 9},   {"", 0},       {"--", 0},     {"abc", 0},  {"45%", 45},
               {" 7.5 pts", 7.5}, {"-3", -3}, {"1e3", 1000}, {"12abc", 12}, {".5", 0.5}, {"+4", 4}};
  for (const Case &c : cases)
    EXPECT_DOUBLE_EQ(leadingNumber(QString::fromLatin1(c.text)), c.value) << c.text;
  EXPECT_LT(dateSeconds(QStringLiteral("3/14/2025")), dateSeconds(QStringLiteral("3/15/2025")));
  EXPECT_DOUBLE_EQ(dateSeconds(QStringLiteral("2025-03-14")), dateSeconds(QStringLiteral("3/14/2025")));
  EXPECT_EQ(dateSeconds(QStringLiteral("not a date")), 0);
}

struct PairCase {
  const char *what;
  QStringList row1, row2;
  int type0, type1;
  int tie; // tie-break column of column 0
  int expected;
};

class TypedPairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(TypedPairTest, ComparesTheAscendingOrder) {
  const PairCase c = GetParam();
  Table t{{c.row1, c.row2}};
  Columns cols{{c.type0, c.type1}, {c.tie, -1}};
  int result = 99;
  ASSERT_TRUE(compareTyped(t.reader(), 0, 1, 0, cols, result)) << c.what;
  EXPECT_EQ(result, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedPairTest,
    ::testing::Values(PairCase{"10 after 9", {"10", ""}, {"9", ""}, 1, 0, -1, 1},
                      PairCase{"empty equals 0", {"", ""}, {"0", ""}, 1, 0, -1, 0},
                      PairCase{"percent", {"45%", ""}, {"7%", ""}, 1, 0, -1, 1},
                      PairCase{"single precision ties", {"16777217", "3"}, {"16777216", "12"}, 1, 1, 1, -1},
                      PairCase{"tie column text breaks no ties", {"5", "a"}, {"5", "b"}, 1, 0, 1, 0},
                      PairCase{"numeric tie-break", {"5", "3"}, {"5", "12"}, 1, 1, 1, -1},
                      PairCase{"dates", {"3/14/2025", ""}, {"1/2/2024", ""}, 2, 0, -1, 1}),
    [](const ::testing::TestParamInfo<PairCase> &i) { return testName(i.param.what); });

TEST(TypedPair, TextColumnsAreLeftToTheDefaultOrder) {
  Table t{{{"b"}, {"a"}}};
  int result = 99;
  for (int code : {0, 3, 6})
    EXPECT_FALSE(compareTyped(t.reader(), 0, 1, 0, Columns{{code}, {-1}}, result));
  EXPECT_EQ(result, 99);
}

TEST(ReportPair, TotalsAndDashesGoLastInBothDirections) {
  Table t{
      {{"smith", "10", "x"}, {"*****   TOTALS   *****", "1", ""}, {"jones", "--", ""}, {"Smith", "10", ""}}};
  Columns cols{{1, 1, 0}, {0, 0, 0}};
  for (int d : {1, -1}) {
    int r = 0;
    ASSERT_TRUE(compareReport(t.reader(), 3, 1, 0, 1, d, cols, r));
    EXPECT_EQ(r, d) << "totals after an ordinary row";
    ASSERT_TRUE(compareReport(t.reader(), 3, 0, 2, 1, d, cols, r));
    EXPECT_EQ(r, -d) << "an ordinary row before a -- row";
    ASSERT_TRUE(compareReport(t.reader(), 3, 2, 1, 1, d, cols, r));
    EXPECT_EQ(r, -d) << "a -- row before the totals";
  }
  int r = 9;
  ASSERT_TRUE(compareReport(t.reader(), 3, 0, 3, 1, 1, cols, r));
  EXPECT_EQ(r, 0) << "text tie-break ignores case";
  ASSERT_TRUE(compareReport(t.reader(), 3, 1, 1, 1, 1, cols, r));
  EXPECT_EQ(r, 0) << "two totals rows tie instead of each coming after the other";
  EXPECT_FALSE(isTotalsRow(t.reader(), 0, 1));
}

TEST(ReportSort, TotalsRowLastInAnyColumnAndDirection) {
  Table t{{{"b", "3", "", "", "", ""},
           {"a", "--", "", "", "", "*****   TOTALS   *****"},
           {"c", "--", "", "", "", ""},
           {"d", "1", "", "", "", ""},
           {"e", "2", "", "", "", ""}}};
  Columns cols{{0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(sortedOrder(t.reader(), 5, 6, 1, true, cols, Rules::Report), (QList<int>{3, 4, 0, 2, 1}));
  EXPECT_EQ(sortedOrder(t.reader(), 5, 6, 1, false, cols, Rules::Report), (QList<int>{0, 4, 3, 2, 1}));
  EXPECT_EQ(sortedOrder(t.reader(), 5, 6, 0, false, cols, Rules::Report), (QList<int>{4, 3, 2, 0, 1}));
}

// The keyed sort (keys read once per sort) must order rows as the pairwise answer does.
TEST(ReportSort, KeyedSortAgreesWithThePairwiseComparison) {
  QRandomGenerator rng(7);
  const QStringList values = {"1", "2", "2", "10", "--", "", "abc", "2.0000001"};
  const QStringList names = {"ann", "Ann", "bob", "cy"};
  for (Rules rules : {Rules::Typed, Rules::Report}) {
    for (bool ascending : {true, false}) {
      Table t;
      for (int i = 0; i < 200; ++i)
        t.rows.append({names[rng.bounded(int(names.size()))], values[rng.bounded(int(values.size()))],
                       rng.bounded(50) == 0 ? totalsText() : QString::number(rng.bounded(5))});
      Columns cols{{0, 1, 1}, {-1, rules == Rules::Report ? 0 : 2, -1}};
      const QList<int> order = sortedOrder(t.reader(), 200, 3, 1, ascending, cols, rules);
      for (int i = 0; i + 1 < order.size(); ++i) {
        int r = 0;
        if (rules == Rules::Report)
          compareReport(t.reader(), 3, order[i], order[i + 1], 1, ascending ? 1 : -1, cols, r);
        else
          compareTyped(t.reader(), order[i], order[i + 1], 1, cols, r);
        // The list applies the direction to the answer, as the toolkit does.
        const int applied = r * (ascending ? 1 : -1);
        EXPECT_LE(applied, 0) << "rows " << order[i] << " and " << order[i + 1];
      }
    }
  }
}

} // namespace
