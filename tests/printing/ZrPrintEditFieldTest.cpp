/*
 * Prints a text field on two kinds of surface and checks what arrives there. A recording surface
 * turns draw calls, page changes and clears into a list of strings, so placement, page ranges and
 * a failing printer can be compared exactly. A PDF written through QPainter and read back shows
 * how real text flows over pages. The tests set up the field before calling Print, which works
 * from the state the field holds at that moment.
 */
#include "PdfText.h"
#include "common/FakePrintSurface.h"
#include "common/TestFonts.h"
#include "common/TestPaths.h"

#include "printing/pane/ZrPrintEditField.h"
#include "reports/data/ReportPainterSurface.h"
#include "reports/pane/efStyledText.h"

#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// Records the texts drawn with their positions, and the page changes.
class RecordingSurface : public FakePrintSurface {
public:
  // Calls in the order made, as "next", "clear" or "text @x,baseline". The tests filter and cut
  // these strings, so their form matters to the checks.
  QStringList ops;
  bool failOnDraw = false;

  void nextPage() override { ops << QStringLiteral("next"); }
  void clearRect(int, int, int, int) override { ops << QStringLiteral("clear"); }
  void drawString(const QString &text, int x, int baseline) override {
    if (failOnDraw)
      throw std::runtime_error("printer gone");
    ops << QStringLiteral("%1 @%2,%3").arg(text).arg(x).arg(baseline);
  }
  QStringList pageNumbers() const { return ops.filter(QRegularExpression(QStringLiteral("^Page "))); }
};

const ReportPageSetup k72Dpi{72, 612, 576, 756, -18};

QString lines(int count) {
  QStringList text;
  for (int i = 1; i <= count; ++i)
    text << QStringLiteral("Line%1").arg(i);
  return text.join(u'\n');
}

TEST(ZrPrintEditField, PageFurnitureStandsWhereTheSettingsPutIt) {
  efStyledText header;
  header.setStyledXml(QStringLiteral("<StyledText><SectionText Font=\"Arial\" Size=\"18\" Color=\"000080\" "
                                     "Bold=\"true\">Head</SectionText></StyledText>"));
  struct Case {
    const char *what;
    bool withHeader;
    QString title;
    bool date, pages;
    QStringList drawn;
    int bodyTop;
  };
  const Case cases[] = {
      {"two title lines, date and page number",
       false,
       QStringLiteral("A\rBB"),
       true,
       true,
       {"A @285,13", "BB @282,26", "(as of 1/2/26) @246,39", "Page 1 @540,39"},
       63},
      {"header, no title, page number", true, QString(), false, true, {"Head @276,12", "Page 1 @540,48"}, 72},
      {"header only", true, QString(), true, false, {"Head @276,12"}, 36},
      {"nothing at all", false, QString(), true, false, {}, 0},
  };
  for (const Case &c : cases) {
    ZrPrintEditField field;
    field.dateText = QStringLiteral("1/2/26");
    field.SetMargins(0.5, 0.3);
    EXPECT_EQ(field.headerMarginPoints(), 36);
    // 0.3 inch is 21.6 points, so the margin is rounded to 22 and not cut to 21.
    EXPECT_EQ(field.footerMarginPoints(), 22);
    field.SetHeaderAndFooter(c.withHeader ? &header : nullptr, nullptr, c.title, c.date, c.pages);
    RecordingSurface g;
    field.Print(&g, &k72Dpi, 0);
    EXPECT_EQ(g.ops, c.drawn) << c.what;
    EXPECT_EQ(field.VPosition, c.bodyTop) << c.what;
  }
}

// The field lives as long as its pool window: each print shows the date it is given then.
TEST(ZrPrintEditField, TheDateLineIsTheOneSetForThisPrint) {
  ZrPrintEditField field;
  // Set once, before the loop: only dateText changes between the two prints, so a date kept from
  // the first would show up in the second.
  field.SetHeaderAndFooter(nullptr, nullptr, QStringLiteral("T"), true, false);
  for (const QString &printed : {QStringLiteral("3/20/26"), QStringLiteral("3/21/26")}) {
    field.dateText = printed;
    RecordingSurface g;
    field.Print(&g, &k72Dpi, 0);
    const QStringList dates = g.ops.filter(QStringLiteral("(as of "));
    ASSERT_EQ(dates.size(), 1) << g.ops.join(u'|').toStdString();
    EXPECT_TRUE(dates[0].startsWith(QStringLiteral("(as of %1) @").arg(printed))) << dates[0].toStdString();
  }
}

TEST(ZrPrintEditField, PageRangeComposesEarlierPagesAndStopsAfterTheLast) {
  struct Case {
    int first, last;
    QStringList ops;
  };
  // 200 lines make several pages; the body's layout decides how many, the range what shows.
  const Case cases[] = {
      {2, 3, {"Page 1", "clear", "Page 2", "next", "Page 3"}},
      {1, 1, {"Page 1"}},
  };
  // For pages 2 to 3, page 1 is still composed and then cleared, because page 2 starts where page
  // 1 ends. "next" falls between two printed pages, so a single page gives none.
  for (const Case &c : cases) {
    ZrPrintEditField field;
    field.setPlainText(lines(200));
    field.SetHeaderAndFooter(nullptr, nullptr, QString(), false, true);
    RecordingSurface g;
    g.first = c.first;
    g.last = c.last;
    field.Print(&g, &k72Dpi, 0);
    // Keeps the part before " @", which turns "Page 1 @540,39" into "Page 1"; "next" and "clear"
    // come through whole.
    QStringList seen;
    for (const QString &op : g.ops)
      seen << op.section(QStringLiteral(" @"), 0, 0);
    EXPECT_EQ(seen, c.ops) << c.first << "-" << c.last;
  }
  // A range after the text's last page: every page is composed and cleared, none printed.
  ZrPrintEditField field;
  field.setPlainText(lines(3));
  field.SetHeaderAndFooter(nullptr, nullptr, QStringLiteral("T"), false, false);
  RecordingSurface g;
  g.first = 5;
  g.last = 9;
  field.Print(&g, &k72Dpi, 0);
  EXPECT_EQ(g.ops.filter(QStringLiteral("next")), QStringList());
  EXPECT_EQ(g.pageNumbers(), QStringList());
}

