#pragma once

#include "EngineFixture.h"

// Reports shaped like the built-in ones, with the report data rebuilt as the builders do it:
// 0 and 1 standings, 2 and 3 summaries, 4 compare, 5 and 6 grouped what-ifs with three
// scenarios each, 7 and 8 without tables.
class TablesTest : public EngineTest {
protected:
  void SetUp() override;
  // Empties the tables and adds them again in the builders' order, then loads them; each
  // what-ifs report gets a table for each of its scenarios (their number follows the teams left).
  void rebuild(int scenarios = 3);
  // Each report with a table names tables that exist and were made for it; each plain user
  // report shows the rows of the table it copies.
  void expectNumberingHolds();
  // The cells of column 0 of a list box, top to bottom.
  static QStringList firstColumn(const ReportTableModel &list);

  QStringList standingsRows;
};
