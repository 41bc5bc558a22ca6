/*
 * Tests the way of a report table from its row texts into the cells of DataSourceClass, through
 * LoadListbox into a ReportTableModel, and back with SyncListboxToDataSource. Sorting happens in
 * the model, or with SortRows in the table itself, and the recurring check is that a cell's tag
 * and italic mark move with its text. The last two tests go below that: one loads ready-made cells
 * whose store is shared between table, copy and list, the other works on a ReportCellGrid
 * directly.
 */
#include "ReportFixtures.h"
#include "common/ScriptedFeedback.h"

#include "reports/data/DataSourceClass.h"
#include "reports/data/ReportCellGrid.h"
#include "reports/data/ReportTableModel.h"

#include <QFont>
#include <QSet>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Rows are TAB-separated cells; "#lnk#" splits a link off the text, "#cellitalic#" marks a cell
// italic. The Score column has width "0" and is still loaded and sortable. The "--" rank and the
// totals row, with rank 1 and the highest score, are there to show that neither is sorted by its
// value alone.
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
  // The link is kept as a tag with its marker behind it, while the cell's text is the bare name.
  EXPECT_EQ(list.cellTag(0, 1), QStringLiteral("b2.htm#lnk#"));
  EXPECT_TRUE(list.data(list.index(1, 1), Qt::FontRole).value<QFont>().italic());
  EXPECT_EQ(list.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Rank"));
  EXPECT_EQ(list.headerData(2, Qt::Horizontal, ReportTableModel::kWidthRole).toString(), QStringLiteral("0"));
  // The mask takes off the vertical flags, so only the horizontal alignment is compared.
  EXPECT_EQ(list.data(list.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignHorizontal_Mask,
            Qt::AlignRight);
  EXPECT_EQ(list.columns.colType, (QList<int>{1, 0, 1}));
  EXPECT_EQ(list.columns.tieBreaker, (QList<int>{0, 0, 0}));
  EXPECT_EQ(list.columnWidths(), QStringLiteral("1*,3*,0"));

  // Copying straight back changes nothing.
  DataSourceClass copy = table;
  // A round trip through the list must keep texts, tags, italics and widths, or merely showing a
  // table would alter it.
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
  // By rank, "--" comes after the numbers in both directions. By score, Key has a real 80 and
  // sorts among the others, between 87 and 75. The totals stay last even when falling scores would
  // put their 162 on top.
  const Case cases[] = {{0, 1, {"Ann", "Ben", "Cid", "Key", DataSourceClass::kTotalsText}},
                        {0, -1, {"Cid", "Ben", "Ann", "Key", DataSourceClass::kTotalsText}},
                        {2, -1, {"Ann", "Key", "Ben", "Cid", DataSourceClass::kTotalsText}}};
  for (const Case &c : cases) {
    DataSourceClass table = rankTable();
    ReportTableModel list;
    table.LoadListbox(list);
    list.setSortedColumn(c.column, c.direction);
    list.Sort();
    // The sorted order reaches the table's cells only here; its DataRecord keeps the rows as they
    // were added.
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
  // The list holds only columns 0 and 1, so copying back has to leave the cells beyond them alone.
  EXPECT_EQ(table.Cell(0, 3), QStringLiteral("d"));

  DataSourceClass empty(plainReport(3));
  empty.AddContent({});
  // The same list is used again: the earlier row must go, while the headings come even without
  // rows.
  empty.LoadListbox(list);
  EXPECT_EQ(list.rowCount(), 0);
  EXPECT_EQ(list.heading(1), QStringLiteral("C1"));
}

// A table loaded again (a column change) or a list given table after table (a what-if report
// loads each scenario into its list in turn) shows no text, tag or italic cell of what it held
// before, and sorting moves every cell's tag and italic with its row.
TEST(ReportTableModel, ReloadsHoldNothingOfBeforeAndSortsMoveMarksWithRows) {
  DataSourceClass table = rankTable();
  ReportTableModel list;
  table.LoadListbox(list);
  list.setSortedColumn(0, -1);
  list.Sort();
  table.SyncListboxToDataSource(list);
  // Builds the cells anew from the unsorted row texts, which undoes the order the list brought in.
  table.LoadDataSource();
  const DataSourceClass fresh = rankTable();
  for (int r = 0; r < fresh.ListCount(); ++r)
    for (int c = 0; c < fresh.ColumnCount(); ++c) {
      EXPECT_EQ(table.Cell(r, c), fresh.Cell(r, c)) << r << "," << c;
      EXPECT_EQ(table.CellTag(r, c), fresh.CellTag(r, c)) << r << "," << c;
      EXPECT_EQ(table.CellItalic(r, c), fresh.CellItalic(r, c)) << r << "," << c;
    }

  DataSourceClass wide(plainReport(3));
  QStringList rows;
  for (int r = 0; r < 40; ++r)
    rows << QStringLiteral("%1\tn%2#lnk#t%2.htm\t%3").arg(r % 7).arg(r).arg(r % 3 ? "v" : "w#cellitalic#");
  wide.AddContent(rows);
  wide.LoadListbox(list);
  list.setSortedColumn(0, -1);
  list.Sort();
  wide.SyncListboxToDataSource(list);
  ASSERT_EQ(wide.ListCount(), 40);
  QSet<QString> names;
  for (int r = 0; r < 40; ++r) {
    const QString name = wide.Cell(r, 1);
    names.insert(name);
    // Row 9, for example, must show rank 9 % 7 = 2, link t9.htm and an italic last cell, as 9
    // divides by 3.
    const int n = name.mid(1).toInt();
    EXPECT_EQ(wide.Cell(r, 0), QString::number(n % 7)) << r;
    EXPECT_EQ(wide.CellTag(r, 1), QStringLiteral("t%1.htm#lnk#").arg(n)) << r;
    EXPECT_EQ(wide.CellItalic(r, 2), n % 3 == 0) << r;
    EXPECT_TRUE(wide.CellTag(r, 0).isEmpty() && wide.CellTag(r, 2).isEmpty()) << r;
    if (r > 0) {
      EXPECT_GE(wide.Cell(r - 1, 0).toInt(), wide.Cell(r, 0).toInt()) << r;
    }
  }
  // Forty different names among forty rows: sorting neither lost a row nor doubled one.
  EXPECT_EQ(names.size(), 40);
}

// A table loaded from made cells shows the made texts themselves, not copies: they stay
// readable in the table, its copies and the list loaded from it after the rows that brought
// them are gone, and an edit in one of them changes no other. A made totals row sorts last.
TEST(ReportTableModel, MadeCellsOutliveTheRowsTheyCameIn) {
  ReportTableModel list;
  DataSourceClass copy;
  {
    auto store = std::make_shared<MadeCellStore>();
    ReportCellRows rows;
    // The rows take a share in the store, which keeps the cells alive after store.reset() below.
    rows.keep(store);
    for (const QString &text : {QStringLiteral("0"), DataSourceClass::kTotalsText, QStringLiteral("10"),
                                QStringLiteral("2"), QStringLiteral("Ben#lnk#b2.htm"), QStringLiteral("75"),
                                QStringLiteral("1"), QStringLiteral("Ann#cellitalic#"), QStringLiteral("87")})
      store->emplace_back(text);
    for (size_t r = 0; r < 3; ++r) {
      // Pointers are taken only after the ninth cell is in, so no later addition to the store can
      // disturb them.
      const MadeCell *row[] = {&(*store)[3 * r], &(*store)[3 * r + 1], &(*store)[3 * r + 2]};
      rows.appendRow(row, 3);
    }
    store.reset();
    DataSourceClass table(rankTable());
    ASSERT_TRUE(table.LoadCells(std::move(rows)));
    table.SortRows(0, 1);
    table.LoadListbox(list);
    copy = table;
  }
  // The same checks run on the table's copy and on the list, both of which have outlived the
  // original table and its rows.
  for (const auto &cells :
       {std::function<QString(int, int)>([&](int r, int c) { return copy.Cell(r, c); }),
        std::function<QString(int, int)>([&](int r, int c) { return list.cell(r, c); })}) {
    EXPECT_EQ(cells(0, 1), QStringLiteral("Ann"));
    EXPECT_EQ(cells(1, 1), QStringLiteral("Ben"));
    EXPECT_EQ(cells(1, 2), QStringLiteral("75"));
  }
  // The totals row sorts last, whatever its rank.
  EXPECT_EQ(copy.Cell(2, 1), DataSourceClass::kTotalsText);
  EXPECT_EQ(copy.CellTag(1, 1), QStringLiteral("b2.htm#lnk#"));
  EXPECT_TRUE(list.cellItalic(0, 1));
  list.setCell(0, 1, QStringLiteral("Cid"), false, QStringLiteral("c.htm#lnk#"));
  // Two edits of one cell: the second must replace the first, and neither may show in the list,
  // which was loaded from the same made texts.
  copy.setCell(1, 1, QStringLiteral("Dot"));
  copy.setCell(1, 1, QStringLiteral("Eve"));
  EXPECT_EQ(list.cell(0, 1), QStringLiteral("Cid"));
  EXPECT_EQ(list.cell(1, 1), QStringLiteral("Ben"));
  EXPECT_EQ(copy.Cell(0, 1), QStringLiteral("Ann"));
  EXPECT_TRUE(copy.CellTag(0, 1).isEmpty());
  EXPECT_EQ(copy.Cell(1, 1), QStringLiteral("Eve"));
  EXPECT_EQ(copy.CellView(1, 1), QStringLiteral("Eve"));
  // The list alone now holds the made texts.
  copy = DataSourceClass();
  EXPECT_EQ(list.cell(1, 1), QStringLiteral("Ben"));
  EXPECT_EQ(list.cell(1, 2), QStringLiteral("75"));
  list.setSortedColumn(2, 1);
  list.Sort();
  EXPECT_EQ(list.cell(0, 2), QStringLiteral("75"));
  // The totals row has the smallest value, 10, and still ends up below 75 and 87.
  EXPECT_EQ(list.cell(2, 2), QStringLiteral("10"));
}

// A reordering that gives a row twice or leaves one out (no sort does) still leaves every
// cell with a tag of its own.
TEST(ReportCellGrid, TagsStayWithTheirOwnCell) {
  ReportCellGrid grid;
  grid.reset(3, 2);
  grid.set(0, 1, "a", true, "ta");
  grid.setTag(1, 1, "tb");
  grid.setTag(1, 1, "tb2");
  grid.setTag(2, 1, "tc");
  // An empty tag takes the old one away.
  grid.setTag(2, 1, QString());
  EXPECT_EQ(grid.tag(1, 1), QStringLiteral("tb2"));
  EXPECT_TRUE(grid.tag(2, 1).isEmpty());
  // Rows 0 and 1 are both filled from old row 0, and row 2 gets no source and must come out empty.
  // The change to row 1 that follows proves that the two copies do not share a tag.
  grid.reorder({0, 0});
  EXPECT_EQ(grid.tag(1, 1), QStringLiteral("ta"));
  EXPECT_TRUE(grid.italic(1, 1));
  EXPECT_TRUE(grid.text(2, 1).isEmpty() && grid.tag(2, 1).isEmpty());
  grid.setTag(1, 1, "changed");
  EXPECT_EQ(grid.tag(0, 1), QStringLiteral("ta"));
  // Resetting to a smaller size must clear the cells that stay in range as well.
  grid.reset(1, 2);
  EXPECT_TRUE(grid.tag(0, 1).isEmpty() && grid.text(0, 1).isEmpty() && !grid.italic(0, 1));
}

} // namespace
