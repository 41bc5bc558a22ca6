/*
 * Checks what the document announces when entries are edited, and how the entries list model
 * follows those announcements. The first half writes the signals down as strings and compares the
 * whole list, so a missing, extra or reordered signal fails. The second half connects a model to a
 * pool, performs edits and counts the model's own signals, to show that single edits become row
 * changes and not a reset. Both halves address entries by pool index, where 0 is the results,
 * while the model's rows are in name order.
 */
#include "bracket/entries/EntriesListModel.h"
#include "entries/EntryEdits.h"

#include "entries/EntriesPool.h"

#include <QFont>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

namespace {

// {2, 4} becomes "2,4" and an empty list an empty string, so a change without indexes is written
// with two spaces, as "changed  field".
QString joined(const QList<int> &indexes) {
  QStringList parts;
  for (int i : indexes)
    parts << QString::number(i);
  return parts.join(QLatin1Char(','));
}

// Every change signal of the document, written down in the order heard.
QStringList &listenTo(PoolDocument &doc, QStringList &heard) {
  // The handlers keep a reference to the caller's list, so that list has to live as long as the
  // document may still send signals.
  QObject::connect(&doc, &PoolDocument::entriesChanged,
                   [&heard](const QList<int> &indexes, EntryField field) {
                     heard << QStringLiteral("changed %1 field %2").arg(joined(indexes)).arg(int(field));
                   });
  QObject::connect(&doc, &PoolDocument::entriesInserted, [&heard](int first, int last) {
    heard << QStringLiteral("inserted %1-%2").arg(first).arg(last);
  });
  QObject::connect(&doc, &PoolDocument::entriesRemoved, [&heard](const QList<int> &indexes) {
    heard << QStringLiteral("removed ") + joined(indexes);
  });
  QObject::connect(&doc, &PoolDocument::teamsChanged, [&heard] { heard << QStringLiteral("teams"); });
  QObject::connect(&doc, &PoolDocument::scoresChanged, [&heard] { heard << QStringLiteral("scores"); });
  QObject::connect(&doc, &PoolDocument::settingChanged,
                   [&heard](const QString &key) { heard << QStringLiteral("setting ") + key; });
  return heard;
}

// Takes the number from the enumeration itself, in the form listenTo() writes it, so the expected
// strings stay right if its values are renumbered.
QString field(EntryField f) {
  return QString::number(int(f));
}

// One edit and the exact list of signals it should cause, in order.
struct EditCase {
  const char *name;
  std::function<void(PoolDocument &)> edit;
  QStringList heard;
};

// Pool: 1 a, 2 b (bogus), 3 c, 4 d, 5 e; all paid but c.
class EditSignalsTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditSignalsTest, EachEditSaysWhatItTouchedAndMarksThePoolUnsaved) {
  const EditCase &c = GetParam();
  EntriesPool pool;
  // The results hold index 0, so a to e get indexes 1 to 5. All are marked paid here and c is put
  // back just after, which leaves one entry for the paid case to change.
  for (const char *name : {"a", "b", "c", "d", "e"})
    pool.add(QLatin1String(name), {}, false, QLatin1String(name) == QLatin1String("b"))->paid = true;
  pool.entry(3)->paid = false;
  // Comes before the listening starts, so building the pool is not heard, and leaves the pool
  // saved, so the check at the end shows the edit's own effect.
  pool.settle();
  QStringList heard;
  listenTo(pool.doc, heard);
  c.edit(pool.doc);
  EXPECT_EQ(heard, c.heard);
  EXPECT_FALSE(pool.doc.Saved());
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditSignalsTest,
    ::testing::Values(
        EditCase{"add", [](PoolDocument &d) { EntryEdits::addEntry(d, true); }, {"inserted 6-6"}},
        EditCase{"duplicate",
                 [](PoolDocument &d) { EntryEdits::duplicateEntry(d, *d.poolEntries()[1], "a copy"); },
                 {"inserted 6-6"}},
        EditCase{"delete, in list order with a repeat and the results",
                 [](PoolDocument &d) {
                   // Of {5, 0, 2, 4, 2, 99}, the results at 0 and the index past the end are
                   // dropped and the repeated 2 counts once. What is left is told from the highest
                   // down, 5,4,2, an order in which taking one out does not shift those still to
                   // go. The scores signal comes after the removal.
                   EntryEdits::deleteEntries(d, {5, 0, 2, 4, 2, 99});
                 },
                 {"removed 5,4,2", "scores"}},
        EditCase{"bogus",
                 [](PoolDocument &d) {
                   // The results are dropped and the rest are told in rising order, so {3, 1, 0}
                   // is heard as 1,3. Unlike the paid mark, this one also touches the scores.
                   EntryEdits::toggleBogus(d, {3, 1, 0});
                 },
                 {"changed 1,3 field " + field(EntryField::Bogus), "scores"}},
        EditCase{"mark paid",
                 [](PoolDocument &d) {
                   // Entry 3 is the one unpaid entry of the pool, and the results at 0 cannot be
                   // paid, so a single index is heard and no scores signal.
                   EntryEdits::markPaid(d, {3, 0});
                 },
                 {"changed 3 field " + field(EntryField::Paid)}},
        EditCase{"not paid",
                 [](PoolDocument &d) {
                   // Both entries were paid, so both change; they are heard as 2,4 although given
                   // as {4, 2}.
                   EntryEdits::setPaid(d, {4, 2}, false);
                 },
                 {"changed 2,4 field " + field(EntryField::Paid)}},
        EditCase{"an editor typed a name",
                 [](PoolDocument &d) { d.markEntriesEdited({2}, EntryField::Name); },
                 {"changed 2 field " + field(EntryField::Name)}},
        EditCase{"entries changed all together",
                 [](PoolDocument &d) { d.markEntriesChanged(); },
                 {"changed  field " + field(EntryField::All)}},
        EditCase{"teams", [](PoolDocument &d) { d.markTeamsChanged(); }, {"teams"}},
        EditCase{"a setting",
                 [](PoolDocument &d) { d.markSettingsChanged("Manage BCC"); },
                 {"setting Manage BCC"}}),
    [](const ::testing::TestParamInfo<EditCase> &info) {
      // Test names may hold only letters, digits and underscores, so other characters become "_":
      // "mark paid" turns into "mark_paid". Two cases must not end up with the same name after
      // this.
      QString name = QString::fromLatin1(info.param.name);
      name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
      return name.toStdString();
    });

