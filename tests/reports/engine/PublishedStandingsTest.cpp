/*
 * Runs a single end-to-end test whose steps depend on each other: the pool is generated into doc,
 * the definitions are read from its store, the rebuild fills the manager's tables, and only then
 * can pages be written. The host wraps doc, and the manager works on that host and the pane, so
 * each step sees the results of the one before. The finished standings page is checked twice,
 * first as text and then as rendered and sorted by Chromium.
 */
#include "ChromiumDom.h"
#include "common/GeneratedPoolDocument.h"
#include "common/ScriptedFeedback.h"

#include "document/PoolDocument.h"
#include "reports/data/ReportDataRebuild.h"
#include "reports/engine/PoolDocumentReportHost.h"
#include "reports/engine/ReportManager.h"
#include "sample/PoolGenerator.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The whole road of a published report: a scored pool, its report definitions loaded by the
// engine, the report data rebuilt into the engine's tables, every published report written
// as pages, and the standings page sorted in a browser.
TEST(PublishedStandings, GeneratedPoolBecomesAWebSite) {
  ScriptedFeedback feedback;
  PoolDocument doc;
  PoolSpec spec;
  spec.entries = 40;
  spec.resultsThroughRound = 1;
  spec.reports = 0;
  loadGeneratedPool(doc, spec);

  PoolDocumentReportHost host(doc);
  ReportsPaneState pane;
  ReportManager manager(host, pane);
  manager.definitions().SetReports(*doc.fc());
  ASSERT_EQ(doc.reports().size(), 9);
  ReportDataRebuild rebuild(doc, manager);
  rebuild.paneVisible = false;
  ASSERT_TRUE(rebuild.CreateDataSources());
  ASSERT_GE(manager.GetNextDataSourceIndex(), 5);
  EXPECT_EQ(pane.listboxCount(), 9);

  QTemporaryDir site;
  const ReportListTable &list = pane.reportList();
  for (int row = 0; row < list.rowCount(); ++row) {
    // Rows follow the list order, so the report number has to be looked up from the row before it
    // can index the definitions.
    const int report = ReportManager::GetReportIndex(row, list);
    if (!list.checked(row) || report == 8)
      continue; // the results bracket page is written by the bracket pages
    const ReportClass &r = *doc.reports()[report];
    // The upper bound is included: a subreportCount of 3 writes the four sub-reports 0 to 3. A
    // report without sub-reports runs once, with k at 0.
    for (int k = 0; k <= (r.subreport >= 0 ? r.subreportCount : 0); ++k)
      ASSERT_TRUE(manager.web().CreateWebReport(site.path(), report, 1000, k));
  }
  const QStringList pages = QDir(site.path()).entryList(QDir::Files);
  EXPECT_TRUE(pages.contains(QStringLiteral("Standings.htm"))) << pages.join(u' ').toStdString();
  EXPECT_TRUE(pages.contains(QStringLiteral("Summary.htm")));
  QFile standings(QDir(site.path()).filePath(QStringLiteral("Standings.htm")));
  ASSERT_TRUE(standings.open(QIODevice::ReadOnly));
  const QString page = QString::fromUtf8(standings.readAll());
  for (int i = 1; i < doc.pool().poolEntries.size(); ++i) {
    const EntryClass &entry = *doc.pool().poolEntries[i];
    if (!entry.quikPik) {
      // The page holds HTML, so a name with an ampersand, for instance, is found only in its
      // escaped form.
      EXPECT_TRUE(page.contains(entry.name.toHtmlEscaped())) << entry.name.toStdString();
    }
  }
  // A place marker left in the page would mean that the template was not filled.
  EXPECT_FALSE(page.contains(u'#' + QStringLiteral("report#")));

  // Sorting by the score column puts the scores in ascending order.
  const QString path = ChromiumDom::withVisitor(
      site.path(), QStringLiteral("Standings.htm"), QStringLiteral("check.htm"),
      QStringLiteral(
          "var table = document.querySelector('table.sortable');"
          "var links = table.querySelectorAll('a.tableheadings'), score = -1;"
          "for (var i = 0; i < links.length; i++) if (links[i].textContent == 'Score') score = i;"
          "links[score].click();"
          "var values = [];"
          "for (var r = 1; r < table.rows.length; r++) values.push(table.rows[r].cells[score].textContent);"
          "document.body.setAttribute('data-scores', values.join(' '));"));
  // The script leaves its result in an attribute of the body, because the rendered document is all
  // that comes back from the browser. If there is no Score heading, its index stays -1, the click
  // fails and the attribute is never set, so the match below fails too.
  const QString dom = ChromiumDom::renderedDom(path);
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("data-scores=\"([^\"]*)\"")).match(dom);
  ASSERT_TRUE(match.hasMatch()) << dom.left(300).toStdString();
  const QStringList scores = match.captured(1).split(u' ');
  // The loop below compares neighbours and would pass without checking anything on a list of one,
  // so a fair number of scores is required first.
  ASSERT_GE(scores.size(), 10);
  // Equal scores are allowed next to each other, and comparing as numbers keeps 9 before 10, which
  // a comparison as text would not.
  for (int i = 1; i < scores.size(); ++i)
    EXPECT_LE(scores[i - 1].toDouble(), scores[i].toDouble()) << match.captured(1).toStdString();
}
