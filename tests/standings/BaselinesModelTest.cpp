/*
 * Checks that BaselinesModel turns edits of a StandingsBaselines into the matching model signals.
 * Each case starts from three labels, applies one edit to the baselines object, never to the
 * model, and compares the rows announced, the number of resets and the labels the model then
 * shows. The model and its spies are attached before the edit, so they record just what that edit
 * causes.
 */
#include "common/ScriptedFeedback.h"

#include "standings/pane/BaselinesModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drops whatever is written and never asks for the prompt, so a case depends on its starting
// labels and its edit alone.
struct MemoryStore : BaselineStore {
  bool promptUserBaseline() const override { return false; }
  void setPromptUserBaseline(bool) override {}
  void storeBaselineList(const QStringList &) override {}
};

// Three entries that all went through the labels' baselines (one place text each).
EntryArray entriesWith(int baselines) {
  // Element 0 is the results entry and gets no places. The others score 0, 10 and 20 and hold the
  // places "3", "2" and "1", so the highest score has first place in each baseline.
  EntryArray entries{std::make_shared<EntryClass>()};
  for (int i = 0; i < 3; ++i) {
    auto entry = std::make_shared<EntryClass>();
    entry->score = 10 * i;
    for (int k = 0; k < baselines; ++k)
      entry->base.append(QString::number(3 - i));
    entries.append(entry);
  }
  return entries;
}

struct EditCase {
  const char *name;
  std::function<void(StandingsBaselines &, EntryArray &)> edit;
  QStringList labelsAfter;
  QList<int> inserted; // rows announced, in order
  QList<int> removed;
  int resets;
};

class BaselinesModelFollows : public ::testing::TestWithParam<EditCase> {};

TEST_P(BaselinesModelFollows, EachEditArrivesAsRowChanges) {
  const EditCase &c = GetParam();
  const QStringList start{"48 Teams Left", "32 Teams Left", "16 Teams Left"};
  EntryArray entries = entriesWith(int(start.size()));
  MemoryStore store;
  ScriptedFeedback feedback;
  // One scripted answer, for an edit that asks before it acts.
  feedback.answers = {Feedback::kAction};
  StandingsBaselines baselines(entries, store, start);
  BaselinesModel model(baselines);
  // In Fatal mode an inconsistent signal or row count aborts the run at the moment it happens.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

  // A failed ASSERT inside the edit leaves just the lambda. The comparisons below still run.
  c.edit(baselines, entries);

  QList<int> insertedRows, removedRows;
  // The signal's arguments are parent, first row and last row, so at(1) is the first row of each
  // range.
  for (const QList<QVariant> &args : inserted)
    insertedRows << args.at(1).toInt();
  for (const QList<QVariant> &args : removed)
    removedRows << args.at(1).toInt();
  EXPECT_EQ(insertedRows, c.inserted);
  EXPECT_EQ(removedRows, c.removed);
  EXPECT_EQ(resets.size(), c.resets);
  QStringList shown;
  for (int row = 0; row < model.rowCount(); ++row)
    shown << model.index(row, 0).data().toString();
  EXPECT_EQ(shown, c.labelsAfter);
}

// Create appends after rows 0 to 2 and so announces row 3.
INSTANTIATE_TEST_SUITE_P(
    Edits, BaselinesModelFollows,
    ::testing::Values(EditCase{"Create",
                               [](StandingsBaselines &b, EntryArray &) { ASSERT_TRUE(b.createBaseline(8)); },
                               {"48 Teams Left", "32 Teams Left", "16 Teams Left", "8 Teams Left"},
                               {3},
                               {},
                               0},
                      EditCase{"DeleteTwo",
                               [](StandingsBaselines &b, EntryArray &) {
                                 // The rows go from the end, 2 before 0, so the first removal does
                                 // not shift the row still to be removed.
                                 ASSERT_TRUE(b.deleteBaselines({0, 2}));
                               },
                               {"32 Teams Left"},
                               {},
                               {2, 0},
                               0},
                      EditCase{"ResetOnOpen",
                               [](StandingsBaselines &b, EntryArray &entries) {
                                 // Entry 1 now has four places and the others three. The check
                                 // fails and the list is emptied by one reset, with no rows
                                 // announced as removed.
                                 entries[1]->base << "9";
                                 EXPECT_FALSE(b.checkOnOpen());
                               },
                               {},
                               {},
                               {},
                               1}),
    [](const ::testing::TestParamInfo<EditCase> &info) { return std::string(info.param.name); });

} // namespace
