/*
 * Checks ScoringSettings as a plain value passing through a FileClass store, with no pane
 * involved. An empty store has to give the defaults, a write followed by a read has to return the
 * same settings, and stored arrays of the wrong length have to come out in the usual shape. The
 * pane's tests build on the same keys.
 */
#include "settings/scoring/ScoringSettings.h"
#include "model/FileClass.h"

#include <gtest/gtest.h>

namespace {

TEST(ScoringSettings, NewPoolReadsTheDefaultsAndStoresThemInFull) {
  FileClass store;
  const ScoringSettings read = ScoringSettings::read(store);
  EXPECT_EQ(read.values[ScoringSettings::Basic], (QList<double>{0, 5, 10, 20, 30, 40, 50}));
  EXPECT_EQ(read.values[ScoringSettings::EveryUpset], QList<double>(7, 0.0));
  EXPECT_TRUE(read.used[ScoringSettings::Basic]);
  EXPECT_FALSE(read.used[ScoringSettings::SeedXWeight]);
  EXPECT_EQ(read.tiebreaker, 0);

  read.write(store);
  EXPECT_EQ(store.GetString(QStringLiteral("Using Basic Scoring"), {}), QStringLiteral("True"));
  EXPECT_EQ(store.GetString(QStringLiteral("Using Upset Seeds"), {}), QStringLiteral("False"));
  // NElements holds the highest index, not the count: seven rounds are stored as 6, matching the
  // last element key, (6).
  EXPECT_EQ(store.GetString(QStringLiteral("Scoring: Basic NElements"), {}), QStringLiteral("6"));
  EXPECT_EQ(store.GetString(QStringLiteral("Scoring: Basic(6)"), {}), QStringLiteral("50"));
  EXPECT_EQ(store.GetString(QStringLiteral("Scoring: Every Upset(3)"), {}), QStringLiteral("0"));
  EXPECT_EQ(store.GetString(QStringLiteral("Tiebreaker First Place"), {}), QStringLiteral("False"));
  EXPECT_EQ(store.GetString(QStringLiteral("Tiebreaker"), {}), QStringLiteral("0"));
}

TEST(ScoringSettings, WrittenSettingsReadBackUnchanged) {
  ScoringSettings settings;
  settings.values[ScoringSettings::SeedXWeight] = {0, 2, 4, 6, 8, 10, 12};
  settings.values[ScoringSettings::EveryUpset] = {1, 2.5, 3, 4, 5, 6, 7};
  settings.values[ScoringSettings::UpsetSeedDiff] = {0, 0.25, 0.5, 1, 2, 3, 4};
  settings.used = {false, true, false, true};
  // The tiebreaker and the tick both differ from what an empty store gives, 0 and False, so a
  // value that was not written would show.
  settings.tiebreaker = 3;
  settings.tieFirstPlace = true;
  FileClass store;
  settings.write(store);
  const ScoringSettings back = ScoringSettings::read(store);
  EXPECT_EQ(back.values, settings.values);
  EXPECT_EQ(back.used, settings.used);
  EXPECT_EQ(back.tiebreaker, 3);
  EXPECT_TRUE(back.tieFirstPlace);
}

// Damaged or foreign documents: the settings always hold seven rounds and a known tiebreaker.
TEST(ScoringSettings, OddStoredShapesAreNormalised) {
  FileClass store;
  // Short arrays are filled up with zeros, not with the defaults: index 3 reads 0 rather than 20.
  // Nine values are cut to the first seven, and tiebreaker 7 falls back to 0.
  store.SetArrayDouble(QStringLiteral("Scoring: Basic"), {1, 2, 3});
  store.SetArrayDouble(QStringLiteral("Scoring: Every Upset"), QList<double>(9, 4.0));
  store.SetInteger(QStringLiteral("Tiebreaker"), 7);
  const ScoringSettings read = ScoringSettings::read(store);
  EXPECT_EQ(read.values[ScoringSettings::Basic], (QList<double>{1, 2, 3, 0, 0, 0, 0}));
  EXPECT_EQ(read.values[ScoringSettings::EveryUpset], QList<double>(7, 4.0));
  EXPECT_EQ(read.tiebreaker, 0);
}

} // namespace
