#pragma once

#include "base/Feedback.h"
#include "base/TimeBudget.h"
#include "model/EntryField.h"
#include "model/FileClass.h"
#include "model/PoolChangeSink.h"
#include "model/PoolContext.h"
#include "model/ReportClass.h"
#include "model/Setting.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ReportDataHolder;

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
  // The modal baselines window.
  virtual void showBaselines() {}
  // Says why a command stopped while the pool is busy; `refused` names what could not be done.
  virtual void tellBusy(const QString &refused) { Q_UNUSED(refused) }
  // The save dialog: start folder, suggested name, filter text -> chosen path, empty when
  // cancelled.
  virtual QString chooseSaveFile(const QString &, const QString &, const QString &) { return {}; }
  // The same dialog, waiting in no loop: `chosen` gets the path (empty when cancelled) once the
  // user answers. A close's Save asks this way, so that no question's loop runs inside it.
  virtual void chooseSaveFileThen(const QString &folder, const QString &name, const QString &filter,
                                  std::function<void(const QString &chosen)> chosen) {
    chosen(chooseSaveFile(folder, name, filter));
  }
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
// What a changed setting is: one of the pool's values (scoring, reports, display, teams, field
// names, movement), which what the pool shows is made from; a value of the pool that only
// changes how its pages, prints and window look (style sheets, print header, footer and margins,
// splitter bars: PoolSettings::looksOnly); or window state and places (folders, window bounds,
// choices remembered, don't-ask flags, the fields of connection and other dialogs that edit the
// store they are handed). No figure is made from the last two.
enum class SettingKind { poolValue, look, windowOrPlace };

class PoolDocument : public QObject, public PoolChangeSink {
  Q_OBJECT
public:
  PoolDocument();
  ~PoolDocument() override;
  PoolDocument(const PoolDocument &) = delete;
  PoolDocument &operator=(const PoolDocument &) = delete;

  void setView(PoolDocumentView *view) { view_ = view ? view : &noView_; }
  PoolDocumentView &view() const { return *view_; }
  // Who holds the report data and judges whether it is current; none leaves the pool without.
  void setReportData(ReportDataHolder *holder) { reportData_ = holder; }

  // ---- fields ----
  // The pool's store; nullptr before a pool is opened or made.
  FileClass *fc() const { return fc_.get(); }
  // A new, empty store, which the pool then reads and writes (a new pool, or one about to be
  // read).
  FileClass &replaceStore();
  // The pool to read; every write goes through one of the document's doors below.
  const PoolContext &pool() const { return pool_; }
  const QStringList &regionName() const { return regionName_; }
  void setRegionName(int region, const QString &name);
  void setRegionNames(const QStringList &names);
  ReportArray &reports() { return reports_; } // the report manager's definitions
  const ReportArray &reports() const { return reports_; }
  bool prefDisplayReportDate() const { return prefDisplayReportDate_; }
  bool prefDisplayReportTime() const { return prefDisplayReportTime_; }
  bool prefDisplayWebTitle() const { return prefDisplayWebTitle_; }
  void setPrefDisplayReportDate(bool on) { prefDisplayReportDate_ = on; }
  void setPrefDisplayReportTime(bool on) { prefDisplayReportTime_ = on; }
  void setPrefDisplayWebTitle(bool on) { prefDisplayWebTitle_ = on; }
  bool scoresNeedUpdating() const { return scoresNeedUpdating_; }
  void setScoresNeedUpdating(bool on) { scoresNeedUpdating_ = on; }
  // True while a file is being read into the window: edits then are not the user's.
  bool initializingFile() const { return initializingFile_; }
  void setInitializingFile(bool on) { initializingFile_ = on; }
  // Window state that a save records; the window keeps them current.
  int page() const { return page_; }
  int splitterDatabasePosition() const { return splitterDatabasePosition_; }
  void setPage(int page) { page_ = page; }
  void setSplitterDatabasePosition(int position) { splitterDatabasePosition_ = position; }
  // The outcome counts in the entries hold for the pool as it is now: the analysis that left
  // them was run on these results, picks, scores and settings.
  bool outcomesCurrent() const;
  // An analysis has just left its counts in every entry (true), or none holds any more.
  void setOutcomesCurrent(bool current);

