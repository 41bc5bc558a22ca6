#include "ui/controls/lists/EditListbox.h"
#include "ui/controls/lists/TypeSelectListbox.h"
#include "ui/controls/lists/ZrListbox.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList column(const ListboxBase &l, int c) {
  QStringList out;
  for (int r = 0; r < l.ListCount(); ++r)
    out << l.Cell(r, c);
  return out;
}

TEST(ZrListbox, ListIndexChangedReportsRealChanges) {
  ZrListbox l;
  l.setColumnCount(2);
  for (int i = 0; i < 4; ++i)
    l.AddRow({QString::number(i), QString()});
  EXPECT_FALSE(l.ListIndexChanged() && l.ListIndex() == 0) << "before Initialize -1 counts as a change";
  l.Initialize();
  EXPECT_EQ(l.ColType().size(), 2);
  EXPECT_FALSE(l.ListIndexChanged()) << "nothing selected";
  l.setListIndex(2);
  EXPECT_TRUE(l.ListIndexChanged());
  EXPECT_FALSE(l.ListIndexChanged());
}

TEST(ZrListbox, HeaderClickSortsNumbersByValueAndKeepsTheSelection) {
  ZrListbox l;
  l.setColumnCount(4);
  for (const char *score : {"9", "10", "", "45%", "7%"})
    l.AddRow({QString::fromLatin1(score), QString(), QString(), QString::fromLatin1(score)});
  l.Initialize();
  l.ColType()[3] = 1;
  l.ColumnTieBreaker()[3] = -1;
  l.setListIndex(1); // "10"
  l.setSortingEnabled(true);
  l.sortByColumn(3, Qt::DescendingOrder);
  EXPECT_EQ(column(l, 3), (QStringList{"45%", "10", "9", "7%", ""}));
  EXPECT_EQ(l.Cell(l.ListIndex(), 3), QStringLiteral("10"));
  l.sortByColumn(0, Qt::AscendingOrder); // a text column
  EXPECT_EQ(column(l, 0), (QStringList{"", "10", "45%", "7%", "9"}));
}

TEST(ReportListbox, InitSortAndTotalsLast) {
  ReportListbox l;
  l.setColumnCount(4);
  l.InitSort();
  EXPECT_EQ(l.ColType(), (QList<int>{1, 1, 1, 1}));
  EXPECT_EQ(l.ColumnTieBreaker(), (QList<int>{0, 0, 0, 0}));
  l.AddRow({"*****   TOTALS   *****", "99", "", ""});
  l.AddRow({"b", "2", "", ""});
  l.AddRow({"a", "--", "", ""});
  l.AddRow({"c", "5", "", ""});
  EXPECT_TRUE(l.TotalsRow(0));
  for (int direction : {1, -1}) {
    l.setSortedColumn(1, direction);
    l.Sort();
    EXPECT_EQ(l.Cell(3, 0), QStringLiteral("*****   TOTALS   *****"));
    EXPECT_EQ(l.Cell(2, 0), QStringLiteral("a"));
    EXPECT_EQ(l.Cell(0, 0), direction > 0 ? QStringLiteral("b") : QStringLiteral("c"));
  }
  ReportListbox empty;
  empty.setColumnCount(0);
  EXPECT_FALSE(empty.TotalsRow(0));
}

struct TypeSelectFixture : ::testing::Test {
  int ticks = 1000;
  TypeSelectListbox l;
  void SetUp() override {
    l.setColumnCount(3);
    for (const char *name : {"The Results", "Smith", "bob", "Adams", "Bob", "smithers", "Zed"})
      l.AddRow({QString(), QString(), QString::fromLatin1(name)});
    l.TypeSelectColumn = 2;
    l.setTickClock([this] { return ticks; });
  }
};

TEST_F(TypeSelectFixture, TypingSelectsByName) {
  QTest::keyClicks(&l, QStringLiteral("smithe"));
  EXPECT_EQ(l.ListIndex(), 5);
  ticks += 30;
  QTest::keyClick(&l, Qt::Key_B);
  EXPECT_EQ(l.ListIndex(), 4) << "a new prefix after 30 ticks; the later of equal texts";
}

