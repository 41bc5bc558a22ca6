#include "ftp/engine/FTPModule.h"

#include <QLocale>
#include <cmath>

namespace FTPModule {

namespace {

QString dropOneTrailingSlash(const QString &path) {
  return path.endsWith(QLatin1Char('/')) ? path.left(path.size() - 1) : path;
}

QString lastField(const QString &text, QChar separator) {
  const qsizetype at = text.lastIndexOf(separator);
  return at < 0 ? text : text.mid(at + 1);
}

QString groupThousands(qint64 value) {
  QString digits = QString::number(value < 0 ? -value : value);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
    digits.insert(at, QLatin1Char(','));
  return value < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

QString GetBefore(const QString &text, const QString &delimiter) {
  const qsizetype at = text.indexOf(delimiter, 0, Qt::CaseInsensitive);
  return at < 0 ? QString() : text.left(at);
}

QString GetAfter(const QString &text, const QString &delimiter) {
  const qsizetype at = text.indexOf(delimiter, 0, Qt::CaseInsensitive);
  return at < 0 ? QString() : text.mid(at + delimiter.size());
}

QString Quote(const QString &text) {
  return QLatin1Char('"') + text + QLatin1Char('"');
}

bool MatchDirectory(const QString &first, const QString &second) {
  return dropOneTrailingSlash(first).compare(dropOneTrailingSlash(second), Qt::CaseInsensitive) == 0;
}

QString FormatBytes(double bytes) {
  if (bytes < 1024)
    return groupThousands(qint64(std::llround(bytes))) + QLatin1Char('B');
  if (bytes < 1048576)
    return QString::number(qint64(std::llround(bytes / 1024))) + QLatin1Char('K');
  if (bytes < 1073741824)
    return QLocale::c().toString(bytes / 1048576, 'f', 1) + QStringLiteral("MB");
  return QLocale::c().toString(bytes / 1073741824, 'f', 1) + QStringLiteral("GB");
}

QString ParentDirectory(const QString &path, const QString &current) {
  const QString trimmed = dropOneTrailingSlash(path);
  const QStringList fields = trimmed.split(QLatin1Char('/'));
  if (fields.size() == 2 && trimmed.startsWith(QLatin1Char('/')))
    return QStringLiteral("/");
  if (fields.size() < 2)
    return current;
  const QString rest = trimmed.left(trimmed.lastIndexOf(QLatin1Char('/')));
  return RelativeToAbsolute(current, rest);
}

QString NameFromPath(const QString &path) {
  return lastField(dropOneTrailingSlash(path), QLatin1Char('/'));
}

QString RelativeToAbsolute(const QString &base, const QString &path) {
  if (path.startsWith(QLatin1Char('/')))
    return path;
  if (base.endsWith(QLatin1Char('/')))
    return base + path;
  return base + QLatin1Char('/') + path;
}

QString DirectoryFromResponse(const QString &message) {
  const qsizetype open = message.indexOf(QLatin1Char('"'));
  if (open < 0)
    return message.section(QLatin1Char(' '), 0, 0);
  // A doubled quote inside the name stands for one quote (RFC 959, appendix II).
  QString name;
  for (qsizetype at = open + 1; at < message.size(); ++at) {
    const QChar c = message.at(at);
    if (c != QLatin1Char('"')) {
      name += c;
      continue;
    }
    if (at + 1 < message.size() && message.at(at + 1) == QLatin1Char('"')) {
      name += c;
      ++at;
      continue;
    }
    return name;
  }
  return QString();
}

const QStringList &TextExtensions() {
  static const QStringList extensions =
      QStringLiteral("txt cgi htm html shtml xml xsl php php3 js css asp java c cp cpp m h pl py rb sh")
          .split(QLatin1Char(' '));
  return extensions;
}

bool IsTextFile(const QString &path) {
  const QString name = NameFromPath(path);
  if (name.isEmpty())
    return false;
  const QString extension = lastField(name, QLatin1Char('.'));
  if (extension.isEmpty())
    return false;
  return TextExtensions().contains(extension, Qt::CaseInsensitive);
}

bool ChangeDirectories(const QString &target, const QString &current, FTPCommandPtr &command) {
  if (target.isEmpty() || target.compare(current, Qt::CaseInsensitive) == 0)
    return false;
  command = std::make_shared<FTPCommand>(QStringLiteral("CWD"), target);
  return true;
}

} // namespace FTPModule
