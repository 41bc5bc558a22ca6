#include "reports/pane/SeedSums.h"
#include "model/TeamClass.h"
#include "reports/data/ReportTableModel.h"

#include <gtest/gtest.h>

namespace {

// Teams 1 to 68 with seed = id % 16 + 1; team 0 the placeholder with seed 0.
TeamArray teams() {
  TeamArray out;
  for (int id = 0; id <= 68; ++id) {
    auto team = std::make_shared<TeamClass>();
    team->seed = id == 0 ? 0 : id % 16 + 1;
    team->name = QStringLiteral("T%1").arg(id);
    out.append(team);
  }
  return out;
}

EntryRef entryPicking(int team, const QString &name) {
  auto entry = std::make_shared<EntryClass>();
  entry->name = name;
  entry->picksArray = QList<int>(68, team);
  entry->picksArray[0] = 0;
  return entry;
}

TEST(SeedSums, RoundsSumTheirPicksSeedsAndTheChampionStandsAlone) {
  const TeamArray all = teams();
  // Team 3 has seed 4 in every game: 32, 16, 8, 4 and 2 games, then the champion.
  EntryRef entry = entryPicking(3, QStringLiteral("Ann"));
  EXPECT_EQ(SeedSums::forEntry(*entry, all), (std::array<int, 6>{128, 64, 32, 16, 8, 4}));
  // A pick that does not count adds its team's seed; no pick and an unknown team add nothing;
  // the First Four counts nowhere.
  entry->setPicks(1, -5); // seed 6 instead of 4
  entry->setPicks(2, 0);
  entry->setPicks(33, 999);
  entry->setPicks(64, 7);
  EXPECT_EQ(SeedSums::forEntry(*entry, all), (std::array<int, 6>{128 + 2 - 4, 60, 32, 16, 8, 4}));
}

TEST(SeedSums, TableHoldsOneRowPerEntryWithTheSumsHeadings) {
  const TeamArray all = teams();
  const EntryArray entries = {entryPicking(0, QStringLiteral("The Results")),
                              entryPicking(3, QStringLiteral("Ann"))};
  ReportTableModel table;
  SeedSums::fill(table, entries, all);
  SeedSums::fill(table, entries, all); // pressed twice: the same rows, not twice as many
  ASSERT_EQ(table.rowCount(), 2);
  ASSERT_EQ(table.columnCount(), 8);
  QStringList headings;
  for (int c = 0; c < 8; ++c)
    headings << table.heading(c);
  EXPECT_EQ(headings.join(u'|'), QStringLiteral("Name||Sum 1|Sum 2|Sum 3|Sum 4|Sum 5|Sum 6"));
  EXPECT_EQ(table.cell(0, 0), QStringLiteral("The Results"));
  EXPECT_EQ(table.cell(0, 2), QStringLiteral("0"));
  EXPECT_EQ(table.cell(1, 0), QStringLiteral("Ann"));
  EXPECT_EQ(table.cell(1, 1), QString());
  EXPECT_EQ(table.cell(1, 7), QStringLiteral("4"));
}

} // namespace
