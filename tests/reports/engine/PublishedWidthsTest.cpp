#include "ChromiumDom.h"
#include "common/ScriptedFeedback.h"

#include "document/PoolDocument.h"
#include "reports/data/ReportDataRebuild.h"
#include "reports/data/ReportRowBuilders.h"
#include "reports/engine/PoolDocumentReportHost.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportWebPages.h"
#include "sample/PoolGenerator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Lays the published table out in a browser and reports, as JSON in <body data-layout>:
// - per column its heading, the width it was given (empty without one), the width its cells'
//   content gets, the widest of its cells' longest unbreakable runs, and the most lines any of
//   its data cells takes;
// - every cell whose text reaches outside its own cell (onto a neighbour), by row and column;
// - how far the page frame and the page itself are pushed sideways, whether something between
//   the table and the frame cuts the table off, and whether the table scrolls in its frame.
const QString kMeasure = QStringLiteral(R"(
var table = document.querySelector('table.sortable') || document.querySelectorAll('table')[1];
var frame = table.closest('.page') || document.body;
function inner(el) {
  var r = el.getBoundingClientRect(), s = getComputedStyle(el);
  return { left: r.left + parseFloat(s.borderLeftWidth) + parseFloat(s.paddingLeft),
           right: r.right - parseFloat(s.borderRightWidth) - parseFloat(s.paddingRight) };
}
// Each cell's content again, out of the table at its narrowest, all laid out at once.
var probes = document.createElement('div'), probed = [];
probes.style.cssText = 'position:absolute;left:0;top:0;visibility:hidden';
function probe(cell, column) {
  var s = getComputedStyle(cell), p = document.createElement('div');
  p.style.cssText = 'width:min-content';
  p.style.font = s.font;
  p.style.whiteSpace = s.whiteSpace;
  p.innerHTML = cell.innerHTML;
  probes.appendChild(p);
  probed.push([p, column]);
}
function lines(cell) {
  var r = document.createRange(), tops = {};
  r.selectNodeContents(cell);
  var rects = r.getClientRects();
  for (var i = 0; i < rects.length; i++) tops[Math.round(rects[i].top)] = 1;
  return Object.keys(tops).length;
}
var columns = [], spill = [];
var heads = table.rows[0].cells;
for (var c = 0; c < heads.length; c++) {
  var b = inner(heads[c]);
  columns.push({ heading: heads[c].textContent, width: heads[c].getAttribute('width') || '',
                 content: b.right - b.left, unbreakable: 0, lines: 0 });
}
for (var r = 0; r < table.rows.length; r++) {
  for (var c = 0; c < table.rows[r].cells.length; c++) {
    var cell = table.rows[r].cells[c];
    if (!cell.textContent.trim()) continue;
    var b = inner(cell), range = document.createRange();
    range.selectNodeContents(cell);
    var t = range.getBoundingClientRect();
    if (t.left < b.left - 1 || t.right > b.right + 1 || cell.scrollWidth > cell.clientWidth)
      spill.push({ row: r, column: c, text: cell.textContent, cell: +(b.right - b.left).toFixed(1),
                   text_width: +t.width.toFixed(1) });
    if (r > 0) columns[c].lines = Math.max(columns[c].lines, lines(cell));
    probe(cell, c);
  }
}
document.body.appendChild(probes);
probed.forEach(function (p) {
  columns[p[1]].unbreakable = Math.max(columns[p[1]].unbreakable, p[0].getBoundingClientRect().width);
});
probes.remove();
var clipped = false, scrolls = false;
for (var el = table.parentElement; el && el !== frame; el = el.parentElement) {
  var o = getComputedStyle(el).overflowX;
  if (o === 'hidden' || o === 'clip') clipped = true;
  if ((o === 'auto' || o === 'scroll') && el.scrollWidth > el.clientWidth) scrolls = true;
}
var root = document.documentElement;
document.body.setAttribute('data-layout', JSON.stringify({
  columns: columns, spill: spill.length, first_spills: spill.slice(0, 5),
  frame_overrun: frame.scrollWidth - frame.clientWidth, page_overrun: root.scrollWidth - root.clientWidth,
  clipped: clipped, scrolls: scrolls }));
)");

// A page as the browser laid it out.
struct Layout {
  struct Column {
    QString heading, width;
    double content = 0, unbreakable = 0;
    int lines = 0;
  };
  QList<Column> columns;
  int spill = 0;
  QString firstSpills;
  double frameOverrun = 0, pageOverrun = 0;
  bool clipped = false, scrolls = false;

