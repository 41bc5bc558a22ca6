#pragma once

#include "model/BracketModel.h"
#include "model/EntryClass.h"
#include "model/PoolChangeSink.h"
#include "model/PoolSettings.h"
#include "model/ScoringSystemClass.h"
#include "model/TeamClass.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class FileClass;

// Everything that belongs to one open pool: its entries and teams, its bracket and scoring,
// and the values that must not leak from one open pool into another (game count while an
// older pool loads, pick colours, the entry work array). The main window owns one.
class PoolContext {
public:
  explicit PoolContext(FileClass *store = nullptr);
  ~PoolContext();
  PoolContext(const PoolContext &) = delete;
  PoolContext &operator=(const PoolContext &) = delete;

  static constexpr QColor kDefaultCorrectPickColor = PoolSettings::kCorrectPickColor.defaultValue;
  static constexpr QColor kDefaultDontCountPickColor = PoolSettings::kDontCountPickColor.defaultValue;

  FileClass *fc = nullptr;
  EntryArray poolEntries; // element 0 is the results entry
  TeamArray poolTeams;    // element 0 is the placeholder team (seed 0)
  BracketModel bracket;
  std::unique_ptr<ScoringSystemClass> ScoringSystem;
  int tiebreaker = 0; // 0 None, 1 Manual, 2 Closest to a Number, 3 Pick Percentage
  int Teams_Left = 0;
  QHash<int, int> idToIndexMap;
  // The document that holds this pool and its saved state; nullptr for a pool on its own.
  PoolChangeSink *document = nullptr;

  int kAppNumberOfGames = EntryClass::kDefaultGames;
  QColor kCorrectPickColor = kDefaultCorrectPickColor;
  QColor kDontCountPickColor = kDefaultDontCountPickColor;
  EntryArray tempEntries; // empty whenever no operation is using it
  bool theKey = false;    // the results entry is the selected entry
  MovementImages movementImages;
  int busy = 0; // BusyGuard counter

  QString filePath; // the file opened or last saved as; empty for a new pool or a closed window
  std::function<void()> bringToFront;

  // A new pool: the results entry and 68 teams plus the placeholder.
  void createEmpty();
  // Takes the pool's own pick colours, keeping the defaults when it stores none.
  void loadPickColors();
  // Rebuilds the bracket wiring from the First Four setting and places the teams.
  void drawTeams();
  // Builds the scoring system (after entries, teams and bracket exist) and scores everything.
  void createScoringSystem();
  // Rebuilds the tables and scores every entry, the results entry first; false on failure.
  bool CalculateAllScores();
  void rebuildIdToIndexMap();
  // Where appended entries' IDs come from: the pool's next ones, or those they carry (which the
  // caller drew from the pool's counter in its own order).
  enum class AppendIds { Next, Kept };
  // Appends entries made for this pool (see newEntry), keeps the ID map and tells the document
  // which indexes they took. Returns the first one's index, -1 when there were none.
  int appendEntries(const EntryArray &entries, AppendIds ids = AppendIds::Next);
  // A blank entry for this pool: its game count and one finish count per paid place, as the
  // results entry holds them. Every entry added to the pool starts here: counts shorter than
  // the paid places make the outcome analysis fail. The caller gives it its ID.
  EntryRef newEntry() const;
  // Finish counts, all zero, for this pool's paid places.
  QList<int> blankFinishes() const;
  // The document's saved state; a pool on its own counts as saved and keeps no state.
  bool Saved() const { return document ? document->Saved() : true; }
  void SetSaved(bool value);
  // Tell the document what changed (nothing without one).
  void markEntriesChanged();
  void markTeamsChanged();

  // Hands out the work array, empty, and empties it again when the lease ends, so that the
  // next user (standings, outcome counting, pool import) finds it empty too.
  class TempEntriesLease {
  public:
    explicit TempEntriesLease(EntryArray &entries) : entries_(entries) { entries_.clear(); }
    ~TempEntriesLease() { entries_.clear(); }
    TempEntriesLease(const TempEntriesLease &) = delete;
    TempEntriesLease &operator=(const TempEntriesLease &) = delete;
    EntryArray &entries() { return entries_; }

  private:
    EntryArray &entries_;
  };
  [[nodiscard]] TempEntriesLease leaseTempEntries() { return TempEntriesLease(tempEntries); }

  // Open pools, back-most first.
  static const QList<PoolContext *> &openPools();
};
