#include "sample/HostilePools.h"

#include "model/FileClass.h"
#include "model/FileClassKeys.h"
#include "model/PoolSettings.h"

#include <cstdlib>

namespace HostilePools {

GeneratedPool cleanPool(int entries) {
  PoolSpec spec;
  spec.seed = 47;
  spec.entries = entries;
  return PoolGenerator(spec.seed).Generate(spec);
}

namespace {

void warnedEntries(GeneratedPool &pool) {
  for (qsizetype i = 1; i < pool.entries.size(); ++i) {
    EntryClass &entry = *pool.entries[i];
    const QString number = QString::number(i) + u' ';
    entry.name = number + QString(kWarnedNameLength - number.size(), u'n');
    // A champion who is in neither semi-final of the entry's own bracket.
    const int semiFinalists[] = {std::abs(entry.picksArray[61]), std::abs(entry.picksArray[62])};
    int champion = 1;
    while (champion == semiFinalists[0] || champion == semiFinalists[1])
      ++champion;
    entry.setPicks(63, champion);
  }
}

} // namespace

QString documentText(Shape shape, int size) {
  GeneratedPool pool = cleanPool();
  if (shape == Shape::WarnedNames) {
    // Every entry a plain one, so that all of them are named in one warning.
    PoolSpec spec;
    spec.seed = 47;
    spec.entries = size;
    spec.quikPikShare = 0;
    spec.bogusShare = 0;
    pool = PoolGenerator(spec.seed).Generate(spec);
    warnedEntries(pool);
  }
  FileClass fc;
  PoolGenerator::Store(pool, fc);
  const int reports = static_cast<int>(pool.reports.size());
  const QString reportsKey = PoolSettings::kReports.name();
  switch (shape) {
  case Shape::NestedKey:
    fc.SetString(PoolSettings::kPoolEntries.name() + QStringLiteral("(1)").repeated(size) +
                     QStringLiteral(" Data"),
                 QStringLiteral("x"));
    break;
  case Shape::DeepNesting: {
    const QString path = QStringLiteral("Reports(0)") + QStringLiteral(" Fields(0)").repeated(size);
    for (int i = 0; i < kDeepKeys; ++i)
      fc.SetString(path + QStringLiteral(" Fields(%1) Fields").arg(i), QStringLiteral("x"));
    break;
  }
  case Shape::StrayReport:
    fc.SetString(FileClassKeys::upperBound(reportsKey), QStringLiteral("2147483647"));
    fc.SetString(FileClassKeys::element(reportsKey, size) + QStringLiteral(" Name"), QStringLiteral("Stray"));
    break;
  case Shape::ManyReports:
    fc.SetInteger(FileClassKeys::upperBound(reportsKey), reports + size - 1);
    for (int i = reports; i < reports + size; ++i)
      fc.SetString(FileClassKeys::element(reportsKey, i) + QStringLiteral(" Name"),
                   QStringLiteral("Report %1").arg(i));
    break;
  case Shape::GappedReports:
    fc.SetInteger(FileClassKeys::upperBound(reportsKey), reports + 2 * size - 2);
    for (int i = reports; i < reports + 2 * size; i += 2)
      fc.SetString(FileClassKeys::element(reportsKey, i) + QStringLiteral(" Name"),
                   QStringLiteral("Report %1").arg(i));
    break;
  case Shape::WarnedNames:
    PoolSettings::kUseJavascriptBrackets.set(fc, true);
    break;
  }
  return fc.WriteDataString();
}

const char *name(Shape shape) {
  switch (shape) {
  case Shape::NestedKey:
    return "NestedKey";
  case Shape::DeepNesting:
    return "DeepNesting";
  case Shape::StrayReport:
    return "StrayReport";
  case Shape::ManyReports:
    return "ManyReports";
  case Shape::GappedReports:
    return "GappedReports";
  case Shape::WarnedNames:
    return "WarnedNames";
  }
  return "";
}

} // namespace HostilePools