TEST(EditSignals, AnEditThatChangesNothingTellsNoOneAndKeepsThePoolSaved) {
  EntriesPool pool;
  pool.add(QStringLiteral("a"));
  pool.settle();
  QStringList heard;
  listenTo(pool.doc, heard);
  // The function returns false, meaning it changed nothing, so no index comes back as edited; 7
  // lies past the pool's one entry.
  EXPECT_TRUE(
      pool.doc.editEntries({0, 1, 7}, EntryField::Email, [](EntryClass &) { return false; }).isEmpty());
  EXPECT_TRUE(pool.doc.removeEntries({0, 9}).isEmpty()) << "the results entry is never removed";
  EXPECT_TRUE(heard.isEmpty()) << heard.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(pool.doc.Saved());
}

// The entries list follows single edits with row inserts, removals and redraws: a reset would
// lose the scroll position and the selection.
class FollowingListTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Pool order: 1 zed, 2 Amy, 3 bob, 4 Aaron, 5 carl; listed by name.
    for (const char *name : {"zed", "Amy", "bob", "Aaron", "carl"})
      pool.add(QLatin1String(name));
    // Following keeps the model in step with later edits, while the rebuild fills it. By name
    // without regard to case the rows are The Results, Aaron, Amy, bob, carl, zed, which are pool
    // indexes 0, 4, 2, 3, 5, 1.
    model.follow(pool.doc);
    model.rebuild({true, true}, EntriesListModel::kByName);
  }
  // The pool index behind each row, from the top, to compare with the order a rebuild would give.
  QList<int> rows() const {
    QList<int> out;
    for (int r = 0; r < model.rowCount(); ++r)
      out << model.poolIndex(r);
    return out;
  }
  QStringList names() const {
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
      out << model.data(model.index(r, EntriesListModel::kNameColumn)).toString();
    return out;
  }

  // The order of these members matters: the spies take the model's address and so come after it.
  // They listen from construction, before SetUp() fills the model, which is why tests clear resets
  // before their edit.
  EntriesPool pool;
  EntriesListModel model;
  QSignalSpy resets{&model, &QAbstractItemModel::modelReset};
  QSignalSpy inserted{&model, &QAbstractItemModel::rowsInserted};
  QSignalSpy removed{&model, &QAbstractItemModel::rowsRemoved};
  QSignalSpy redrawn{&model, &QAbstractItemModel::dataChanged};
  QSignalSpy relaid{&model, &QAbstractItemModel::layoutChanged};
};

