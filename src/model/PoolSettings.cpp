#include "model/PoolSettings.h"

#include "model/CellText.h"
#include "model/KestrovaGlobals.h"

#include <QHash>
#include <QSet>

namespace PoolSettings {

QString plainWebExtension(const QString &extension) {
  return KestrovaGlobals::IsPlainWebExtension(extension) ? extension : kWebReportsExtension.defaultText();
}

QString cellNumberPattern(const QString &pattern) {
  return CellText::blanked(pattern);
}

FileClass::ArrayShape arrayShape(const QString &key) {
  // Rounds 0 (the First Four) to 6 (the final); the seed weights keep one more.
  constexpr int kLastScoringIndex = 7;
  // The four regions, then the final round's.
  constexpr int kLastRegionIndex = 4;
  // A compare report shows 61 entries at most: a choice is kept no longer.
  constexpr int kLastComparedIndex = 60;
  static const QHash<QString, FileClass::ArrayShape> shapes = {
      {kPoolTeams.name(), {BracketModel::kNumberOfTeams, false}},
      {kPayoutPercentages.name(), {KestrovaGlobals::kMaxPayoutPlaces - 1, false}},
      {kScoringBasic.name(), {kLastScoringIndex, false}},
      {kScoringSeedXWeights.name(), {kLastScoringIndex, false}},
      {kScoringEveryUpset.name(), {kLastScoringIndex, false}},
      {kScoringUpsetSeedDifferential.name(), {kLastScoringIndex, false}},
      // An older pool's scoring arrays, which it migrates to those above.
      {QStringLiteral("Scoring Values"), {kLastScoringIndex, false}},
      {QStringLiteral("Scoring Seed X Rnd Weights"), {kLastScoringIndex, false}},
      {QStringLiteral("Upset Scoring Values"), {kLastScoringIndex, false}},
      {QStringLiteral("Scoring UpsetSeeds Weights"), {kLastScoringIndex, false}},
      {kRegionNames.name(), {kLastRegionIndex, false}},
      {kReportsCompareEntryIDs.name(), {kLastComparedIndex, false}},
      {kReportsCompareIndexArray.name(), {kLastComparedIndex, false}},
      {kPoolEntries.name(), {INT_MAX, true}},
      {kReports.name(), {INT_MAX, true}},
  };
  return shapes.value(key);
}

QStringList entryPositionArrays() {
  return {kReportsCompareIndexArray.name()};
}

bool looksOnly(const QString &key) {
  static const QSet<QString> keys{
      kMasterStylesCss.name(),
      kBracketStylesCss.name(),
      kReportsHeaderStyledText.name(),
      kReportsFooterStyledText.name(),
      kPrintHeaderMargin.name(),
      kPrintFooterMargin.name(),
      kDisplayReportTitle.name(),
      kDisplayReportDate.name(),
      kDisplayPageNumbers.name(),
      kShowEmailOnBracket.name(),
      kSplitterBracketPosition.name(),
      kSplitterCSSPosition.name(),
      kSplitterDatabasePosition.name(),
      kSplitterEmailPosition.name(),
      kSsReportsHorz.name(),
      kSsReportsVert.name(),
      kPrinterSettings.name(),
      kCSSUseColorPicker.name(),
  };
  return keys.contains(key);
}

bool figureKeptSaved(const QString &key) {
  return key == kReportUPImageURLV2.name() || key == kReportDOWNImageURLV2.name();
}

} // namespace PoolSettings
