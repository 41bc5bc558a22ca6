#pragma once

class ccBracketControl;
class PoolWindow;

// The bracket page's generating commands, registered in the window's command table: QuikPik
// batches, the five "Pick Favorites" rounds, the most-picked bracket and the First Four
// correction; also the bracket's "QuikPik" check box. Each works on the pool's entries through
// the generators and tells the document what changed.
namespace QuikPikCommands {
void registerOn(PoolWindow &window, ccBracketControl &pane);

void GenerateQuikPiks(PoolWindow &window, ccBracketControl &pane);
void PickTheFavorites(PoolWindow &window, ccBracketControl &pane, int lastGame);
void MakeEntryFromMostPicked(PoolWindow &window, ccBracketControl &pane);
void MakeFirstFourCorrect(PoolWindow &window, ccBracketControl &pane);
// The "QuikPik" box clicked: every selected entry (The Results included) takes its state.
void cbQuikPik_Action(PoolWindow &window, ccBracketControl &pane, bool on);
} // namespace QuikPikCommands
