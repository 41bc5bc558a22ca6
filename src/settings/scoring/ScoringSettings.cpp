#include "settings/scoring/ScoringSettings.h"

#include "model/FileClass.h"

namespace {
const QString kTiebreaker = QStringLiteral("Tiebreaker");
const QString kTieFirstPlace = QStringLiteral("Tiebreaker First Place");
} // namespace

const ScoringSettings::ColumnKeys &ScoringSettings::keys(int column) {
  static const std::array<ColumnKeys, kColumns> table = {{
      {QStringLiteral("Using Basic Scoring"), true, QStringLiteral("Scoring: Basic")},
      {QStringLiteral("Using Seed X Round"), false, QStringLiteral("Scoring: Seed X Weights")},
      {QStringLiteral("Using Upset Points"), false, QStringLiteral("Scoring: Every Upset")},
      {QStringLiteral("Using Upset Seeds"), false, QStringLiteral("Scoring: Upset Seed Differential")},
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
    column.resize(kRounds, 0.0);
    settings.used[static_cast<size_t>(c)] = store.GetBoolean(keys(c).flag, keys(c).flagDefault);
  }
  const int tiebreaker = store.GetInteger(kTiebreaker, 0);
  settings.tiebreaker = tiebreaker >= 0 && tiebreaker <= 3 ? tiebreaker : 0;
  settings.tieFirstPlace = store.GetBoolean(kTieFirstPlace, false);
  return settings;
}

void ScoringSettings::write(FileClass &store) const {
  for (int c = 0; c < kColumns; ++c)
    store.SetArrayDouble(keys(c).array, values[static_cast<size_t>(c)]);
  for (int c = 0; c < kColumns; ++c)
    store.SetBoolean(keys(c).flag, used[static_cast<size_t>(c)]);
  store.SetBoolean(kTieFirstPlace, tieFirstPlace);
  store.SetInteger(kTiebreaker, tiebreaker);
}
