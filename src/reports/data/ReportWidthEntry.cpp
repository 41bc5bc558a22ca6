#include "reports/data/ReportWidthEntry.h"

#include "ui/richtext/LeadingNumber.h"

#include <QStringList>

ReportWidthEntry ReportWidthEntry::parse(const QString &entry) {
  const QString e = entry.trimmed();
  if (e.isEmpty() || e.contains(u'*')) {
    const QString weight = QString(e).remove(u'*').trimmed();
    return {Share, weight.isEmpty() ? 1.0 : leadingNumber(weight)};
  }
  if (e.contains(u'%'))
    return {Percent, leadingNumber(QString(e).remove(u'%').trimmed())};
  return {Fixed, leadingNumber(e)};
}

QList<ReportWidthEntry> ReportWidthEntry::parseAll(const QString &widths) {
  QList<ReportWidthEntry> out;
  for (const QString &entry : widths.split(u','))
    out.append(parse(entry));
  return out;
}
