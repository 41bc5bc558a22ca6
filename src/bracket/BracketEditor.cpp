#include "bracket/BracketEditor.h"

#include "base/Feedback.h"
#include "bracket/BracketHost.h"
#include "model/FileClass.h"
#include "model/PoolContext.h"
#include "model/PoolSettings.h"
#include "model/ScoringSystemClass.h"

#include <cstdlib>

BracketEditor::BracketEditor(BracketHost &host, QObject *parent)
    : QObject(parent), host_(host), pool_(host.pool()) {}

FileClass *BracketEditor::store() const {
  return pool_.fc;
}

EntryRef BracketEditor::entry() const {
  // Only the very entry that was shown: after entries were removed or reordered the index
  // may name another one, which must never receive this one's edits.
  if (currentIndex_ < 0 || currentIndex_ >= pool_.poolEntries.size() ||
      pool_.poolEntries[currentIndex_] != shown_)
    return nullptr;
  return shown_;
}

void BracketEditor::entriesChanged() {
  if (currentIndex_ < 0)
    return;
  const qsizetype at = pool_.poolEntries.indexOf(shown_);
  if (at < 0) {
    ResetEntry();
    return;
  }
  currentIndex_ = int(at);
  emit shownEntryChanged();
}

bool BracketEditor::locked() const {
  return store() && PoolSettings::kLockEntries.get(*store());
}

bool BracketEditor::showIncorrects() const {
  return store() && PoolSettings::kGUIBktCorrectIncorrect.get(*store());
}

QString BracketEditor::teamName(int id) const {
  id = std::abs(id);
  if (id <= 0 || id >= pool_.poolTeams.size() || !pool_.poolTeams[id])
    return {};
  return pool_.poolTeams[id]->name;
}

// ---------------------------------------------------------------------------------------
// Drawing

void BracketEditor::DrawTeamNames() {
  FileClass *fc = store();
  const QString list = fc ? PoolSettings::kFirstFourNextTeamIndexes.tidy(*fc)
                          : PoolSettings::kFirstFourNextTeamIndexes.defaultText();
  drawingNames_ = true;
  view_.ApplyFirstFour(list);
  view_.PlaceTeams(pool_.poolTeams);
  drawingNames_ = false;
  // The First Four targets were blanked with the fixed slots; the entry shown fills them again.
  if (const EntryRef shown = entry()) {
    entryIsLoading_ = true;
    DrawPicks(*shown);
    entryIsLoading_ = false;
  }
  emit slotsChanged();
}

void BracketEditor::GotoEntry(int index) {
  if (index < 0 || index >= pool_.poolEntries.size()) {
    ResetEntry();
    return;
  }
  entryIsLoading_ = true;
  // Leaving the results entry is what brings the standings up to date.
  if (currentIndex_ == 0 && host_.scoresNeedUpdating())
    host_.calculateAllScores();
  editable_ = pool_.theKey || index == 0 || !locked();
  currentIndex_ = index;
  shown_ = pool_.poolEntries[index];
  UpdateScore();
  DrawPicks(*pool_.poolEntries[index]);
  entryIsLoading_ = false;
  emit shownEntryChanged();
  emit slotsChanged();
}

void BracketEditor::ResetEntry() {
  entryIsLoading_ = true;
  for (int s = 1; s < BracketModel::kSlotCount; ++s) {
    BracketSlot &cell = view_.bTeam[s];
    if (!cell.locked) {
      cell.text.clear();
      cell.pickState = 0;
      cell.teamID = 0; // stored nowhere: no entry is shown any more
    }
  }
  currentIndex_ = -1;
  shown_.reset();
  entryIsLoading_ = false;
  editable_ = false;
  emit shownEntryChanged();
  emit slotsChanged();
}

