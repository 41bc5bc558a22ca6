#pragma once

// Places in a pool's report list of the built-in reports that pages and panes treat apart from
// the table reports.
namespace BuiltInReports {
// Its page is the results' bracket, not a table.
inline constexpr int kTournamentResults = 8;
} // namespace BuiltInReports
