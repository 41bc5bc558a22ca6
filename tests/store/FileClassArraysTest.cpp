// Arrays, list-box contents and popup-menu contents kept under derived keys.
#include "StoreTestHelpers.h"
#include "model/FileClass.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace StoreTest;

TEST(Arrays, KeysHoldUpperBoundAndElements) {
  FileClass fc;
  // NElements holds the highest index and not the count, so five values store 4.
  fc.SetArrayDouble("Payout Percentages", {50, 20, 15, 10, 5});
  EXPECT_EQ(keysOf(fc),
            (QStringList{"Payout Percentages NElements", "Payout Percentages(0)", "Payout Percentages(1)",
                         "Payout Percentages(2)", "Payout Percentages(3)", "Payout Percentages(4)"}));
  EXPECT_EQ(fc.StoredValue("Payout Percentages NElements"), "4");
  EXPECT_EQ(fc.StoredValue("Payout Percentages(2)"), "15");
}

TEST(Arrays, ShrinkingRemovesSurplusKeysGrowingRemovesNothing) {
  FileClass fc;
  fc.SetArrayInteger("A", {1, 2, 3, 4, 5});
  // The old bound of 4 shows that A(3) and A(4) are surplus once the new bound is 2. A key beyond
  // the old bound is not looked for, which is why the A(7) set below outlives both later writes.
  fc.SetArrayInteger("A", {7, 8, 9});
  EXPECT_EQ(keysOf(fc), (QStringList{"A NElements", "A(0)", "A(1)", "A(2)"}));
  fc.SetString("A(7)", "stray"); // not written by a setter: nobody looks for it
  fc.SetArrayInteger("A", {1, 2, 3, 4, 5});
  // The bound, five elements and the stray key make seven.
  EXPECT_EQ(fc.Count(), 7);
  fc.SetArrayInteger("A", {});
  // An empty array is stored as bound -1. That keeps it apart from an array that was not stored at
  // all, as the next test shows.
  EXPECT_EQ(fc.StoredValue("A NElements"), "-1");
  EXPECT_EQ(keysOf(fc), (QStringList{"A NElements", "A(7)"}));
}

TEST(Arrays, ReadingFillsTheCallersArrayInPlace) {
  FileClass fc;
  QList<double> untouched{1, 2, 3};
  // With no stored bound the caller's list is left as it was, so callers can fill in their
  // defaults first. A stored bound of -1 does empty it.
  fc.GetArrayDouble("Never Stored", untouched);
  EXPECT_EQ(untouched, (QList<double>{1, 2, 3}));

  fc.SetArrayDouble("Empty", {});
  QList<double> emptied{1, 2};
  fc.GetArrayDouble("Empty", emptied);
  EXPECT_TRUE(emptied.isEmpty());

  // A bound of 4 with one element present. The list is brought to five elements, from seven or
  // from two. An absent element keeps the caller's value where there was one and is 0 in a slot
  // that was added.
  fc.SetInteger("Five NElements", 4);
  fc.SetInteger("Five(1)", 11);
  QList<int> seven{1, 2, 3, 4, 5, 6, 7};
  fc.GetArrayInteger("Five", seven);
  EXPECT_EQ(seven, (QList<int>{1, 11, 3, 4, 5}));
  QList<int> two{1, 2};
  fc.GetArrayInteger("Five", two);
  EXPECT_EQ(two, (QList<int>{1, 11, 0, 0, 0}));
}

