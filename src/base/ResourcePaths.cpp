/*
 * Finds the data folder by probing two places relative to the executable and builds paths under
 * it, without checking that the named file exists.
 */
#include "base/ResourcePaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ResourcePaths {

QString folder() {
  const QString exeDir = QCoreApplication::applicationDirPath();
  for (const QString &candidate :
       {exeDir + QStringLiteral("/resources"), exeDir + QStringLiteral("/../share/kestrova/resources")}) {
    if (QFileInfo(candidate).isDir())
      return QDir(candidate).canonicalPath();
  }
  // With neither folder present the first candidate still comes back, so the result is never empty
  // but may not exist.
  return QDir(exeDir + QStringLiteral("/resources")).absolutePath();
}

QString file(const QString &name) {
  if (name.isEmpty() || name.contains(QLatin1String("..")) || QDir::isAbsolutePath(name))
    return {};
  return folder() + QLatin1Char('/') + name;
}

} // namespace ResourcePaths
