#pragma once

#include <QString>

// The application data folder ("Kestrova 2015" under the user's XDG data folder) and the files
// the program keeps there.
namespace AppFolders {
// Reverse-DNS identifier naming the preferences and recent items files.
QString identifier();
QString dataFolder();
// Creates the data folder when it is missing; false when it cannot be created.
bool ensureDataFolder();
QString prefsFile();
QString recentItemsFile();
} // namespace AppFolders
