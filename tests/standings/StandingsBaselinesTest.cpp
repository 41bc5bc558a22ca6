/*
 * Checks how StandingsBaselines takes, deletes and repairs baselines, the labelled snapshots of
 * the entries' places. A test builds an entry array with the results entry at index 0, hands it to
 * the class together with a store, and then compares the labels, the entries' base lists and what
 * reached the store. Slot 0 of a base list is an empty string, so label row n belongs to slot n +
 * 1. Prompts are caught by a ScriptedFeedback object, which the test creates but does not pass in.
 */
#include "standings/StandingsBaselines.h"
#include "common/ScriptedFeedback.h"
#include "model/FileClass.h"

#include <gtest/gtest.h>

namespace {

// Keeps the stored lists in call order, not just the newest, so a test can tell a stored empty
// list from no store call at all.
struct MemoryStore : BaselineStore {
  bool prompt = true;
  QList<QStringList> stored;
  bool promptUserBaseline() const override { return prompt; }
  void setPromptUserBaseline(bool on) override { prompt = on; }
  void storeBaselineList(const QStringList &labels) override { stored.append(labels); }
};

// Brace lists fill these fields in order: {20, true} is a bogus entry, {70, false, true} a quikPik
// entry that is not bogus.
struct Spec {
  double score;
  bool bogus = false;
  bool quikPik = false;
};

// The leading results entry shifts the numbering by one: specs[0] becomes entries[1].
EntryArray makeEntries(const QList<Spec> &specs) {
  EntryArray entries{std::make_shared<EntryClass>()};
  for (const Spec &s : specs) {
    auto e = std::make_shared<EntryClass>();
    e->score = s.score;
    e->bogus = s.bogus;
    e->quikPik = s.quikPik;
    entries.append(e);
  }
  return entries;
}

// Starts at 1 to skip the results entry. last() needs a list that is not empty, which a new entry
// has through its empty slot 0.
QStringList lastBaseline(const EntryArray &entries) {
  QStringList out;
  for (qsizetype i = 1; i < entries.size(); ++i)
    out.append(entries[i]->base.last());
  return out;
}

// The lists run in parallel: places[i] is the expected place of scores[i], in input order and not
// sorted by score.
struct RankCase {
  QList<double> scores;
  QList<bool> bogus;
  QStringList places;
};

class BaselineRanking : public ::testing::TestWithParam<RankCase> {};

TEST_P(BaselineRanking, CompetitionPlacesBogusTakeNoNumber) {
  const RankCase c = GetParam();
  EXPECT_EQ(StandingsBaselines::rankGroup(c.scores, c.bogus), c.places);
}

// In the first group the bogus 100 gets dashes and is not counted, so 90 has two scores ahead of
// it and is third, and 70 is fourth. In the third group 90 is second because one of the two 100s
// is bogus.
INSTANTIATE_TEST_SUITE_P(Groups, BaselineRanking,
                         ::testing::Values(RankCase{{100, 100, 100, 90, 80, 70},
                                                    {false, true, false, false, true, false},
                                                    {"1", "--", "1", "3", "--", "4"}},
                                           RankCase{{100, 100, 90}, {false, false, false}, {"1", "1", "3"}},
                                           RankCase{{90, 100, 100}, {false, true, false}, {"2", "--", "1"}},
                                           RankCase{{}, {}, {}}));

// Entries 1, 3 and 5 hold 50, 70 and a bogus 20, which gives 2, 1 and dashes. The quikPik entries
// 2 and 4 hold 70 and 50, which gives 1 and 2. Ranked as one group, both 50s would be third.
TEST(StandingsBaselines, PromptedBaselineRanksEachGroupApart) {
  EntryArray entries = makeEntries({{50}, {70, false, true}, {70}, {50, false, true}, {20, true}});
  MemoryStore store;
  ScriptedFeedback script;
  StandingsBaselines baselines(entries, store);
  // No answer is scripted. The question then counts as confirmed with its box unticked, which is
  // why store.prompt is still true at the end.
  ASSERT_TRUE(baselines.createBaseline(16));
  ASSERT_EQ(script.questions.size(), 1);
  const Question &q = script.questions.first();
  EXPECT_EQ(q.message,
            QStringLiteral("There are 16 teams left in the tournanment. Are you sure you want to create "
                           "a new baseline?"));
  EXPECT_EQ(q.actionCaption, QStringLiteral("Yes"));
  EXPECT_EQ(q.cancelCaption, QStringLiteral("No"));
  EXPECT_TRUE(q.alternateCaption.isEmpty());
  EXPECT_EQ(q.checkBoxCaption, QStringLiteral("Don't prompt me any more"));
  EXPECT_EQ(lastBaseline(entries), QStringList({"2", "1", "1", "2", "--"}));
  EXPECT_EQ(entries[0]->base.size(), 1) << "the results entry gets no baseline";
  EXPECT_EQ(baselines.labels(), QStringList{"16 Teams Left"});
  EXPECT_EQ(store.stored.last(), QStringList{"16 Teams Left"});
  EXPECT_TRUE(store.prompt);
}

// The argument picks the group: true ranks the quikPik entries, false the others. The bogus 90 in
// entry 4 does not push entry 2 off first place. It takes both calls to bring the entries back to
// equal list lengths.
TEST(StandingsBaselines, EntryBaselinesOfOneGroupLeaveTheOtherAlone) {
  EntryArray entries = makeEntries({{50}, {70, false, true}, {70}, {90, true, true}});
  MemoryStore store;
  StandingsBaselines baselines(entries, store);
  baselines.Set_Entry_Baselines(true);
  EXPECT_EQ(entries[1]->base, QStringList{""});
  EXPECT_EQ(entries[2]->base, QStringList({"", "1"}));
  EXPECT_EQ(entries[3]->base, QStringList{""});
  EXPECT_EQ(entries[4]->base, QStringList({"", "--"}));
  baselines.Set_Entry_Baselines(false);
  EXPECT_EQ(entries[1]->base, QStringList({"", "2"}));
  EXPECT_EQ(entries[3]->base, QStringList({"", "1"}));
  EXPECT_EQ(entries[0]->base, QStringList{""});
}

// The ticked box counts even though the answer is No: prompting goes off while the store and the
// base lists stay as they were.
TEST(StandingsBaselines, NoWithDontPromptTakesNothingButStopsAsking) {
  EntryArray entries = makeEntries({{10}, {20}});
  MemoryStore store;
  ScriptedFeedback script;
  script.answers = {Feedback::kCancel};
  script.checkBoxAnswers = {true};
  StandingsBaselines baselines(entries, store);
  EXPECT_FALSE(baselines.createBaseline(8));
  EXPECT_FALSE(store.prompt);
  EXPECT_TRUE(store.stored.isEmpty());
  EXPECT_EQ(entries[1]->base.size(), 1);

  EXPECT_TRUE(baselines.createBaseline(1));
  EXPECT_EQ(script.questions.size(), 1) << "no sheet once prompting is off";
  EXPECT_EQ(baselines.labels(), QStringList{"1 Teams Left"});
}

TEST(StandingsBaselines, FailedBaselineIsRolledBack) {
  EntryArray entries = makeEntries({{10}, {20}});
  // The null entry makes the calculation fail. The two real entries stand before it and may have
  // been extended by then, so their old lists must come back.
  entries.append(nullptr);
  MemoryStore store;
  store.prompt = false;
  ScriptedFeedback script;
  StandingsBaselines baselines(entries, store, {"16 Teams Left"});
  entries[1]->base.append("2");
  entries[2]->base.append("1");
  EXPECT_FALSE(baselines.createBaseline(8));
  EXPECT_EQ(script.notices, QStringList{QStringLiteral("ERROR: Problem Calculating Baselines")});
  EXPECT_EQ(baselines.labels(), QStringList{"16 Teams Left"});
  EXPECT_EQ(entries[1]->base, QStringList({"", "2"}));
  EXPECT_EQ(entries[2]->base, QStringList({"", "1"}));
  EXPECT_TRUE(store.stored.isEmpty());
}

TEST(StandingsBaselines, DeleteRowsFromListAndEveryEntry) {
  EntryArray entries = makeEntries({{10}, {20}});
  const QStringList labels{"16 Teams Left", "12 Teams Left", "8 Teams Left", "4 Teams Left"};
  entries[1]->base = QStringList{"", "a0", "a1", "a2", "a3"};
  entries[2]->base = QStringList{"", "b0", "b1", "b2", "b3"};
  MemoryStore store;
  ScriptedFeedback script;
  StandingsBaselines baselines(entries, store, labels);
  // Rows count in the label list, so rows 1 and 3 are slots 2 and 4 of a base list. Deleting in
  // rising order without a correction would go wrong: once row 1 is gone, the old row 3 is row 2.
  EXPECT_TRUE(baselines.deleteBaselines({1, 3}));
  EXPECT_EQ(
      script.questions.first().message,
      QStringLiteral("Deleting the selected baselines may require you to adjust your tournament results.  "
                     "Are you sure you want to continue?"));
  EXPECT_EQ(baselines.labels(), QStringList({"16 Teams Left", "8 Teams Left"}));
  EXPECT_EQ(entries[1]->base, QStringList({"", "a0", "a2"}));
  EXPECT_EQ(entries[2]->base, QStringList({"", "b0", "b2"}));
  EXPECT_EQ(store.stored.last(), baselines.labels());

  script.answers = {Feedback::kCancel};
  EXPECT_FALSE(baselines.deleteBaselines({0}));
  EXPECT_EQ(baselines.labels().size(), 2);
}

// Entry 3 has one baseline for two labels. The dashes go in right after slot 0 and not at the end,
// so its place 1 stays with the newer label, "8 Teams Left".
TEST(StandingsBaselines, LaterEntryGetsDashesForEarlierBaselines) {
  EntryArray entries = makeEntries({{10}, {20}, {30}});
  entries[1]->base = QStringList{"", "3", "2"};
  entries[2]->base = QStringList{"", "1", "1"};
  entries[3]->base = QStringList{"", "1"}; // joined after the first baseline
  MemoryStore store;
  StandingsBaselines baselines(entries, store, {"16 Teams Left", "8 Teams Left"});
  EXPECT_TRUE(baselines.checkOnOpen());
  EXPECT_TRUE(baselines.message().isEmpty());
  EXPECT_EQ(entries[3]->base, QStringList({"", "--", "1"}));
  EXPECT_EQ(entries[1]->base, QStringList({"", "3", "2"}));
  EXPECT_TRUE(baselines.BracketsHaveSameBaselines());
}

// Entry 1 has three baselines for two labels, which joining late cannot account for. Nothing is
// padded here; labels and lists are cleared instead.
TEST(StandingsBaselines, UnexplainedMismatchResetsEverything) {
  EntryArray entries = makeEntries({{10}, {20}});
  entries[1]->base = QStringList{"", "3", "2", "1"};
  entries[2]->base = QStringList{"", "1"};
  MemoryStore store;
  StandingsBaselines baselines(entries, store, {"16 Teams Left", "8 Teams Left"});
  EXPECT_FALSE(baselines.checkOnOpen());
  EXPECT_EQ(
      baselines.message(),
      QStringLiteral("All entries do not have the same number of baselines. The baselines had to be reset."));
  EXPECT_TRUE(baselines.labels().isEmpty());
  EXPECT_EQ(entries[1]->base, QStringList{""});
  EXPECT_EQ(entries[2]->base, QStringList{""});
  EXPECT_EQ(store.stored.last(), QStringList{});
}

} // namespace

TEST(PoolBaselineStore, SettingsLiveInThePoolDocument) {
  FileClass store;
  PoolBaselineStore settings(store);
  EXPECT_TRUE(settings.promptUserBaseline());
  settings.setPromptUserBaseline(false);
  // The default passed here is the opposite of the value just set, so a missing key would fail the
  // check. The -1 for the row count below works the same way.
  EXPECT_FALSE(store.GetBoolean(QStringLiteral("Prompt User Baseline"), true));
  settings.storeBaselineList({"16 Teams Left", "8 Teams Left"});
  EXPECT_EQ(store.GetInteger(QStringLiteral("Baseline Listbox Contents NRows"), -1), 2);
  EXPECT_EQ(settings.storedLabels(), QStringList({"16 Teams Left", "8 Teams Left"}));
  settings.storeBaselineList({});
  EXPECT_TRUE(settings.storedLabels().isEmpty());
}
