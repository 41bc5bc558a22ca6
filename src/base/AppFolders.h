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
// The folder choosers start in when nothing better is known: the user's Documents folder, or
// the home folder where there is none.
QString documentsFolder();
} // namespace AppFolders
