/*
 * Splits a remote path into popup rows and joins rows back into a path; the name check is left to
 * FileNames.
 */
#include "ftp/pane/FtpPaneText.h"

#include "base/FileNames.h"

#include <algorithm>

namespace FtpPaneText {

bool IsSafeName(const QString &name) { return FileNames::IsPlainFileName(name); }

QStringList PopupSegments(const QString &path) {
  QString rest = path;
  if (rest.startsWith(QLatin1Char('/')))
    rest.remove(0, 1);
  if (rest.endsWith(QLatin1Char('/')))
    rest.chop(1);
  if (rest.isEmpty())
    return {};
  QStringList segments = rest.split(QLatin1Char('/'));
  std::reverse(segments.begin(), segments.end());
  return segments;
}

QString PathFromRows(const QStringList &rows, int selected) {
  QString path;
  // Rows run deepest first, so the walk starts at the last: for c, b, a, selected 1 gives /a/b.
  for (int row = int(rows.size()) - 1; row >= selected && row >= 0; --row)
    path += QLatin1Char('/') + rows.at(row);
  return path;
}

} // namespace FtpPaneText
