#include "ChromiumDom.h"
#include "common/ScriptedFeedback.h"

#include "document/PoolDocument.h"
#include "reports/data/ReportDataRebuild.h"
#include "reports/engine/PoolDocumentReportHost.h"
#include "reports/engine/ReportManager.h"
#include "sample/PoolGenerator.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What a team list from outside may hold: the table writer's picture marker followed by a
// tag whose handler marks the page when it runs, and a TAB that would end the cell.
const QString kHostile = QStringLiteral("#image#<img src=x onerror=document.body.dataset.ran=1>");

} // namespace

// Team texts come from imported team lists; on the published pages they are text like any
// participant's, in the column they belong to.
TEST(TeamTexts, AreTextOnTheSummaryAndComparePages) {
  ScriptedFeedback feedback;
  PoolDocument doc;
  PoolSpec spec;
  spec.entries = 6;
  spec.quikPikShare = 0;
  spec.bogusShare = 0;
  spec.reports = 0;
  doc.replaceStore();
  PoolGenerator::Store(PoolGenerator(spec.seed).Generate(spec), *doc.fc());
  doc.fc()->SetArrayInteger(QStringLiteral("Reports Compare Index Array"), {1, 2});
  doc.InitializeAndLoadControls();
  for (int t = 1; t < doc.pool().poolTeams.size(); ++t) {
    TeamClass &team = *doc.pool().poolTeams[t];
    team.name = QStringLiteral("Team\t") + QString::number(t) + kHostile;
    team.abbr = QStringLiteral("T") + QString::number(t) + kHostile;
    team.record = QStringLiteral("1\t2") + kHostile;
  }
  doc.prepareScoring();
  PoolDocumentReportHost host(doc);
  ReportsPaneState pane;
  ReportManager manager(host, pane);
  manager.definitions().SetReports(*doc.fc());
  for (const FieldRef &field : doc.reports()[2]->fields)
    field->show = true; // abbreviation and record too
  ReportDataRebuild rebuild(doc, manager);
  rebuild.paneVisible = false;
  ASSERT_TRUE(rebuild.CreateDataSources());

  struct Case {
    int report;
    const char *page;
    int column;          // a column that shows a team text
    const char *pattern; // what that cell reads
  };
  const Case cases[] = {
      {2, "Summary.htm", 0, "^Team \\d+#image#<img src=x onerror=document.body.dataset.ran=1>$"},
      {2, "Summary.htm", 1, "^T\\d+#image#<img src=x onerror=document.body.dataset.ran=1>$"},
      {2, "Summary.htm", 2, "^1 2#image#<img src=x onerror=document.body.dataset.ran=1>$"},
      {4, "Compare.htm", 2, "^T\\d+#image#<img src=x onerror=document.body.dataset.ran=1>$"},
      {4, "Compare.htm", 3, "^T\\d+#image#<img src=x onerror=document.body.dataset.ran=1>$"},
  };
  QTemporaryDir site;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.page);
    ASSERT_TRUE(manager.web().CreateWebReport(site.path(), c.report, 1000, 0));
    // The visitor reports every row's cell count and the text of the team column, without
    // the invisible breaks that keep a marker from being one.
    const QString visitor = ChromiumDom::withVisitor(
        site.path(), QString::fromLatin1(c.page), QStringLiteral("visit.htm"),
        QStringLiteral("var t = null, counts = {}, texts = [];"
                       "document.querySelectorAll('table').forEach(function (x) {"
                       "  if (!t || x.rows.length > t.rows.length) t = x; });"
                       "for (var r = 0; r < t.rows.length; r++) {"
                       "  counts[t.rows[r].cells.length] = 1;"
                       "  if (r > 0) texts.push(t.rows[r].cells[%1].textContent.replace(/\\u200b/g, ''));"
                       "}"
                       "document.body.setAttribute('data-counts', Object.keys(counts).join(' '));"
                       "var p = document.createElement('pre'); p.id = 'texts';"
                       "p.textContent = texts.join('\\n'); document.body.appendChild(p);")
            .arg(c.column));
    const QString dom = ChromiumDom::renderedDom(visitor);
    EXPECT_FALSE(dom.contains(QStringLiteral("data-ran"))) << "a team text ran script";
    const QRegularExpressionMatch counts =
        QRegularExpression(QStringLiteral("data-counts=\"([^\"]*)\"")).match(dom);
    ASSERT_TRUE(counts.hasMatch()) << dom.left(400).toStdString();
    EXPECT_EQ(counts.captured(1).split(u' ').size(), 1)
        << "rows of unlike widths: " << counts.captured(1).toStdString();
    const QRegularExpressionMatch texts =
        QRegularExpression(QStringLiteral("<pre id=\"texts\">([^<]*)</pre>")).match(dom);
    ASSERT_TRUE(texts.hasMatch());
    const QStringList cells = texts.captured(1).split(u'\n');
    EXPECT_GE(cells.size(), 60);
    const QRegularExpression expected(QString::fromLatin1(c.pattern));
    for (const QString &cell : cells) {
      // The DOM dump escapes the text again.
      QString text = cell;
      text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
          .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
          .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
      EXPECT_TRUE(expected.match(text).hasMatch()) << text.toStdString();
    }
  }
}