  // Pool state the window and its panes set; each write has its own door.
  // The tiebreaker choice (0 None, 1 Manual, 2 Closest to a Number, 3 Pick Percentage).
  void setTiebreaker(int mode) { pool_.tiebreaker = mode; }
  // The teams-left count that reports and baselines show, from the results as they are now.
  void recountTeamsLeft() { pool_.Teams_Left = UpdateTeamsLeft(); }
  // The results entry is the one shown and selected.
  void setResultsShown(bool shown) { pool_.theKey = shown; }
  // How a request to show this pool's window (the file opened again) is answered.
  void setBringToFront(std::function<void()> bring) { pool_.bringToFront = std::move(bring); }
  // The window closed: the pool no longer counts as open under its file, and nothing started
  // before (a reply, a scheduled run) writes it or its site any more.
  void forgetOpenFile() {
    pool_.filePath.clear();
    closed_ = true;
  }
  bool closed() const { return closed_; }
  // The bracket wired again from the First Four setting, with the teams placed.
  void drawTeams() { pool_.drawTeams(); }
  // The pick colours as the pool's settings now give them.
  void loadPickColors() { pool_.loadPickColors(); }
  // The scoring system takes the pool's scoring settings as they are now (none yet: nothing).
  void applyScoringSettings() {
    if (pool_.ScoringSystem && fc_)
      pool_.ScoringSystem->SetPrefs(*fc_);
  }
  // Gives every entry a new ID in pool order, as a pool of an older version needs once it is
  // opened; the saved state stays as the opening left it.
  void reassignIds();

  // The pool lent to the operations above the document that edit its arrays in place and keep
  // it whole themselves (the bracket editor, the quick-pick batch, the outcome analysis), and
  // to code that builds a pool from parts before it is shown.
  PoolContext &poolForEditing() { return pool_; }
  // Holds the pool busy (reports, web pages and printing running) until the guard ends.
  [[nodiscard]] BusyGuard holdBusy() { return BusyGuard(pool_.busy); }
  // The pool's entry work array, empty, for the length of the lease.
  [[nodiscard]] PoolContext::TempEntriesLease leaseTempEntries() { return pool_.leaseTempEntries(); }
  // The movement pictures that the standings reports draw.
  void setMovementImages(const MovementImages &images) { pool_.movementImages = images; }
  // The ID map after entries were reordered or written in place.
  void rebuildIdMap() { pool_.rebuildIdToIndexMap(); }
  // The team list (the placeholder team first) replaced as a whole; the caller stores it.
  void replaceTeams(const TeamArray &teams) { pool_.poolTeams = teams; }
  // Every entry but the results replaced by these, which carry their IDs; the ID map follows.
  // The caller tells the listeners.
  void replaceParticipantEntries(const EntryArray &entries);
  // Drops the entries at these pool indexes (ascending, none of them the results) and sorts the
  // rest after the results by ID. The caller tells the listeners.
  void dropEntriesAndSortById(const QList<int> &indexes);

  const EntryArray &poolEntries() const { return pool_.poolEntries; }
  const TeamArray &poolTeams() const { return pool_.poolTeams; }
  int Teams_Left() const { return pool_.Teams_Left; }
  EntryRef results() const { return pool_.poolEntries.value(0); }
  QString file() const { return fc_ ? fc_->theFile : QString(); }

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
  // Brings the scores and then the report data up to date for a reader (a page, a print, a
  // preview, the web site, mail). False while the pool is busy or when the data could not be
  // built: what the reports hold may then be old.
  bool CheckReportStatus();
  // CheckReportStatus for a reader that goes on only with current data. While the pool is busy
  // (a long operation, or the report data itself being rebuilt) the window says why the reader
  // stopped; a failed rebuild has said so already.
  bool reportsReadyFor(const QString &refused);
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
  // Any entry may have changed, or entries were added, removed or reordered together.
  void markEntriesChanged() override;
  void markTeamsChanged() override;
  void markScoresChanged();
  // A setting kept outside the store's keyed values changed (a secret, a list the store
  // holds for a pane); marks the pool unsaved and names the key.
  void markSettingsChanged(const QString &key);
  void markSettingsChanged(const QStringList &keys);
  // The reports page changed the report definitions, their order or choices, or a stored
  // report text or template.
  void markReportsChanged();