TEST_F(TypeSelectFixture, ModifiedKeysAndArrowsPassOn) {
  EXPECT_FALSE(l.Event_KeyDown(QStringLiteral("a"), true)) << "with a modifier the key goes on";
  EXPECT_EQ(l.typeAhead().buffer(), QStringLiteral("a"));
  EXPECT_TRUE(l.Event_KeyDown(QStringLiteral("a"), false));
  EXPECT_EQ(l.ListIndex(), 3) << "'aa' extends the passed-on 'a'; Adams is the first text not before it";
  l.setListIndex(0);
  QTest::keyClick(&l, Qt::Key_Down);
  EXPECT_EQ(l.ListIndex(), 1) << "arrows still move the selection";
}

struct EditFixture : ::testing::Test {
  EditListbox l;
  QStringList messages;
  void SetUp() override {
    l.showMessage = [this](const QString &m) { messages << m; };
    l.setColumnCount(4);
    for (int r = 0; r < 3; ++r)
      l.AddRow({QString::number(r), "a", "b", "c"});
    l.Initialize();
    l.resize(400, 200);
    l.show();
  }
  QList<bool> editable() const { return l.ColumnIsEditable; }
};

TEST_F(EditFixture, ColumnSettingsGrowWithTheColumns) {
  l.ColumnIsNumber[1] = true;
  l.ColType[1] = 3;
  l.setColumnCount(6);
  l.UpdateColumnCount();
  EXPECT_TRUE(l.ColumnIsNumber[1]);
  EXPECT_EQ(l.ColType[1], 3);
  EXPECT_TRUE(l.ColumnIsEditable[5]);
  EXPECT_FALSE(l.ColumnIsNumber[5]);
  EXPECT_EQ(l.ColType[5], 0);
  EXPECT_EQ(l.ColumnTieBreaker[5], 0);
}

TEST_F(EditFixture, EditableColumnsLists) {
  struct Case {
    const char *list;
    bool editable;
    QList<bool> result;
    bool message;
  } cases[] = {{"0,2", true, {true, false, true, false}, false},
               {"1", false, {true, false, true, true}, false},
               {"7", true, {false, false, false, false}, false},
               {"word", true, {true, false, false, false}, false},
               {"-1", true, {false, false, false, false}, true}};
  for (const Case &c : cases) {
    messages.clear();
    l.EditableColumns(QString::fromLatin1(c.list), c.editable);
    EXPECT_EQ(editable(), c.result) << c.list;
    EXPECT_EQ(messages.contains(QStringLiteral("Error in Editable Columns")), c.message) << c.list;
  }
}

TEST_F(EditFixture, KeyFilterRules) {
  l.ColumnIsNumber[1] = true;
  l.ColType[2] = 3;
  l.ColType[3] = 6;
  l.setCell(0, 3, QStringLiteral("1."));
  struct Case {
    int column;
    const char *key;
    bool decimal;
    bool refused;
  } cases[] = {{1, "-", false, true},     {1, "x", false, true},    {1, "5", false, false},
               {1, ".", false, true},     {1, ".", true, false},    {2, "5", false, true},
               {2, " ", false, true},     {2, "Q", false, false},   {3, "2", false, false},
               {3, "3", false, true},     {0, "%", false, false},   {1, "\b", false, false},
               {2, "\x1b", false, false}, {3, "\x7f", false, false}};
  for (const Case &c : cases) {
    l.NumberIsDecimal[1] = c.decimal;
    const QString key = QString::fromLatin1(c.key);
    EXPECT_EQ(l.ProcessKey(0, c.column, key, key.at(0).unicode()), c.refused) << c.column << " " << c.key;
  }
}

