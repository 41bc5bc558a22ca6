/*
 * Converts a pool's scoring options between the key-value store and a plain ScoringSettings value.
 * The constructor fills in a new pool's defaults, read lays the stored values over them and brings
 * them into range, and write puts all of them back. Both directions look up their key names
 * through keys, so they can't drift apart.
 */
#include "settings/scoring/ScoringSettings.h"

#include "model/FileClass.h"
#include "model/PoolSettings.h"

// The rows must stand in the order of the Column enum, which indexes them. An index outside 0 to 3
// throws from at().
const ScoringSettings::ColumnKeys &ScoringSettings::keys(int column) {
  using namespace PoolSettings;
  static const std::array<ColumnKeys, kColumns> table = {{
      {kUsingBasicScoring.name(), kUsingBasicScoring.defaultValue, kScoringBasic.name()},
      {kUsingSeedXRound.name(), kUsingSeedXRound.defaultValue, kScoringSeedXWeights.name()},
      {kUsingUpsetPoints.name(), kUsingUpsetPoints.defaultValue, kScoringEveryUpset.name()},
      {kUsingUpsetSeeds.name(), kUsingUpsetSeeds.defaultValue, kScoringUpsetSeedDifferential.name()},
  }};
  return table.at(static_cast<size_t>(column));
}

ScoringSettings::ScoringSettings() {
  for (QList<double> &column : values)
    column = QList<double>(kRounds, 0.0);
  values[Basic] = {0, 5, 10, 20, 30, 40, 50};
  for (int c = 0; c < kColumns; ++c)
    used[static_cast<size_t>(c)] = keys(c).flagDefault;
}

ScoringSettings ScoringSettings::read(const FileClass &store) {
  ScoringSettings settings;
  for (int c = 0; c < kColumns; ++c) {
    QList<double> &column = settings.values[static_cast<size_t>(c)];
    store.GetArrayDouble(keys(c).array, column);
    // Code that indexes rounds 0 to 6 relies on this length: five stored numbers gain two zeros,
    // nine lose their last two.
    column.resize(kRounds, 0.0);
    settings.used[static_cast<size_t>(c)] = store.GetBoolean(keys(c).flag, keys(c).flagDefault);
  }
  const int tiebreaker = PoolSettings::kTiebreaker.get(store);
  settings.tiebreaker = tiebreaker >= 0 && tiebreaker <= 3 ? tiebreaker : 0;
  settings.tieFirstPlace = PoolSettings::kTiebreakerFirstPlace.get(store);
  return settings;
}

// Columns that are switched off are written with their numbers too, so their configuration
// survives until they are used again.
void ScoringSettings::write(FileClass &store) const {
  for (int c = 0; c < kColumns; ++c)
    store.SetArrayDouble(keys(c).array, values[static_cast<size_t>(c)]);
  for (int c = 0; c < kColumns; ++c)
    store.SetBoolean(keys(c).flag, used[static_cast<size_t>(c)]);
  PoolSettings::kTiebreakerFirstPlace.set(store, tieFirstPlace);
  PoolSettings::kTiebreaker.set(store, tiebreaker);
}