// The values pass through the text form and not just memory, so 1e-9 and INT_MIN have to survive
// as text. Tabs and carriage returns separate keys, values and records there, so the ones inside a
// string must be escaped. The null string comes back as an empty one, which QString compares as
// equal.
TEST(Arrays, EveryElementTypeRoundTrips) {
  FileClass fc;
  const QList<bool> bools{true, false, true};
  const QList<double> doubles{0.1, -3, 1e-9};
  const QList<int> ints{INT_MIN, 0, INT_MAX};
  const QList<float> singles{0.5f, -2.25f};
  const QStringList texts{"East", "a\r\nb\tc", QString(), QString::fromUtf8("Müller ✓")};
  fc.SetArrayBoolean("B", bools);
  fc.SetArrayDouble("D", doubles);
  fc.SetArrayInteger("I", ints);
  fc.SetArraySingle("S", singles);
  fc.SetArrayString("T", texts);
  FileClass back(fc.WriteDataString(), false);
  QList<bool> b;
  QList<double> d;
  QList<int> i;
  QList<float> s;
  QStringList t;
  back.GetArrayBoolean("B", b);
  back.GetArrayDouble("D", d);
  back.GetArrayInteger("I", i);
  back.GetArraySingle("S", s);
  back.GetArrayString("T", t);
  EXPECT_EQ(b, bools);
  EXPECT_EQ(d, doubles);
  EXPECT_EQ(i, ints);
  EXPECT_EQ(s, singles);
  EXPECT_EQ(t, texts);
}

// The bound in the first record is the highest int, so bound + 1 elements would not even fit an
// int.
TEST(Arrays, DamagedUpperBoundsNeverSizeAHugeArray) {
  FileClass fc(
      QStringLiteral("Huge NElements\t2147483647\rHuge(0)\t5\rNeg NElements\t-9\rWord NElements\tabc\r"),
      false);
  QList<int> huge;
  fc.GetArrayInteger("Huge", huge);
  // An array of 1025 elements has the highest index 1024. The one element that is present must
  // still be read.
  EXPECT_LE(huge.size(), 1025);
  EXPECT_EQ(huge.value(0), 5);
  // A bound below -1 reads like -1 and empties the list.
  QList<int> neg{1, 2};
  fc.GetArrayInteger("Neg", neg);
  EXPECT_TRUE(neg.isEmpty());
  QStringList word{"x", "y"};
  fc.GetArrayString("Word", word); // no leading number reads as 0: one element
  EXPECT_EQ(word, QStringList{"x"});
  fc.SetArrayInteger("Huge", {1}); // removing the damaged array stays bounded too
  EXPECT_EQ(fc.StoredValue("Huge NElements"), "0");
}

TEST(ListBoxes, StoredKeysOfAThreeByTwoList) {
  FileClass fc;
  ListBoxTable lb(2, "60,*");
  for (int r = 0; r < 3; ++r) {
    lb.addRow(QStringLiteral("r%1").arg(r));
    lb.setCell(r, 1, QStringLiteral("v%1").arg(r));
  }
  lb.setSelected(1, true);
  fc.SetListbox("Baseline Listbox Contents", lb);
  const QString k = "Baseline Listbox Contents";
  // Three keys for the row count, column count and widths, six for the cells and one for the
  // selected row. A row that is not selected gets no Sel key.
  EXPECT_EQ(fc.Count(), 3 + 6 + 1);
  EXPECT_EQ(fc.StoredValue(k + " NRows"), "3");
  EXPECT_EQ(fc.StoredValue(k + " NCols"), "2");
  EXPECT_EQ(fc.StoredValue(k + " CWidths"), "60,*");
  EXPECT_EQ(fc.StoredValue(k + " Cell(2,1)"), "v2");
  EXPECT_EQ(fc.StoredValue(k + " Sel 1"), "True");
  EXPECT_FALSE(fc.HasKey(k + " Sel 0"));

  // Shrunk to one row and one column: every key of the larger contents goes.
  ListBoxTable small(1, "100");
  small.addRow("only");
  fc.SetListbox(k, small);
  // The Sel 1 key is gone too. Left behind, it would select a row again as soon as the list had
  // grown back to two rows.
  EXPECT_EQ(keysOf(fc), (QStringList{k + " CWidths", k + " Cell(0,0)", k + " NCols", k + " NRows"}));

  // Emptied: counts and widths stay, no cells.
  fc.SetListbox(k, ListBoxTable(4, "1,2,3,4"));
  // The reader starts with one column and width "9", so four columns and the new widths must come
  // from the store even though there are no rows.
  ListBoxTable read(1, "9");
  fc.GetListBox(k, read);
  EXPECT_EQ(read.rowCount(), 0);
  EXPECT_EQ(read.columnCount(), 4);
  EXPECT_EQ(read.columnWidths(), "1,2,3,4");
}

