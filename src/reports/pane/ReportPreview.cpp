#include "reports/pane/ReportPreview.h"

#include "base/AtomicFile.h"
#include "base/Feedback.h"
#include "document/PoolDocument.h"
#include "model/PoolSettings.h"
#include "reports/engine/BuiltInReports.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportsPane.h"
#include "reports/pane/ReportsPageHost.h"
#include "reports/web/BracketLinks.h"
#include "reports/web/BracketPageStatic.h"
#include "ui/richtext/PreviewFiles.h"
#include "ui/richtext/WebViewer.h"

#include <QFileInfo>
#include <QListWidget>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

ReportPreview::ReportPreview(ReportsPageHost &page, QStackedWidget *area, QListWidget *reportList,
                             QObject *parent)
    : QObject(parent), page_(page), area_(area), reportList_(reportList) {}

void ReportPreview::cbHtmlPreview_Action(bool checked) {
  if (page_.models().selectedReportRow() < 0)
    return;
  if (checked)
    PreviewHTMLaction();
  else
    page_.showReportArea();
}

bool ReportPreview::shown() const {
  return htmlPreview_ && area_->currentWidget() == htmlPreview_;
}

void ReportPreview::PreviewHTMLaction() {
  // The page shows the pool as it is now; a rebuild keeps the report chosen.
  if (!page_.document().reportsReadyFor(QStringLiteral("The preview cannot be shown while the pool is busy")))
    return;
  ReportsPaneState &models = page_.models();
  const int row = models.selectedReportRow();
  if (row < 0)
    return;
  const int n = ReportManager::GetReportIndex(row, models.reportList());
  FileClass *fc = page_.document().fc();
  const int lastRow = fc ? PoolSettings::kWebTableRowsCount.get(*fc) : 1000;
  // The tournament results report has no table: its page is the results' bracket.
  const QString page =
      n == BuiltInReports::kTournamentResults
          ? resultsBracketPage()
          : page_.rc().web().CreateWebReportOnePage(n, 0, lastRow, models.subReportMenu().selectedIndex());
  if (shown() && page == shownPage_)
    return;
  if (!writePage(page))
    return;
  showViewer();
  shownPage_ = page;
}

bool ReportPreview::writePage(const QString &page) {
  // This process's own folder: no other program, user or pool window shares or replaces it.
  const QString folder = PreviewFiles::folder();
  previewFile_ = folder.isEmpty() ? QString() : folder + QStringLiteral("/Kestrova Temp.htm");
  if (!previewFile_.isEmpty() && AtomicFile::Write(previewFile_, page.toUtf8()))
    return true;
  Question question;
  question.icon = FeedbackIcon::Caution;
  question.message = QStringLiteral("The HTML Viewer could not be launched. ");
  Feedback::instance().ask(question);
  return false;
}

void ReportPreview::showViewer() {
  if (!htmlPreview_) {
    htmlPreview_ = new WebViewer(WebViewer::Content::PoolPreview, area_);
    htmlPreview_->setObjectName(QStringLiteral("htmlPreview"));
    area_->addWidget(htmlPreview_);
    // The arrow keys go on moving through the reports while the preview shows.
    connect(htmlPreview_, &WebViewer::DocumentComplete, this,
            [this] { QTimer::singleShot(20, reportList_, [this] { reportList_->setFocus(); }); });
    htmlPreview_->CancelLoad = [this](const QUrl &address, bool isMainFrame) {
      if (isMainFrame)
        writeLinkedBracket(address);
      return false;
    };
  }
  htmlPreview_->load(QUrl::fromLocalFile(previewFile_));
  // The preview shows whichever way it was asked for, the menu included.
  area_->setCurrentWidget(htmlPreview_);
}

QString ReportPreview::resultsBracketPage() const {
  PoolDocument &doc = page_.document();
  const EntryRef results = doc.results();
  return results ? BracketPageStatic(doc, page_.rc()).BuildBracket(*results) : QString();
}

bool ReportPreview::writeLinkedBracket(const QUrl &address) {
  if (!address.isLocalFile() || previewFile_.isEmpty())
    return false;
  const QFileInfo target(address.toLocalFile());
  const QFileInfo preview(previewFile_);
  if (target.absolutePath() != preview.absolutePath() || target.fileName() == preview.fileName())
    return false;
  PoolDocument &doc = page_.document();
  if (!doc.fc())
    return false;
  // The link names its entry only through the page and query the standings gave it: the entry
  // whose own link resolves to the same page and query is the one.
  const QUrl base = QUrl::fromLocalFile(preview.absoluteFilePath());
  const auto items = [](const QUrl &url) { return QUrlQuery(url).queryItems(QUrl::FullyDecoded); };
  const auto wanted = items(address);
  const BracketLinks links(*doc.fc(), doc.pool().poolTeams, doc.pool().tiebreaker);
  QStringList warnings;
  for (const EntryRef &entry : doc.poolEntries()) {
    if (!entry)
      continue;
    const QUrl link = base.resolved(QUrl(links.GetBracketWebLink(*entry, warnings)));
    if (link.toLocalFile() != address.toLocalFile() || items(link) != wanted)
      continue;
    // The script page's name takes the entry's static page: the query is no part of a file.
    return AtomicFile::Write(target.absoluteFilePath(),
                             BracketPageStatic(doc, page_.rc()).BuildBracket(*entry).toUtf8());
  }
  return false;
}
