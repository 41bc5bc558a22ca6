#pragma once

#include "model/FileClass.h"
#include "model/PoolChangeSink.h"
#include "model/PoolContext.h"
#include "model/ReportClass.h"
#include "model/Setting.h"
#include "standings/Possibilities.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// What the document needs of the window that shows it. The window fills these in; headless
// callers (tests, benchmarks) leave the defaults, which keep the values the document holds.
class PoolDocumentView {
public:
  virtual ~PoolDocumentView() = default;
  // The window's bounds as they are now; nothing when there is no window.
  virtual std::optional<QRect> windowBounds() const { return std::nullopt; }
  // Copies the window's state that a save records (page shown, import splitter) into the
  // document; runs before the save writes those keys.
  virtual void syncWindowState() {}
  // The panes write their own settings (reports, FTP, bracket splitter) before a save.
  virtual void panesSavePrefs() {}
  // The reports pane rebuilds its data; it clears reportsNeedUpdating when done.
  virtual void rebuildReportData() {}
  // The modal baselines window.
  virtual void showBaselines() {}
  // The save dialog: start folder, suggested name, filter text -> chosen path, empty when
  // cancelled.
  virtual QString chooseSaveFile(const QString &, const QString &, const QString &) { return {}; }
  virtual void addRecentFile(const QString &) {}
  // Every close request records the document's file (when it has one) as the one to reopen
  // at the next start and writes the application preferences.
  virtual void rememberLastFile(const QString &path);
};

// The open pool document: its store, its pool (entries, teams, bracket, scoring), region
// names, report definitions and the flags that say whether it is saved and whether scores and
// reports are current. Opening, loading, migration, bookkeeping, recalculation and saving
// live here without any widget; the main window shows a document and asks it to act.
//
// The document is the one holder of its saved state and title: windows, menus, panes and
// table models connect to its signals and keep no copy of their own.
class PoolDocument : public QObject, public PoolChangeSink {
  Q_OBJECT
public:
  PoolDocument();
  ~PoolDocument() override;
  PoolDocument(const PoolDocument &) = delete;
  PoolDocument &operator=(const PoolDocument &) = delete;

  void setView(PoolDocumentView *view) { view_ = view ? view : &noView_; }
  PoolDocumentView &view() const { return *view_; }

  // ---- fields ----
  std::unique_ptr<FileClass> fc;
  PoolContext pool;
  QStringList regionName = QStringList(5);
  ReportArray reports; // the report manager's definitions
  bool prefDisplayReportDate = true;
  bool prefDisplayReportTime = true;
  bool prefDisplayWebTitle = false;
  bool scoresNeedUpdating = true;
  bool reportsNeedUpdating = true;
  bool initializingFile = false;
  // Window state that a save records; the window keeps them current.
  int page = 0;
  int splitterDatabasePosition = 285;
  bool possibilitiesCalculated = false;
  // The outcome analysis of this pool; every recalculation makes it stale.
  Possibilities possibilities;

  EntryArray &poolEntries() { return pool.poolEntries; }
  TeamArray &poolTeams() { return pool.poolTeams; }
  int &Teams_Left() { return pool.Teams_Left; }
  EntryRef results() const { return pool.poolEntries.value(0); }
  QString file() const { return fc ? fc->theFile : QString(); }

  // The application's short version text, stored with every save.
  static QString shortVersion();

  // ---- opening ----
  // Reads the file into the document. False when it is not a pool the program accepts (the
  // caller shows the refusal); the file's own failures are reported on the way.
  bool OpenFileData(const QString &path);
  // The last OpenFileData stopped because the user cancelled the reading (nothing to tell).
  bool openCancelled() const { return openCancelled_; }
  // The refusal shown when OpenFileData turned a file down.
  static QString incompatibleFileMessage(const QString &path);
  void InitializeAndLoadControls();
  // The page stored in the document, as the opening shows it.
  int storedPage() const;
  // Scoring system, eliminated teams and scores, once the panes have initialised.
  void prepareScoring();
  // A new pool: the results entry, the default preferences and the loaded fields.
  void OpenNewFile();

  // ---- migration ----
  void Check2011Compatibility();
  void CheckFillToResultsBug();

  // ---- bookkeeping ----
  void SetEliminatedForTeams();
  void SetEliminated(int teamIndex, int slot);
  int UpdateTeamsLeft() const;
  static int Convert_Seed_to_Index(int n);
  static int Index_to_Seed(int n);
  static bool odd(int count);
  static QString SetFirstFourFor2011(int slot, int &team);

  // ---- recalculation ----
  // False when the scores could not be worked out (the message was shown) or the pool is busy.
  bool CalculateAllScores();
  void CheckReportStatus();
  void Check_Baselines();
  // The baselines window on freshly worked-out scores (nothing without participants).
  void EditBaselines();

  // ---- state and change signals ----
  // The document has no unsaved changes; changed only through SetSaved.
  bool Saved() const override { return saved_; }
  void SetSaved(bool saved) override;
  // The window's title: the file's name without its extension, or "Untitled".
  const QString &title() const { return title_; }
  void SetMyWindowTitle(const QString &path);
  // Edits made outside the document's own operations say what they touched; each marks the
  // document unsaved and tells the listeners.
  void markEntriesChanged() override;
  void markTeamsChanged() override;
  void markScoresChanged();
  // A pool setting kept in the store changed (help tags, tips, connection settings, splitters).
  void markSettingsChanged();
  // Writes a declared setting into the pool's store and marks the pool unsaved; listeners
  // hear which key changed when the stored value is a new one.
  template <typename S> void setSetting(const S &setting, const typename S::Value &value) {
    if (!fc)
      return;
    const QString key = setting.name();
    const bool had = fc->HasKey(key);
    const QString before = fc->StoredValue(key);
    setting.set(*fc, value);
    markSettingsChanged();
    if (!had || fc->StoredValue(key) != before)
      emit settingChanged(key);
  }

  // ---- saving and closing ----
  // Each returns true when the pool file was really written.
  bool MenuAction_SaveFile();
  bool SaveFile(const QString &target);
  bool SaveFileAs();
  // True keeps the window open.
  bool CancelClose();

  // ---- default preferences ----
  void GetDefaultPreferences();
  QString CopyDefaultPreferences() const;

  // ---- services ----
  bool ConfirmDelete(const QString &what) const;

  // Busy guard counter of this pool (shared with its PoolContext).
  bool busy() const { return pool.busy > 0; }

  // Pool keys whose values are secrets: never written into the document.
  static const QStringList &secretKeys();

  // Every document load resets the printing module's page setup; printing installs the reset.
  static void setPageSetupReset(std::function<void()> reset);

signals:
  void savedChanged(bool saved);
  void titleChanged(const QString &title);
  // The scores were worked out again, or an edit made them stale.
  void scoresChanged();
  // Entries added, removed or edited; the teams or region names changed.
  void entriesChanged();
  void teamsChanged();
  // A declared setting was written through setSetting with a new value.
  void settingChanged(const QString &key);

private:
  void setTitle(const QString &title);
  // Keeps the pool's own record of the file (what IsFileOpen looks at) in step with the store.
  void syncFilePath();
  void moveSecretsOut();
  void giveCopyItsOwnSecrets();
  void readDefaultPreferencesInto(const FileClass &defaults);

  BracketModel resultsBracket_; // the tournament as the results entry has it
  PoolDocumentView noView_;
  PoolDocumentView *view_ = &noView_;
  bool saved_ = false;
  bool openCancelled_ = false;
  QString title_ = QStringLiteral("Untitled");
};
