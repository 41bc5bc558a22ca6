/*
 * Loads tab-separated rows into a report table and checks which cell each field ends up in. The
 * report's columns map data fields to display columns; AddContent takes the formatting markers off
 * the fields and fills the cells by that map. The table keeps the rows it was given, so after a
 * change of columns LoadDataSource can fill the cells again. Load errors come out as notices,
 * which the tests read from a ScriptedFeedback created before the table.
 */
#include "ReportFixtures.h"
#include "common/ScriptedFeedback.h"

#include "reports/data/DataSourceClass.h"
#include "reports/data/ReportTableModel.h"

#include <gtest/gtest.h>

namespace {

struct MarkerCase {
  const char *field;
  const char *text;
  const char *tag;
  bool italic;
};

// After #lnk# and #image# the rest of the field moves in front of the marker in the tag, so
// "Bob#lnk#bracket7.htm" gives "bracket7.htm#lnk#"; after #correct# it is dropped. #lnk# goes
// before #correct# and one tag is kept, so "Duke#correct##lnk#x.htm" leaves #correct# in the text.
// #cellitalic# is then looked for in the remaining text: in front of a link it sets italic, behind
// one it stays in the tag. Two #lnk# or two #cellitalic# leave the field whole.
const MarkerCase kMarkerCases[] = {
    {"Duke", "Duke", "", false},
    {"Duke#correct#", "Duke", "#correct#", false},
    {"Duke#correct#x", "Duke", "#correct#", false},
    {"Duke#strikethru#", "Duke", "#strikethru#", false},
    {"Bob#lnk#bracket7.htm", "Bob", "bracket7.htm#lnk#", false},
    {"[+2] #image#<img src=up.gif>", "[+2] ", "<img src=up.gif>#image#", false},
    {"a#lnk#b#lnk#c", "a#lnk#b#lnk#c", "", false},
    {"Duke#correct##lnk#x.htm", "Duke#correct#", "x.htm#lnk#", false},
    {"#cellitalic#Bob", "", "", true},
    {"Bob#cellitalic#", "Bob", "", true},
    {"Bob#cellitalic##lnk#bracket7.htm", "Bob", "bracket7.htm#lnk#", true},
    {"Bob#lnk#bracket7.htm#cellitalic#", "Bob", "bracket7.htm#cellitalic##lnk#", false},
    {"x#cellitalic#y#cellitalic#", "x#cellitalic#y#cellitalic#", "", false},
    // A participant's text made inert by the row makers (a zero-width space after '#').
    {"E\u200Bvil#\u200Blnk#javascript:x", "E\u200Bvil#\u200Blnk#javascript:x", "", false},
};

class CellMarkers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(CellMarkers, LoadTakesMarkersOffCells) {
  const MarkerCase &c = GetParam();
  DataSourceClass table(plainReport(2));
  table.AddContent({QString::fromUtf8(c.field) + QStringLiteral("\tplain")});
  ASSERT_EQ(table.ListCount(), 1);
  EXPECT_EQ(table.Cell(0, 0), QString::fromUtf8(c.text));
  EXPECT_EQ(table.CellTag(0, 0), QString::fromUtf8(c.tag));
  EXPECT_EQ(table.CellItalic(0, 0), c.italic);
  EXPECT_EQ(table.Cell(0, 1), QStringLiteral("plain"));
}

INSTANTIATE_TEST_SUITE_P(Table, CellMarkers, ::testing::ValuesIn(kMarkerCases));

TEST(DataSourceClass, ColumnMapPlacesDataColumnsAtDisplayColumns) {
  // Report columns: 0 shows data 2 at display 1; 1 shows data 0 at display 2 (hidden);
  // 2 shows data 1 at display 0.
  const ReportClass report = makeReport({{"Score", 2, 1, "50", true, 3, 1},
                                         {"Email", 0, 2, "30", false, 1, 0},
                                         {"Name", 1, 0, "20%", true, 2, 0}},
                                        7);
  DataSourceClass table(report);
  EXPECT_EQ(table.DSReportIndex, 7);
  // Widths follow the display order, and the hidden column's own "30" becomes 0: Name 20%, Score
  // 50, Email 0.
  EXPECT_EQ(table.ColumnWidths, QStringLiteral("20%,50,0"));
  EXPECT_EQ(table.Heading(0), QStringLiteral("Name"));
  EXPECT_EQ(table.ColumnAlignment(1), 3);
  EXPECT_EQ(table.ColType, (QList<int>{0, 1, 0}));
  // The fourth field, "extra", is asked for by no column and is left out.
  table.AddContent({QStringLiteral("a@x\tAnn\t87"), QStringLiteral("b@x\tBen\t75\textra")});
  ASSERT_EQ(table.ListCount(), 2);
  ASSERT_EQ(table.ColumnCount(), 3);
  EXPECT_EQ(table.Cell(1, 0), QStringLiteral("Ben"));
  EXPECT_EQ(table.Cell(1, 1), QStringLiteral("75"));
  EXPECT_EQ(table.Cell(1, 2), QStringLiteral("b@x")) << "a hidden column keeps its cells";
}

TEST(DataSourceClass, EdgeShapes) {
  ScriptedFeedback feedback;
  // A report without columns still counts its rows.
  DataSourceClass none(makeReport({}));
  none.AddContent({QStringLiteral("a"), QStringLiteral("b")});
  EXPECT_EQ(none.ColumnWidths, QString());
  EXPECT_EQ(none.ColumnCount(), 0);
  EXPECT_EQ(none.ListCount(), 2);

  DataSourceClass empty(plainReport(3));
  empty.AddContent({});
  EXPECT_EQ(empty.ListCount(), 0);

  // Two report columns at one display column: the later one wins.
  DataSourceClass same(makeReport({{"A", 0, 0, "1*"}, {"B", 1, 0, "2*"}}));
  same.AddContent({QStringLiteral("a\tb")});
  EXPECT_EQ(same.Heading(0), QStringLiteral("B"));
  EXPECT_EQ(same.Cell(0, 0), QStringLiteral("b"));
  EXPECT_TRUE(feedback.notices.isEmpty());
}

TEST(DataSourceClass, ShortRowsFillWhatTheyHaveAndBadColumnsStopTheLoad) {
  ScriptedFeedback feedback;
  DataSourceClass table(plainReport(5));
  // The first row has three fields for five columns: cells 3 and 4 stay empty and no notice is
  // raised.
  table.AddContent({QStringLiteral("a\tb\tc"), QStringLiteral("d\te\tf\tg\th")});
  EXPECT_TRUE(feedback.notices.isEmpty());
  EXPECT_EQ(table.Cell(0, 2), QStringLiteral("c"));
  EXPECT_EQ(table.Cell(0, 3), QString());
  EXPECT_EQ(table.Cell(1, 4), QStringLiteral("h"));

  // Report column 1 takes data column 4, beyond a three-field row.
  DataSourceClass bad(makeReport({{"A", 0, 0}, {"B", 4, 1}, {"C", 1, 2}}));
  // The first row has a field 4 and loads. In the second, column A takes "x", then column B asks
  // for field 4 of three and the whole load ends there with one notice.
  bad.AddContent(
      {QStringLiteral("a\tb\tc\td\te"), QStringLiteral("x\ty\tz"), QStringLiteral("p\tq\tr\ts\tt")});
  ASSERT_EQ(feedback.notices,
            QStringList{QStringLiteral("Problem occured in LoadDataSource. Please report this error.")});
  EXPECT_EQ(bad.Cell(0, 1), QStringLiteral("e"));
  EXPECT_EQ(bad.Cell(1, 0), QStringLiteral("x")) << "cells set before the failure stay";
  EXPECT_EQ(bad.Cell(2, 0), QString()) << "later rows stay empty";

  ScriptedFeedback feedback2;
  // No AddContent follows: the constructor itself raises the notice, as display column 5 lies
  // outside a report of two columns. That is why feedback2 has to exist first.
  DataSourceClass outOfRange(makeReport({{"A", 0, 0}, {"B", 1, 5}}));
  EXPECT_EQ(feedback2.notices, QStringList{QStringLiteral("ERROR: Problem Loading Report.")});
}

TEST(DataSourceClass, TotalsRowLooksAtTheFirstTwoCellsOnly) {
  const QString t = DataSourceClass::kTotalsText;
  DataSourceClass table(plainReport(3));
  table.AddContent({t + "\tx\ty", "1\t" + t + "\ty", "1\t2\t" + t});
  EXPECT_TRUE(table.TotalsRow(0));
  EXPECT_TRUE(table.TotalsRow(1));
  EXPECT_FALSE(table.TotalsRow(2));
  DataSourceClass one(plainReport(1));
  // With a single column the second field never becomes a cell, so the totals text in it isn't
  // seen.
  one.AddContent({"1\t" + t});
  EXPECT_FALSE(one.TotalsRow(0));
}

TEST(DataSourceClass, ReloadReturnsToTheBuildersOrder) {
  DataSourceClass table(plainReport(2));
  table.AddContent({QStringLiteral("a\t1"), QStringLiteral("b\t2")});
  table.setCell(0, 0, QStringLiteral("changed"));
  // LoadReport changes the columns and keeps the row count, but the cells are filled only by
  // LoadDataSource, from the rows AddContent was given. The text put in by setCell is lost that
  // way: cell (0, 1) reads "a" in the end, not "changed".
  table.LoadReport(makeReport({{"Second", 1, 0}, {"First", 0, 1}}));
  EXPECT_EQ(table.ListCount(), 2);
  EXPECT_EQ(table.Cell(0, 1), QString()) << "new columns empty the cells";
  table.LoadDataSource();
  EXPECT_EQ(table.Cell(0, 0), QStringLiteral("1"));
  EXPECT_EQ(table.Cell(0, 1), QStringLiteral("a"));
}

TEST(DataSourceClass, ColourTexts) {
  struct Case {
    const char *text, *fallback;
    QColor color;
  };
  // #3366CC is read as pairs of hex digits, 33, 66 and CC, which are 51, 102 and 204. An empty
  // text takes the fallback colour.
  const Case cases[] = {{"#3366CC", "#000000", QColor(51, 102, 204)},
                        {"", "#FFFFFF", QColor(255, 255, 255)},
                        {"red", "#000000", QColor(0, 0, 0)},
                        {"#FF0000", "#000000", QColor(255, 0, 0)},
                        {"#F", "#000000", QColor(15, 0, 15)}};
  for (const Case &c : cases)
    EXPECT_EQ(DataSourceClass::ColorFromHex(c.text, c.fallback), c.color) << c.text;
  // 10 is written as 0A. Without the leading zero the digit pairs would shift and the text would
  // not read back as the same colour.
  EXPECT_EQ(DataSourceClass::HexFromColor(QColor(10, 171, 255)), QStringLiteral("#0AABFF"));
  EXPECT_EQ(DataSourceClass::ColorFromHex(DataSourceClass::HexFromColor(QColor(1, 2, 3)), {}),
            QColor(1, 2, 3));
}

} // namespace
