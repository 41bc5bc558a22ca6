// The Teams page's list models: each edit arrives as the row change it is, and the team list
// reads the working copy of the teams it is given.
#include "settings/pool/RegionListModel.h"
#include "settings/pool/TeamListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The fifth name never reaches a row. The model takes the first four as regions and labels its
// extra row "First Four" itself, so "Final Four" turning up in the rows would mean that the list
// was used whole.
const QStringList kNames{"East", "West", "South", "Midwest", "Final Four"};

// One edit and its trace. The three counts are numbers of signals, not of rows, and an edit
// without effect has to leave all three at 0, since a needless signal makes attached views do work
// again.
struct RegionCase {
  const char *name;
  bool firstFour;
  std::function<void(RegionListModel &)> edit;
  QStringList rowsAfter;
  int inserted, removed, changed;
};

class RegionListFollows : public ::testing::TestWithParam<RegionCase> {};

TEST_P(RegionListFollows, EditsArriveAsRowChanges) {
  const RegionCase &c = GetParam();
  RegionListModel model;
  // Attached before the first setRegions, so the tester follows the model through loading and
  // editing alike. In Fatal mode it ends the run at the first inconsistency, such as a row count
  // that does not fit the announced insertion.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.setRegions(kNames, c.firstFour);
  // The spies start after setRegions, so the signals of loading are not counted and the numbers
  // belong to the edit alone.
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  c.edit(model);
  QStringList rows;
  for (int row = 0; row < model.rowCount(); ++row)
    rows << model.index(row).data().toString();
  EXPECT_EQ(rows, c.rowsAfter);
  EXPECT_EQ(inserted.size(), c.inserted);
  EXPECT_EQ(removed.size(), c.removed);
  EXPECT_EQ(changed.size(), c.changed);
  EXPECT_EQ(model.names(), rows.mid(0, 4)) << "the names hold the four regions only";
}

// Three cases expect no signal: showing the First Four row when it is already there, renaming a
// region to the name it has, and renaming row 4, which is the First Four row and no region.
INSTANTIATE_TEST_SUITE_P(Edits, RegionListFollows,
                         ::testing::Values(RegionCase{"FirstFourOn",
                                                      false,
                                                      [](RegionListModel &m) { m.showFirstFour(true); },
                                                      {"East", "West", "South", "Midwest", "First Four"},
                                                      1,
                                                      0,
                                                      0},
                                           RegionCase{"FirstFourOff",
                                                      true,
                                                      [](RegionListModel &m) { m.showFirstFour(false); },
                                                      {"East", "West", "South", "Midwest"},
                                                      0,
                                                      1,
                                                      0},
                                           RegionCase{"FirstFourAgain",
                                                      true,
                                                      [](RegionListModel &m) { m.showFirstFour(true); },
                                                      {"East", "West", "South", "Midwest", "First Four"},
                                                      0,
                                                      0,
                                                      0},
                                           RegionCase{"Rename",
                                                      true,
                                                      [](RegionListModel &m) { m.rename(2, "North"); },
                                                      {"East", "West", "North", "Midwest", "First Four"},
                                                      0,
                                                      0,
                                                      1},
                                           RegionCase{"SameName",
                                                      false,
                                                      [](RegionListModel &m) { m.rename(1, "West"); },
                                                      {"East", "West", "South", "Midwest"},
                                                      0,
                                                      0,
                                                      0},
                                           RegionCase{"NotARegion",
                                                      true,
                                                      [](RegionListModel &m) { m.rename(4, "Other"); },
                                                      {"East", "West", "South", "Midwest", "First Four"},
                                                      0,
                                                      0,
                                                      0}),
                         [](const ::testing::TestParamInfo<RegionCase> &info) {
                           // GoogleTest needs distinct names made of letters, digits and
                           // underscores here, so a new case must be named without blanks.
                           return std::string(info.param.name);
                         });

TEST(TeamListModel, ShowsARegionOrTheFirstFourFromTheWorkingCopy) {
  // The null entry takes index 0, so a team's ID is also its index: teams[35] is Team 35.
  TeamArray teams{nullptr};
  for (int id = 1; id <= 68; ++id) {
    auto team = std::make_shared<TeamClass>();
    team->ID = id;
    // Seeds run from 1 to 16 and start over: ID 16 gives 15 % 16 + 1 = 16, ID 17 gives 1, and IDs
    // 65 to 68 give 1 to 4.
    team->seed = (id - 1) % 16 + 1;
    team->name = QStringLiteral("Team %1").arg(id);
    team->record = QStringLiteral("20-%1").arg(id % 10);
    team->abbr = QStringLiteral("T%1").arg(id);
    teams.append(id == 20 ? nullptr : team);
  }
  TeamListModel model(teams);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(model.rowCount(), 0);
  // Row r of a region holds ID region * 16 + r + 1, so region 1, row 3 is 20 and region 3, row 15
  // is 64. The First Four start at 65, which puts 67 in row 2. Region -1 shows nothing.
  struct Case {
    int region, rows, row;
    QStringList cells;
  } cases[] = {{0, 16, 0, {"1", "Team 1", "20-1", "T1"}},
               {1, 16, 3, {}}, // team 20 is missing: an empty row
               {3, 16, 15, {"16", "Team 64", "20-4", "T64"}},
               {TeamListModel::kFirstFourRegion, 4, 2, {"3", "Team 67", "20-7", "T67"}},
               {-1, 0, 0, {}}};
  for (const Case &c : cases) {
    model.showRegion(c.region);
    ASSERT_EQ(model.rowCount(), c.rows) << c.region;
    QStringList cells;
    // Empty cells are skipped, so the missing team yields an empty list just as a region without
    // rows does; the row count asserted before tells the two apart.
    for (int column = 0; c.rows > 0 && column < model.columnCount(); ++column)
      if (const QString text = model.index(c.row, column).data().toString(); !text.isEmpty())
        cells << text;
    EXPECT_EQ(cells, c.cells) << c.region;
  }
  model.showRegion(2);
  // Column 2, the record, is centred, while column 1, the name, returns no alignment and is left
  // to the view.
  EXPECT_EQ(model.index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
  EXPECT_FALSE(model.index(0, 1).data(Qt::TextAlignmentRole).isValid());
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  // Region 2, row 2 is ID 2 * 16 + 2 + 1 = 35. The name changes in the shared team object, which
  // the model cannot notice, so teamChanged has to announce the row; one signal spans its columns
  // 0 to 3.
  teams[35]->name = QStringLiteral("Xavier");
  model.teamChanged(2);
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>(), model.index(2, 0));
  EXPECT_EQ(changed[0][1].value<QModelIndex>(), model.index(2, 3));
  EXPECT_EQ(model.index(2, 1).data().toString(), QStringLiteral("Xavier"));
}

} // namespace
