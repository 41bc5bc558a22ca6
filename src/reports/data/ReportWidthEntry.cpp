/*
 * Reads a comma-separated widths text into kinds and numbers, leaving units to the callers.
 */
#include "reports/data/ReportWidthEntry.h"

#include "base/NumberText.h"

#include <QStringList>

ReportWidthEntry ReportWidthEntry::parse(const QString &entry) {
  const QString e = entry.trimmed();
  if (e.isEmpty() || e.contains(u'*')) {
    const QString weight = QString(e).remove(u'*').trimmed();
    return {Share, weight.isEmpty() ? 1.0 : NumberText::Parse(weight)};
  }
  if (e.contains(u'%'))
    return {Percent, NumberText::Parse(QString(e).remove(u'%').trimmed())};
  return {Fixed, NumberText::Parse(e)};
}

// Empty parts are kept, so positions match columns: "2*,,25%,0" gives share 2, share 1, 25 per
// cent and fixed 0.
QList<ReportWidthEntry> ReportWidthEntry::parseAll(const QString &widths) {
  QList<ReportWidthEntry> out;
  for (const QString &entry : widths.split(u','))
    out.append(parse(entry));
  return out;
}
