/*
 * Drives the bracket page through its widgets, commands and menus, and checks that the entry list,
 * the entry shown in the editor and the document agree afterwards. Typically rows are selected, a
 * command or click runs, and then rows, caption, pool and the document's saved and score flags are
 * compared. Row numbers and pool indexes differ once the list is sorted or filtered, so tests hold
 * on to EntryRef values and look their rows up again. Direct writes to an entry's fields announce
 * nothing; where the list must show them, the test has it rebuilt.
 */
#include "bracket/ccBracketControl.h"

#include "../BracketPool.h"
#include "bracket/BracketCanvas.h"
#include "bracket/BracketEditor.h"
#include "bracket/entries/EntriesListBox.h"
#include "bracket/entries/EntriesListModel.h"
#include "bracket/entries/EntriesListView.h"
#include "bracket/entries/EntryCommands.h"
#include "common/LayoutChecks.h"
#include "common/ScriptedFeedback.h"
#include "common/WaitUntil.h"
#include "exchange/OlderPoolImport.h"
#include "model/FileClass.h"
#include "ui/controls/buttons/PictureButtons.h"
#include "ui/dialogs/wFind.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The bracket page on a generated pool of 40 entries, listed by name.
class EntriesPaneTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Leaving an incomplete bracket asks nothing here.
    pool.doc.fc()->SetBoolean(QStringLiteral("Verify Brackets"), false);
    pane.attach(pool.doc);
    pane.resize(967, 724);
    pane.show();
    // The page must really be on screen, as tests send it key presses and mouse clicks at
    // positions taken from its layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane, TestWait::kHangBoundMs));
    // Comes last, so that whatever attaching and showing marked as changed is forgotten and a
    // later Saved() of false stems from the test itself.
    pool.doc.SetSaved(true);
  }
  EntriesListBox &list() { return *pane.entriesList(); }
  EntriesListModel &model() { return *list().model(); }
  EntryCommands &commands() { return *pane.entryCommands(); }
  EntryRef shown() { return pane.editor()->entry(); }
  QString nameInRow(int row) { return model().index(row, EntriesListModel::kNameColumn).data().toString(); }
  // Gives -1 for an entry that the filters hide, since rowsOfEntries leaves it out.
  int rowOf(const EntryRef &entry) { return model().rowsOfEntries({entry}).value(0, -1); }
  // Selects rows the way a command's operand is chosen.
  void select(const QList<int> &rows) { pane.eLb()->selectRows(rows); }
  // Leaves out the results at index 0, so entries run from 1 up to and including this count.
  int entryCount() const { return int(pool.doc.pool().poolEntries.size()) - 1; }

  // Pool and feedback are declared before the pane, so the pane is destroyed first, while both
  // still exist.
  BracketPool pool;
  // Takes replies from its answers list and records the questions. Once no answer is left a
  // question counts as agreed to, which the delete and duplicate tests use on their second run.
  ScriptedFeedback feedback;
  ccBracketControl pane;
};

TEST_F(EntriesPaneTest, ShowBoxesFilterAndTheCaptionCountsTheListedRows) {
  EXPECT_EQ(pane.bbSortBrackets()->text(), QStringLiteral("Brackets (40)"));
  int quikPiks = 0;
  for (int i = 1; i <= entryCount(); ++i)
    quikPiks += pool.doc.poolEntries()[i]->quikPik;
  ASSERT_GT(quikPiks, 0);
  // Row 0 is the results, so the search starts at 1; the assertion above guarantees that it ends.
  int quikPikRow = 1;
  while (!model().entry(quikPikRow)->quikPik)
    ++quikPikRow;
  select({quikPikRow});
  ASSERT_EQ(shown(), model().entry(quikPikRow));
  list().cbShowQPs()->click();
  EXPECT_EQ(shown(), nullptr) << "the entry shown went out of the list";
  // 40 entries plus the results make 41 rows before the QuikPiks go.
  EXPECT_EQ(model().rowCount(), 41 - quikPiks);
  EXPECT_EQ(pane.bbSortBrackets()->text(), QStringLiteral("Brackets (%1)").arg(40 - quikPiks));
  for (int r = 1; r < model().rowCount(); ++r)
    EXPECT_EQ(model().index(r, 0).data().toString(), QString()) << "no QuikPik mark listed";
  // With a default of true, a false can only have been stored by the click.
  EXPECT_FALSE(pool.doc.fc()->GetBoolean(QStringLiteral("Show QuikPiks in Listbox"), true));
  EXPECT_FALSE(pool.doc.Saved());
  list().cbShowMains()->click();
  EXPECT_EQ(model().rowCount(), 1);
  EXPECT_EQ(nameInRow(0), QStringLiteral("The Results"));
  EXPECT_EQ(pane.bbSortBrackets()->text(), QStringLiteral("Brackets (0)"));
}

