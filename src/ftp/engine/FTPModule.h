#pragma once

#include "ftp/engine/FTPCommand.h"

#include <QString>
#include <QStringList>

// Remote path and reply-text helpers of the FTP engine. Remote paths use "/" only; text
// comparisons ignore letter case.
namespace FTPModule {

QString GetBefore(const QString &text, const QString &delimiter);
QString GetAfter(const QString &text, const QString &delimiter);
QString Quote(const QString &text);
bool MatchDirectory(const QString &first, const QString &second);
QString FormatBytes(double bytes);
QString ParentDirectory(const QString &path, const QString &current);
QString NameFromPath(const QString &path);
QString RelativeToAbsolute(const QString &base, const QString &path);
QString DirectoryFromResponse(const QString &message);
const QStringList &TextExtensions();
bool IsTextFile(const QString &path);
// Sets command to "CWD target" and answers true when target is given and differs from current.
bool ChangeDirectories(const QString &target, const QString &current, FTPCommandPtr &command);

} // namespace FTPModule
