/*
 * Checks the printing of report tables on three levels: the bare arithmetic of
 * ReportPrintGeometry, a table drawn through DataSourceClass::Print or ReportTablePrinter, and the
 * split of wide tables over several pages. Drawing goes to a RecordingSurface, which turns the
 * calls into short strings in their order, and the tests search that list, so colour, position and
 * size are part of an expected text. printable() supplies the three-column tables. The printing
 * tests use the default page setup at 72 dpi, where points and device units coincide.
 */
#include "ReportFixtures.h"
#include "common/FakePrintSurface.h"
#include "common/ScriptedFeedback.h"

#include "reports/data/DataSourceClass.h"
#include "reports/data/ReportPrintGeometry.h"
#include "reports/data/ReportPrintSurface.h"
#include "reports/data/ReportTablePrinter.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Records what is drawn, with colours and italics.
class RecordingSurface : public FakePrintSurface {
public:
  // The page range is left open at its end, so multi-page tests get their whole output; the page
  // range test narrows first and last itself.
  RecordingSurface() { last = 9999; }
  QStringList ops;

  void nextPage() override { ops << "next"; }
  void clearRect(int, int, int, int) override { ops << "clear"; }
  void fillRect(int x, int y, int width, int height) override {
    // The current colour is read at the moment of the call, so the string tells which colour was
    // set when the shape was drawn.
    ops << QString("fill %1 %2,%3 %4x%5").arg(color.name()).arg(x).arg(y).arg(width).arg(height);
  }
  void drawRect(int x, int y, int width, int height) override {
    ops << QString("rect %1 %2,%3 %4x%5").arg(color.name()).arg(x).arg(y).arg(width).arg(height);
  }
  void drawString(const QString &text, int x, int baseline) override {
    // Italics are written as "/i" directly after "text", so an italic cell cannot pass for an
    // upright one.
    ops << QString("text%1 %2 %3,%4").arg(italic ? "/i" : "").arg(text).arg(x).arg(baseline);
  }
  // The anchored pattern drops fills, borders and page marks but keeps italic texts.
  QStringList texts() const { return ops.filter(QRegularExpression("^text")); }
};

TEST(PrintGeometry, PageAndTableGeometry) {
  struct Case {
    double dpi;
    QString tableWidth;
    int alignment, rowHeight;
    int printWidth, tableWidthDev, xStart, x0, cellPad, pitch;
  };
  // On the 612 wide page the margins of 54 leave 504, starting at 54 - 18 = 36. A centred half
  // starts at 36 + (504 - 252) / 2 = 162, a right-aligned 100 at 36 + 504 - 100 = 440, and a width
  // of 720 is cut to 504. The pitch is the row height and two pads: 15 + 4 = 19 at 72 dpi, 62 + 16
  // = 78 at 300. A row height of -1 comes out like 15.
  const Case cases[] = {
      {72, "", 3, 15, 504, 504, 36, 36, 2, 19},      {72, "50%", 3, 15, 504, 252, 162, 36, 2, 19},
      {72, "720", 3, 15, 504, 504, 36, 36, 2, 19},   {72, "100", 2, 15, 504, 100, 440, 36, 2, 19},
      {72, "100", 0, 15, 504, 100, 37, 36, 2, 19},   {300, "", 3, 15, 2100, 2100, 149, 149, 8, 78},
      {300, "", 3, -1, 2100, 2100, 149, 149, 8, 78},
  };
  for (const Case &c : cases) {
    ReportPrintGeometry::Settings s;
    s.tableWidth = c.tableWidth;
    s.tableAlignment = c.alignment;
    s.defaultRowHeight = c.rowHeight;
    s.columnWidths = "*";
    const double k = c.dpi / 72;
    // The setup is in device units, so the sizes in points are scaled by dpi / 72 and cut to whole
    // numbers.
    const ReportPageSetup setup{c.dpi, int(612 * k), int(576 * k), int(756 * k), int(-18 * k)};
    const ReportPrintGeometry g = ReportPrintGeometry::compute(s, setup);
    const QString label = QString("%1 dpi, width '%2'").arg(c.dpi).arg(c.tableWidth);
    EXPECT_EQ(g.printPageWidth, c.printWidth) << qPrintable(label);
    EXPECT_EQ(g.tableWidth, c.tableWidthDev) << qPrintable(label);
    EXPECT_EQ(g.xTableStart, c.xStart) << qPrintable(label);
    EXPECT_EQ(g.x0, c.x0) << qPrintable(label);
    EXPECT_EQ(g.cellPad, c.cellPad) << qPrintable(label);
    EXPECT_EQ(g.pitch, c.pitch) << qPrintable(label);
  }
}

