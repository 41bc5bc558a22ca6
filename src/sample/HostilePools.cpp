/*
 * Builds the text of pool documents that each carry one costly shape. documentText generates a
 * pool, stores it in a FileClass, then writes the shape's keys over or beside the stored ones and
 * returns the whole as text. The far-element shapes go through placeFar, while WarnedNames instead
 * changes the entries themselves, which has to happen before the pool is stored.
 */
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

// Starts at 1, so entry 0 keeps its name and picks. The number in front keeps the long names
// distinct, and the padding shrinks to suit it: entry 12 gets "12 " and 997 letters, 1000
// characters in all.
void warnedEntries(GeneratedPool &pool) {
  for (qsizetype i = 1; i < pool.entries.size(); ++i) {
    EntryClass &entry = *pool.entries[i];
    const QString number = QString::number(i) + u' ';
    entry.name = number + QString(kWarnedNameLength - number.size(), u'n');
    // A champion who is in neither semi-final of the entry's own bracket.
    const int semiFinalists[] = {std::abs(entry.picksArray[61]), std::abs(entry.picksArray[62])};
    // Two semi-finalists can rule out at most two numbers, so the search ends at 3 or sooner: 1
    // and 2 give 3, while 2 and 5 give 1.
    int champion = 1;
    while (champion == semiFinalists[0] || champion == semiFinalists[1])
      ++champion;
    entry.setPicks(63, champion);
  }
}

// Stores one element of an array at index `size`, with the stated bound to match, as a file
// written by hand or damaged would.
void placeFar(Shape shape, int size, const GeneratedPool &pool, FileClass &fc) {
  // Bound and element both use `size`, so the element is the last one the array claims to have,
  // with a gap between it and the pool's own elements.
  const auto far = [&](const QString &key, const QString &suffix, const QString &value) {
    fc.SetInteger(FileClassKeys::upperBound(key), size);
    fc.SetString(FileClassKeys::element(key, size) + suffix, value);
  };
  switch (shape) {
  case Shape::FarTeam:
    far(PoolSettings::kPoolTeams, QStringLiteral(" Name"), QStringLiteral("Far Team"));
    fc.SetInteger(FileClassKeys::element(PoolSettings::kPoolTeams, size) + QStringLiteral(" ID"), size);
    break;
  // Works on a copy of entry 1, so the pool must hold at least two entries. The copy takes an ID
  // past the pool's next one, and the stored next ID is moved up to match.
  case Shape::FarEntry: {
    EntryClass entry = *pool.entries[1];
    entry.ID = pool.nextId + 1;
    entry.name = QLatin1String(kFarEntryName);
    far(PoolSettings::kPoolEntries, QStringLiteral(" Data"), FileClass::EntryRecord(entry));
    PoolSettings::kNextID.set(fc, entry.ID);
    break;
  }
  case Shape::FarScoring:
    far(PoolSettings::kScoringBasic, QString(), QStringLiteral("100"));
    break;
  case Shape::FarPayout:
    far(PoolSettings::kPayoutPercentages, QString(), QStringLiteral("1"));
    break;
  case Shape::FarRegionName:
    far(PoolSettings::kRegionNames, QString(), QStringLiteral("Far Region"));
    break;
  case Shape::FarCompare:
    // The short array is written first, so that the far element's bound is the one that stays.
    fc.SetArrayInteger(PoolSettings::kReportsCompareIndexArray, {1, 2});
    far(PoolSettings::kReportsCompareIndexArray, QString(), QStringLiteral("3"));
    break;
  // This list states a row count instead of an upper bound, and its rows count from 0: with size
  // 1000 the text sits in "Cell(1000,0)" and the count is 1001.
  case Shape::FarBaselineRow: {
    const QString key = PoolSettings::kBaselineListboxContents;
    fc.SetInteger(key + QStringLiteral(" NRows"), size + 1);
    fc.SetInteger(key + QStringLiteral(" NCols"), 2);
    fc.SetString(key + QStringLiteral(" Cell(%1,0)").arg(size), QStringLiteral("Far Baseline"));
    break;
  }
  case Shape::FarColumn:
    far(PoolSettings::kReports.name() + QStringLiteral("(0) Fields"), QStringLiteral(" Fields"),
        QStringLiteral("x"));
    break;
  default:
    break;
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
    // Must run before Store below, which writes the names and picks out.
    warnedEntries(pool);
  }
  FileClass fc;
  PoolGenerator::Store(pool, fc);
  const int reports = static_cast<int>(pool.reports.size());
  const QString reportsKey = PoolSettings::kReports.name();
  switch (shape) {
  // With size 3 the key ends in "(1)(1)(1) Data".
  case Shape::NestedKey:
    fc.SetString(PoolSettings::kPoolEntries.name() + QStringLiteral("(1)").repeated(size) +
                     QStringLiteral(" Data"),
                 QStringLiteral("x"));
    break;
  // With size 2 the keys run from "Reports(0) Fields(0) Fields(0) Fields(0) Fields" to the same
  // path with "Fields(15) Fields" at its end, so they part only after the shared nesting.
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
  // The bound is the last index used, not a count: 3 reports of the pool's own and size 4 fill
  // indexes 3 to 6, and the bound is 6.
  case Shape::ManyReports:
    fc.SetInteger(FileClassKeys::upperBound(reportsKey), reports + size - 1);
    for (int i = reports; i < reports + size; ++i)
      fc.SetString(FileClassKeys::element(reportsKey, i) + QStringLiteral(" Name"),
                   QStringLiteral("Report %1").arg(i));
    break;
  // Steps by two: 3 reports of the pool's own and size 4 fill 3, 5, 7 and 9, so the bound is 3 + 8
  // - 2 = 9.
  case Shape::GappedReports:
    fc.SetInteger(FileClassKeys::upperBound(reportsKey), reports + 2 * size - 2);
    for (int i = reports; i < reports + 2 * size; i += 2)
      fc.SetString(FileClassKeys::element(reportsKey, i) + QStringLiteral(" Name"),
                   QStringLiteral("Report %1").arg(i));
    break;
  case Shape::WarnedNames:
    PoolSettings::kUseJavascriptBrackets.set(fc, true);
    break;
  case Shape::FarTeam:
  case Shape::FarEntry:
  case Shape::FarScoring:
  case Shape::FarPayout:
  case Shape::FarRegionName:
  case Shape::FarCompare:
  case Shape::FarBaselineRow:
  case Shape::FarColumn:
    placeFar(shape, size, pool, fc);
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
  case Shape::FarTeam:
    return "FarTeam";
  case Shape::FarEntry:
    return "FarEntry";
  case Shape::FarScoring:
    return "FarScoring";
  case Shape::FarPayout:
    return "FarPayout";
  case Shape::FarRegionName:
    return "FarRegionName";
  case Shape::FarCompare:
    return "FarCompare";
  case Shape::FarBaselineRow:
    return "FarBaselineRow";
  case Shape::FarColumn:
    return "FarColumn";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

} // namespace HostilePools
