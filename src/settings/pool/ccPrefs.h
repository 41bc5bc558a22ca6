#pragma once

#include "base/CommandIds.h"
#include "model/PoolSettings.h"
#include "settings/pool/PrefsEditSession.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class AKMoveTask;
class AppearancePage;
class FieldNamesPage;
class PayoutsPage;
class PoolDocument;
class PrefsToolbar;
class PrintingPage;
class QAction;
class QStackedWidget;
class ReportsPage;
class TeamsPage;
class ccEmailSettings;
class ccHTTPSettings;
class ccScoring;

// The settings of one pool on nine pages behind a toolbar. The pages edit a copy of the pool's
// store; SavePreferences carries the copy into the pool, marks it unsaved and rescores it.
// Pages not built yet stay empty and their keys keep what the pool holds.
class ccPrefs : public QWidget {
  Q_OBJECT
public:
  static constexpr int kPages = 9;
  struct Page {
    CommandId item; // the toolbar item that shows the page
    int height;     // the page's height; the window is 80 taller
  };
  static const std::array<Page, kPages> &pages();
  static constexpr int kChromeHeight = 80;
  static constexpr int kDefaultWindowHeight = PoolSettings::kPrefsWindowHeight.defaultValue;

  explicit ccPrefs(QWidget *parent = nullptr);
  ~ccPrefs() override;

  // Binds the pane to a pool and loads every page; `cw` is the window whose height follows the
  // page shown.
  void Initialize(PoolDocument &document, QWidget *cw);
  // Shows the page of a toolbar item ("tbReports") and moves the window to its height.
  void GoToPanel(const QString &item);
  // Stores the edited settings into the pool, marks it unsaved and rescores every entry; with
  // no setting changed, leaves the pool as it was.
  void SavePreferences();
  // The window closes: the page and the height are remembered for the next opening on this
  // pool, stored with the settings when `stored`, else for this session.
  void ppPrefs_Close(bool stored);

  PoolDocument *document() const { return wb; }
  FileClass &editedStore() { return session_->edit(); }
  PrefsToolbar *PrefsToolbar1() const { return toolbar_; }
  QStackedWidget *ppPrefs() const { return ppPrefs_; }
  TeamsPage *teamsPage() const { return teamsPage_; }
  AppearancePage *appearancePage() const { return appearancePage_; }
  FieldNamesPage *fieldNamesPage() const { return fieldNamesPage_; }
  PrintingPage *printingPage() const { return printingPage_; }
  PayoutsPage *payoutsPage() const { return payoutsPage_; }
  ReportsPage *reportsPage() const { return reportsPage_; }
  ccScoring *ccScorePrefs() const { return ccScorePrefs_; }
  ccEmailSettings *ccSettings() const { return ccSettings_; }
  ccHTTPSettings *ccHTTPSettings1() const { return ccHTTPSettings1_; }
  int pageHeight(int page) const;

private:
  void PrefsToolbar1_Action(QAction *item);
  void ResizeWindow(int height);
  QWidget *pageHolding(QWidget *pane);
  int storedPage() const;
  int storedWindowHeight() const;
  void showPage(int page);
  void stopResizing();
  void applyTeams();
  void applyPictures();
  // What the pages show, stored into `store` as OK stores it.
  void savePages(FileClass &store) const;
  // savePages, and the scoring, mail and proxy panes as OK stores them when they pass its checks.
  void writeShown(FileClass &store) const;

  PoolDocument *wb = nullptr;
  QPointer<QWidget> cw;
  std::unique_ptr<PrefsEditSession> session_;
  PrefsToolbar *toolbar_ = nullptr;
  QStackedWidget *ppPrefs_ = nullptr;
  TeamsPage *teamsPage_ = nullptr;
  AppearancePage *appearancePage_ = nullptr;
  FieldNamesPage *fieldNamesPage_ = nullptr;
  PrintingPage *printingPage_ = nullptr;
  PayoutsPage *payoutsPage_ = nullptr;
  ReportsPage *reportsPage_ = nullptr;
  ccScoring *ccScorePrefs_ = nullptr;
  ccEmailSettings *ccSettings_ = nullptr;
  ccHTTPSettings *ccHTTPSettings1_ = nullptr;
  QList<std::shared_ptr<AKMoveTask>> resizes_;
};
