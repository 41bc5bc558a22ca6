#include "reports/service/ReportService.h"

#include "document/PoolDocument.h"
#include "model/KestrovaGlobals.h"
#include "reports/data/ReportDataRebuild.h"
#include "reports/web/BracketLinks.h"
#include "reports/web/BracketPageStatic.h"
#include "reports/web/BracketPagesWriter.h"

#include <utility>

ReportService::ReportService(PoolDocument &doc) : doc_(doc), host_(doc) {
  const auto markStale = [this] { stale_ = true; };
  connect(&doc_, &PoolDocument::entriesChanged, this, markStale);
  connect(&doc_, &PoolDocument::scoresChanged, this, markStale);
  connect(&doc_, &PoolDocument::settingChanged, this, markStale);
  connect(&doc_, &PoolDocument::reportsChanged, this, markStale);
  doc_.setReportData(this);
}

ReportService::~ReportService() {
  doc_.setReportData(nullptr);
}

void ReportService::attachPane(ReportsPane &pane) {
  pane_ = &pane;
  manager_.setPane(pane);
}

void ReportService::detachPane(ReportsPane &pane) {
  if (pane_ != &pane)
    return;
  pane_ = nullptr;
  manager_.setPane(ownModels_);
}

bool ReportService::stale() const {
  return stale_ || doc_.reportsNeedUpdating();
}

bool ReportService::update() {
  return stale() && rebuild();
}

bool ReportService::rebuild() {
  if (!doc_.fc())
    return false;
  if (pane_)
    pane_->reportDataRebuilding();
  ReportDataRebuild rebuild(doc_, manager_);
  rebuild.paneVisible = pane_ && pane_->onScreen();
  const BracketLinks links(*doc_.fc(), doc_.pool().poolTeams, doc_.pool().tiebreaker);
  rebuild.bracketLink = [&links](const EntryClass &entry, QStringList &warnings) {
    return links.GetBracketWebLink(entry, warnings);
  };
  // Changes made while the tables are built may not be in them: only they make the data stale.
  const bool wasStale = stale_;
  stale_ = false;
  const bool built = rebuild.CreateDataSources();
  if (!built)
    stale_ = stale_ || wasStale;
  for (const ReportManager::DataSourceRef &table : std::as_const(manager_.DataSource))
    table->linkPopupFeatures = BracketLinks::popupFeatures(*doc_.fc());
  if (pane_)
    pane_->reportDataRebuilt();
  return built;
}

WebSiteBuilder::Result ReportService::buildSite(bool showFolder, const QString &folder,
                                                const SiteChoices &choices) {
  WebSiteBuilder builder(doc_, manager_, KestrovaGlobals::DefaultFileDirectory());
  builder.tellFailuresOnScreen = !choices.unattended;
  if (choices.chooseFolder)
    builder.chooseFolder = choices.chooseFolder;
  if (choices.showFolderInBrowser)
    builder.showFolderInBrowser = choices.showFolderInBrowser;
  builder.resultsBracketPage = [this] { return resultsBracketPage(); };
  builder.bracketPages = [this](const QString &to, QString *error) { return writeBracketPages(to, error); };
  if (pane_)
    pane_->siteBuilding(true);
  const WebSiteBuilder::Result result = builder.CreateAllWebReports(showFolder, folder);
  if (pane_)
    pane_->siteBuilding(false);
  return result;
}

QString ReportService::resultsBracketPage() {
  const EntryRef results = doc_.results();
  return results ? BracketPageStatic(doc_, manager_).BuildBracket(*results) : QString();
}

bool ReportService::writeBracketPages(const QString &folder, QString *error) {
  BracketPagesWriter writer(doc_, manager_);
  const BracketPagesWriter::Result result =
      writer.writeBracketPages(folder, manager_.webExtension(), writer.participants());
  if (!result.ok() && error)
    *error = result.cancelled ? QStringLiteral("Cancelled.") : result.error;
  return result.ok();
}