TEST(PrintGeometry, ColumnWidthsRowsAndTruncation) {
  struct Case {
    const char *widths;
    int table;
    float scale;
    QList<int> expected;
  };
  // Fixed and percent widths are taken first and stars share the rest: 540 - 40 - 54 = 446, a
  // third of it cut to 148, and two stars are twice that, 296. An overdrawn table gives the star a
  // negative width, 80 - 100 = -20. Text that is no number counts as 0, an empty entry as a star,
  // and stars adding up to 0 get 0.
  const Case cases[] = {{"40,*,2*,10%,0", 540, 1, {40, 148, 296, 54, 0}},
                        {"100,*", 80, 1, {100, -20}},
                        {"a,,b", 90, 1, {0, 90, 0}},
                        {"12.5%,*", 100, 1, {12, 88}},
                        {"10,0*", 100, 4.1666665f, {41, 0}},
                        {"0*", 100, 1, {0}}};
  for (const Case &c : cases)
    EXPECT_EQ(ReportPrintGeometry::columnWidths(c.widths, c.table, c.scale), c.expected) << c.widths;

  // Only whole rows count: 2000 / 78 is 25.6, so 25. A pitch of 0 gives no rows instead of a
  // division by zero.
  EXPECT_EQ(ReportPrintGeometry::rowsPerPage(78, 2000), 25);
  EXPECT_EQ(ReportPrintGeometry::rowsPerPage(0, 2000), 0);
  EXPECT_EQ(ReportPrintGeometry::tableOffset(3, 540, 270), 135);

  // One unit per character, so the widths below can be counted off the texts.
  auto width = [](const QString &s) { return double(s.size()); };
  struct Fit {
    const char *text;
    int width;
    const char *expected;
  };
  // A text needs 5 units more than its own width: six letters fit into 11 but not into 10, where
  // "ab..." takes 5 + 5. The dots are the least that is left, even where they do not fit
  // themselves.
  const Fit fits[] = {{"abcdef", 11, "abcdef"},
                      {"abcdef", 10, "ab..."},
                      {"abcdefghij", 10, "ab..."},
                      {"", 4, "..."},
                      {"", 5, ""},
                      {"ab", 5, "..."}};
  for (const Fit &f : fits)
    EXPECT_EQ(ReportPrintGeometry::truncate(width, f.text, f.width), QString(f.expected))
        << f.text << f.width;
}

// Each row has an italic name, a one-letter middle cell and an alphabet too long for a 100 wide
// column. The columns are aligned 1, 2 and 3, left, centred and right. The widths must have three
// parts, as w[0] to w[2] are read unchecked.
DataSourceClass printable(int rows, const QString &widths = "100,100,100") {
  const QStringList w = widths.split(',');
  DataSourceClass table(makeReport(
      {{"Left", 0, 0, w[0], true, 1}, {"Mid", 1, 1, w[1], true, 2}, {"Right", 2, 2, w[2], true, 3}}));
  QStringList data;
  for (int r = 0; r < rows; ++r)
    data << QString("r%1#cellitalic#\tm\tabcdefghijklmnopqrstuvwxyz").arg(r);
  table.AddContent(data);
  return table;
}

