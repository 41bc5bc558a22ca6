#pragma once

#include "model/EntryClass.h"

#include <array>

// The seven final-four cells of a standings row: which game each shows, and each cell's text.
// A what-if build rescores the same entries for every final: only the marks of the last games
// change, so it makes each cell's text from these parts instead of a whole row.
namespace FinalFourCells {

enum class Mark { None, Correct, Eliminated };

// The games of the cells in row order: 63 down to 57, or in the compact form the First Four
// games and then the champion, runner-up, third and fourth places.
std::array<int, 7> games(const EntryClass &entry, bool compact);
// The team the entry shows for a game; 0 for a game the entry has no element for.
int shownTeam(const EntryClass &entry, int game);
// How the cell of a game is marked: correct, or the picked team out, when marks are shown.
Mark mark(const EntryClass &entry, const TeamArray &teams, int game, bool marks);
// The cell text of a team id (none outside the teams) with its mark.
void append(QString &out, const TeamArray &teams, int team, Mark mark);

} // namespace FinalFourCells
