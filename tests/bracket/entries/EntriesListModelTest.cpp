/*
 * Checks how the list model turns a pool's entries into table rows: which ones are listed, in what
 * order, and how their cells look. The model reads the pool's own entry list through a pointer, so
 * a test changes the pool first and then calls rebuild, sortBy or appendEntry to make the rows
 * follow. Pool index 0 holds the results, which stay in row 0 under the filters and sorts tried
 * here.
 */
#include "bracket/entries/EntriesListModel.h"

#include "entries/EntriesPool.h"
#include "model/FileClass.h"

#include <QColor>
#include <QFont>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

namespace {

// Pool order: 1 zed, 2 Amy (QuikPik), 3 bob (bogus), 4 Aaron, 5 carl (QuikPik).
class ListModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    pool.add(QStringLiteral("zed"));
    pool.add(QStringLiteral("Amy"), {}, true);
    pool.add(QStringLiteral("bob"), {}, false, true);
    pool.add(QStringLiteral("Aaron"));
    pool.add(QStringLiteral("carl"), {}, true);
    model.setEntries(&pool.doc.pool().poolEntries);
  }
  // Lists the pool index behind each row from the top down, so one comparison checks filter and
  // order together.
  QList<int> rows() const {
    QList<int> out;
    for (int r = 0; r < model.rowCount(); ++r)
      out << model.poolIndex(r);
    return out;
  }
  QVariant cell(int row, int column, int role = Qt::DisplayRole) const {
    return model.data(model.index(row, column), role);
  }

  // Declared before the model, which points into it, so that it is destroyed after the model.
  EntriesPool pool;
  EntriesListModel model;
};

struct OrderCase {
  const char *name;
  bool mains;
  bool quikPiks;
  int sort;
  QList<int> expected;
};

TEST_F(ListModelTest, FiltersAndSortsWithTheResultsOnTop) {
  const OrderCase cases[] = {
      {"by name, case ignored", true, true, 0, {0, 4, 2, 3, 5, 1}},
      {"by type, mains first in pool order", true, true, 1, {0, 1, 3, 4, 2, 5}},
      {"by pool index", true, true, 2, {0, 1, 2, 3, 4, 5}},
      {"mains only", true, false, 0, {0, 4, 3, 1}},
      {"QuikPiks only", false, true, 2, {0, 2, 5}},
      {"nothing but the results", false, false, 0, {0}},
  };
  for (const OrderCase &c : cases) {
    model.rebuild({c.mains, c.quikPiks}, c.sort);
    EXPECT_EQ(rows(), c.expected) << c.name;
    // listedCount leaves out the results row, so six rows count as five.
    EXPECT_EQ(model.listedCount(), c.expected.size() - 1) << c.name;
  }
  // A stored choice outside the three keeps the sort as it was.
  model.rebuild({true, true}, 1);
  // Sort 1 gives an order that differs from both sort 0 and sort 2, so the result below cannot
  // come from falling back to another sort.
  model.rebuild({true, true}, 7);
  EXPECT_EQ(rows(), (QList<int>{0, 1, 3, 4, 2, 5}));
}

TEST_F(ListModelTest, CellsAndStyles) {
  // Sorting by pool index makes row numbers equal pool indexes: row 2 is the QuikPik Amy, row 3
  // the bogus bob.
  model.rebuild({true, true}, 2);
  EXPECT_EQ(cell(0, 2).toString(), QStringLiteral("The Results"));
  EXPECT_EQ(cell(0, 0).toString(), QString());
  EXPECT_EQ(cell(2, 0).toString(), QStringLiteral("*"));
  EXPECT_EQ(cell(1, 0).toString(), QString());
  EXPECT_EQ(cell(4, 1).toString(), QStringLiteral("4"));
  // The results name bold and red, a bogus name italic, nothing else styled.
  EXPECT_TRUE(cell(0, 2, Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(cell(0, 2, Qt::ForegroundRole).value<QColor>(), QColor(204, 0, 0));
  EXPECT_TRUE(cell(3, 2, Qt::FontRole).value<QFont>().italic());
  EXPECT_FALSE(cell(1, 2, Qt::FontRole).isValid());
  EXPECT_FALSE(cell(3, 0, Qt::FontRole).isValid());
  EXPECT_FALSE(cell(1, 2, Qt::ForegroundRole).isValid());
}

TEST_F(ListModelTest, SortingByPoolIndexNeverRenumbersIds) {
  // IDs out of pool order, as after imports and deletions.
  const QList<int> ids = {40, 12, 33, 7, 21};
  for (int i = 1; i <= 5; ++i)
    pool.entry(i)->ID = ids[i - 1];
  pool.doc.fc()->SetInteger(QStringLiteral("Next ID"), 40);
  for (int round = 0; round < 3; ++round) {
    model.rebuild({true, true}, 2);
    model.sortBy(2);
  }
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(pool.entry(i)->ID, ids[i - 1]);
  EXPECT_EQ(pool.doc.fc()->GetInteger(QStringLiteral("Next ID"), 0), 40);
  EXPECT_TRUE(pool.doc.Saved());
}

TEST_F(ListModelTest, SelectionFollowsItsEntriesThroughSortsAndRebuilds) {
  model.rebuild({true, true}, 2);
  QItemSelectionModel selection(&model);
  const EntryRef bob = pool.entry(3), carl = pool.entry(5);
  for (int row : {3, 5})
    selection.select(model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Name order is results, Aaron, Amy, bob, carl, zed, so carl moves from row 5 to row 4 while bob
  // stays in row 3. The selection model follows through persistent indexes, which the model has to
  // update when it sorts.
  model.sortBy(0);
  QList<int> selected;
  for (const QModelIndex &index : selection.selectedRows())
    selected << index.row();
  // selectedRows promises no order.
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, (QList<int>{3, 4})) << "bob and carl by name";
  EXPECT_EQ(model.entry(3), bob);
  EXPECT_EQ(model.entry(4), carl);

  // An entry placed before them: a rebuild finds the same entries at their new rows.
  pool.doc.poolForEditing().poolEntries.insert(1, std::make_shared<EntryClass>());
  pool.doc.poolEntries()[1]->name = QStringLiteral("Abe");
  model.rebuild({true, true}, 2);
  // Pool order is now results, Abe, zed, Amy, bob, Aaron, carl. The rows come back ascending
  // whatever the order asked for, and the null entry is skipped.
  EXPECT_EQ(model.rowsOfEntries({carl, bob, nullptr}), (QList<int>{4, 6}));
  model.rebuild({true, false}, 2);
  EXPECT_EQ(model.rowsOfEntries({carl, bob}), (QList<int>{3})) << "a hidden entry has no row";
}

TEST_F(ListModelTest, AddedRowsGoLastUntilTheNextRebuild) {
  model.rebuild({false, true}, 0);
  pool.add(QStringLiteral("Able"));
  model.appendEntry(6);
  EXPECT_EQ(rows(), (QList<int>{0, 2, 5, 6})) << "not sorted in, though main picks are hidden";
  EXPECT_EQ(model.listedCount(), 3);
  model.rebuild({true, true}, 0);
  // Name order now starts with results, Aaron, Able, so the entry moves from row 3 to row 2.
  EXPECT_EQ(model.rowOfPoolIndex(6), 2);
}

} // namespace
