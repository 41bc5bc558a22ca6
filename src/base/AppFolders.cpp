#include "base/AppFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppFolders {

QString identifier() {
  return QStringLiteral("org.kestrova.Kestrova");
}

QString dataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/Kestrova 2015");
}

bool ensureDataFolder() {
  const QString folder = dataFolder();
  if (QFileInfo(folder).isDir())
    return true;
  return QDir().mkpath(folder);
}

QString prefsFile() {
  return dataFolder() + QLatin1Char('/') + identifier() + QStringLiteral(".prefs");
}

QString recentItemsFile() {
  return dataFolder() + QLatin1Char('/') + identifier() + QStringLiteral(".recentitems");
}

QString documentsFolder() {
  // Many homes have no Documents folder (a fresh account, another language's desktop): a
  // chooser started in a missing folder refuses every choice until its name field is cleared.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace AppFolders
