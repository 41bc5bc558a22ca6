#pragma once

#include "settings/scoring/ScoringSettings.h"

#include <QWidget>

#include <array>

class FileClass;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class numberTextField;

// The scoring options of a pool: four per-round columns, each switched on or off, and the
// tiebreaker. The pool settings window and the new-pool wizard embed it. Nothing reaches the
// store until the host confirms (ApplyScoringChanges): a cancelled host leaves the pool as it
// was, column switches included.
class ccScoring : public QWidget {
  Q_OBJECT
public:
  explicit ccScoring(QWidget *parent = nullptr);

  // Binds the pane to a pool's store and shows its settings.
  void Initialize(FileClass &store);
  // Takes the fields into the columns and stores every scoring key.
  void ApplyScoringChanges();
  // The settings the pane shows, as ApplyScoringChanges would store them.
  ScoringSettings shownSettings() const;
  // The First Four row of every column follows the pool's First Four switch.
  void FirstFourStateChange(bool on);

  // The tiebreaker chosen in the pane (0-3).
  int tieBreakerSelection = 0;
  // The columns as loaded and last applied.
  const ScoringSettings &settings() const { return settings_; }

  numberTextField *field(int column, int row) const;
  numberTextField *efScoring(int row) const { return field(ScoringSettings::Basic, row); }
  numberTextField *efSeedRnd(int row) const { return field(ScoringSettings::SeedXWeight, row); }
  numberTextField *efUpset(int row) const { return field(ScoringSettings::EveryUpset, row); }
  numberTextField *efDiffUpset(int row) const { return field(ScoringSettings::UpsetSeedDiff, row); }
  QCheckBox *columnBox(int column) const { return boxes_.at(static_cast<size_t>(column)); }
  QCheckBox *cbScoringBasic() const { return columnBox(ScoringSettings::Basic); }
  QCheckBox *cbScoringSeedXweights() const { return columnBox(ScoringSettings::SeedXWeight); }
  QCheckBox *cbUpsetPoints() const { return columnBox(ScoringSettings::EveryUpset); }
  QCheckBox *cbUpsetSeeds() const { return columnBox(ScoringSettings::UpsetSeedDiff); }
  QRadioButton *rbTiebreaker(int index) const { return radios_.at(static_cast<size_t>(index)); }
  QCheckBox *cbTieFirstPlace() const { return cbTieFirstPlace_; }
  QGroupBox *gbTie() const { return gbTie_; }

  // A column box's click: the column shows its values, enabled while ticked.
  void columnBox_Action(int column);
  void rbTiebreaker_Action(int index);

private:
  void buildGrid();
  void buildTieGroup();
  void orderTabs();
  void showFirstPlaceFor(int tiebreaker);

  FileClass *fc = nullptr;
  ScoringSettings settings_;
  std::array<std::array<numberTextField *, ScoringSettings::kRounds>, ScoringSettings::kColumns> fields_{};
  std::array<QCheckBox *, ScoringSettings::kColumns> boxes_{};
  std::array<QRadioButton *, 4> radios_{};
  QCheckBox *cbTieFirstPlace_ = nullptr;
  QGroupBox *gbTie_ = nullptr;
};
