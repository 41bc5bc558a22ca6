#pragma once

#include "document/ReportDataHolder.h"
#include "reports/engine/PoolDocumentReportHost.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportsPane.h"
#include "reports/web/WebSiteBuilder.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class PoolDocument;

// The reports of one open pool: the report definitions' manager and the report data (its
// tables), beside the pool's document. Whoever makes the document's window makes one before any
// pane and hands it to the pages that use reports; headless code makes one beside a document.
//
// The service alone knows whether the data is current: it goes stale on every change the
// document reports that alters a figure, and is rebuilt when a reader asks (through the
// document's CheckReportStatus, which brings the scores up to date first). A reports pane
// attaches itself to show the manager's models, and while it is on screen it is refreshed as
// soon as the data goes stale; without one the manager works on models of its own that nothing
// shows, and a rebuild asks no question.
class ReportService : public QObject, public ReportDataHolder {
  Q_OBJECT
public:
  explicit ReportService(PoolDocument &doc);
  ~ReportService() override;
  ReportService(const ReportService &) = delete;
  ReportService &operator=(const ReportService &) = delete;

  PoolDocument &document() const { return doc_; }
  ReportManager &manager() { return manager_; }
  const ReportManager &manager() const { return manager_; }
  // The extension of web report page files, dot included.
  QString webExtension() const { return manager_.webExtension(); }

  // ---- the reports pane ----
  void attachPane(ReportsPane &pane);
  // A pane going away gives the manager back its own models.
  void detachPane(ReportsPane &pane);
  bool hasPane() const { return pane_ != nullptr; }

  // ---- the report data ----
  // Entries, scores, teams or a pool setting changed since the last complete rebuild, or the
  // data is being rebuilt now.
  bool stale() const { return stale_ || rebuilding_; }
  // Rebuilds the data when it is stale; true when it is current afterwards. Data that is being
  // rebuilt (a reader arriving while the rebuild waits on its question) is not current.
  bool update();
  // The reports page came on screen while the data could not be brought up to date (the pool
  // was busy): the page follows as soon as the pool is free.
  void updateWhenFree();
  // Rebuilds the data whatever its state; true when every table was rebuilt. One that did not
  // (refused, or failed part way) leaves the data stale, so that the next reader rebuilds it.
  bool rebuild();
  // ReportDataHolder: the document found its reports out of date.
  bool updateReportData() override { return update(); }

  // ---- the web site ----
  struct SiteChoices {
    // Empty: the builder's own (no folder chosen, the desktop's file browser).
    std::function<QString(const QString &startFolder)> chooseFolder;
    std::function<bool(const QString &folder)> showFolderInBrowser;
    // Nobody may be at the computer: nothing waits for a click, not even in the rebuild of the
    // data the build starts (its failure, its warned brackets); what it would have shown goes
    // into the result's notices. A cancel of its outcome analysis cancels the build.
    bool unattended = false;
  };
  // Writes the pool's web site (every published report, the results page, the bracket pages).
  // An empty folder asks for one.
  WebSiteBuilder::Result buildSite(bool showFolder, const QString &folder, const SiteChoices &choices);
  // The static bracket page of the results entry; empty when the pool has none.
  QString resultsBracketPage();
  // The entries' bracket pages into a folder; false (why in *error) when one was not written.
  bool writeBracketPages(const QString &folder, QString *error);

private:
  void markStale();
  // The attached page is on screen and its data went stale: it shows the pool as it is now.
  void refreshShownPage();

  PoolDocument &doc_;
  PoolDocumentReportHost host_;
  // The models the manager drives while no pane shows them.
  ReportsPaneState ownModels_;
  ReportManager manager_{host_, ownModels_};
  ReportsPane *pane_ = nullptr;
  bool stale_ = true;
  bool rebuilding_ = false;
  // A site build nobody may watch is under way: its rebuild shows no box.
  bool unattended_ = false;
  // That build's rebuild stopped at a cancel of its outcome analysis.
  bool analysisCancelled_ = false;
  // A change to a page on screen is shown once the change is made: the next turn.
  QTimer refresh_;
  // The page waits for the program and its pool to be free (WhenFree).
  bool refreshWaits_ = false;
};
