/*
 * Drives the scoring pane through its widgets and checks the outcome in a FileClass store. The
 * usual path is to prepare a store, hand it to Initialize, work check boxes, radio buttons or
 * field texts, and call ApplyScoringChanges; edits are expected in the store only after that call.
 * The store's keys are written out here, so renaming one fails these tests even if reading and
 * writing still agree. The last test leaves the data aside and measures the layout.
 */
#include "common/LayoutChecks.h"
#include "common/TestPaths.h"
#include "model/FileClass.h"
#include "settings/scoring/ccScoring.h"
#include "ui/controls/buttons/SmallControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Row order is round order from index 0, so one list comparison covers a whole column and a
// failure prints all its rows.
QStringList columnTexts(const ccScoring &pane, int column) {
  QStringList texts;
  for (int r = 0; r < ScoringSettings::kRounds; ++r)
    texts << pane.field(column, r)->text();
  return texts;
}

QStringList texts(std::initializer_list<const char *> values) {
  QStringList list;
  for (const char *v : values)
    list << QLatin1String(v);
  return list;
}

TEST(ScoringPane, BuiltPaneShowsTheFormBeforeAnyPoolIsBound) {
  ccScoring pane;
  // The last basic value is 80 here but 50 once a pool is bound: these are the form's own texts,
  // not the defaults of the settings.
  EXPECT_EQ(columnTexts(pane, ScoringSettings::Basic), texts({"0", "5", "10", "20", "30", "40", "80"}));
  for (int c = 0; c < ScoringSettings::kColumns; ++c) {
    EXPECT_FALSE(pane.columnBox(c)->isChecked());
    for (int r = 0; r < ScoringSettings::kRounds; ++r)
      EXPECT_FALSE(pane.field(c, r)->isEnabled());
  }
  EXPECT_TRUE(pane.efUpset(3)->text().isEmpty());
  EXPECT_TRUE(pane.rbTiebreaker(0)->isChecked());
  EXPECT_FALSE(pane.cbTieFirstPlace()->isEnabled());
  EXPECT_TRUE(pane.rbTiebreaker(0)->toolTip().isEmpty());
  for (int i = 1; i < 4; ++i)
    EXPECT_FALSE(pane.rbTiebreaker(i)->toolTip().isEmpty());
  // findChild matches object names, so the widgets must keep them. The round labels end at index 5
  // although the columns have rows up to 6.
  EXPECT_NE(pane.findChild<QWidget *>(QStringLiteral("StaticText1_26")), nullptr);
  EXPECT_NE(pane.findChild<QWidget *>(QStringLiteral("stRound_5")), nullptr);
  EXPECT_EQ(pane.findChild<QWidget *>(QStringLiteral("stRound_6")), nullptr);
}

TEST(ScoringPane, NewPoolShowsDefaultsAndStoresThemOnApply) {
  FileClass store;
  ccScoring pane;
  pane.Initialize(store);
  EXPECT_TRUE(pane.cbScoringBasic()->isChecked());
  EXPECT_EQ(columnTexts(pane, ScoringSettings::Basic), texts({"0", "5", "10", "20", "30", "40", "50"}));
  EXPECT_TRUE(pane.efScoring(6)->isEnabled());
  // Basic is the one column that is on by default and was checked above; the loop counts on the
  // others being numbered from SeedXWeight upwards.
  for (int c = ScoringSettings::SeedXWeight; c < ScoringSettings::kColumns; ++c) {
    EXPECT_FALSE(pane.columnBox(c)->isChecked());
    EXPECT_EQ(columnTexts(pane, c), QStringList(7, QStringLiteral("0")));
    EXPECT_FALSE(pane.field(c, 2)->isEnabled());
  }
  EXPECT_EQ(store.Count(), 0) << "showing the settings writes nothing";
  // The store was still empty a line earlier, so the strings read below can only come from this
  // call. The empty default given to GetString makes an absent key fail the comparison.
  pane.ApplyScoringChanges();
  EXPECT_EQ(store.GetString(QStringLiteral("Using Basic Scoring"), {}), QStringLiteral("True"));
  EXPECT_EQ(store.GetString(QStringLiteral("Using Upset Points"), {}), QStringLiteral("False"));
  EXPECT_EQ(store.GetString(QStringLiteral("Scoring: Basic(6)"), {}), QStringLiteral("50"));
  EXPECT_EQ(store.GetString(QStringLiteral("Tiebreaker"), {}), QStringLiteral("0"));
}

