#include "ReportsPageFixture.h"

#include "common/WaitUntil.h"
#include "document/PoolDocument.h"
#include "model/PoolSettings.h"
#include "reports/engine/ReportManager.h"
#include "reports/pane/ReportPreview.h"
#include "reports/service/ReportService.h"
#include "reports/web/BracketLinks.h"
#include "reports/web/BracketPageStatic.h"
#include "ui/richtext/WebViewer.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace {

using PreviewLinksTest = ReportsPageFixture;

// A name in the Standings preview leads to that entry's bracket, as on the published site:
// the page the link names does not exist beside the preview, and the script page would need
// scripts the preview does not run.
TEST_F(PreviewLinksTest, NameLinksInThePreviewShowTheEntrysBracket) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  const QRegularExpression madeAt(QStringLiteral("<br>\\(as of [^)]*\\)"));
  const EntryRef entry = doc.poolEntries().value(2);
  ASSERT_TRUE(entry);
  entry->name = QStringLiteral("O'Neil & <Sons>");
  for (const bool script : {false, true}) {
    SCOPED_TRACE(script ? "script bracket page" : "static bracket pages");
    PoolSettings::kUseJavascriptBrackets.set(*doc.fc(), script);
    doc.markSettingsChanged(QLatin1String(PoolSettings::kUseJavascriptBrackets.key));
    // As the preferences window's OK does after a change of the reports' settings.
    pane->reports().rebuild();
    pane->selectRow(-1);
    pane->selectRow(rowOfReport(*pane, 0));
    ASSERT_TRUE(window->menuCommand(QStringLiteral("WebReportsPreview")));
    WebViewer *viewer = pane->preview().htmlPreview();
    ASSERT_NE(viewer, nullptr);
    QFile page(pane->preview().previewFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    QStringList warnings;
    const QString href = BracketLinks(*doc.fc(), doc.pool().poolTeams, doc.pool().tiebreaker)
                             .GetBracketWebLink(*entry, warnings);
    ASSERT_TRUE(html.contains(QStringLiteral("href=\"") + href.toHtmlEscaped() + u'"')) << href.toStdString();
    // Following the link as a click does: the viewer is asked to go to the page it names.
    QSignalSpy loaded(viewer, &QWebEngineView::loadFinished);
    const QUrl target = QUrl::fromLocalFile(pane->preview().previewFile()).resolved(QUrl(href));
    viewer->load(target);
    ASSERT_TRUE(TestWait::runUntil([&] { return !loaded.isEmpty(); }));
    EXPECT_TRUE(loaded.first().first().toBool()) << "the page the link names is there";
    EXPECT_EQ(viewer->url().toLocalFile(), target.toLocalFile());
    QFile bracket(viewer->url().toLocalFile());
    ASSERT_TRUE(bracket.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(bracket.readAll()).remove(madeAt).toStdString(),
              BracketPageStatic(doc, pane->rc()).BuildBracket(*entry).remove(madeAt).toStdString());
  }
}

} // namespace
