#pragma once

#include "model/EntryClass.h"

#include <array>

class ReportTableModel;

// The seeds of each entry's picked teams summed round by round: the round of 64, of 32, the
// "Sweet 16", the "Great 8", the "Final Four" and the champion's seed. The First Four counts in
// no sum.
class SeedSums {
public:
  static std::array<int, 6> forEntry(const EntryClass &entry, const TeamArray &teams);
  // One row per entry, the results first: name, an empty column and the six sums. The table
  // stands on its own: the report data it is shown in place of stays as it was.
  static void fill(ReportTableModel &table, const EntryArray &entries, const TeamArray &teams);
};