  // ---- setting writes ----
  // Every write of a pool setting comes through here. The pool is marked unsaved, whether or
  // not the value is new, unless the declaration says the write keeps it saved; listeners
  // hear the key only when the stored value is a new one.
  template <typename S> void setSetting(const S &setting, const typename S::Value &value) {
    writeSetting(setting.name(), setting.write, [&](FileClass &fc) { setting.set(fc, value); });
  }
  template <typename T> void setSetting(const SettingFamily<T> &family, int item, const T &value) {
    writeSetting(family.key(item), family.write, [&](FileClass &fc) { family.set(fc, item, value); });
  }
  void setSetting(const TextSettingFamily &family, int item, const QString &value) {
    writeSetting(family.key(item), family.write, [&](FileClass &fc) { family.set(fc, item, value); });
  }
  // Keys with a shape of their own. An array is one setting: one signal under its key.
  void setSetting(const StoreKey &key, const QList<double> &values);
  void setSetting(const StoreKey &key, const QList<int> &values);
  void setSetting(const StoreKey &key, const QStringList &values);
  // A window's bounds (none removes them) and a folder (empty removes it).
  void setWindowSetting(const StoreKey &key, const std::optional<QRect> &bounds);
  void setFolderSetting(const StoreKey &key, const QString &path);
  // A keyed text of the pool whose key is made at run time (a report's stored text), written
  // as the key it belongs to says.
  void setSettingText(const QString &key, const QString &text,
                      SettingWrite write = SettingWrite::marksUnsaved);
  // Settings written together from an edited copy of the store (the preferences window):
  // `write` carries the copy's changes into the pool's store and returns the keys it changed.
  // The pool is marked unsaved when a key changed; each changed key is heard once.
  void writeSettings(const std::function<QStringList(FileClass &)> &write);
  // A change made of many settings and the pool state that follows them (the preferences
  // window's OK) applies whole before anything reacts to it: while a scope lives the changed keys
  // are held, and when the last one ends each is heard once, as the strongest kind it was
  // written as. Keys that make figures stale are heard before looks, so that a page remade for
  // a new look builds data already known to be stale, once.
  class SettingsApply {
  public:
    explicit SettingsApply(PoolDocument &doc) : doc_(doc) { ++doc_.applying_; }
    ~SettingsApply() {
      if (--doc_.applying_ == 0)
        doc_.tellHeldSettings();
    }
    SettingsApply(const SettingsApply &) = delete;
    SettingsApply &operator=(const SettingsApply &) = delete;

  private:
    PoolDocument &doc_;
  };
  [[nodiscard]] SettingsApply applySettingsTogether() { return SettingsApply(*this); }
  // A dialog that edits the pool's settings in the store it is handed (connection settings,
  // tips, notices) and says whether it was confirmed: each key it changed is heard once; a
  // confirmed dialog marks the pool unsaved even when nothing changed. Returns the answer.
  bool editSettings(const std::function<bool(FileClass &)> &edit);

  // ---- entry edits ----
  // Each marks the document unsaved and says which entries it touched. The scores, reports
  // and outcome flags an edit makes stale are the caller's to set: they differ by command.
  // Appends entries the caller made for this pool (see PoolContext::newEntry), each with the
  // pool's next ID unless kept, and returns the first one's pool index (-1 for none); the ID
  // map and the outcome counts follow, and the listeners hear one entriesInserted for them all.
  int appendEntries(const EntryArray &entries, PoolContext::AppendIds ids = PoolContext::AppendIds::Next) {
    return pool_.appendEntries(entries, ids);
  }
  int appendEntry(const EntryRef &entry) { return appendEntries({entry}); }
  // Removes the entries at these pool indexes (repeats, the results entry and indexes out of
  // range ignored) and returns the ones removed, highest first.
  QList<int> removeEntries(const QList<int> &indexes);
  // Applies `edit` to each of these entries (indexes out of range left out); those for which
  // it returns true changed. Returns the indexes that changed, ascending.
  QList<int> editEntries(const QList<int> &indexes, EntryField field,
                         const std::function<bool(EntryClass &)> &edit);
  // An entry's field was written by an editor that holds the entry itself.
  void markEntriesEdited(const QList<int> &indexes, EntryField field);

  // ---- saving and closing ----
  // Each returns true when the pool file was really written.
  bool MenuAction_SaveFile();
  bool SaveFile(const QString &target);
  bool SaveFileAs();
  // Saves as MenuAction_SaveFile does, asking for a file without waiting in a loop of its own:
  // `done` gets whether the pool file was really written.
  void saveFileThen(std::function<void(bool saved)> done);
  // Asks whether to save the changes before the window closes, and waits for the answer: true
  // keeps the window open.
  bool CancelClose();
  // The same question, waiting in no loop: `done` gets whether to keep the window open, once the
  // answer is given and acted on (a Save has written the pool, or failed).
  void askToClose(std::function<void(bool keepOpen)> done);
  // While the close asks whether to save: a reply that would change the pool waits for the
  // answer, which may close it. The question comes in a turn after the close itself.
  bool closing() const { return closing_ || closeAsked_; }
  void setCloseAsked(bool asked) { closeAsked_ = asked; }