// An upset column switched off keeps the values the manager configured: it shows them
// (disabled) and applying stores them again, instead of zeros.
TEST(ScoringPane, SwitchedOffColumnsKeepTheirValuesThroughApply) {
  FileClass store;
  ScoringSettings settings;
  settings.values[ScoringSettings::SeedXWeight] = {0, 2, 4, 6, 8, 10, 12};
  settings.values[ScoringSettings::EveryUpset] = {1, 2, 3, 4, 5, 6, 7};
  settings.values[ScoringSettings::UpsetSeedDiff] = {0.5, 1, 1, 2, 2, 3, 3};
  settings.used = {false, false, false, false};
  settings.write(store);
  // The whole store as text is the reference, so the final check covers each key: a dropped switch
  // or 0.5 written in another form would show.
  const QString before = store.WriteDataString();

  ccScoring pane;
  pane.Initialize(store);
  EXPECT_EQ(columnTexts(pane, ScoringSettings::EveryUpset), texts({"1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(columnTexts(pane, ScoringSettings::UpsetSeedDiff), texts({"0.5", "1", "1", "2", "2", "3", "3"}));
  EXPECT_FALSE(pane.efUpset(1)->isEnabled());
  pane.ApplyScoringChanges();
  EXPECT_EQ(store.WriteDataString(), before);
}

// The column switches write nothing until the host confirms: a cancelled host leaves the pool
// as it was.
TEST(ScoringPane, ColumnSwitchesReachTheStoreOnlyOnApply) {
  FileClass store;
  ScoringSettings().write(store);
  const QString before = store.WriteDataString();
  ccScoring pane;
  pane.Initialize(store);
  pane.show();
  // By default basic scoring is on and upset points are off, so the two clicks go in opposite
  // directions: one column's fields become enabled, the other's disabled.
  pane.cbUpsetPoints()->click();
  pane.cbScoringBasic()->click();
  EXPECT_TRUE(pane.efUpset(2)->isEnabled());
  EXPECT_FALSE(pane.efScoring(2)->isEnabled());
  EXPECT_EQ(store.WriteDataString(), before);
  pane.ApplyScoringChanges();
  EXPECT_EQ(store.GetString(QStringLiteral("Using Upset Points"), {}), QStringLiteral("True"));
  EXPECT_EQ(store.GetString(QStringLiteral("Using Basic Scoring"), {}), QStringLiteral("False"));
}

TEST(ScoringPane, SwitchingAColumnOffAndOnBringsBackTheLoadedValues) {
  FileClass store;
  ccScoring pane;
  pane.Initialize(store);
  pane.show();
  // 99 is never applied. Switching the column back on refills it from what Initialize loaded, and
  // index 3 of 0, 5, 10, 20 is 20, so unapplied typing is lost.
  pane.efScoring(3)->setText(QStringLiteral("99"));
  pane.cbScoringBasic()->click();
  EXPECT_FALSE(pane.efScoring(3)->isEnabled());
  pane.cbScoringBasic()->click();
  EXPECT_EQ(pane.efScoring(3)->text(), QStringLiteral("20"));
}

// What the manager types is read by its leading number; the fields refuse other keys.
TEST(ScoringPane, FieldTextsRoundTripThroughTheStore) {
  FileClass store;
  ccScoring pane;
  pane.Initialize(store);
  pane.show();
  // Each row takes another reading: 2.5 stays, a cleared field and a lone point become 0, and
  // 12abc becomes 12. Rows 0 and 6 are left at their defaults, 0 and 50.
  pane.efScoring(1)->setText(QStringLiteral("2.5"));
  pane.efScoring(2)->clear();
  pane.efScoring(3)->setText(QStringLiteral("."));
  pane.efScoring(4)->setText(QStringLiteral("12abc"));
  pane.efScoring(5)->clear();
  pane.efScoring(5)->setFocus();
  // Key events meet the field's filter, which lets only 7 and 1 through; the text set as 12abc
  // above did not pass through it.
  QTest::keyClicks(pane.efScoring(5), QStringLiteral("a-7 1"));
  EXPECT_EQ(pane.efScoring(5)->text(), QStringLiteral("71"));
  pane.ApplyScoringChanges();

  // A second pane shows the stored values formatted anew, not texts left over in the first one.
  ccScoring again;
  again.Initialize(store);
  EXPECT_EQ(columnTexts(again, ScoringSettings::Basic), texts({"0", "2.5", "0", "0", "12", "71", "50"}));
}

// One run of opening, choosing and applying. The box has two expected states because it does not
// react to the choice until the apply.
struct TieCase {
  int opened;          // stored tiebreaker when the pane opens
  bool openedFirst;    // stored first-place tick
  int chosen;          // radio button chosen before applying
  bool boxEnabledOpen; // first-place box enabled after opening
  bool storedFirst;    // "Tiebreaker First Place" after applying
  bool boxEnabledAfter;
};

class ScoringTieTest : public ::testing::TestWithParam<TieCase> {};

TEST_P(ScoringTieTest, ApplyStoresTheChoiceAndSetsTheFirstPlaceBox) {
  const TieCase &c = GetParam();
  FileClass store;
  store.SetInteger(QStringLiteral("Tiebreaker"), c.opened);
  store.SetBoolean(QStringLiteral("Tiebreaker First Place"), c.openedFirst);
  ccScoring pane;
  pane.Initialize(store);
  pane.show();
  EXPECT_TRUE(pane.rbTiebreaker(c.opened)->isChecked());
  EXPECT_EQ(pane.cbTieFirstPlace()->isEnabled(), c.boxEnabledOpen);
  pane.rbTiebreaker(c.chosen)->click();
  // The selection follows the click at once, while the store and the first-place box wait.
  EXPECT_EQ(pane.tieBreakerSelection, c.chosen);
  EXPECT_EQ(pane.cbTieFirstPlace()->isEnabled(), c.boxEnabledOpen) << "the box waits for the apply";
  pane.ApplyScoringChanges();
  EXPECT_EQ(store.GetInteger(QStringLiteral("Tiebreaker"), -1), c.chosen);
  // The default is the opposite of what is expected, so a missing key cannot pass.
  EXPECT_EQ(store.GetBoolean(QStringLiteral("Tiebreaker First Place"), !c.storedFirst), c.storedFirst);
  EXPECT_EQ(pane.cbTieFirstPlace()->isEnabled(), c.boxEnabledAfter);
  // A disabled box must also be empty, even when the apply has just stored True.
  if (!c.boxEnabledAfter) {
    EXPECT_FALSE(pane.cbTieFirstPlace()->isChecked());
  }
}

// The box is enabled for choices 2 and 3 only. In the second case it opens ticked with 2, and
// choosing 0 still stores True: the tick counts as it stood before the apply disabled and cleared
// the box. In the fourth, choice 1 opens with the box disabled, and the stored True becomes False.
INSTANTIATE_TEST_SUITE_P(Choices, ScoringTieTest,
                         ::testing::Values(TieCase{0, false, 2, false, false, true},
                                           TieCase{2, true, 0, true, true, false},
                                           TieCase{3, true, 3, true, true, true},
                                           TieCase{1, true, 1, false, false, false},
                                           TieCase{2, false, 1, true, false, false}));

TEST(ScoringPane, FirstFourSwitchSetsRowZeroOfEveryColumnOnly) {
  FileClass store;
  ccScoring pane;
  pane.Initialize(store);
  // For row 0 the argument outweighs the column switch: true enables it in a column that is off,
  // and false disables it in the basic column, which is on. Row 1 keeps following its column.
  pane.FirstFourStateChange(true);
  EXPECT_TRUE(pane.efSeedRnd(0)->isEnabled());
  EXPECT_FALSE(pane.efSeedRnd(1)->isEnabled());
  pane.FirstFourStateChange(false);
  EXPECT_FALSE(pane.efScoring(0)->isEnabled());
  EXPECT_TRUE(pane.efScoring(1)->isEnabled());
  EXPECT_EQ(pane.efScoring(0)->text(), QStringLiteral("0"));
}

TEST(ScoringPane, LaysOutAtTheFormSizeAndLarger) {
  FileClass store;
  ccScoring pane;
  pane.Initialize(store);
  for (const QSize size : {QSize(500, 380), QSize(900, 640)}) {
    // A larger minimum hint wins, so the pane is not measured below its own minimum. The picture's
    // name keeps the nominal width, 500 or 900.
    const QSize shown = size.expandedTo(pane.minimumSizeHint());
    pane.resize(shown);
    pane.show();
    ASSERT_TRUE(LayoutChecks::settled(&pane, shown));
    EXPECT_TRUE(LayoutChecks::faults(&pane).isEmpty())
        << LayoutChecks::faults(&pane).join('\n').toStdString();
    const QString path =
        TestPaths::outputDir() + QStringLiteral("/settings-scoring-%1.png").arg(size.width());
    EXPECT_TRUE(pane.grab().save(path));
  }
  // The minimum may exceed the 500 by 380 form by at most 20 pixels in width and 40 in height.
  EXPECT_LE(pane.minimumSizeHint().width(), 520);
  EXPECT_LE(pane.minimumSizeHint().height(), 420);
}

} // namespace