TEST_F(FollowingListTest, AnAddedEntryIsOneRowInsertedLast) {
  resets.clear();
  const int index = EntryEdits::addEntry(pool.doc, false);
  ASSERT_EQ(inserted.count(), 1);
  // Arguments 1 and 2 of rowsInserted are the first and last row. The results and five entries
  // fill rows 0 to 5, so the new row is 6, at the end, though by name "New Entry" belongs between
  // carl and zed.
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 6);
  EXPECT_EQ(inserted.at(0).at(2).toInt(), 6);
  EXPECT_EQ(model.poolIndex(6), index);
  EXPECT_EQ(names().last(), QStringLiteral("New Entry"));
  EXPECT_EQ(resets.count(), 0);
}

TEST_F(FollowingListTest, AnEditedEntryIsItsRowRedrawn) {
  resets.clear();
  EntryEdits::toggleBogus(pool.doc, {3});
  ASSERT_EQ(redrawn.count(), 1);
  // The pool index has to be turned into a row, since the list is sorted: entry 3 is bob, on row 3
  // only because the names happen to fall that way.
  const int row = model.rowOfPoolIndex(3);
  EXPECT_EQ(redrawn.at(0).at(0).value<QModelIndex>().row(), row);
  EXPECT_EQ(redrawn.at(0).at(1).value<QModelIndex>().row(), row);
  // A bogus entry is drawn in italics, so the font shows that the redrawn row gives the new state.
  EXPECT_TRUE(
      model.data(model.index(row, EntriesListModel::kNameColumn), Qt::FontRole).value<QFont>().italic());
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(inserted.count() + removed.count(), 0);
}

TEST_F(FollowingListTest, RemovedEntriesAreTheirRowsRemovedAndTheRestRenumbered) {
  QItemSelectionModel selection(&model);
  const EntryRef carl = pool.entry(5);
  selection.select(model.index(model.rowOfPoolIndex(5), 0),
                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  resets.clear();
  // Takes out Amy and Aaron, who stand on neighbouring rows; two removal signals are still
  // expected, one per row.
  EntryEdits::deleteEntries(pool.doc, {2, 4});
  EXPECT_EQ(removed.count(), 2);
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(relaid.count(), 0) << "the rows stand as a rebuild would place them";
  EXPECT_EQ(names(), (QStringList{"The Results", "bob", "carl", "zed"}));
  EXPECT_EQ(rows(),
            EntriesListModel::orderedIndexes(pool.doc.pool().poolEntries, {}, EntriesListModel::kByName));
  // Row 2 is carl, whose index falls from 5 to 3 because two entries before him in the pool went.
  EXPECT_EQ(model.data(model.index(2, EntriesListModel::kIndexColumn)).toString(), QStringLiteral("3"));
  ASSERT_EQ(selection.selectedRows().size(), 1);
  EXPECT_EQ(model.entry(selection.selectedRows().first().row()), carl) << "the selection stays on its entry";
}

TEST_F(FollowingListTest, ARemovalSortsInRowsAddedSinceTheLastRebuildKeepingTheSelection) {
  const int added = EntryEdits::addEntry(pool.doc, false);
  // Renamed without a signal, so the row stays last, out of name order, until something sorts the
  // list again.
  pool.entry(added)->name = QStringLiteral("Abe");
  QItemSelectionModel selection(&model);
  selection.select(model.index(model.rowOfPoolIndex(added), 0),
                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  resets.clear();
  // Removing zed is what brings the late row into place. It is done as one layout change, which
  // lets Qt carry the selection along with its row, where a reset would drop it.
  EntryEdits::deleteEntries(pool.doc, {1});
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(relaid.count(), 1);
  EXPECT_EQ(names(), (QStringList{"The Results", "Aaron", "Abe", "Amy", "bob", "carl"}));
  ASSERT_EQ(selection.selectedRows().size(), 1);
  // The entry was added at index 6 and moved to 5 when entry 1 before it went.
  EXPECT_EQ(model.poolIndex(selection.selectedRows().first().row()), added - 1);
}

TEST_F(FollowingListTest, EntriesChangedAllTogetherAreTheOwnersToRebuild) {
  resets.clear();
  // This goes out as a change with no indexes, which names no row to redraw, so the model stays as
  // it is and leaves the rebuild to its owner.
  pool.doc.markEntriesChanged();
  EXPECT_EQ(resets.count() + inserted.count() + removed.count() + redrawn.count(), 0);
}

} // namespace