  // ---- default preferences ----
  void GetDefaultPreferences();
  QString CopyDefaultPreferences() const;

  // ---- services ----
  bool ConfirmDelete(const QString &what) const;

  // Busy guard counter of this pool (shared with its PoolContext).
  bool busy() const { return pool_.busy > 0; }

  // Moves pool indexes that a list holds past a removal (`removed` as entriesRemoved gives it):
  // each index drops by the number of removed entries before it. The list drops the removed
  // entries' own indexes first.
  static void followRemoval(QList<int> &indexes, QList<int> removed);

  // Pool keys whose values are secrets: never written into the document.
  static const QStringList &secretKeys();

  // Every document load resets the printing module's page setup; printing installs the reset.
  static void setPageSetupReset(std::function<void()> reset);

signals:
  void savedChanged(bool saved);
  void titleChanged(const QString &title);
  // The scores were worked out again, or an edit made them stale.
  void scoresChanged();
  // These entries (pool indexes) changed in `field`. No indexes: any entry may have changed,
  // or entries were added, removed or reordered together, so lists are built again. The results
  // are entry 0: a result entered or downloaded is heard here as index 0 (or no indexes).
  void entriesChanged(const QList<int> &indexes, EntryField field);
  // Entries were appended at pool indexes first to last.
  void entriesInserted(int first, int last);
  // The entries at these pool indexes (as they were, highest first) were removed; the entries
  // after them moved up.
  void entriesRemoved(const QList<int> &indexes);
  // The teams or region names changed.
  void teamsChanged();
  // A pool setting kept in the store changed; `key` is its key text (an array's own key).
  void settingChanged(const QString &key, SettingKind kind);
  // The report definitions, their order or choices, or a stored report text changed.
  void reportsChanged();

private:
  // Saves into the file the user chose in the save dialog (empty: cancelled, nothing written).
  bool saveAsChosen(const QString &chosen);
  // What a close asks while the pool has changes.
  Question saveQuestion() const;
  // Every append goes through the pool, which tells the document here.
  void entriesAppended(int first, int last) override;
  // The pool's entries from `first` on among these indexes, each once, ascending.
  QList<int> entryIndexes(QList<int> indexes, int first) const;
  void setTitle(const QString &title);
  // Keeps the pool's own record of the file (what IsFileOpen looks at) in step with the store.
  void syncFilePath();
  void moveSecretsOut();
  void giveCopyItsOwnSecrets();
  void readDefaultPreferencesInto(const FileClass &defaults);
  // Runs `set` on the pool's store and tells the listeners when the stored forms of `key`
  // (with an array's elements) changed. A place (a folder, a window's bounds) is no value of the
  // pool, whatever its declaration says of the saved state.
  void writeSetting(const QString &key, SettingWrite write, const std::function<void(FileClass &)> &set,
                    bool array = false, bool place = false);
  // A changed key of the pool: one that figures are made from, one of looks only, or a place
  // of a window.
  static SettingKind valueKind(const QString &key);
  // Tells the listeners of a changed key, or holds it while settings apply together.
  void tellSetting(const QString &key, SettingKind kind);
  void tellHeldSettings();

  std::unique_ptr<FileClass> fc_;
  PoolContext pool_;
  QStringList regionName_ = QStringList(5);
  ReportArray reports_;
  bool prefDisplayReportDate_ = true;
  bool prefDisplayReportTime_ = true;
  bool prefDisplayWebTitle_ = false;
  bool scoresNeedUpdating_ = true;
  ReportDataHolder *reportData_ = nullptr;
  bool initializingFile_ = false;
  int page_ = 0;
  int splitterDatabasePosition_ = 285;
  // What the last outcome analysis was run on; none when no analysis holds.
  std::optional<QByteArray> outcomesFor_;
  BracketModel resultsBracket_; // the tournament as the results entry has it
  PoolDocumentView noView_;
  PoolDocumentView *view_ = &noView_;
  int applying_ = 0;
  QList<std::pair<QString, SettingKind>> heldSettings_;
  bool saved_ = false;
  bool closing_ = false;
  bool closeAsked_ = false;
  bool closed_ = false;
  bool openCancelled_ = false;
  QString title_ = QStringLiteral("Untitled");
};
