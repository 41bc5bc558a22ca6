/*
 * Prints reports through PrintReport and checks what reached the paper. Table reports draw their
 * texts on TextSurface, which records them in order, while custom text reports are handed to the
 * pane and collected in its printedTexts. SetUp builds the tables first, because a table report
 * can only print data that has already been rebuilt. Each fixture keeps one surface, so texts pile
 * up over several prints until a test clears them.
 */
#include "TablesFixture.h"

#include "common/FakePrintSurface.h"

namespace {

// Keeps the texts drawn, each with the baseline it was drawn at.
class TextSurface : public FakePrintSurface {
public:
  TextSurface() {
    last = 9999;
    charWidth = 5;
  }
  QStringList texts;
  QList<int> baselines;
  void nextPage() override { texts << QStringLiteral("<next page>"); }
  void drawString(const QString &text, int, int baseline) override {
    texts << text;
    baselines << baseline;
  }
  // A text that was not drawn gives -1, because indexOf then returns an index outside the list.
  // The two lists line up only while no page break was recorded, since nextPage adds a text
  // without a baseline.
  int baselineOf(const QString &text) const { return baselines.value(texts.indexOf(text), -1); }
};

// Keeps the styled text it is given, so a test can see which header or footer PrintReport loaded
// into it. The font answers are fixed and drawing does nothing.
class Field : public ReportStyledField {
public:
  QString xml;
  void setStyledXml(const QString &text) override { xml = text; }
  QString plainText() const override { return {}; }
  QString firstFont() const override { return QStringLiteral("Arial"); }
  double firstSize() const override { return 10; }
  QColor firstColor() const override { return Qt::black; }
  void draw(ReportPrintSurface &, int, int, int, int, double) const override {}
};

class PrintTest : public TablesTest {
protected:
  void SetUp() override {
    TablesTest::SetUp();
    rebuild();
    // Different markers for header and footer make a mix-up of the two visible.
    report(5).header = QStringLiteral("<h5/>");
    report(5).footer = QStringLiteral("<f5/>");
  }
  void print(int report, int subreport) {
    manager.PrintReport(report, &surface, &setup, header, footer, subreport);
  }

  TextSurface surface;
  ReportPageSetup setup;
  Field header, footer;
};

} // namespace

TEST_F(PrintTest, PlainTableTitledByItsWebName) {
  // The sub-report number 3 has no effect on a plain table: the title is the bare web name,
  // without a scenario.
  print(0, 3);
  EXPECT_TRUE(surface.texts.contains(QStringLiteral("Web 0")));
  EXPECT_TRUE(surface.texts.contains(QStringLiteral("Bob")));
}

TEST_F(PrintTest, GroupedSubreportsShareThePage) {
  print(5, 2);
  EXPECT_EQ(header.xml, QStringLiteral("<h5/>"));
  EXPECT_EQ(footer.xml, QStringLiteral("<f5/>"));
  const int first = surface.baselineOf(QStringLiteral("Web 5 -- Scenario 2"));
  const int second = surface.baselineOf(QStringLiteral("Web 6 -- Scenario 2"));
  // The larger baseline lies further down, so report 6 follows below report 5 on the same page.
  ASSERT_GE(first, 0);
  ASSERT_GT(second, first);
  EXPECT_FALSE(surface.texts.contains(QStringLiteral("<next page>")));
  // The table of sub-report 2 lies two places after the report's first one.
  EXPECT_EQ(manager.DataSource[report(5).sourceIndex + 2]->EvenRowColor, QStringLiteral("#EBEBEB"));

  struct Case {
    int report;
    bool onOnePage;
    bool groupedPlain;
  } cases[] = {
      {5, false, false}, // the pool prints sub-reports apart
      {6, true, false},  // grouped with the previous report only
      {0, true, true},   // a plain table prints alone even when grouped
  };
  for (const Case &c : cases) {
    host.fc.SetBoolean(QStringLiteral("Sub Reports on One Page"), c.onOnePage);
    report(0).GroupWithNext = c.groupedPlain;
    surface.texts.clear();
    print(c.report, 1);
    // Counts sub-report titles plus titles of report 1. A report with sub-reports must print just
    // its own title, which gives 1; plain report 0 must draw neither kind, which gives 0, although
    // it is grouped with the next one.
    EXPECT_EQ(surface.texts.filter(QStringLiteral(" -- ")).size() +
                  surface.texts.filter(QStringLiteral("Web 1")).size(),
              c.report == 0 ? 0 : 1)
        << c.report;
  }
}

TEST_F(PrintTest, CustomReportPrintsItsStoredTextThroughThePane) {
  // report(9) looks up by position, so the new report has to land in place 9 for its number and
  // its text key to agree.
  host.definitions.append(makeReport(9, -2, 1, -1));
  report(9).webName = QStringLiteral("Rules");
  host.fc.SetString(ReportManager::editfieldKey(9), QStringLiteral("Be nice."));
  host.fc.SetDouble(QStringLiteral("Print Header Margin"), 1.25);
  host.fc.SetDouble(QStringLiteral("Print Footer Margin"), 0.75);
  host.fc.SetBoolean(QStringLiteral("Display Page Numbers"), true);
  // The pane shows another text at the time of printing. The job must take the stored one and
  // leave the shown one as it was.
  pane.customField().text = QStringLiteral("shown before");
  print(9, 0);
  ASSERT_EQ(pane.printedTexts.size(), 1u);
  const CustomTextPrint &job = pane.printedTexts[0];
  EXPECT_EQ(job.text, QStringLiteral("Be nice."));
  EXPECT_EQ(job.title, QStringLiteral("Rules"));
  EXPECT_DOUBLE_EQ(job.headerMargin, 1.25);
  EXPECT_DOUBLE_EQ(job.footerMargin, 0.75);
  EXPECT_TRUE(job.showDate);
  EXPECT_TRUE(job.showPageNumbers);
  EXPECT_EQ(job.header, &header);
  EXPECT_EQ(pane.customField().text, QStringLiteral("shown before"));
  // Without a stored text the second job must be empty, not a repeat of the first or of the text
  // in the pane.
  host.fc.DeletePref(ReportManager::editfieldKey(9));
  print(9, 0);
  EXPECT_TRUE(pane.printedTexts[1].text.isEmpty());
  // Neither print drew on the surface directly; both went through the pane.
  EXPECT_TRUE(surface.texts.isEmpty());
}

TEST_F(PrintTest, SameHeaderAndFooterForEveryReport) {
  manager.SetHeadersAndFooters(QStringLiteral("H"), QStringLiteral("F"));
  for (const ReportRef &r : host.definitions) {
    EXPECT_EQ(r->header, QStringLiteral("H"));
    EXPECT_EQ(r->footer, QStringLiteral("F"));
  }
}
