#pragma once

#include "document/ReportDataHolder.h"
#include "reports/engine/PoolDocumentReportHost.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportsPane.h"
#include "reports/web/WebSiteBuilder.h"

#include <QObject>
#include <QString>

#include <functional>

class PoolDocument;

// The reports of one open pool: the report definitions' manager and the report data (its
// tables), beside the pool's document. Whoever makes the document's window makes one before any
// pane and hands it to the pages that use reports; headless code makes one beside a document.
//
// The data goes stale on the document's changes and is rebuilt when asked: the document asks
// (CheckReportStatus) when its reportsNeedUpdating says so. A reports pane attaches itself to
// show the manager's models; without one the manager works on models of its own that nothing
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
  // Entries, scores, a setting or the report definitions changed since the last rebuild, or the
  // document says its reports need updating.
  bool stale() const;
  // Rebuilds the data when it is stale; true when it was rebuilt.
  bool update();
  // Rebuilds the data whatever its state; true when every table was rebuilt.
  bool rebuild();
  // ReportDataHolder: the document found its reports out of date.
  void updateReportData() override { update(); }

  // ---- the web site ----
  struct SiteChoices {
    // Empty: the builder's own (no folder chosen, the desktop's file browser).
    std::function<QString(const QString &startFolder)> chooseFolder;
    std::function<bool(const QString &folder)> showFolderInBrowser;
    // Failures go into the result only, with no notice that waits for a click.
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
  PoolDocument &doc_;
  PoolDocumentReportHost host_;
  // The models the manager drives while no pane shows them.
  ReportsPaneState ownModels_;
  ReportManager manager_{host_, ownModels_};
  ReportsPane *pane_ = nullptr;
  bool stale_ = true;
};
