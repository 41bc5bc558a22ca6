#pragma once

#include <QList>
#include <QString>

#include <array>

class FileClass;

// A pool's scoring options as the store keeps them: four per-round columns, each switched on
// or off, and the tiebreaker with its first-place option. The scoring system reads the same
// keys; this is what the settings panes edit.
class ScoringSettings {
public:
  static constexpr int kRounds = 7; // scoring rounds 0 (First Four) to 6 (the final)
  enum Column { Basic, SeedXWeight, EveryUpset, UpsetSeedDiff, kColumns };

  struct ColumnKeys {
    QString flag;
    bool flagDefault;
    QString array;
  };
  static const ColumnKeys &keys(int column);

  // Points or weights per scoring round, by column.
  std::array<QList<double>, kColumns> values;
  std::array<bool, kColumns> used{};
  int tiebreaker = 0; // 0 None, 1 Manual, 2 Closest to a Number, 3 Pick Percentage
  bool tieFirstPlace = false;

  // A new pool's settings.
  ScoringSettings();
  // Missing keys take the defaults of a new pool; a column array of another length is cut or
  // padded with zeros to the seven rounds, and a tiebreaker outside 0-3 reads as None.
  static ScoringSettings read(const FileClass &store);
  void write(FileClass &store) const;
};