void BracketEditor::UpdateScore() {
  const EntryRef shown = entry();
  ScoringSystemClass *system = pool_.ScoringSystem.get();
  if (!shown || !system)
    return;
  if (currentIndex_ == 0 &&
      (system->prefUseSeedXround || system->prefUseUpsetSeeds || system->prefUseUpsetPoints))
    system->UpdateScoringParameters(1);
  shown->UpdateScores(*system);
  emit scoreChanged();
}

int BracketEditor::pickStateFor(const EntryClass &shown, int game) const {
  if (!showIncorrects())
    return 0;
  const EntryRef results = pool_.poolEntries.value(0);
  if (results && game <= results->UBoundPicks() && results->picks(game) != 0)
    return shown.correctPicks.value(game) ? 1 : 2;
  const int picked = game <= shown.UBoundPicks() ? shown.picks(game) : 0;
  if (picked > 0 && picked < pool_.poolTeams.size() && pool_.poolTeams[picked] &&
      pool_.poolTeams[picked]->eliminated)
    return 2;
  return 0;
}

void BracketEditor::DrawPicks(const EntryClass &shown) {
  for (int g = 1; g <= BracketModel::kNumberOfGames; ++g) {
    const int s = view_.winnerSlot(g);
    if (s == 0)
      continue;
    BracketSlot &cell = view_.bTeam[s];
    cell.teamID = g <= shown.UBoundPicks() ? shown.picksArray[g] : 0;
    cell.text = teamName(cell.teamID);
    cell.pickState = pickStateFor(shown, g);
  }
}

// ---------------------------------------------------------------------------------------
// Picking

void BracketEditor::SetTeamID(int s, int id) {
  view_.bTeam[s].teamID = id;
  view_.bTeam[s].text = teamName(id);
  view_.bTeam[s].pickState = 0;
  TeamIDhasChanged(s);
}

void BracketEditor::storePick(int s) {
  const EntryRef shown = entry();
  const int game = view_.bTeam[s].pickIndex;
  // Slots that record no game (first round, First Four pairs) have nothing to store.
  if (!shown || game <= 0 || game > shown->UBoundPicks())
    return;
  shown->setPicks(game, view_.bTeam[s].teamID);
}

void BracketEditor::TeamIDhasChanged(int s) {
  if (currentIndex_ < 0 || drawingNames_)
    return;
  storePick(s);
  if (!view_.bTeam[s].locked && currentIndex_ == 0 && !entryIsLoading_)
    SetTeamEliminatedStatus(s);
}

void BracketEditor::ChangeNextButtonTeam(int s, int oldTeam) {
  // Later slots showing the replaced team take the new one. Teams are told apart by ID, so
  // two teams of the same name (placeholders before the draw) are never confused. A path is
  // at most seven games long; the bound keeps a damaged wiring from looping.
  for (int step = 0; step < 8 && oldTeam != 0; ++step) {
    const int next = view_.bTeam[s].nextTeamIdx;
    if (next <= 0 || next >= BracketModel::kSlotCount)
      return;
    BracketSlot &target = view_.bTeam[next];
    if (std::abs(target.teamID) != oldTeam)
      return;
    target.text = view_.bTeam[s].text;
    target.pickState = 0;
    target.teamID = view_.bTeam[s].teamID;
    TeamIDhasChanged(next);
    s = next;
  }
}

void BracketEditor::moveForward(int s) {
  const int next = view_.bTeam[s].nextTeamIdx;
  if (next <= 0 || next >= BracketModel::kSlotCount)
    return;
  BracketSlot &target = view_.bTeam[next];
  const int oldTeam = std::abs(target.teamID);
  target.text = view_.bTeam[s].text;
  target.pickState = 0;
  target.teamID = std::abs(view_.bTeam[s].teamID);
  TeamIDhasChanged(next);
  ChangeNextButtonTeam(next, oldTeam);
}

void BracketEditor::afterPick() {
  host_.checkBaselines();
  UpdateScore();
  host_.setScoresNeedUpdating(true);
  emit slotsChanged();
}

