/*
 * Drives the payouts page of the preferences through its widgets and checks the list of places and
 * shares, the running total and what reaches the store. The page tests build a preferences window
 * on the fixture's document, edit through key presses or the page's own calls, then confirm with
 * `bOK_Action()` and read the store back. The last test needs no window and checks the ordinal
 * suffixes alone.
 */
#include "PrefsPagesFixture.h"

#include "settings/pool/PayoutLB.h"
#include "settings/pool/PayoutsPage.h"
#include "settings/pool/ccPrefs.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/dialogs/ModalDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class PayoutsPageTest : public PrefsPagesFixture {
protected:
  // Reads one column from top to bottom: column 0 holds the place labels, column 1 the shares as
  // text.
  static QStringList column(const PayoutLB &list, int c) {
    QStringList cells;
    for (int r = 0; r < list.ListCount(); ++r)
      cells << list.Cell(r, c);
    return cells;
  }
  // The user replaces the places and presses Return.
  static void typePlaces(PayoutsPage &page, const QString &text) {
    // With everything selected, the first key replaces the old number. An empty text sends no key,
    // so Backspace has to delete the selection. Return is left to the caller, which can then check
    // the list before the number is entered.
    page.efPayoutPlaces()->selectAll();
    if (text.isEmpty())
      QTest::keyClick(page.efPayoutPlaces(), Qt::Key_Backspace);
    QTest::keyClicks(page.efPayoutPlaces(), text);
  }
};

TEST_F(PayoutsPageTest, PlacesResizeTheListWhenEnteredKeepingTheShares) {
  wPrefsWin prefs(doc(), window);
  PayoutsPage &page = *prefs.cclPrefs()->payoutsPage();
  PayoutLB &list = *page.lbPayoutPct();
  ASSERT_EQ(column(list, 0), (QStringList{"1st", "2nd", "3rd", "4th", "5th"}));
  ASSERT_EQ(column(list, 1), (QStringList{"50", "20", "15", "10", "5"}));
  EXPECT_EQ(page.stTotal()->text(), QStringLiteral("100"));

  // Typing 12 over 5 passes through 1: nothing moves until the number is entered.
  typePlaces(page, QStringLiteral("12"));
  EXPECT_EQ(list.ListCount(), 5);
  QTest::keyClick(page.efPayoutPlaces(), Qt::Key_Return);
  ASSERT_EQ(list.ListCount(), 12);
  EXPECT_EQ(column(list, 1).mid(0, 5), (QStringList{"50", "20", "15", "10", "5"}));
  // Growing from 5 to 12 places adds 7 rows with blank shares, which leave the total at 100.
  EXPECT_EQ(column(list, 1).mid(5), QStringList(7, QString()));
  EXPECT_EQ(column(list, 0).mid(9), (QStringList{"10th", "11th", "12th"}));
  EXPECT_EQ(page.stTotal()->text(), QStringLiteral("100"));

  typePlaces(page, QStringLiteral("3"));
  QTest::keyClick(page.efPayoutPlaces(), Qt::Key_Return);
  EXPECT_EQ(column(list, 1), (QStringList{"50", "20", "15"}));
  // Dropping the 4th and 5th places takes their 10 and 5 out of the total: 50 + 20 + 15 = 85.
  EXPECT_EQ(page.stTotal()->text(), QStringLiteral("85"));

  // Emptying the field changes nothing.
  typePlaces(page, QString());
  QTest::keyClick(page.efPayoutPlaces(), Qt::Key_Return);
  EXPECT_EQ(list.ListCount(), 3);
  page.setPlaces(QStringLiteral("3"));

  prefs.bOK_Action();
  // The checks below read the store, so they mean nothing unless the save went through.
  ASSERT_TRUE(prefs.saved());
  QList<double> shares;
  store().GetArrayDouble(QStringLiteral("Payout Percentages"), shares);
  EXPECT_EQ(shares, (QList<double>{50, 20, 15}));
  EXPECT_FALSE(store().HasKey(QStringLiteral("Payout Percentages(3)")));
  EXPECT_FALSE(store().HasKey(QStringLiteral("Payout Percentages(4)")));
  // The default of -1 makes a missing key fail here.
  EXPECT_EQ(store().GetInteger(QStringLiteral("Payout Places"), -1), 3);
  // Every entry counts its finishes over the new places before the rescoring.
  for (const EntryRef &entry : doc().poolEntries())
    EXPECT_EQ(entry->finish.size(), 4) << entry->name.toStdString();
}

TEST_F(PayoutsPageTest, TotalFollowsAShareAsItIsTyped) {
  wPrefsWin prefs(doc(), window);
  prefs.show();
  prefs.cclPrefs()->GoToPanel(QStringLiteral("tbPayouts"));
  PayoutsPage &page = *prefs.cclPrefs()->payoutsPage();
  PayoutLB &list = *page.lbPayoutPct();
  list.EnterEditMode(1, 1);
  QLineEdit *cell = list.ActiveCell();
  ASSERT_NE(cell, nullptr);
  QTest::keyClicks(cell, QStringLiteral("30"));
  // The total already counts the unfinished edit: 50 + 30 + 15 + 10 + 5 = 110, before Return puts
  // 30 in the cell.
  EXPECT_EQ(page.stTotal()->text(), QStringLiteral("110"));
  QTest::keyClick(cell, Qt::Key_Return);
  EXPECT_EQ(list.Cell(1, 1), QStringLiteral("30"));
  // The place column is not edited, and a share without a number counts as 0.
  EXPECT_FALSE(list.listModel()->flags(list.listModel()->index(2, 0)) & Qt::ItemIsEditable);
  list.setCell(2, 1, QStringLiteral("abc"));
  // With "abc" in place of 15, the sum is 50 + 30 + 0 + 10 + 5 = 95.
  EXPECT_EQ(page.stTotal()->text(), QStringLiteral("95"));
  // A share still being typed when the places change is kept.
  list.EnterEditMode(4, 1);
  QTest::keyClicks(list.ActiveCell(), QStringLiteral("7.5"));
  page.setPlaces(QStringLiteral("6"));
  EXPECT_EQ(column(list, 1), (QStringList{"50", "30", "abc", "10", "7.5", ""}));
  prefs.bOK_Action();
  ASSERT_TRUE(prefs.saved());
  QList<double> shares;
  store().GetArrayDouble(QStringLiteral("Payout Percentages"), shares);
  // The list keeps "abc" and the blank sixth share as text, but both are stored as 0, so positions
  // still match places.
  EXPECT_EQ(shares, (QList<double>{50, 30, 0, 10, 7.5, 0}));
}

TEST(PayoutSuffixTest, GivesTheOrdinalOfEveryPlace) {
  // 11 to 13 and 111 to 113 take "th" despite their last digit, while 21, 101 and 122 follow it.
  const std::pair<const char *, const char *> cases[] = {
      {"1", "st"},   {"2", "nd"},   {"3", "rd"},   {"4", "th"},   {"10", "th"}, {"11", "th"},
      {"12", "th"},  {"13", "th"},  {"21", "st"},  {"22", "nd"},  {"23", "rd"}, {"101", "st"},
      {"111", "th"}, {"112", "th"}, {"113", "th"}, {"122", "nd"}, {"0", "th"},  {"", "th"}};
  for (const auto &[number, suffix] : cases)
    EXPECT_EQ(PayoutLB::getSuffix(QLatin1String(number)), QLatin1String(suffix)) << number;
}

} // namespace