// Names that differ only at their end stay apart in the list, and each tells its whole self.
TEST(EntriesListNamesTest, LongNamesKeepTheirEnds) {
  BracketPool pool;
  pool.doc.fc()->SetBoolean(QStringLiteral("Verify Brackets"), false);
  // Both names share this long beginning, so a list that cut them off at the end would show the
  // same text twice.
  const QString common =
      QStringLiteral("The Westfield Elementary Parent Teacher Association Bracket Number ");
  const EntryRef one = pool.doc.poolEntries()[1];
  const EntryRef two = pool.doc.poolEntries()[2];
  one->name = common + QStringLiteral("One");
  two->name = common + QStringLiteral("Two");
  ccBracketControl pane;
  pane.attach(pool.doc);
  pane.resize(967, 724);
  pane.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane, TestWait::kHangBoundMs));
  EntriesListModel &model = *pane.entriesList()->model();
  // Looks the row up by entry at each call, because the sort decides where the entry stands.
  auto nameCell = [&model](const EntryRef &entry) {
    return model.index(model.rowsOfEntries({entry}).value(0, -1), EntriesListModel::kNameColumn);
  };
  EXPECT_NE(LayoutChecks::shownText(*pane.eLb(), nameCell(one)).toStdString(),
            LayoutChecks::shownText(*pane.eLb(), nameCell(two)).toStdString());
  EXPECT_EQ(nameCell(one).data(Qt::ToolTipRole).toString().toStdString(), one->name.toStdString());
}

TEST_F(EntriesPaneTest, SortMenuKeepsTheResultsOnTopAndTheSelectionOnItsEntries) {
  pool.doc.poolEntries()[7]->name = QStringLiteral("AAA first by name");
  // Writing the name told nobody, so the list has to be filled again before it sorts by the new
  // name.
  pane.PopulateListbox();
  EXPECT_EQ(nameInRow(1), QStringLiteral("AAA first by name"));
  EXPECT_EQ(nameInRow(0), QStringLiteral("The Results"));
  const EntryRef chosen = model().entry(5);
  select({5});
  ASSERT_EQ(shown(), chosen);
  pool.doc.SetSaved(true);
  // The heading row changes nothing.
  list().bbSortBrackets_Action(0);
  EXPECT_TRUE(pool.doc.Saved());
  EXPECT_EQ(list().sortMenu()->actions().value(3)->text(), QStringLiteral("   Pool ID (Created order)"));
  // Menu items count from the heading at 0, so item 3 stores sort index 2, and item 2, used
  // further down, stands for the sort by type.
  list().sortMenu()->actions().value(3)->trigger();
  EXPECT_FALSE(pool.doc.Saved());
  EXPECT_EQ(pool.doc.fc()->GetInteger(QStringLiteral("Listbox Sort Index"), -1), 2);
  // With both kinds listed and the sort by pool index, row and pool index coincide.
  for (int r = 0; r < model().rowCount(); ++r)
    ASSERT_EQ(model().poolIndex(r), r);
  EXPECT_EQ(list().selectedEntryIndexes(), (QList<int>{int(pool.doc.poolEntries().indexOf(chosen))}));
  EXPECT_EQ(shown(), chosen);
  // By type: every main entry before every QuikPik.
  list().bbSortBrackets_Action(2);
  bool seenQuikPik = false;
  for (int r = 1; r < model().rowCount(); ++r) {
    const bool quikPik = model().entry(r)->quikPik;
    // Fails on a main entry that follows a QuikPik.
    EXPECT_FALSE(seenQuikPik && !quikPik) << r;
    seenQuikPik = seenQuikPik || quikPik;
  }
}

