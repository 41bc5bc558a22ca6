#pragma once

#include <QString>

#include <functional>

class MainWindow;

// Registers the import and export commands of a pool window (text file export and import,
// the information update, the older-pool and team list imports) in its command table.
namespace ExchangeCommands {
void registerOn(MainWindow &window);
// Writes the results entry as a results list into a file the user names ("results.txt"), for
// a manager who keeps the service's list by hand; false when cancelled or not written.
bool Save_Results_For_Upload(MainWindow &window);
// The save dialog of the results file; tests name the file themselves.
extern std::function<QString(MainWindow &window)> chooseResultsFile;
} // namespace ExchangeCommands
