#pragma once

class BracketPane;
class MainWindow;

// The bracket page's generating commands, registered in the window's command table: QuikPik
// batches, the five "Pick Favorites" rounds, the most-picked bracket and the First Four
// correction; also the bracket's "QuikPik" check box. Each works on the pool's entries through
// the generators and tells the document what changed.
namespace QuikPikCommands {
void registerOn(MainWindow &window, BracketPane &pane);

void GenerateQuikPiks(MainWindow &window, BracketPane &pane);
void PickTheFavorites(MainWindow &window, BracketPane &pane, int lastGame);
void MakeEntryFromMostPicked(MainWindow &window, BracketPane &pane);
void MakeFirstFourCorrect(MainWindow &window, BracketPane &pane);
// The "QuikPik" box clicked: every selected entry (The Results included) takes its state.
void cbQuikPik_Action(MainWindow &window, BracketPane &pane, bool on);
} // namespace QuikPikCommands