TEST_F(EntriesPaneTest, RebuildsReselectTheSameEntriesNotTheSameRows) {
  const EntryRef a = model().entry(4), b = model().entry(9);
  select({4, 9});
  ASSERT_EQ(shown(), a);
  // An import puts an entry that sorts first by name into the pool.
  auto early = std::make_shared<EntryClass>();
  early->name = QStringLiteral("AAA imported");
  pool.doc.poolForEditing().poolEntries.insert(1, early);
  // The insert is a plain list write; this call announces it, and the pane then rebuilds and
  // restores the selection. The new name takes row 1, which moves a from row 4 to 5 and b from row
  // 9 to 10.
  pool.doc.markEntriesChanged();
  EXPECT_EQ(model().entry(list().chosenRow()), a);
  EXPECT_EQ(pane.eLb()->selectedRows(), (QList<int>{rowOf(a), rowOf(b)}));
  EXPECT_EQ(shown(), a);
  // The pool index of the entry shown has grown by one as well; an index kept from before the
  // insert would now point at the entry in front of it.
  EXPECT_EQ(pane.editor()->currentIndex(), pool.doc.poolEntries().indexOf(a));
  EXPECT_EQ(pane.selectedEntryIndexes(),
            (QList<int>{int(pool.doc.poolEntries().indexOf(a)), int(pool.doc.poolEntries().indexOf(b))}));
}

