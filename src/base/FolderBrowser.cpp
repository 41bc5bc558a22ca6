#include "base/FolderBrowser.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace FolderBrowser {

namespace {

// The desktop's handler for folders; empty when none is set up. Only a clear "none" counts:
// a desktop whose query tool fails or is missing is trusted to open the folder.
bool noFolderHandler() {
  const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (query.isEmpty())
    return false;
  QProcess process;
  process.start(query,
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("inode/directory")});
  if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return false;
  return process.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool show(const QString &folder) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty() || noFolderHandler())
    return false;
  return QProcess::startDetached(opener, {QUrl::fromLocalFile(folder).toString()});
}

QString notShownText() {
  return QStringLiteral("The folder could not be shown: no file manager is installed.");
}

} // namespace FolderBrowser
