#pragma once

class MainWindow;

// Registers the import and export commands of a pool window (text file export and import,
// the information update, the older-pool and team list imports) in its command table.
namespace ExchangeCommands {
void registerOn(MainWindow &window);
} // namespace ExchangeCommands