TEST_F(EditFixture, ClicksAndEditMode) {
  l.handleCellClick(1, 1);
  EXPECT_EQ(l.ActiveCell(), nullptr) << "outside edit mode a click opens nothing";
  l.handleCellClick(1, 9);
  EXPECT_EQ(l.col, 1) << "a click past the last column is ignored";
  l.setListIndex(1);
  l.handleDoubleClick();
  ASSERT_NE(l.ActiveCell(), nullptr);
  EXPECT_TRUE(l.editMode);
  EXPECT_EQ(l.ActiveCell()->selectedText(), QStringLiteral("a"));
  l.EditableColumns(QStringLiteral("1"), true);
  l.handleCellClick(2, 0); // not editable: leaves edit mode
  EXPECT_FALSE(l.editMode);
}

TEST_F(EditFixture, KeysMoveTheOpenCell) {
  l.EditableColumns(QStringLiteral("1,2"), true);
  l.setColumnWidth(2, 0);
  l.EnterEditMode(0, 1);
  auto openAt = [&] {
    return l.ActiveCell() ? QPoint(l.ActiveCell()->property("cellColumn").toInt(),
                                   l.ActiveCell()->property("cellRow").toInt())
                          : QPoint(-1, -1);
  };
  EXPECT_TRUE(l.handleCellKeyDown(0, 1, QString(QChar(30))));
  EXPECT_EQ(openAt(), QPoint(1, 2)) << "up from row 0 opens the last row";
  EXPECT_TRUE(l.handleCellKeyDown(2, 1, QString(QChar(31))));
  EXPECT_EQ(openAt(), QPoint(1, 0)) << "down from the last row opens row 0";
  EXPECT_TRUE(l.handleCellKeyDown(0, 1, QString(QChar(9))));
  EXPECT_EQ(openAt(), QPoint(1, 0)) << "Tab skips the zero-width column and comes round";
  EXPECT_FALSE(l.handleCellKeyDown(0, 1, QString(QChar(29)))) << "arrows stay in the cell";
  l.UseArrows = true;
  EXPECT_TRUE(l.handleCellKeyDown(0, 1, QString(QChar(29))));
  EXPECT_TRUE(l.handleCellKeyDown(0, 1, QString(QChar(13))));
  EXPECT_EQ(l.ActiveCell(), nullptr);
  EXPECT_FALSE(l.editMode);
  EXPECT_EQ(l.ListIndex(), 0);
}

TEST_F(EditFixture, FontSizeStepsRescaleTheRows) {
  l.setTextSize(12);
  l.setDefaultRowHeight(20);
  l.IncreaseFontSize();
  EXPECT_EQ(l.TextSize(), 13);
  EXPECT_EQ(l.DefaultRowHeight(), 21);
  l.DecreaseFontSize();
  EXPECT_EQ(l.TextSize(), 12);
  EXPECT_EQ(l.DefaultRowHeight(), 19);
  l.setTextSize(0);
  l.IncreaseFontSize(); // no division by a zero size
  EXPECT_EQ(l.TextSize(), 1);
  EXPECT_EQ(l.DefaultRowHeight(), 19);
}

} // namespace

namespace {

TEST_F(EditFixture, RealKeysReachTheCellFilter) {
  l.ColumnIsNumber[1] = true;
  l.EnterEditMode(1, 1);
  QLineEdit *editor = l.ActiveCell();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, QStringLiteral("4x2"));
  EXPECT_EQ(editor->text(), QStringLiteral("42"));
  QTest::keyClick(editor, Qt::Key_Down);
  ASSERT_NE(l.ActiveCell(), nullptr);
  EXPECT_EQ(l.ActiveCell()->property("cellRow").toInt(), 2);
  EXPECT_EQ(l.Cell(1, 1), QStringLiteral("42")) << "the edit is kept when the cell moves";
  QTest::keyClick(l.ActiveCell(), Qt::Key_Return);
  EXPECT_EQ(l.ActiveCell(), nullptr);
  EXPECT_EQ(l.ListIndex(), 2);
}

} // namespace
