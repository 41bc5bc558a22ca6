#include "ReportFixtures.h"
#include "common/ScriptedFeedback.h"

#include "reports/data/DataSourceClass.h"
#include "reports/data/ReportTableModel.h"

#include <QFont>

#include <gtest/gtest.h>

namespace {

DataSourceClass rankTable() {
  DataSourceClass table(makeReport({{"Rank", 0, 0, "1*", true, 2, 1},
                                    {"Name", 1, 1, "3*", true, 1, 0},
                                    {"Score", 2, 2, "0", false, 3, 1}}));
  table.AddContent({"2\tBen#lnk#b2.htm\t75", "--\tKey#cellitalic#\t80", "1\tAnn\t87",
                    "1\t" + DataSourceClass::kTotalsText + "\t162", "3\tCid\t60"});
  return table;
}

TEST(ReportTableModel, LoadShowsTheTableInItsOrderWithColumnSettings) {
  DataSourceClass table = rankTable();
  ReportTableModel list;
  table.LoadListbox(list);
  ASSERT_EQ(list.rowCount(), 5);
  ASSERT_EQ(list.columnCount(), 3);
  EXPECT_EQ(list.cell(0, 1), QStringLiteral("Ben"));
  EXPECT_EQ(list.cellTag(0, 1), QStringLiteral("b2.htm#lnk#"));
  EXPECT_TRUE(list.data(list.index(1, 1), Qt::FontRole).value<QFont>().italic());
  EXPECT_EQ(list.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Rank"));
  EXPECT_EQ(list.headerData(2, Qt::Horizontal, ReportTableModel::kWidthRole).toString(), QStringLiteral("0"));
  EXPECT_EQ(list.data(list.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignHorizontal_Mask,
            Qt::AlignRight);
  EXPECT_EQ(list.columns.colType, (QList<int>{1, 0, 1}));
  EXPECT_EQ(list.columns.tieBreaker, (QList<int>{0, 0, 0}));
  EXPECT_EQ(list.columnWidths(), QStringLiteral("1*,3*,0"));

  // Copying straight back changes nothing.
  DataSourceClass copy = table;
  copy.SyncListboxToDataSource(list);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(copy.Cell(r, c), table.Cell(r, c));
      EXPECT_EQ(copy.CellTag(r, c), table.CellTag(r, c));
      EXPECT_EQ(copy.CellItalic(r, c), table.CellItalic(r, c));
    }
  EXPECT_EQ(copy.ColumnWidths, table.ColumnWidths);
}

TEST(ReportTableModel, SortKeepsDashesAndTotalsLastAndSyncCarriesTagsAlong) {
  struct Case {
    int column, direction;
    QStringList names;
  };
  const Case cases[] = {{0, 1, {"Ann", "Ben", "Cid", "Key", DataSourceClass::kTotalsText}},
                        {0, -1, {"Cid", "Ben", "Ann", "Key", DataSourceClass::kTotalsText}},
                        {2, -1, {"Ann", "Key", "Ben", "Cid", DataSourceClass::kTotalsText}}};
  for (const Case &c : cases) {
    DataSourceClass table = rankTable();
    ReportTableModel list;
    table.LoadListbox(list);
    list.setSortedColumn(c.column, c.direction);
    list.Sort();
    table.SyncListboxToDataSource(list);
    QStringList names;
    for (int r = 0; r < table.ListCount(); ++r)
      names << table.Cell(r, 1);
    EXPECT_EQ(names, c.names) << c.column << " " << c.direction;
    const int ben = int(names.indexOf("Ben"));
    EXPECT_EQ(table.CellTag(ben, 1), QStringLiteral("b2.htm#lnk#"));
    EXPECT_TRUE(table.TotalsRow(table.ListCount() - 1));
    EXPECT_EQ(table.DataRecord.first(), QStringLiteral("2\tBen#lnk#b2.htm\t75")) << "rows as built stay";
  }
}

TEST(ReportTableModel, NarrowListShowsTheFirstColumnsOnceWarned) {
  ScriptedFeedback feedback;
  DataSourceClass table(plainReport(4));
  table.AddContent({"a\tb\tc\td"});
  ReportTableModel list;
  list.setMaxColumns(2);
  table.LoadListbox(list);
  EXPECT_EQ(list.columnCount(), 2);
  EXPECT_EQ(feedback.notices.size(), 1);
  list.setCell(0, 0, "x", false, {});
  table.SyncListboxToDataSource(list);
  EXPECT_EQ(table.Cell(0, 0), QStringLiteral("x"));
  EXPECT_EQ(table.Cell(0, 3), QStringLiteral("d"));

  DataSourceClass empty(plainReport(3));
  empty.AddContent({});
  empty.LoadListbox(list);
  EXPECT_EQ(list.rowCount(), 0);
  EXPECT_EQ(list.heading(1), QStringLiteral("C1"));
}

} // namespace