// The document must hold text, as an empty block has no fragment to read. Qt gives 0 when the run
// carries no point size of its own.
double firstRunSize(const QTextEdit &field) {
  return field.document()->begin().begin().fragment().charFormat().fontPointSize();
}

TEST(ZrPrintEditField, TheFieldOnScreenKeepsItsTextAndSizesEvenWhenPrintingFails) {
  ZrPrintEditField field;
  QTextCharFormat twelve;
  twelve.setFontPointSize(12);
  QTextCursor cursor(field.document());
  // The size is put on the characters themselves, since firstRunSize reads the run's format and
  // not the widget's font.
  cursor.insertText(QStringLiteral("Kept text"), twelve);
  field.SetHeaderAndFooter(nullptr, nullptr, QStringLiteral("Title"), false, false);
  RecordingSurface g;
  g.failOnDraw = true;
  const ReportPageSetup dpi300{300, 2550, 2400, 3150, -75};
  // Only a title is set, so the throw comes from drawing it, midway through Print. It has to reach
  // the caller, and the field must hold its old text and 12 points by then.
  EXPECT_THROW(field.Print(&g, &dpi300, 0), std::runtime_error);
  EXPECT_EQ(firstRunSize(field), 12);
  EXPECT_EQ(field.toPlainText(), QStringLiteral("Kept text"));
}

TEST(ZrPrintEditField, LongTextFlowsOverPagesWithoutLosingOrRepeatingALine) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdfPath = dir.filePath(QStringLiteral("custom.pdf"));
  // One loaded font throughout: the footer's two words are compared by height, which only says
  // something about their sizes when both are drawn in the same face.
  const QString face = TestFonts::family();
  efStyledText header, footer;
  header.setStyledXml(QStringLiteral("<StyledText><SectionText Font=\"%1\" Size=\"18\" Color=\"000080\" "
                                     "Bold=\"true\">Report Title</SectionText></StyledText>")
                          .arg(face));
  footer.setStyledXml(
      QStringLiteral("<StyledText><SectionText Font=\"%1\" Size=\"10\" Color=\"000000\">Report "
                     "</SectionText><SectionText Font=\"%1\" Size=\"30\">Footer</SectionText></StyledText>")
          .arg(face));
  ZrPrintEditField field;
  field.setFont(QFont(face, 11));
  field.setPlainText(lines(150));
  field.SetMargins(0.5, 0.5);
  field.SetHeaderAndFooter(&header, &footer, QStringLiteral("Weekly"), true, true);
  {
    // Painter and writer are confined to this block. Their destructors run in reverse order,
    // ending the painting before the writer goes, and the PDF is complete only after that.
    QPdfWriter pdf(pdfPath);
    pdf.setResolution(300);
    // Letter is 612 by 792 points. The page margin of 36 and the footer margin of 0.5 inch,
    // another 36, leave 792 - 36 - 36 = 720 as the line between body and footer, checked below
    // with 2 points of slack.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                  QMarginsF(36, 36, 36, 36), QPageLayout::Point));
    QPainter painter(&pdf);
    ReportPainterSurface surface(painter, pdf);
    const ReportPageSetup setup = surface.pageSetup();
    field.Print(&surface, &setup, 0);
  }
  PdfText::renderPng(pdfPath, 1, TestPaths::outputDir() + QStringLiteral("/custom-report-page1.png"));
  const QList<PdfText::Page> pages = PdfText::read(pdfPath);
  ASSERT_GE(pages.size(), 2);
  QStringList body;
  for (int p = 0; p < pages.size(); ++p) {
    const PdfText::Page &page = pages[p];
    const QString text = PdfText::text(page);
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(p + 1))) << p;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Report Title Weekly (as of"))) << qPrintable(text);
    // The footer stands below the body, in one size: the first run's.
    const PdfText::Word *report = nullptr;
    // Both pointers start empty on each page, so a match from the page before can't stand in for a
    // missing footer.
    const PdfText::Word *foot = nullptr;
    for (const PdfText::Word &w : page) {
      if (w.text.startsWith(QStringLiteral("Line"))) {
        body << w.text;
        // Above the footer margin (the word's box reaches a little below its line).
        EXPECT_LT(w.yMax, 792 - 36 - 36 + 2) << qPrintable(w.text);
      }
      if (w.text == QStringLiteral("Footer"))
        foot = &w;
      // The header holds the word Report too, near the top; the one below 600 points is the
      // footer's.
      if (w.text == QStringLiteral("Report") && w.yMin > 600)
        report = &w;
    }
    ASSERT_NE(foot, nullptr) << p;
    ASSERT_NE(report, nullptr) << p;
    EXPECT_NEAR(foot->yMax - foot->yMin, report->yMax - report->yMin, 1.0);
    EXPECT_GT(foot->yMin, 792 - 36 - 36 - 2);
  }
  QStringList expected = lines(150).split(u'\n');
  // Compares the words of all pages in reading order: a lost, repeated or swapped line changes the
  // joined text.
  EXPECT_EQ(body.join(u' ').toStdString(), expected.join(u' ').toStdString());
  // The footer area prints at its first size without changing what the caller holds.
  EXPECT_EQ(footer.plainText(), QStringLiteral("Report Footer"));
}

} // namespace
