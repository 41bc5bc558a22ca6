#include "bracket/BracketEditor.h"

#include "bracket/BracketHost.h"
#include "common/ScriptedFeedback.h"
#include "model/PoolFixture.h"

#include <gtest/gtest.h>

namespace {

// The document behind the pool, which holds the saved mark.
struct SavedMark : PoolChangeSink {
  bool saved = true;
  bool Saved() const override { return saved; }
  void SetSaved(bool value) override { saved = value; }
  void markEntriesChanged() override {}
  void markTeamsChanged() override {}
  void entriesAppended(int, int) override {}
};

// A pool of named teams with the results and two empty participants, shown in an editor.
class EditorTest : public ::testing::Test {
protected:
  EditorTest() {
    fx.pool.document = &mark;
    first = fx.addEntry(QStringLiteral("First"));
    second = fx.addEntry(QStringLiteral("Second"));
    editor.DrawTeamNames();
  }
  void show(int index) {
    fx.pool.theKey = index == 0;
    editor.GotoEntry(index);
  }
  int at(int s) const { return editor.slot(s).teamID; }
  // Clicks the slots in order, as a user fills a bracket.
  void clickAll(std::initializer_list<int> order) {
    for (int s : order)
      editor.click(s, false);
  }

  PoolFixture fx;
  SavedMark mark;
  BracketHost host{fx.pool};
  BracketEditor editor{host};
  EntryRef first, second;
};

TEST_F(EditorTest, PickingMovesTheTeamIntoTheWinnerSlotAndStoresThePick) {
  show(1);
  host.setSaved(true);
  const BracketModel before = editor.bracket();
  ASSERT_TRUE(editor.click(1, false));
  EXPECT_EQ(at(65), 1);
  EXPECT_EQ(editor.slot(65).text, QStringLiteral("Team 1"));
  EXPECT_EQ(first->picksArray[1], 1);
  EXPECT_FALSE(host.saved());
  EXPECT_TRUE(host.scoresNeedUpdating());
  for (int s = 1; s < BracketModel::kSlotCount; ++s) {
    if (s != 65) {
      EXPECT_EQ(at(s), before.bTeam[s].teamID) << s;
    }
  }
  // The champion slot moves nothing but still counts as an edit.
  EXPECT_TRUE(editor.click(127, false));
  EXPECT_EQ(second->picksArray[1], 0);
}

TEST_F(EditorTest, ReplacingAWinnerCarriesOverItsLaterPicksUpToAnotherTeam) {
  show(1);
  clickAll({1, 65, 97, 3, 5, 7, 67, 98});
  ASSERT_EQ(at(97), 1);   // team 1 won games 1 and 33
  ASSERT_EQ(at(113), 5);  // but not game 49
  editor.click(2, false); // team 2 wins game 1 instead
  EXPECT_EQ(at(65), 2);
  EXPECT_EQ(at(97), 2);
  EXPECT_EQ(first->picksArray[33], 2);
  EXPECT_EQ(at(113), 5);
  EXPECT_EQ(first->picksArray[49], 5);
  EXPECT_EQ(at(66), 3);
}

TEST_F(EditorTest, CarryOverComparesTeamsNotNames) {
  // Before the draw several places carry the same name; a different team of that name is no
  // copy of the replaced one.
  fx.pool.poolTeams[1]->name = fx.pool.poolTeams[3]->name = QStringLiteral("TBD");
  editor.DrawTeamNames();
  show(1);
  clickAll({1, 3, 66});
  ASSERT_EQ(at(97), 3);
  editor.click(2, false);
  EXPECT_EQ(at(65), 2);
  EXPECT_EQ(at(97), 3);
  EXPECT_EQ(first->picksArray[33], 3);
}

TEST_F(EditorTest, ClearingEmptiesTheSlotAndTheSlotsItFed) {
  show(1);
  clickAll({1, 65, 97});
  struct Case {
    const char *how;
    std::function<void()> clear;
  } cases[] = {{"clear-click", [&] { editor.click(65, true); }},
               {"Clear Pick", [&] { editor.clearPick(65); }}};
  for (const Case &c : cases) {
    clickAll({1, 65, 97});
    c.clear();
    for (int s : {65, 97, 113})
      EXPECT_EQ(at(s), 0) << c.how << " slot " << s;
    for (int g : {1, 33, 49})
      EXPECT_EQ(first->picksArray[g], 0) << c.how << " game " << g;
  }
  // A first-round team is fixed: a clear-click leaves it, though the pool counts as edited.
  host.setSaved(true);
  EXPECT_FALSE(editor.click(1, true));
  EXPECT_EQ(at(1), 1);
  EXPECT_FALSE(host.saved());
  EXPECT_FALSE(editor.contextMenu(1).offered);
}

TEST_F(EditorTest, DontCountPicks) {
  show(1);
  EXPECT_FALSE(editor.contextMenu(65).clearEnabled) << "an empty slot offers both items disabled";
  EXPECT_TRUE(editor.contextMenu(65).offered);
  clickAll({1});
  editor.toggleDontCount(65);
  EXPECT_EQ(first->picksArray[1], -1);
  EXPECT_TRUE(editor.contextMenu(65).dontCountChecked);
  // Advanced from a don't-count slot, the team counts again in the next game.
  editor.click(65, false);
  EXPECT_EQ(first->picksArray[33], 1);
  editor.toggleDontCount(65);
  EXPECT_EQ(first->picksArray[1], 1);
  EXPECT_FALSE(editor.contextMenu(65).dontCountChecked);
  // On the results entry a pick always counts.
  show(0);
  clickAll({1});
  EXPECT_TRUE(editor.contextMenu(65).clearEnabled);
  EXPECT_FALSE(editor.contextMenu(65).dontCountEnabled);
}

TEST_F(EditorTest, FirstFourPairsFeedTheirTargets) {
  show(1);
  EXPECT_EQ(editor.slot(6).text, QString()) << "a target stays empty until its game is picked";
  EXPECT_EQ(at(128), 65);
  EXPECT_EQ(at(129), 6);
  editor.click(128, false);
  EXPECT_EQ(at(6), 65);
  EXPECT_EQ(first->picksArray[64], 65);
  editor.click(6, false);
  EXPECT_EQ(at(67), 65);
  EXPECT_EQ(first->picksArray[3], 65);
  // Changing the First Four winner carries over into the round of 64.
  editor.click(129, false);
  EXPECT_EQ(first->picksArray[64], 6);
  EXPECT_EQ(first->picksArray[3], 6);
  // Drawing the names anew changes no pick, the First Four's included.
  const QList<int> picks = first->picksArray;
  editor.DrawTeamNames();
  EXPECT_EQ(first->picksArray, picks);
  EXPECT_EQ(at(6), 6);
}

TEST_F(EditorTest, ClearPicksClearsOnlyTheEntryShown) {
  show(1);
  clickAll({128, 1, 65});
  editor.setTie(QStringLiteral("140"));
  show(2);
  clickAll({3});
  editor.ClearPicks();
  for (int g = 1; g <= 67; ++g)
    EXPECT_EQ(second->picksArray[g], 0) << g;
  EXPECT_EQ(first->picksArray[1], 1);
  EXPECT_EQ(first->picksArray[64], 65);
  EXPECT_EQ(first->tie, QStringLiteral("140"));
  EXPECT_EQ(at(1), 1) << "first-round teams stay";
  EXPECT_EQ(at(6), 0) << "First Four targets are emptied";
}

TEST_F(EditorTest, ClearPicksIsAnEditEvenWhenTheTiebreakerWasEmpty) {
  show(2);
  clickAll({3});
  ASSERT_TRUE(second->tie.isEmpty());
  host.setSaved(true);
  host.setScoresNeedUpdating(false);
  editor.ClearPicks();
  EXPECT_FALSE(host.saved());
  EXPECT_TRUE(host.scoresNeedUpdating());
}

TEST_F(EditorTest, NothingIsWrittenWhileNoEntryIsShown) {
  show(1);
  clickAll({1});
  editor.ResetEntry();
  EXPECT_EQ(editor.currentIndex(), -1);
  EXPECT_FALSE(editor.editable());
  EXPECT_EQ(at(65), 0);
  EXPECT_EQ(first->picksArray[1], 1) << "blanking the view stores nothing";
  host.setSaved(true);
  editor.setName(QStringLiteral("typed"));
  editor.setInfo(0, QStringLiteral("typed"));
  EXPECT_FALSE(editor.click(1, false));
  editor.ClearPicks();
  EXPECT_TRUE(host.saved());
  EXPECT_EQ(first->name, QStringLiteral("First"));
  EXPECT_EQ(first->picksArray[1], 1);
  // An index the pool does not hold (a deleted entry) shows nothing.
  editor.GotoEntry(7);
  EXPECT_EQ(editor.currentIndex(), -1);
}

TEST_F(EditorTest, RemovingEntriesNeverRedirectsEdits) {
  show(2);
  // An earlier entry removed: the shown one moves up a place and keeps its edits.
  fx.pool.poolEntries.removeAt(1);
  EXPECT_EQ(editor.entry(), nullptr) << "the old index names another entry now";
  editor.entriesChanged();
  EXPECT_EQ(editor.currentIndex(), 1);
  editor.setName(QStringLiteral("Still second"));
  EXPECT_EQ(second->name, QStringLiteral("Still second"));
  EXPECT_EQ(first->name, QStringLiteral("First"));
  // The shown entry removed: nothing is shown and nothing is written.
  fx.pool.poolEntries.removeAt(1);
  editor.entriesChanged();
  EXPECT_EQ(editor.currentIndex(), -1);
  EXPECT_FALSE(editor.editable());
  editor.setName(QStringLiteral("lost"));
  EXPECT_EQ(second->name, QStringLiteral("Still second"));
}

TEST_F(EditorTest, ScoringNeverWritesTheResultsIntoTheEntryShown) {
  fx.decide(1, false); // team 2 won game 1
  fx.score();
  editor.DrawTeamNames();
  show(1);
  clickAll({1});
  fx.pool.CalculateAllScores();
  editor.UpdateScore();
  EXPECT_EQ(at(65), 1);
  EXPECT_EQ(first->picksArray[1], 1);
}

TEST_F(EditorTest, LocksStopEditingOfEveryEntryButTheResults) {
  fx.store.SetBoolean(QStringLiteral("Lock_Entries"), true);
  show(1);
  EXPECT_FALSE(editor.editable());
  EXPECT_FALSE(editor.click(1, false));
  EXPECT_FALSE(editor.contextMenu(65).offered);
  show(0);
  EXPECT_TRUE(editor.editable());
  EXPECT_TRUE(editor.click(1, false));
  editor.toggleLock();
  show(1);
  EXPECT_TRUE(editor.editable());
}

// Eliminations while results are entered, one case a sequence of clicks.
TEST_F(EditorTest, EliminationsFollowTheResults) {
  struct Case {
    const char *name;
    std::vector<std::pair<int, bool>> steps; // slot, clear
    std::vector<int> eliminated, alive;
  } cases[] = {
      {"team 1 wins game 1", {{1, false}}, {2}, {1}},
      {"then team 2 instead", {{1, false}, {2, false}}, {1}, {2}},
      {"team 2 replaces team 1 after game 33",
       {{1, false}, {65, false}, {3, false}, {2, false}},
       {1, 3},
       {2}},
      {"game 1 cleared", {{1, false}, {65, true}}, {}, {1, 2}},
      {"winner already lost the next game",
       {{1, false}, {3, false}, {66, false}, {2, false}},
       {1, 2, 4},
       {3}},
  };
  for (const Case &c : cases) {
    show(0);
    editor.ClearPicks();
    for (int id = 1; id <= 68; ++id)
      fx.pool.poolTeams[id]->eliminated = false;
    for (const auto &[slot, clear] : c.steps)
      editor.click(slot, clear);
    for (int id : c.eliminated)
      EXPECT_TRUE(fx.pool.poolTeams[id]->eliminated) << c.name << ": team " << id;
    for (int id : c.alive)
      EXPECT_FALSE(fx.pool.poolTeams[id]->eliminated) << c.name << ": team " << id;
  }
  // Showing an entry or drawing names changes no flag.
  fx.pool.poolTeams[5]->eliminated = true;
  show(1);
  editor.DrawTeamNames();
  EXPECT_TRUE(fx.pool.poolTeams[5]->eliminated);
}

TEST_F(EditorTest, MarksOfPicks) {
  fx.decide(1, true);  // team 1 won game 1
  fx.decide(2, false); // team 4 won game 2
  fx.score();
  first->setPicks(1, 1);  // correct
  first->setPicks(2, 3);  // wrong
  first->setPicks(33, 3); // undecided, team 3 is out
  first->setPicks(3, -5); // don't count
  fx.pool.poolTeams[3]->eliminated = true;
  editor.DrawTeamNames();
  struct Case {
    int slot, marksOn, marksOff;
  } cases[] = {{65, 1, 0}, {66, 2, 0}, {97, 2, 0}, {67, 0, 0}, {68, 0, 0}};
  for (bool marks : {true, false}) {
    fx.store.SetBoolean(QStringLiteral("GUI Bkt Correct & Incorrect"), marks);
    show(1);
    for (const Case &c : cases)
      EXPECT_EQ(editor.slot(c.slot).pickState, marks ? c.marksOn : c.marksOff)
          << c.slot << " marks " << marks;
  }
  EXPECT_EQ(at(67), -5);
}

TEST_F(EditorTest, CompletenessCountsPlayedFirstFourGamesOnly) {
  EntryClass entry;
  for (int g = 1; g <= 67; ++g)
    entry.setPicks(g, g == 10 ? -7 : 1); // a don't-count pick counts as a pick
  EXPECT_TRUE(BracketEditor::isComplete(entry, {6, 22, 34, 50}));
  entry.setPicks(65, 0);
  EXPECT_FALSE(BracketEditor::isComplete(entry, {6, 22, 34, 50}));
  EXPECT_TRUE(BracketEditor::isComplete(entry, {6, 0, 34, 50}));
  entry.setPicks(63, 0);
  EXPECT_FALSE(BracketEditor::isComplete(entry, {0, 0, 0, 0}));
}

TEST_F(EditorTest, LeavingAnIncompleteBracketAsks) {
  // The last entry of the pool is checked too: the check compares with the pool's entries,
  // not with however many rows a filtered list shows.
  show(2);
  ScriptedFeedback feedback;
  feedback.answers = {Feedback::kAction};
  EXPECT_FALSE(editor.Verify_Bracket(1)) << "Yes keeps the bracket shown";
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_EQ(feedback.questions[0].message,
            QStringLiteral("This Bracket is not complete. Would you like to complete it?"));
  feedback.answers = {Feedback::kCancel};
  feedback.checkBoxAnswers = {true};
  EXPECT_TRUE(editor.Verify_Bracket(1));
  EXPECT_FALSE(fx.store.GetBoolean(QStringLiteral("Verify Brackets"), true));
  EXPECT_TRUE(editor.Verify_Bracket(1));
  EXPECT_EQ(feedback.questions.size(), 2) << "switched off, no bracket is checked";
  // The results, or the same entry again, never ask.
  fx.store.SetBoolean(QStringLiteral("Verify Brackets"), true);
  EXPECT_TRUE(editor.Verify_Bracket(2));
  show(0);
  EXPECT_TRUE(editor.Verify_Bracket(1));
  EXPECT_EQ(feedback.questions.size(), 2);
}

TEST_F(EditorTest, FieldsWriteIntoTheEntryShown) {
  show(2);
  host.setSaved(true);
  editor.setName(QStringLiteral("Renamed"));
  editor.setEmail(QStringLiteral("a@b.example"));
  editor.setInfo(2, QStringLiteral("line one\nline two"));
  EXPECT_FALSE(host.saved());
  host.setScoresNeedUpdating(false);
  editor.setTie(QStringLiteral("-12x")); // stored as typed
  EXPECT_TRUE(host.scoresNeedUpdating());
  EXPECT_EQ(second->name, QStringLiteral("Renamed"));
  EXPECT_EQ(second->email, QStringLiteral("a@b.example"));
  EXPECT_EQ(second->info[2], QStringLiteral("line one\nline two"));
  EXPECT_EQ(second->tie, QStringLiteral("-12x"));
  EXPECT_EQ(first->name, QStringLiteral("First"));
}

} // namespace
