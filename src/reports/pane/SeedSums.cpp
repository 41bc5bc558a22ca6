/*
 * Adds up the seeds of each entry's picked teams in six blocks of games and loads the sums into a
 * report table.
 */
#include "reports/pane/SeedSums.h"

#include "base/TimeBudget.h"
#include "model/TeamClass.h"
#include "reports/data/ReportTableModel.h"

namespace {

// The last game of each sum's block.
constexpr int kBlockEnds[6] = {32, 48, 56, 60, 62, 63};

int seedOf(const TeamArray &teams, int team) {
  // A pick naming no team of the pool adds nothing.
  return team >= 0 && team < teams.size() && teams[team] ? teams[team]->seed : 0;
}

} // namespace

std::array<int, 6> SeedSums::forEntry(const EntryClass &entry, const TeamArray &teams) {
  std::array<int, 6> sums{};
  // The game number runs on from block to block: the first sum takes games 1 to 32, the second 33
  // to 48 and the last only game 63. Past an entry's last pick, team 0 is looked up instead.
  int game = 1;
  for (int k = 0; k < 6; ++k)
    for (; game <= kBlockEnds[k]; ++game)
      sums[k] += seedOf(teams, game <= entry.UBoundPicks() ? entry.picks(game) : 0);
  return sums;
}

void SeedSums::fill(ReportTableModel &table, const EntryArray &entries, const TeamArray &teams) {
  // The split keeps the empty text between the two tabs, which gives eight headings and puts the
  // sums in columns 2 to 7.
  const QStringList headings =
      QStringLiteral("Name\t\tSum 1\tSum 2\tSum 3\tSum 4\tSum 5\tSum 6").split(u'\t');
  table.beginLoad(int(entries.size()), int(headings.size()));
  for (int c = 0; c < headings.size(); ++c) {
    table.setHeading(c, headings[c]);
    table.setAlignment(c, c >= 2 ? 3 : 1);
  }
  table.InitSort();
  TimeBudget budget;
  for (int i = 0; i < entries.size(); ++i) {
    // A missing entry keeps its row, with no cells set, so row numbers stay equal to entry
    // numbers.
    if (!entries[i])
      continue;
    table.setCell(i, 0, entries[i]->name, false, QString());
    const std::array<int, 6> sums = forEntry(*entries[i], teams);
    for (int k = 0; k < 6; ++k)
      table.setCell(i, k + 2, QString::number(sums[k]), false, QString());
    budget.tick();
  }
  table.endLoad();
}
