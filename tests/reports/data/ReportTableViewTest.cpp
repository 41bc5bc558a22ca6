/*
 * Tests what a user sees of a report: column widths and headings in a ReportTableView, and pages
 * written through a ReportPainterSurface. The view shows a ReportTableModel filled by LoadListbox
 * and only signals a pressed heading; sorting is left to whoever owns the model. The view tests
 * need an exposed window, since clicks, painting and tool tips go through the real header widget.
 */
#include "ReportFixtures.h"

#include "common/WaitUntil.h"
#include "reports/data/DataSourceClass.h"
#include "reports/data/ReportPainterSurface.h"
#include "reports/data/ReportTableModel.h"
#include "reports/data/ReportTableView.h"

#include <QFile>
#include <QHeaderView>
#include <QPdfWriter>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

TEST(ReportTableView, WidthsFromTheWidthText) {
  struct Case {
    const char *widths;
    int available;
    double ppp;
    QList<int> expected;
  };
  // Plain numbers are scaled, percentages are not: 50 at 2 is 100, 25% of 400 is 100, and the star
  // gets the remaining 200. A star with nothing left still gets 20, so its column stays visible.
  // Empty entries share like stars.
  const Case cases[] = {{"50,*,0,25%", 400, 2, {100, 200, 0, 100}},
                        {"1*,3*", 400, 1, {100, 300}},
                        {"*,500", 300, 1, {20, 500}},
                        {",", 100, 1, {50, 50}}};
  for (const Case &c : cases)
    EXPECT_EQ(ReportTableView::pixelWidths(c.widths, int(c.expected.size()), c.available, c.ppp), c.expected)
        << c.widths;
}

TEST(ReportTableView, ShowsALargeTableAndLeavesSortingToItsOwner) {
  std::vector<TestColumn> columns;
  for (int c = 0; c < 34; ++c)
    columns.push_back({QString("C%1").arg(c), c, c, c == 3 ? "0" : "40", true, 3, 1});
  DataSourceClass table(makeReport(columns));
  QStringList rows;
  for (int r = 0; r < 5000; ++r) {
    QStringList cells;
    for (int c = 0; c < 34; ++c)
      cells << QString::number((r * 7919 + c) % 5000);
    rows << cells.join('\t');
  }
  table.AddContent(rows);
  ReportTableModel model;
  table.LoadListbox(model);
  ReportTableView view;
  view.setReportModel(&model);
  view.resize(800, 600);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, TestWait::kHangBoundMs));
  EXPECT_TRUE(view.isColumnHidden(3));
  EXPECT_FALSE(view.isColumnHidden(4));
  EXPECT_EQ(view.exportList().hidden.count(true), 1);

  QSignalSpy pressed(&view, &ReportTableView::headingPressed);
  const QString before = model.cell(0, 5);
  QHeaderView *header = view.horizontalHeader();
  // Clicks 5 pixels inside the section of column 5, clear of its edge.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(5) + 5, header->height() / 2));
  ASSERT_EQ(pressed.size(), 1);
  EXPECT_EQ(pressed[0][0].toInt(), 5);
  EXPECT_EQ(model.cell(0, 5), before) << "the view does not sort by itself";

  model.setSortedColumn(5, -1);
  model.Sort();
  EXPECT_EQ(model.cell(0, 5), "4999");
  view.scrollToBottom();
  QTest::qWait(10);
}

// Remembers the texts a style is asked to draw.
class DrawnTexts : public QProxyStyle {
public:
  // Notes the text and then draws as usual. The method is const in its base class, so the list has
  // to be mutable.
  void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette, bool enabled,
                    const QString &text, QPalette::ColorRole role) const override {
    texts << text;
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
  }
  mutable QStringList texts;
};

TEST(ReportTableView, HeadingsTooLongForTheirColumnsShowTheirStartAndTheWholeAsATip) {
  const QStringList headings{"In the Money %", "Correct Picks"};
  std::vector<TestColumn> columns;
  for (int c = 0; c < int(headings.size()); ++c)
    columns.push_back({headings[c], c, c, "30", true, 2, 1});
  DataSourceClass table(makeReport(columns));
  table.AddContent({"1\t2"});
  ReportTableModel model;
  table.LoadListbox(model);
  ReportTableView view;
  view.setReportModel(&model);
  view.resize(400, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, TestWait::kHangBoundMs));
  QHeaderView *header = view.horizontalHeader();
  DrawnTexts style;
  // The header does not take over the style, so it is taken off again before the local object
  // goes. grab() paints at once, which fills the list in between.
  header->setStyle(&style);
  header->grab();
  header->setStyle(nullptr);
  for (int c = 0; c < int(headings.size()); ++c) {
    SCOPED_TRACE(c);
    const QString drawn = style.texts.value(c);
    ASSERT_FALSE(drawn.isEmpty());
    // A text wider than its column is cut at its end, never at its start.
    EXPECT_TRUE(drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
    // Without the closing ellipsis, the drawn text must be the beginning of the heading.
    EXPECT_TRUE(headings[c].startsWith(drawn.left(drawn.size() - 1))) << drawn.toStdString();
    const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
    // Sending the event directly spares the test the hover delay; the wait below allows for a tip
    // that appears a little later.
    QHelpEvent tip(QEvent::ToolTip, at, header->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(header->viewport(), &tip);
    EXPECT_TRUE(TestWait::untilEqual(
        "the tip", [] { return QToolTip::text(); }, headings[c]));
  }
}

TEST(ReportPainterSurface, PrintsATableIntoPdfPages) {
  QTemporaryDir dir;
  const QString path = dir.filePath("report.pdf");
  DataSourceClass table(plainReport(3));
  QStringList rows;
  for (int r = 0; r < 120; ++r)
    rows << QString("Entry %1\t%2\tnote").arg(r).arg(r * 3);
  table.AddContent(rows);
  table.SetHeaderAndFooter("Standings", false, true, nullptr, nullptr);
  {
    // The inner block ends the painter first and the writer after it, so the file is complete
    // before it is read.
    QPdfWriter pdf(path);
    pdf.setResolution(300);
    QPainter painter(&pdf);
    ReportPainterSurface surface(painter, pdf);
    const ReportPageSetup setup = surface.pageSetup();
    EXPECT_EQ(setup.horizontalResolution, 300);
    EXPECT_LE(setup.pageLeft, 0);
    table.Print(&surface, &setup, 0);
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // The character after "/Page" keeps the "/Pages" tree node out of the count.
  EXPECT_GE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2)
      << "120 rows need more than one page";
}

} // namespace