TEST(PrintTable, CellsColoursAndAlignment) {
  DataSourceClass table = printable(3);
  table.EvenRowColor = "#EBEBEB";
  table.OddRowColor = "#FFFFFF";
  RecordingSurface g;
  ReportPageSetup setup;
  table.Print(&g, &setup, 0);
  // Full-width table: start 0 + 54 - 18 = 36; no title, so the heading row is at the top.
  EXPECT_TRUE(g.ops.contains("fill #000000 36,0 100x19")) << "heading cell";
  EXPECT_TRUE(g.ops.contains("rect #e1e1e1 36,0 100x19"));
  // Characters are 6 wide on this surface: "Left" takes 24 and starts at 36 + 50 - 12 = 74.
  EXPECT_TRUE(g.ops.contains("text Left 74,14")) << "headings centred";
  // For the colours rows count from one, so row 0 takes OddRowColor and row 1 EvenRowColor.
  EXPECT_TRUE(g.ops.contains("fill #ffffff 36,19 100x19")) << "row 0 white";
  EXPECT_TRUE(g.ops.contains("fill #ebebeb 36,38 100x19")) << "row 1 grey";
  EXPECT_TRUE(g.ops.contains("fill #ffffff 36,57 100x19")) << "row 2 white";
  // Baseline: top + 19 - (12 - 9) - 2; left at 2 * pad, centred, right less 2 * pad.
  EXPECT_TRUE(g.ops.contains("text/i r0 40,33"));
  EXPECT_TRUE(g.ops.contains("text m 183,33"));
  // Twelve letters and three dots take 15 * 6 = 90; the column ends at 336, so the text starts at
  // 336 - 4 - 90 = 242.
  EXPECT_TRUE(g.ops.contains("text abcdefghijkl... 242,33")) << g.texts().join('\n').toStdString();
  EXPECT_EQ(g.pen, 0) << "half a point at 72 dpi";

  table.BorderColor = "none";
  table.EvenRowColor.clear();
  // A fresh surface, since the first one still holds the borders of the print before.
  RecordingSurface plain;
  table.Print(&plain, &setup, 0);
  EXPECT_TRUE(plain.ops.filter("rect").isEmpty());
  EXPECT_TRUE(plain.ops.contains("fill #ffffff 36,38 100x19")) << "BkgdColor falls back to white";
}

TEST(PrintTable, PagesTitlesPageRangesAndCopies) {
  // Two title lines end at 14; rows would start at 14 + 24 + 19 = 57: (756 - 57) / 19 = 36 a page.
  DataSourceClass table = printable(36 * 4 + 1, "100,0,*");
  table.SetHeaderAndFooter("Standings", true, true, nullptr, nullptr);
  RecordingSurface g;
  ReportTablePrinter printer(table, g, ReportPageSetup{});
  // A fixed date keeps the second title line predictable.
  printer.dateText = "1/2/26";
  printer.print(0);
  // 145 rows at 36 a page need five pages, the last with a single row, and so four page changes.
  EXPECT_EQ(g.ops.count("next"), 4);
  const QStringList texts = g.texts();
  // Titles are centred on the print width, whose middle is 36 + 252 = 288: nine characters take
  // 54, so this one starts at 288 - 27 = 261.
  EXPECT_TRUE(texts.contains("text Standings 261,13")) << texts.mid(0, 4).join('\n').toStdString();
  EXPECT_TRUE(texts.contains("text (as of 1/2/26) 246,26"));
  EXPECT_TRUE(texts.contains("text Page 1 of 5 469,26"));
  EXPECT_TRUE(texts.contains("text Page 5 of 5 469,26"));
  EXPECT_TRUE(texts.filter("Mid").isEmpty()) << "a hidden column takes no room";

  RecordingSurface range;
  range.first = 2;
  range.last = 3;
  table.Print(&range, nullptr, 0);
  EXPECT_TRUE(range.ops.isEmpty()) << "no page setup, no printing";
  ReportPageSetup setup;
  table.Print(&range, &setup, 0);
  EXPECT_EQ(range.ops.count("clear"), 1) << "page 1 is drawn and erased";
  EXPECT_EQ(range.ops.count("next"), 1) << "pages 2 and 3 come out";
  EXPECT_TRUE(range.texts().filter("Page 4").isEmpty());

  DataSourceClass small = printable(2);
  RecordingSurface copies;
  copies.copyCount = 2;
  small.Print(&copies, &setup, 100);
  EXPECT_EQ(copies.ops.count("next"), 1) << "the second copy starts on a sheet of its own";
  // The page change divides the record into the two copies. Only the first starts at the given
  // 100, below what may already stand on the sheet.
  const int second = int(copies.ops.indexOf("next"));
  EXPECT_TRUE(copies.ops.mid(0, second).contains("fill #000000 36,100 100x19")) << "first copy below startY";
  EXPECT_TRUE(copies.ops.mid(second).contains("fill #000000 36,0 100x19")) << "second copy from the top";
}