TEST_F(EntriesPaneTest, ChoosingRowsDrivesTheViewAndItsButtons) {
  // Row 0 makes the results the bracket being edited: theKey is set, the update button appears,
  // and deleting is switched off because the results can not be removed.
  pane.selectRow(0);
  EXPECT_EQ(pane.editor()->currentIndex(), 0);
  EXPECT_TRUE(pool.doc.pool().theKey);
  EXPECT_TRUE(pane.canvas()->bbUpdate->isVisibleTo(pane.canvas()));
  EXPECT_FALSE(list().bDeleteEntry()->isEnabled());
  pane.selectRow(3);
  EXPECT_FALSE(pool.doc.pool().theKey);
  EXPECT_FALSE(pane.canvas()->bbUpdate->isVisibleTo(pane.canvas()));
  EXPECT_TRUE(list().bDeleteEntry()->isEnabled());
  EXPECT_EQ(shown(), model().entry(3));
  // Rows joining the selection below the first leave the entry shown.
  list().addRowToSelection(8);
  EXPECT_EQ(shown(), model().entry(3));
  EXPECT_EQ(pane.selectedEntryIndexes().size(), 2);
  // A row of -1 selects nothing, which empties the name field and leaves no entry to delete.
  pane.selectRow(-1);
  EXPECT_EQ(shown(), nullptr);
  EXPECT_FALSE(list().bDeleteEntry()->isEnabled());
  EXPECT_TRUE(pane.canvas()->efName->text().isEmpty());

  // Typing selects by name; Shift+Control+click shows and hides the pool index column.
  pool.doc.poolEntries()[20]->name = QStringLiteral("Quixotic Zed");
  pane.PopulateListbox();
  // Case does not matter here: "quix" finds "Quixotic Zed".
  QTest::keyClicks(pane.eLb(), QStringLiteral("quix"));
  EXPECT_EQ(nameInRow(list().chosenRow()), QStringLiteral("Quixotic Zed"));
  const QPoint cell = pane.eLb()->visualRect(model().index(2, 2)).center();
  QTest::mouseClick(pane.eLb()->viewport(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, cell);
  // Column 1 holds the pool index; it is shown at a width of 30 and hidden by a width of 0.
  EXPECT_EQ(pane.eLb()->columnWidth(1), 30);
  QTest::mouseClick(pane.eLb()->viewport(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, cell);
  EXPECT_EQ(pane.eLb()->columnWidth(1), 0);
}

TEST_F(EntriesPaneTest, NewAndDuplicateListTheirRowLastAndShowIt) {
  select({6});
  // The setting holds the last number given out, so the new entry gets id + 1 and the duplicate
  // below gets id + 2.
  const int id = pool.doc.fc()->GetInteger(QStringLiteral("Next ID"), -1);
  const int index = pane.AddEntryToPool(false);
  EXPECT_EQ(index, 41);
  EXPECT_EQ(list().chosenRow(), model().rowCount() - 1) << "last, though the list sorts by name";
  EXPECT_EQ(nameInRow(41), QStringLiteral("New Entry"));
  EXPECT_EQ(shown(), pool.doc.poolEntries()[41]);
  EXPECT_EQ(shown()->ID, id + 1);
  EXPECT_EQ(pane.bbSortBrackets()->text(), QStringLiteral("Brackets (41)"));
  // The whole name is selected, so typing replaces it at once.
  EXPECT_EQ(pane.canvas()->efName->selectedText(), QStringLiteral("New Entry"));
  EXPECT_FALSE(pool.doc.Saved());

  // Duplicate: the name as the field shows it, " copy" added, the same picks.
  select({6});
  const EntryRef source = shown();
  pane.canvas()->efName->setText(QStringLiteral("Smith"));
  commands().run(QStringLiteral("EditDuplicateEntry"));
  EXPECT_EQ(shown()->name, QStringLiteral("Smith copy"));
  EXPECT_EQ(shown()->picksArray, source->picksArray);
  EXPECT_EQ(shown()->ID, id + 2);
  EXPECT_EQ(list().chosenRow(), 42);
  pane.canvas()->efName->clear();
  commands().run(QStringLiteral("EditDuplicateEntry"));
  EXPECT_EQ(feedback.questions.last().message, QStringLiteral(" The NAME field can not be blank"));
  // The blank name was refused, which leaves the 40 generated entries, the new one and its single
  // copy.
  EXPECT_EQ(entryCount(), 42);
}

TEST_F(EntriesPaneTest, DeleteAsksAndRemovesExactlyTheSelectedEntries) {
  const QList<EntryRef> doomed = {model().entry(12), model().entry(2), model().entry(30)};
  // Row 0 is selected too, yet the results must survive the deletion. The rows are also passed out
  // of order, which must not affect what is removed.
  select({0, 30, 2, 12});
  feedback.answers = {Feedback::kCancel};
  commands().run(QStringLiteral("BracketsDeleteEntry"));
  EXPECT_EQ(feedback.questions.value(0).message,
            QStringLiteral("Are you sure you want to delete the selected entries?"));
  EXPECT_EQ(feedback.questions.value(0).explanation, QStringLiteral("This action can not be undone."));
  EXPECT_EQ(entryCount(), 40);
  EXPECT_FALSE(pool.doc.Saved()) << "No still marks the pool changed";
  pool.doc.SetSaved(true);
  // Collects the IDs that must remain, in pool order, so the comparison below catches both a
  // wrongly removed entry and a changed order.
  QList<int> ids;
  for (int i = 1; i <= entryCount(); ++i)
    if (!doomed.contains(pool.doc.poolEntries()[i]))
      ids << pool.doc.poolEntries()[i]->ID;
  select({0, 30, 2, 12});
  // The one scripted answer was used up by the cancelled attempt, so this time the question is
  // agreed to.
  list().bDeleteEntry()->Action();
  EXPECT_EQ(entryCount(), 37);
  for (const EntryRef &e : doomed)
    EXPECT_FALSE(pool.doc.poolEntries().contains(e));
  QList<int> left;
  for (int i = 1; i <= entryCount(); ++i)
    left << pool.doc.poolEntries()[i]->ID;
  EXPECT_EQ(left, ids);
  EXPECT_EQ(pool.doc.poolEntries()[0]->name, QStringLiteral("The Results"));
  EXPECT_EQ(model().rowCount(), 38);
  EXPECT_TRUE(pane.eLb()->selectedRows().isEmpty());
  EXPECT_EQ(shown(), nullptr);
  EXPECT_TRUE(pool.doc.scoresNeedUpdating());
  EXPECT_FALSE(pool.doc.Saved());
}

TEST_F(EntriesPaneTest, TypedNamesAndDeletionsReachTheListAsRowChangesNotResets) {
  select({5});
  const EntryRef typed = shown();
  const int index = int(pool.doc.poolEntries().indexOf(typed));
  // The spies are attached after the selection is made, so they count what typing and deleting
  // cause and nothing earlier.
  QSignalSpy documentSays(&pool.doc, &PoolDocument::entriesChanged);
  QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
  QSignalSpy redrawn(&model(), &QAbstractItemModel::dataChanged);
  QSignalSpy removed(&model(), &QAbstractItemModel::rowsRemoved);
  // With the old name selected, the first key replaces it and the other three extend it, giving
  // four edits for "Zora".
  pane.canvas()->efName->selectAll();
  QTest::keyClicks(pane.canvas()->efName, QStringLiteral("Zora"));
  ASSERT_EQ(documentSays.count(), 4) << "one edit a keystroke";
  EXPECT_EQ(documentSays.last().at(0).value<QList<int>>(), QList<int>{index});
  EXPECT_EQ(documentSays.last().at(1).value<EntryField>(), EntryField::Name);
  EXPECT_EQ(nameInRow(5), QStringLiteral("Zora")) << "drawn again where it stands, not sorted in";
  ASSERT_FALSE(redrawn.isEmpty());
  EXPECT_EQ(redrawn.last().at(0).value<QModelIndex>().row(), 5);
  EXPECT_FALSE(pool.doc.Saved());

  select({3, 7});
  list().bDeleteEntry()->Action();
  // Rows 3 and 7 do not touch, and one rowsRemoved signal covers a single contiguous run, so two
  // are needed. A model reset would instead make the view lose its selection.
  EXPECT_EQ(removed.count(), 2);
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(pane.bbSortBrackets()->text(), QStringLiteral("Brackets (38)"));
}

TEST_F(EntriesPaneTest, BogusAndPaidMarkTheSelectedRows) {
  // Finds two neighbouring rows that are both not bogus. The command switches the mark, so its
  // outcome depends on the state it starts from.
  int plain = 1;
  while (model().entry(plain)->bogus || model().entry(plain + 1)->bogus)
    ++plain;
  const EntryRef first = model().entry(plain), second = model().entry(plain + 1);
  select({plain, plain + 1});
  commands().run(QStringLiteral("BracketsMarkasBogus"));
  for (int r : {plain, plain + 1})
    EXPECT_TRUE(model().index(r, 2).data(Qt::FontRole).value<QFont>().italic()) << r;
  // Marking an entry as bogus marks it as paid too, and the scores become out of date.
  EXPECT_TRUE(first->bogus && second->bogus && first->paid && second->paid);
  EXPECT_TRUE(pool.doc.scoresNeedUpdating());
  second->paid = false;
  // Run on entries that are already bogus, the same command takes the mark off again.
  commands().run(QStringLiteral("BracketsMarkasBogus"));
  EXPECT_FALSE(first->bogus || second->bogus);
  EXPECT_FALSE(model().index(plain, 2).data(Qt::FontRole).isValid());
  EXPECT_FALSE(second->paid) << "clearing bogus leaves paid alone";
  commands().run(QStringLiteral("BracketsMarkAsPaid"));
  EXPECT_TRUE(second->paid);
}

TEST_F(EntriesPaneTest, FindSelectsEveryListedMatchAndShowsTheTopmost) {
  for (int i : {3, 17, 25})
    pool.doc.poolEntries()[i]->info[2] = QStringLiteral("Springfield");
  pool.doc.poolEntries()[17]->quikPik = false;
  pool.doc.poolEntries()[25]->quikPik = true;
  // Hiding the QuikPiks also rebuilds the list, so the quikPik values written above take effect:
  // entry 17 stays listed and entry 25 goes.
  list().cbShowQPs()->click();
  // Takes the place of the find sheet: it fills in text and fields, and returning true counts as
  // pressing Find. Only the last of the five fields is on, the one that covers info[2]. "springf"
  // has to match "Springfield" in part and without regard to case.
  commands().askFind = [](QString &text, EntryFinder::Fields &fields) {
    text = QStringLiteral("springf");
    fields = {false, false, false, false, true};
    return true;
  };
  select({1});
  commands().run(QStringLiteral("BracketsFindBracket"));
  const QList<int> rows = pane.eLb()->selectedRows();
  QList<int> found;
  for (int r : rows)
    found << model().poolIndex(r);
  // The rows follow the name order, so their pool indexes are sorted before they are compared.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (QList<int>{3, 17})) << "the hidden QuikPik stays unselected";
  EXPECT_EQ(shown(), model().entry(rows.first()));
  // Cancel changes nothing.
  commands().askFind = [](QString &, EntryFinder::Fields &) { return false; };
  commands().run(QStringLiteral("BracketsFindBracket"));
  EXPECT_EQ(pane.eLb()->selectedRows(), rows);
}

TEST_F(EntriesPaneTest, FindSheetRemembersTheFieldsOnlyWhenFindIsPressed) {
  pool.doc.poolEntries()[8]->email = QStringLiteral("Needle@x.org");
  const QString key = QStringLiteral("Find CB Value 1");
  // The user types a text, unticks the e-mail box and presses the button.
  auto answer = [](const QString &text, bool find) {
    return TestWait::nextTurn([text, find] {
      auto *sheet = qobject_cast<wFind *>(QApplication::activeModalWidget());
      ASSERT_TRUE(sheet);
      EXPECT_EQ(sheet->cbInfo(1)->text(), QStringLiteral("Email"));
      sheet->efFind()->setText(text);
      sheet->cbInfo(1)->setChecked(false);
      (find ? sheet->bFind() : sheet->bCancel())->click();
    });
  };
  select({2});
  const auto cancelling = answer(QStringLiteral("needle"), false);
  commands().run(QStringLiteral("BracketsFindBracket"));
  // A text as default tells a key that was never written from one stored as false.
  EXPECT_EQ(pool.doc.fc()->GetString(key, QStringLiteral("unset")), QStringLiteral("unset"));
  EXPECT_EQ(pane.eLb()->selectedRows(), (QList<int>{2}));
  // Found in the e-mail field while it is ticked, then stored unticked.
  pool.doc.fc()->SetBoolean(key, true);
  const auto finding = answer(QStringLiteral("needle"), true);
  commands().run(QStringLiteral("BracketsFindBracket"));
  EXPECT_FALSE(pool.doc.fc()->GetBoolean(key, true));
  // Only the e-mail holds the text, so with that field off nothing matches, and the earlier
  // selection of row 2 is dropped rather than kept.
  EXPECT_TRUE(pane.eLb()->selectedRows().isEmpty()) << "the e-mail box was unticked";
  EXPECT_TRUE(pool.doc.Saved()) << "remembered choices are no edit";
}

TEST_F(EntriesPaneTest, ExportWritesTheSelectedEntriesInRowOrder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("Brackets Export.kvl"));
  // This chooser stands for a cancelled dialog, after which no file may be written.
  commands().chooseExportFile = [] { return QString(); };
  select({2, 5, 9});
  commands().run(QStringLiteral("FileExportSelectedBrackets"));
  EXPECT_FALSE(QFile::exists(path)) << "cancelled";
  commands().chooseExportFile = [path] { return path; };
  commands().run(QStringLiteral("FileExportSelectedBrackets"));
  EXPECT_TRUE(pool.doc.Saved()) << "the pool itself is not changed";
  // The receiving pool starts with entries 1 and 2, so the three imported ones land at indexes 3,
  // 4 and 5.
  BracketPool other(2);
  // value_or turns a failed import into a default result that can still be compared, where reading
  // an empty optional would not be allowed.
  ASSERT_EQ(OlderPoolImport::Import_File(other.doc, path).value_or(OlderPoolImport::ImportResult{}).added, 3);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(other.doc.poolEntries()[3 + k]->name, nameInRow(QList<int>{2, 5, 9}[k]));
}

TEST_F(EntriesPaneTest, RemoveDuplicatesAsksThenTellsTheCount) {
  // Differing from the e-mail of entry 9 in case alone still makes a duplicate. The two blank
  // e-mails below do not count as duplicates of each other, so exactly one entry is removed.
  pool.doc.poolEntries()[4]->email = pool.doc.poolEntries()[9]->email.toUpper();
  pool.doc.poolEntries()[11]->email.clear();
  pool.doc.poolEntries()[12]->email.clear();
  select({3});
  feedback.answers = {Feedback::kCancel};
  commands().run(QStringLiteral("BracketsRemoveDuplicatesbyEmail"));
  EXPECT_EQ(feedback.questions.value(0).message,
            QStringLiteral("Are you sure you want to delete all duplicate brackets based ONLY on emails?"));
  EXPECT_EQ(entryCount(), 40);
  commands().run(QStringLiteral("BracketsRemoveDuplicatesbyEmail"));
  EXPECT_EQ(entryCount(), 39);
  EXPECT_EQ(feedback.questions.last().message, QStringLiteral("1 Brackets were removed from the file."));
  EXPECT_TRUE(pane.eLb()->selectedRows().isEmpty());
  // 39 entries plus the results.
  EXPECT_EQ(model().rowCount(), 40);
  EXPECT_TRUE(pool.doc.scoresNeedUpdating());
}

TEST_F(EntriesPaneTest, ClearPicksIsAnEditWhenTheTiebreakerWasAlreadyEmpty) {
  select({3});
  const EntryRef entry = shown();
  ASSERT_NE(entry, nullptr);
  // With the tiebreaker already empty, clearing it changes nothing, so the edit has to be noticed
  // through the picks alone.
  entry->tie.clear();
  pool.doc.SetSaved(true);
  // Both flags are lowered here, so finding them raised later proves that the command did it.
  pool.doc.setScoresNeedUpdating(false);
  QList<QList<int>> heard;
  QObject::connect(&pool.doc, &PoolDocument::entriesChanged,
                   [&heard](const QList<int> &indexes, EntryField) { heard << indexes; });
  feedback.answers = {Feedback::kAction};
  pane.command(QStringLiteral("EditClearAll"));
  // A pick of 0 is an empty one.
  EXPECT_TRUE(std::all_of(entry->picksArray.begin(), entry->picksArray.end(), [](int p) { return p == 0; }));
  EXPECT_FALSE(pool.doc.Saved());
  EXPECT_TRUE(pool.doc.scoresNeedUpdating());
  const int index = int(pool.doc.poolEntries().indexOf(entry));
  // More than one signal may arrive, so it is enough that one of them names this entry's index.
  EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [index](const QList<int> &indexes) {
    return indexes.contains(index);
  })) << "the lists hear of the cleared entry";
}

TEST_F(EntriesPaneTest, ClearPicksOnlyBeepsUnderTheLockEvenForTheResults) {
  pane.command(QStringLiteral("BracketsLockBrackets"));
  pane.selectRow(0);
  const QList<int> picks = pool.doc.results()->picksArray;
  pane.command(QStringLiteral("EditClearAll"));
  // Having no question at all shows that the command stopped before asking; unchanged picks alone
  // would also fit a question that was cancelled.
  EXPECT_TRUE(feedback.questions.isEmpty());
  EXPECT_EQ(pool.doc.results()->picksArray, picks);
}

} // namespace