// Tabs and line breaks inside cells must come back as they were. The target starts with one column
// and has to be widened to three, or the cell in column 2 would have no place.
TEST(ListBoxes, ReadBackIntoAnEmptyList) {
  FileClass fc;
  ListBoxTable lb(3, "");
  lb.addRow("a\tb");
  lb.setCell(0, 2, "line1\rline2\n");
  lb.addRow("second");
  lb.setSelected(0, true);
  fc.SetListbox("L", lb);
  ListBoxTable read(1, "keep");
  fc.GetListBox("L", read);
  ASSERT_EQ(read.rowCount(), 2);
  EXPECT_EQ(read.columnCount(), 3);
  EXPECT_EQ(read.cell(0, 0), "a\tb");
  EXPECT_EQ(read.cell(0, 2), "line1\rline2\n");
  EXPECT_EQ(read.cell(1, 0), "second");
  EXPECT_TRUE(read.selected(0));
  EXPECT_FALSE(read.selected(1));

  // A list that was not stored gives no rows and leaves the columns and widths the caller had set
  // up.
  ListBoxTable never(2, "10,20");
  fc.GetListBox("Never", never);
  EXPECT_EQ(never.rowCount(), 0);
  EXPECT_EQ(never.columnCount(), 2);
  EXPECT_EQ(never.columnWidths(), "10,20");
}

// Only the row count and one cell are stored. The column count and widths fall back to those of
// the list passed in, and a cell without a key reads as empty.
TEST(ListBoxes, MissingColumnCountWidthsAndCells) {
  FileClass fc;
  fc.SetInteger("L NRows", 2);
  fc.SetString("L Cell(1,1)", "x");
  ListBoxTable read(2, "w");
  fc.GetListBox("L", read);
  ASSERT_EQ(read.rowCount(), 2);
  EXPECT_EQ(read.columnCount(), 2);
  EXPECT_EQ(read.columnWidths(), "w");
  EXPECT_EQ(read.cell(0, 0), QString());
  EXPECT_EQ(read.cell(1, 1), "x");
}

TEST(ListBoxes, DamagedCountsAreClamped) {
  FileClass fc(QStringLiteral("L NRows\t2000000000\rL NCols\t2000000000\rL Cell(0,0)\tx\r"), false);
  ListBoxTable read(1, "");
  fc.GetListBox("L", read);
  // The limit is on rows times columns, not on each count alone. The cast keeps the product from
  // being worked out in int.
  EXPECT_LE(static_cast<qint64>(read.rowCount()) * read.columnCount(), 1024);
  fc.SetListbox("L", ListBoxTable(1, ""));
  EXPECT_EQ(fc.StoredValue("L NRows"), "0");
}

// A tag takes two keys, a type code and a value, so that a reader can restore the kind as well as
// the text. The checks fix the codes 2 for an int, 7 for a date and 11 for a bool; changing them
// would make stored pools read differently.
TEST(ListBoxes, CellTagsKeepTheirKinds) {
  FileClass fc;
  ListBoxTable lb(6, "");
  lb.addRow("tags");
  const QDateTime when(QDate(2026, 3, 15), QTime(18, 0), QTimeZone::utc());
  lb.setCellTag(0, 1, 7);
  lb.setCellTag(0, 2, 2.5);
  lb.setCellTag(0, 3, when);
  lb.setCellTag(0, 4, QStringLiteral("tab\there"));
  lb.setCellTag(0, 5, true);
  lb.setCellTag(0, 0, QVariant::fromValue(QSize(1, 2))); // a kind the store cannot keep
  fc.SetListbox_CT("T", lb);
  EXPECT_EQ(fc.StoredValue("T CellTagType(0,1)"), "2");
  EXPECT_EQ(fc.StoredValue("T CellTag(0,1)"), "7");
  EXPECT_EQ(fc.StoredValue("T CellTagType(0,5)"), "11");
  EXPECT_EQ(fc.StoredValue("T CellTag(0,5)"), "True");
  EXPECT_EQ(fc.StoredValue("T CellTagType(0,3)"), "7");
  EXPECT_FALSE(fc.HasKey("T CellTag(0,0)"));
  // The QSize tag writes a code other than 0 but no value. An untagged cell writes 0, so the two
  // stay distinct in the store, although the reader gives no tag for this one either.
  EXPECT_NE(fc.StoredValue("T CellTagType(0,0)"), "0");

  ListBoxTable read(1, "");
  fc.GetListbox_CT("T", read);
  EXPECT_FALSE(read.cellTag(0, 0).isValid());
  EXPECT_EQ(read.cellTag(0, 1), QVariant(7));
  EXPECT_EQ(read.cellTag(0, 2), QVariant(2.5));
  // Compares the instant, so the date may come back in a different time zone from the one it was
  // set in.
  EXPECT_EQ(read.cellTag(0, 3).toDateTime().toMSecsSinceEpoch(), when.toMSecsSinceEpoch());
  EXPECT_EQ(read.cellTag(0, 4), QVariant(QStringLiteral("tab\there")));
  EXPECT_EQ(read.cellTag(0, 5), QVariant(true));

  // The plain writer leaves tag keys alone; the plain reader ignores them.
  fc.SetListbox("T", lb);
  EXPECT_TRUE(fc.HasKey("T CellTag(0,1)"));
  ListBoxTable plain(1, "");
  fc.GetListBox("T", plain);
  EXPECT_FALSE(plain.cellTag(0, 1).isValid());
}