bool BracketEditor::click(int s, bool clear) {
  if (!editable_ || currentIndex_ < 0 || s <= 0 || s >= BracketModel::kSlotCount)
    return false;
  const bool refused = clear && view_.bTeam[s].locked;
  if (!refused) {
    if (clear)
      blank(s);
    moveForward(s);
  }
  // Listeners read the entry while they hear of the edit: the pick is stored by now.
  host_.entryEdited(currentIndex_, EntryField::Picks);
  if (refused)
    return false;
  afterPick();
  return true;
}

void BracketEditor::blank(int s) {
  view_.bTeam[s].text.clear();
  view_.bTeam[s].pickState = 0;
  view_.bTeam[s].teamID = 0;
  TeamIDhasChanged(s);
}

BracketEditor::MenuState BracketEditor::contextMenu(int s) const {
  MenuState menu;
  const BracketSlot &cell = view_.bTeam.at(s);
  if (cell.locked || !editable_ || currentIndex_ < 0 || (currentIndex_ != 0 && locked()))
    return menu;
  menu.offered = true;
  if (cell.teamID != 0) {
    menu.clearEnabled = true;
    menu.dontCountEnabled = currentIndex_ != 0;
    menu.dontCountChecked = cell.teamID < 0;
  }
  return menu;
}

void BracketEditor::clearPick(int s) {
  if (!contextMenu(s).clearEnabled)
    return;
  blank(s);
  moveForward(s);
  afterPick();
  host_.entryEdited(currentIndex_, EntryField::Picks);
}

void BracketEditor::toggleDontCount(int s) {
  if (!contextMenu(s).dontCountEnabled)
    return;
  view_.bTeam[s].teamID = -view_.bTeam[s].teamID;
  TeamIDhasChanged(s);
  UpdateScore();
  host_.setScoresNeedUpdating(true);
  host_.entryEdited(currentIndex_, EntryField::Picks);
  emit slotsChanged();
}

void BracketEditor::ClearPicks() {
  // Acts on the entry shown only, so the list's selection and the bracket can never clear two
  // different entries.
  const EntryRef shown = entry();
  if (!shown)
    return;
  shown->ZeroPicksArray();
  for (int g = 1; g <= BracketModel::kNumberOfGames; ++g) {
    const int s = view_.winnerSlot(g);
    if (s == 0)
      continue;
    view_.bTeam[s].text.clear();
    view_.bTeam[s].teamID = 0;
    TeamIDhasChanged(s);
  }
  setTie(QString());
  UpdateScore();
  // A clear is an edit whatever the tiebreaker held before: the pool is unsaved, and the lists
  // and scores follow the cleared entry.
  host_.entryEdited(currentIndex_, EntryField::Picks);
  host_.setScoresNeedUpdating(true);
  if (currentIndex_ == 0) {
    host_.setEliminatedForTeams();
    host_.calculateAllScores();
  }
  emit shownEntryChanged();
  emit slotsChanged();
}

// ---------------------------------------------------------------------------------------
// Eliminations on the results entry

void BracketEditor::setEliminated(int team, bool eliminated) {
  team = std::abs(team);
  if (team > 0 && team < pool_.poolTeams.size() && pool_.poolTeams[team])
    pool_.poolTeams[team]->eliminated = eliminated;
}

void BracketEditor::SetTeamEliminatedStatus(int s) {
  const EntryRef results = pool_.poolEntries.value(0);
  const BracketSlot &cell = view_.bTeam[s];
  const int game = cell.pickIndex;
  if (!results || game <= 0 || game > results->UBoundPicks())
    return;
  const int upper = view_.GetTeamID(cell.highSeed);
  const int lower = view_.GetTeamID(cell.lowSeed);
  if (results->picks(game) == 0) {
    setEliminated(upper, false);
    setEliminated(lower, false);
    return;
  }
  const int winner = cell.teamID;
  const int nextWinner = view_.GetTeamID(cell.nextTeamIdx);
  const bool upperWon = std::abs(winner) == std::abs(upper);
  setEliminated(upperWon ? lower : upper, true);
  setEliminated(upperWon ? upper : lower, false);
  // The winner has lost the next game when that game already shows another team; a copy of
  // itself there is replaced by the carry-over walk, which runs this again for that slot.
  if (nextWinner != 0)
    setEliminated(upperWon ? upper : lower, true);
}

