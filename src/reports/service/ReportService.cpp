#include "reports/service/ReportService.h"

#include "base/Feedback.h"
#include "base/WhenFree.h"
#include "document/PoolDocument.h"
#include "model/KestrovaGlobals.h"
#include "reports/data/ReportDataRebuild.h"
#include "reports/data/ReportRowBuilders.h"
#include "reports/web/BracketLinks.h"
#include "reports/web/BracketPageStatic.h"
#include "reports/web/BracketPagesWriter.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <optional>

#include <utility>

ReportService::ReportService(PoolDocument &doc) : doc_(doc), host_(doc) {
  // Everything the figures are made of: the entries, their scores, the teams and region names,
  // and the pool's values. Window state and places (a splitter, the report chosen, the site's
  // folder) alter no figure, and an edit of the report definitions is applied to the tables by
  // the manager as it is made.
  connect(&doc_, &PoolDocument::entriesChanged, this, &ReportService::markStale);
  connect(&doc_, &PoolDocument::entriesInserted, this, &ReportService::markStale);
  connect(&doc_, &PoolDocument::entriesRemoved, this, &ReportService::markStale);
  connect(&doc_, &PoolDocument::scoresChanged, this, &ReportService::markStale);
  connect(&doc_, &PoolDocument::teamsChanged, this, &ReportService::markStale);
  connect(&doc_, &PoolDocument::settingChanged, this, [this](const QString &, SettingKind kind) {
    if (kind == SettingKind::poolValue)
      markStale();
  });
  refresh_.setSingleShot(true);
  connect(&refresh_, &QTimer::timeout, this, &ReportService::refreshShownPage);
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

void ReportService::markStale() {
  stale_ = true;
  // A page on screen follows the pool at once; one that is not asks when it is shown. A change
  // made by the rebuild itself waits for the next reader, so a rebuild never starts another.
  if (!rebuilding_ && pane_ && pane_->onScreen())
    refresh_.start(0);
}

void ReportService::refreshShownPage() {
  if (!stale_ || !pane_ || !pane_->onScreen())
    return;
  // A loop inside other work (a question it asks) fires timers too, and so does a dialog's: the
  // rebuild waits for the work's end, or the dialog's, rather than running inside its wait. A
  // dialog over another pool holds this one nothing.
  if (!WhenFree::now(&doc_) || !doc_.CheckReportStatus())
    updateWhenFree();
}

void ReportService::updateWhenFree() {
  // A rebuild that failed or was cancelled on a free pool waits for the next change or reader.
  if (refreshWaits_ || !(doc_.busy() || rebuilding_ || !WhenFree::now(&doc_)))
    return;
  refreshWaits_ = true;
  WhenFree::call(
      this, [this] { return doc_.busy() || rebuilding_; },
      [this] {
        refreshWaits_ = false;
        refreshShownPage();
      },
      WhenFree::Dialogs::Wait, &doc_);
}

bool ReportService::update() {
  if (rebuilding_)
    return false;
  if (!stale_)
    return true;
  return rebuild() && !stale_;
}

bool ReportService::rebuild() {
  if (!doc_.fc() || rebuilding_) {
    // Whoever asked for this rebuild changed what the tables are made of.
    stale_ = true;
    return false;
  }
  bool built = false;
  QStringList warned;
  {
    // Its progress and its questions stand over this pool's window, whoever asked for the tables.
    const ProgressOwner owner(&doc_);
    const QScopedValueRollback<bool> rebuilding(rebuilding_, true);
    if (pane_)
      pane_->reportDataRebuilding();
    ReportDataRebuild rebuild(doc_, manager_);
    rebuild.paneVisible = pane_ && pane_->onScreen();
    rebuild.unattended = unattended_;
    const BracketLinks links(*doc_.fc(), doc_.pool().poolTeams, doc_.pool().tiebreaker);
    rebuild.bracketLink = [&links](const EntryClass &entry, QStringList &warnings) {
      return links.GetBracketWebLink(entry, warnings);
    };
    rebuild.bracketLinkFollowsScores = links.LinksFollowScores();
    // Changes made while the tables are built may not be in them, and a build that failed part
    // way has left some tables out: either leaves the data stale, whatever it was before.
    stale_ = false;
    // Also when a failure leaves the rebuild on its way out.
    const auto unlessBuilt = qScopeGuard([&] {
      if (!built)
        stale_ = true;
    });
    built = rebuild.CreateDataSources();
    warned = rebuild.warnedEntries;
    // A scheduled build whose outcome analysis was cancelled at its progress window made tables
    // without the counts that nobody chose to go without: they are not current, and the build
    // stops with them.
    if (built && unattended_ && rebuild.outcomesCancelled) {
      built = false;
      analysisCancelled_ = true;
    }
    // Only tables this rebuild made: one refused while the pool is busy leaves the tables to the
    // work that holds it, which may be reading them on other threads.
    if (built) {
      for (const ReportManager::DataSourceRef &table : std::as_const(manager_.DataSource))
        table->linkPopupFeatures = BracketLinks::popupFeatures(*doc_.fc());
    }
  }
  // The rebuild is over: the page shows the new data (and a preview on it reads it as current).
  if (pane_)
    pane_->reportDataRebuilt(built);
  // A scheduled build's run keeps the box as a line of its outcome.
  if (built)
    ReportRowBuilders::tellWarnedEntries(warned);
  return built;
}

WebSiteBuilder::Result ReportService::buildSite(bool showFolder, const QString &folder,
                                                const SiteChoices &choices) {
  // The builder brings the data up to date through the document, which reaches the rebuild
  // through this service.
  const QScopedValueRollback<bool> unattended(unattended_, choices.unattended);
  analysisCancelled_ = false;
  WebSiteBuilder builder(doc_, manager_, KestrovaGlobals::DefaultFileDirectory());
  builder.tellFailuresOnScreen = !choices.unattended;
  if (choices.chooseFolder)
    builder.chooseFolder = choices.chooseFolder;
  if (choices.showFolderInBrowser)
    builder.showFolderInBrowser = choices.showFolderInBrowser;
  builder.resultsBracketPage = [this] { return resultsBracketPage(); };
  builder.bracketPages = [this](const QString &to, QString *error) { return writeBracketPages(to, error); };
  // A closed pool's window may linger until its deletion: nothing started before the close
  // writes its site.
  if (doc_.closed())
    return {};
  // Nobody may be there to click a box the rebuild, the scoring or the pages would show.
  std::optional<UnattendedRun> nobodyThere;
  if (choices.unattended)
    nobodyThere.emplace(&doc_);
  if (pane_)
    pane_->siteBuilding(true);
  WebSiteBuilder::Result result = builder.CreateAllWebReports(showFolder, folder);
  if (pane_)
    pane_->siteBuilding(false);
  if (analysisCancelled_)
    result.cancelled = true;
  if (nobodyThere)
    result.notices = nobodyThere->said();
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