TEST(ListBoxes, UntaggedCellStoresCodeZeroAndMissingDateReadsNow) {
  FileClass fc;
  ListBoxTable lb(1, "");
  lb.addRow("x");
  fc.SetListbox_CT("T", lb);
  EXPECT_EQ(fc.StoredValue("T CellTagType(0,0)"), "0");
  EXPECT_FALSE(fc.HasKey("T CellTag(0,0)"));
  // Claims a date without storing its value. The reader then gives the current time, so the check
  // needs a time taken before the read.
  fc.SetInteger("T CellTagType(0,0)", 7);
  const QDateTime before = QDateTime::currentDateTime();
  ListBoxTable read(1, "");
  fc.GetListbox_CT("T", read);
  // The second of slack lets the time read be coarser than the clock.
  EXPECT_GE(read.cellTag(0, 0).toDateTime(), before.addSecs(-1));
}

TEST(PopupMenus, StoredKeysAndReadBack) {
  FileClass fc;
  PopupMenuList five;
  for (const char *row : {"a", "b", "c", "d", "e"})
    five.addRow(row);
  five.setSelectedIndex(4);
  // Five rows with the last one selected are stored first, so that writing three rows has to
  // remove items 3 and 4 and replace the selection with -1.
  fc.SetPopupMenu("P", five);
  PopupMenuList three;
  three.addRow("x");
  three.addRow("y\tz");
  three.addRow("w");
  fc.SetPopupMenu("P", three);
  EXPECT_EQ(keysOf(fc), (QStringList{"P Item 0", "P Item 1", "P Item 2", "P Items", "P Selection"}));
  EXPECT_EQ(fc.StoredValue("P Selection"), "-1");
  PopupMenuList read;
  fc.GetPopupMenu("P", read);
  EXPECT_EQ(read.rows(), (QStringList{"x", "y\tz", "w"}));
  EXPECT_EQ(read.selectedIndex(), -1);

  // Rows are appended after those the popup already has.
  PopupMenuList prefilled;
  prefilled.addRow("first");
  // The stored selection is taken as it is and not moved by the rows already there: index 1 is "x"
  // in the combined list, though it was "y\tz" in the stored one.
  fc.SetInteger("P Selection", 1);
  fc.GetPopupMenu("P", prefilled);
  EXPECT_EQ(prefilled.rows(), (QStringList{"first", "x", "y\tz", "w"}));
  EXPECT_EQ(prefilled.selectedIndex(), 1);
}