  static Layout read(const QString &dom) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("data-layout=\"([^\"]*)\"")).match(dom);
    EXPECT_TRUE(m.hasMatch()) << dom.left(400).toStdString();
    QString json = m.captured(1);
    json.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&nbsp;"), QStringLiteral("\u00a0"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    Layout out;
    for (const QJsonValue &v : o[QStringLiteral("columns")].toArray()) {
      const QJsonObject c = v.toObject();
      out.columns.append({c[QStringLiteral("heading")].toString(), c[QStringLiteral("width")].toString(),
                          c[QStringLiteral("content")].toDouble(),
                          c[QStringLiteral("unbreakable")].toDouble(), c[QStringLiteral("lines")].toInt()});
    }
    out.spill = o[QStringLiteral("spill")].toInt();
    out.firstSpills = QString::fromUtf8(QJsonDocument(o[QStringLiteral("first_spills")].toArray()).toJson());
    out.frameOverrun = o[QStringLiteral("frame_overrun")].toDouble();
    out.pageOverrun = o[QStringLiteral("page_overrun")].toDouble();
    out.clipped = o[QStringLiteral("clipped")].toBool();
    out.scrolls = o[QStringLiteral("scrolls")].toBool();
    return out;
  }

  // Every text inside its own cell, the table inside the page frame (scrolling there when it is
  // wider), and each pixel column at its width: never narrower, and wider only to hold its
  // longest word, or where no column takes what the others leave and the page has room to share.
  void expectReadable(const std::string &label) const {
    ASSERT_FALSE(columns.isEmpty()) << label;
    EXPECT_EQ(spill, 0) << label
                        << ": cells whose text runs past them, the first: " << firstSpills.toStdString();
    EXPECT_LE(frameOverrun, 0) << label << ": the table runs past the page frame";
    EXPECT_LE(pageOverrun, 0) << label << ": the page scrolls sideways";
    EXPECT_FALSE(clipped) << label << ": the table is cut off";
    const bool takesTheRest =
        std::any_of(columns.cbegin(), columns.cend(), [](const Column &c) { return c.width.isEmpty(); });
    for (const Column &c : columns) {
      if (c.width.isEmpty() || c.width.endsWith(u'%'))
        continue;
      const double given = c.width.toDouble();
      EXPECT_GE(c.content, given - 1) << label << ": " << c.heading.toStdString() << " given " << given;
      if (takesTheRest || scrolls) {
        EXPECT_LE(c.content, std::max(given, c.unbreakable) + 1)
            << label << ": " << c.heading.toStdString() << " given " << given << ", longest word "
            << c.unbreakable;
      }
    }
  }
};

// Names with a word longer than most columns, as participants do write them.
void giveLongNames(GeneratedPool &pool) {
  for (qsizetype i = 1; i < pool.entries.size(); ++i)
    pool.entries[i]->name =
        pool.entries[i]->name.section(u' ', 0, 0) + QStringLiteral(" Featherstonehaugh-Worthingtonshire");
}

// One published site: a fresh pool and report engine each.
struct Site {
  // A scored pool of 70 entries with its report data built, as the program publishes it.
  void build(const std::function<void()> &beforeRebuild) {
    PoolSpec spec;
    spec.entries = 70;
    spec.resultsThroughRound = 1;
    spec.reports = 0;
    doc.replaceStore();
    GeneratedPool pool = PoolGenerator(spec.seed).Generate(spec);
    giveLongNames(pool);
    PoolGenerator::Store(pool, *doc.fc());
    doc.InitializeAndLoadControls();
    doc.prepareScoring();
    manager.definitions().SetReports(*doc.fc());
    ASSERT_EQ(doc.reports().size(), 9);
    beforeRebuild();
    ReportDataRebuild rebuild(doc, manager);
    rebuild.paneVisible = false;
    ASSERT_TRUE(rebuild.CreateDataSources());
  }
  // Writes the report's page and lays it out in headless Chromium in a window of that size.
  Layout layout(int report, const QString &windowSize) {
    EXPECT_TRUE(manager.web().CreateWebReport(site.path(), report, 1000, 0));
    const QString name = manager.web().GetReportLinkName(report, 1, -1, QString());
    const QString path = ChromiumDom::withVisitor(site.path(), name, QStringLiteral("measure.htm"), kMeasure);
    return Layout::read(ChromiumDom::renderedDom(path, windowSize));
  }
  void showStandingsFields(const std::function<bool(const QString &name)> &shown) {
    for (const FieldRef &field : doc.reports()[0]->fields)
      field->show = field->show || shown(field->name);
  }
  void compare(int entries) {
    QList<int> chosen;
    for (int i = 1; i <= entries; ++i)
      chosen << i;
    ReportRowBuilders::StoreCompareChoice(doc, chosen);
  }

  PoolDocument doc;
  PoolDocumentReportHost host{doc};
  ReportsPaneState pane;
  ReportManager manager{host, pane};
  QTemporaryDir site;
};

// A window narrower than the page frame's widest and one wider.
const QString kWindows[] = {QStringLiteral("800,900"), QStringLiteral("1400,900")};

TEST(PublishedWidths, StandingsAreReadableWithAnyColumnsShown) {
  ScriptedFeedback feedback;
  struct Case {
    const char *label;
    std::function<bool(const QString &)> shown;
    QString mustShow;
  };
  const Case cases[] = {
      {"default", [](const QString &) { return false; }, QStringLiteral("Tiebreaker")},
      // The star column beside pixel columns takes what they leave.
      {"with upset points", [](const QString &n) { return n == QStringLiteral("Upset Points"); },
       QStringLiteral("Upset Pts")},
      {"every column", [](const QString &) { return true; }, QStringLiteral("Upset Pts")},
  };
  for (const Case &c : cases) {
    Site site;
    site.build([&] { site.showStandingsFields(c.shown); });
    for (const QString &window : kWindows) {
      const std::string label = std::string(c.label) + " at " + window.toStdString();
      const Layout layout = site.layout(0, window);
      QStringList headings;
      for (const Layout::Column &column : layout.columns)
        headings << column.heading;
      EXPECT_TRUE(headings.contains(c.mustShow)) << label << ": " << headings.join(u',').toStdString();
      layout.expectReadable(label);
    }
  }
}

TEST(PublishedWidths, CompareIsReadableWhateverTheEntries) {
  ScriptedFeedback feedback;
  for (const int entries : {1, 4, 61}) {
    Site site;
    site.build([&] { site.compare(entries); });
    for (const QString &window : kWindows) {
      const std::string label = "compare of " + std::to_string(entries) + " at " + window.toStdString();
      const Layout layout = site.layout(4, window);
      ASSERT_EQ(layout.columns.size(), 2 + entries) << label;
      layout.expectReadable(label);
      EXPECT_EQ(layout.columns[1].lines, 1) << label << ": the Round column does not wrap";
    }
  }
}

} // namespace
