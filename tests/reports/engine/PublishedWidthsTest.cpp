#include "ChromiumDom.h"
#include "common/ScriptedFeedback.h"

#include "document/PoolDocument.h"
#include "reports/data/ReportDataRebuild.h"
#include "reports/data/ReportRowBuilders.h"
#include "reports/engine/PoolDocumentReportHost.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportWebPages.h"
#include "sample/PoolGenerator.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Measures the published table in a browser: for each heading cell its text, the width it was
// given (empty without one), its rendered width with and without padding; the lines taken by
// the widest-wrapping cell of each column; and how far the table reaches past the page frame.
const QString kMeasure = QStringLiteral(
    "var table = document.querySelector('table.sortable') || document.querySelectorAll('table')[1];"
    "var frame = table.closest('.page') || document.body;"
    "var heads = table.rows[0].cells, out = [];"
    "function lines(cell) { var r = document.createRange(); r.selectNodeContents(cell);"
    "  var tops = {}; var rects = r.getClientRects();"
    "  for (var i = 0; i < rects.length; i++) tops[Math.round(rects[i].top)] = 1;"
    "  return Object.keys(tops).length; }"
    "for (var c = 0; c < heads.length; c++) {"
    "  var s = getComputedStyle(heads[c]);"
    "  var box = heads[c].getBoundingClientRect().width;"
    "  var content = box - parseFloat(s.paddingLeft) - parseFloat(s.paddingRight);"
    "  var most = 0;"
    "  for (var r = 1; r < table.rows.length; r++) most = Math.max(most, lines(table.rows[r].cells[c]));"
    "  out.push([heads[c].textContent, heads[c].getAttribute('width') || '', box.toFixed(1),"
    "    content.toFixed(1), most].join('~'));"
    "}"
    "document.body.setAttribute('data-columns', out.join('|'));"
    "document.body.setAttribute('data-overrun',"
    "  (table.getBoundingClientRect().right - frame.getBoundingClientRect().right).toFixed(1));");

struct Column {
  QString heading, width;
  double box = 0, content = 0;
  int lines = 0;
};

// One published site: a fresh pool and report engine each.
struct Site {
  // A scored pool of 70 entries with its report data built, as the program publishes it.
  void build(const std::function<void()> &beforeRebuild) {
    PoolSpec spec;
    spec.entries = 70;
    spec.resultsThroughRound = 1;
    spec.reports = 0;
    doc.replaceStore();
    PoolGenerator::Store(PoolGenerator(spec.seed).Generate(spec), *doc.fc());
    doc.InitializeAndLoadControls();
    doc.prepareScoring();
    manager.definitions().SetReports(*doc.fc());
    ASSERT_EQ(doc.reports().size(), 9);
    beforeRebuild();
    ReportDataRebuild rebuild(doc, manager);
    rebuild.paneVisible = false;
    ASSERT_TRUE(rebuild.CreateDataSources());
  }
  // Writes the report's page and measures it in headless Chromium.
  QList<Column> measure(int report, double *overrun) {
    EXPECT_TRUE(manager.web().CreateWebReport(site.path(), report, 1000, 0));
    const QString name = manager.web().GetReportLinkName(report, 1, -1, QString());
    const QString path = ChromiumDom::withVisitor(site.path(), name, QStringLiteral("measure.htm"), kMeasure);
    // A desktop window wider than the page frame, so the frame is the page's own width.
    const QString dom = ChromiumDom::renderedDom(path, QStringLiteral("1400,900"));
    const auto attribute = [&dom](const QString &key) {
      const QRegularExpressionMatch m = QRegularExpression(key + QStringLiteral("=\"([^\"]*)\"")).match(dom);
      return m.hasMatch() ? m.captured(1) : QString();
    };
    *overrun = attribute(QStringLiteral("data-overrun")).toDouble();
    QList<Column> columns;
    for (const QString &part : attribute(QStringLiteral("data-columns")).split(u'|', Qt::SkipEmptyParts)) {
      const QStringList f = part.split(u'~');
      if (f.size() == 5)
        columns.append({f[0], f[1], f[2].toDouble(), f[3].toDouble(), f[4].toInt()});
    }
    EXPECT_FALSE(columns.isEmpty()) << dom.left(400).toStdString();
    return columns;
  }
  // Pixel columns render at their width; the table stays inside the page frame.
  static void expectPixelColumnsKept(const QList<Column> &columns, double overrun, const QString &label) {
    for (const Column &c : columns) {
      if (c.width.isEmpty() || c.width.endsWith(u'%'))
        continue;
      const double w = c.width.toDouble();
      EXPECT_TRUE(std::abs(c.box - w) <= 2 || std::abs(c.content - w) <= 2)
          << qPrintable(label) << ": " << qPrintable(c.heading) << " given " << w << ", renders " << c.box;
    }
    EXPECT_LE(overrun, 1) << qPrintable(label) << ": the table runs past the page frame";
  }

  PoolDocument doc;
  PoolDocumentReportHost host{doc};
  ReportsPaneState pane;
  ReportManager manager{host, pane};
  QTemporaryDir site;
};

TEST(PublishedWidths, StandingsWithAStarColumnKeepTheirPixelColumns) {
  ScriptedFeedback feedback;
  Site site;
  site.build([&site] {
    for (const FieldRef &field : site.doc.reports()[0]->fields)
      if (field->name == QStringLiteral("Upset Points"))
        field->show = true;
  });
  double overrun = 0;
  const QList<Column> columns = site.measure(0, &overrun);
  QStringList headings;
  for (const Column &c : columns)
    headings << c.heading;
  ASSERT_TRUE(headings.contains(QStringLiteral("Upset Pts"))) << qPrintable(headings.join(u','));
  ASSERT_TRUE(headings.contains(QStringLiteral("Name")));
  Site::expectPixelColumnsKept(columns, overrun, QStringLiteral("standings"));
}

TEST(PublishedWidths, CompareKeepsGameAndRoundWhateverTheEntries) {
  ScriptedFeedback feedback;
  for (const int entries : {1, 4, 61}) {
    SCOPED_TRACE(entries);
    Site site;
    site.build([&site, entries] {
      QList<int> chosen;
      for (int i = 1; i <= entries; ++i)
        chosen << i;
      ReportRowBuilders::StoreCompareChoice(site.doc, chosen);
    });
    double overrun = 0;
    const QList<Column> columns = site.measure(4, &overrun);
    ASSERT_EQ(columns.size(), 2 + entries);
    Site::expectPixelColumnsKept(columns, overrun, QStringLiteral("compare of %1").arg(entries));
    EXPECT_EQ(columns[1].lines, 1) << "the Round column does not wrap";
  }
}

} // namespace