TEST(ListBoxes, InMemoryTableKeepsCellsAcrossColumnChanges) {
  ListBoxTable lb(2, "");
  lb.addRow("a");
  lb.setCell(0, 1, "b");
  lb.setCellChecked(0, 0, true);
  lb.setColumnCount(4);
  EXPECT_EQ(lb.cell(0, 1), "b");
  EXPECT_TRUE(lb.cellChecked(0, 0));
  lb.setCell(0, 3, "d");
  // Cutting the list to one column drops "b" and "d". The read of column 3 further down must then
  // give an empty string and not the old text.
  lb.setColumnCount(0); // a list always keeps one column
  EXPECT_EQ(lb.columnCount(), 1);
  EXPECT_EQ(lb.cell(0, 0), "a");
  // Cells outside the list read empty and ignore writes.
  lb.setCell(5, 0, "x");
  EXPECT_EQ(lb.cell(5, 0), QString());
  EXPECT_EQ(lb.cell(0, 3), QString());
  lb.deleteAllRows();
  EXPECT_EQ(lb.rowCount(), 0);
}

// A large stated bound ends at the last element present; one with more than kLargestGap
// elements missing below it is out of place, left out, and gone once the store keeps its
// arrays as read.
TEST(Arrays, LargeStatedBoundsEndAtTheLastElementWithinReach) {
  FileClass fc;
  fc.SetArrayInteger("A", {1, 2, 3});
  // With over 5,000 keys in the store, a limit taken from the number of keys would still let
  // A(2100) in. What shuts it out has to be the gap below it.
  for (int i = 0; i < 5000; ++i)
    fc.SetString(QStringLiteral("junk %1").arg(i), "x");
  fc.SetString("A NElements", "2147483647");
  fc.SetString("A(1000)", "9");   // 997 missing below it
  fc.SetString("A(2100)", "7");   // 1,096 missing below it
  fc.SetString("A(2100) x", "7"); // any key of an element out of place goes with it
  QList<int> values;
  fc.GetArrayInteger("A", values);
  // The array ends at index 1000, the last element within reach, so it has 1001 elements. Indexes
  // 3 to 999 have no key and read as 0.
  ASSERT_EQ(values.size(), 1001);
  EXPECT_EQ(values[2], 3);
  EXPECT_EQ(values[3], 0);
  EXPECT_EQ(values[1000], 9);

  // The count stated is the one left after A(2100) is ruled out, 1001, and not the one in the
  // damaged key. The four present are 0, 1, 2 and 1000.
  const QList<FileClass::ArrayShortfall> found = fc.ArrayShortfalls();
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].key, "A");
  EXPECT_EQ(found[0].outOfPlace, 1);
  EXPECT_EQ(found[0].present, 4);
  EXPECT_EQ(found[0].stated, 1001);

  // Writes the bound as it was read and deletes the keys of the element out of place, so a later
  // read gives the same array.
  fc.KeepArraysAsRead();
  EXPECT_EQ(fc.StoredValue("A NElements"), "1000");
  EXPECT_FALSE(fc.HasKey("A(2100)"));
  EXPECT_FALSE(fc.HasKey("A(2100) x"));
  QList<int> again;
  fc.GetArrayInteger("A", again);
  EXPECT_EQ(again, values);
  // Still reported, because the holes from 3 to 999 remain; just the element out of place is gone.
  ASSERT_EQ(fc.ArrayShortfalls().size(), 1);
  EXPECT_EQ(fc.ArrayShortfalls()[0].outOfPlace, 0);

  // A list box's rows alike: a large row count ends at the last row within reach.
  fc.SetString("L NRows", "3001");
  fc.SetString("L NCols", "1");
  fc.SetString("L Cell(900,0)", "near");
  fc.SetString("L Cell(3000,0)", "far");
  fc.SetString("L CellTag(3000,0)", "far");
  ListBoxTable list(1, "*");
  // NRows is a count where NElements is a highest index, so a last row of 900 gives 901 both here
  // and in the rewritten key.
  fc.GetListBox("L", list);
  ASSERT_EQ(list.rowCount(), 901);
  EXPECT_EQ(list.cell(900, 0), "near");
  fc.KeepArraysAsRead();
  EXPECT_EQ(fc.StoredValue("L NRows"), "901");
  EXPECT_FALSE(fc.HasKey("L Cell(3000,0)"));
  EXPECT_FALSE(fc.HasKey("L CellTag(3000,0)"));
  EXPECT_TRUE(fc.HasKey("L Cell(900,0)"));
}