// ---------------------------------------------------------------------------------------
// Fields

bool BracketEditor::editField(EntryField field, bool scores, const std::function<bool(EntryClass &)> &write) {
  // Typing reaches only an entry that is shown, and never a fill from code.
  const EntryRef shown = entry();
  if (entryIsLoading_ || !shown || !write(*shown))
    return false;
  host_.entryEdited(currentIndex_, field);
  if (scores)
    host_.setScoresNeedUpdating(true);
  return true;
}

void BracketEditor::setName(const QString &text) {
  editField(EntryField::Name, false, [&](EntryClass &e) { return e.name = text, true; });
}

void BracketEditor::setEmail(const QString &text) {
  editField(EntryField::Email, false, [&](EntryClass &e) { return e.email = text, true; });
}

void BracketEditor::setTie(const QString &text) {
  editField(EntryField::Tiebreaker, true, [&](EntryClass &e) {
    if (e.tie == text)
      return false;
    e.tie = text;
    return true;
  });
}

void BracketEditor::setInfo(int field, const QString &text) {
  editField(EntryField::Info, false, [&](EntryClass &e) {
    if (field < 0 || field >= e.info.size())
      return false;
    e.info[field] = text;
    return true;
  });
}

// ---------------------------------------------------------------------------------------
// Checks and toggles

bool BracketEditor::isComplete(const EntryClass &shown, const QList<int> &firstFour) {
  auto picked = [&](int g) { return g <= shown.UBoundPicks() && shown.picksArray[g] != 0; };
  for (int g = 1; g <= 63; ++g)
    if (!picked(g))
      return false;
  for (int k = 0; k < 4; ++k)
    if (firstFour.value(k) != 0 && !picked(64 + k))
      return false;
  return true;
}

bool BracketEditor::Verify_Bracket(int nextIndex) {
  FileClass *fc = store();
  const EntryRef shown = entry();
  // The entry shown is compared with the pool's entries, not with the rows a filtered list
  // happens to show.
  if (!fc || !shown || currentIndex_ <= 0 || nextIndex == currentIndex_ ||
      !PoolSettings::kVerifyBrackets.get(*fc))
    return true;
  const QList<int> firstFour = BracketModel::parseFirstFour(PoolSettings::kFirstFourNextTeamIndexes.get(*fc));
  if (isComplete(*shown, firstFour))
    return true;
  Question question;
  question.message = QStringLiteral("This Bracket is not complete. Would you like to complete it?");
  question.actionCaption = QStringLiteral("Yes");
  question.cancelCaption = QStringLiteral("No");
  question.checkBoxCaption = QStringLiteral("Don't check brackets anymore");
  bool dontCheck = false;
  const int answer = Feedback::instance().askWithCheckBox(question, dontCheck);
  host_.setSetting(PoolSettings::kVerifyBrackets, !dontCheck);
  return answer != Feedback::kAction;
}

void BracketEditor::toggleSetting(const Setting<bool> &setting) {
  const FileClass *fc = store();
  host_.setSetting(setting, !(fc && setting.get(*fc)));
  // The entry shown is drawn again under the new setting.
  if (currentIndex_ >= 0)
    GotoEntry(currentIndex_);
}

void BracketEditor::toggleLock() {
  toggleSetting(PoolSettings::kLockEntries);
}

void BracketEditor::toggleShowIncorrects() {
  toggleSetting(PoolSettings::kGUIBktCorrectIncorrect);
}