TEST(PrintTable, WideTablesShrinkToThePageOrContinueOnFurtherPages) {
  // 504 wide between the margins. Columns of 300 shrink to 168 each, with their text.
  struct SizedSurface : RecordingSurface {
    double size = 0;
    void setTextSize(double s) override { size = s; }
  };
  ReportPageSetup setup;
  DataSourceClass fits = printable(2, "300,300,0");
  SizedSurface g;
  fits.Print(&g, &setup, 0);
  EXPECT_EQ(g.ops.count("next"), 0);
  // 504 / 600 is 0.84, so a column of 300 becomes 252 and a text size of 10 becomes 8.4.
  EXPECT_TRUE(g.ops.contains("fill #000000 36,0 252x19")) << g.ops.mid(0, 4).join('\n').toStdString();
  EXPECT_NEAR(g.size, 10 * 504.0 / 600, 0.01);

  // Three would need a text under 0.55 of its size: the last column continues on a page of its
  // own, rows and all, and no cell reaches past the right margin.
  DataSourceClass wide = printable(2, "400,400,400");
  // 504 / 1200 would be 0.42. At the lower bound of 0.55 a column is 220 wide and the text 5.5:
  // two columns take 440 of the 504, a third would need 660.
  SizedSurface w;
  wide.Print(&w, &setup, 0);
  ASSERT_EQ(w.ops.count("next"), 1);
  const qsizetype next = w.ops.indexOf("next");
  const QStringList first = w.ops.mid(0, next), second = w.ops.mid(next);
  EXPECT_FALSE(first.filter(QRegularExpression("^text Left")).isEmpty());
  EXPECT_FALSE(first.filter(QRegularExpression("^text Mid")).isEmpty());
  EXPECT_TRUE(first.filter(QRegularExpression("^text Right")).isEmpty());
  EXPECT_FALSE(second.filter(QRegularExpression("^text Right")).isEmpty());
  EXPECT_EQ(second.filter(QRegularExpression("^text abcd")).size(), 2) << "its rows follow it";
  EXPECT_NEAR(w.size, 5.5, 0.01);
  // Captures the left edge and the width of a filled cell; their sum is its right edge, which may
  // not pass 540.
  const QRegularExpression box("^fill \\S+ (\\d+),\\d+ (\\d+)x");
  for (const QString &op : w.ops) {
    const QRegularExpressionMatch m = box.match(op);
    if (m.hasMatch()) {
      EXPECT_LE(m.captured(1).toInt() + m.captured(2).toInt(), 36 + 504) << op.toStdString();
    }
  }
}

TEST(PrintTable, NoRoomForRowsSaysSo) {
  ScriptedFeedback feedback;
  DataSourceClass table = printable(3);
  // Margins are in inches, so 11 makes 792 at 72 dpi, more than the 756 the page has for its rows.
  table.SetMargins(0, 11, 0.75, 0.75);
  RecordingSurface g;
  ReportPageSetup setup;
  table.Print(&g, &setup, 0);
  // The test stops here without a notice, as the next check reads the first one.
  ASSERT_EQ(feedback.notices.size(), 1);
  EXPECT_TRUE(feedback.notices[0].startsWith("The Header and/or Footer is too large"));
  EXPECT_TRUE(g.texts().filter("r0").isEmpty());
}

} // namespace
