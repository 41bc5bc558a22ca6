#pragma once

#include <QString>
#include <QStringList>

// The text rules of the FTP page that need no widget: which listed names are safe to build
// paths from, and the folders of the path popup.
namespace FtpPaneText {
// A server's name for an entry that may become part of a local or remote path: not empty,
// not "." or "..", and free of "/", "\" and NUL, so it cannot climb out of its folder.
bool IsSafeName(const QString &name);
// The folders of a remote path, deepest first; empty for the root.
QStringList PopupSegments(const QString &path);
// The path that choosing row `selected` of a popup filled by PopupSegments names.
QString PathFromRows(const QStringList &rows, int selected);
} // namespace FtpPaneText
