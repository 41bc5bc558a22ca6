#pragma once

#include "model/BracketModel.h"
#include "model/EntryClass.h"
#include "model/EntryField.h"

#include <QObject>
#include <QString>

#include <functional>

class BracketHost;
class FileClass;
class PoolContext;
template <typename T> struct Setting;

// The bracket page's state and its edits, without a widget: the entry shown, the slots it is
// drawn into, picking with carry-over of later picks, clearing, don't-count picks, the locks
// and, on the results entry, the teams' eliminated flags. The slots are a bracket model of
// its own: the scoring system writes the results' winners into the pool's bracket, never
// into the entry on show.
class BracketEditor : public QObject {
  Q_OBJECT
public:
  explicit BracketEditor(BracketHost &host, QObject *parent = nullptr);

  // ---- what is shown ----
  const BracketModel &bracket() const { return view_; }
  const PoolContext &pool() const { return pool_; }
  BracketHost &host() const { return host_; }
  const BracketSlot &slot(int s) const { return view_.bTeam.at(s); }
  int currentIndex() const { return currentIndex_; }
  bool entryIsLoading() const { return entryIsLoading_; }
  // The entry shown; nullptr when none is.
  EntryRef entry() const;
  // Whether the bracket takes clicks and its fields take typing.
  bool editable() const { return editable_; }
  bool locked() const;         // "Lock Brackets"
  bool showIncorrects() const; // "Show Incorrect Picks"

  // ---- drawing ----
  // Rewires the First Four from the pool setting (repairing a malformed one), locks the fixed
  // slots and places the teams. No entry's picks change; the entry shown is drawn again.
  void DrawTeamNames();
  // Shows an entry of the pool (0 the results); an index outside the pool shows none.
  void GotoEntry(int index);
  // Shows no entry: unlocked slots blank, nothing stored, editing off.
  void ResetEntry();
  // After entries were added, removed or reordered: follows the entry shown to its new index,
  // or shows none when it is gone.
  void entriesChanged();
  // Rescores the entry shown (the results' per-game points first when they depend on results).
  void UpdateScore();

  // ---- picking ----
  // A click released on a slot; `clear` is the clearing modifier (Alt, or Shift where the
  // window manager takes Alt-clicks). Returns false when the click changed nothing.
  bool click(int s, bool clear);
  void clearPick(int s);
  void toggleDontCount(int s);
  struct MenuState {
    bool offered = false;
    bool clearEnabled = false;
    bool dontCountEnabled = false;
    bool dontCountChecked = false;
  };
  MenuState contextMenu(int s) const;
  // Clears every pick and the tiebreaker of the entry shown.
  void ClearPicks();
  // Stores a team in a slot as a pick would (the generators fill entries this way).
  void SetTeamID(int s, int id);

  // ---- the entry's fields (ignored while loading or while no entry is shown) ----
  void setName(const QString &text);
  void setEmail(const QString &text);
  void setTie(const QString &text);
  void setInfo(int field, const QString &text);

  // ---- checks and toggles ----
  // Every game of the entry shown has a pick (played First Four games included).
  static bool isComplete(const EntryClass &entry, const QList<int> &firstFour);
  // Before the list moves to `nextIndex`: false when the manager stays to complete the bracket.
  bool Verify_Bracket(int nextIndex);
  void toggleLock();
  void toggleShowIncorrects();

signals:
  // The slots, the fields or the enabled state changed: views redraw.
  void shownEntryChanged();
  void slotsChanged();
  void scoreChanged();

private:
  FileClass *store() const;
  void storePick(int s);
  void TeamIDhasChanged(int s);
  void ChangeNextButtonTeam(int s, int oldTeam);
  void moveForward(int s);
  // Empties a slot as a pick of nothing (stored, eliminations updated).
  void blank(int s);
  void SetTeamEliminatedStatus(int s);
  void setEliminated(int team, bool eliminated);
  void DrawPicks(const EntryClass &entry);
  int pickStateFor(const EntryClass &entry, int game) const;
  QString teamName(int id) const;
  void afterPick();
  // Writes a field of the entry shown; `write` returns false when nothing changed.
  bool editField(EntryField field, bool scores, const std::function<bool(EntryClass &)> &write);
  void toggleSetting(const Setting<bool> &setting);

  BracketHost &host_;
  const PoolContext &pool_;
  BracketModel view_;
  int currentIndex_ = -1;
  EntryRef shown_;
  bool entryIsLoading_ = false;
  bool drawingNames_ = false;
  bool editable_ = false;
};
