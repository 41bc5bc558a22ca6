/*
 * Runs the entry commands through a real main window and checks what they leave behind: the
 * entries themselves, the unsaved mark, the marks that scores and outcomes are stale, and the
 * state of the menu items. The first fixture opens a pool and runs commands by name, after
 * resetting the marks it will look at. The second builds on it, brings the window to the front and
 * delivers posted events, because the menu items are brought up to date by queued work. Tests on
 * the first fixture ask for a menu refresh themselves before they rely on an item; those on the
 * second may only let the queue run. Steps inside a test build on the state the step before left.
 */
#include "bracket/ccBracketControl.h"

#include "bracket/BracketEditor.h"
#include "bracket/entries/EntriesListBox.h"
#include "bracket/entries/EntriesListModel.h"
#include "bracket/entries/EntriesListView.h"
#include "common/WaitUntil.h"
#include "mainwindow/MainWindowFixture.h"
#include "model/PoolSettings.h"
#include "ui/window/MenuBars.h"
#include "ui/window/Toolbars.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <functional>

namespace {

// The entry commands reach the bracket page through the window's command table, as the menu
// items and the toolbar run them.
class EntryCommandsWindowTest : public MainWindowFixture {
protected:
  // An ASSERT here returns from this function alone, so a fixture that extends it has to check for
  // a fatal failure before it uses window or pane.
  void SetUp() override {
    MainWindowFixture::SetUp();
    window = open(12, {{QStringLiteral("Verify Brackets"), QStringLiteral("False")}});
    ASSERT_TRUE(window);
    pane = qobject_cast<ccBracketControl *>(window->ccBracket());
    ASSERT_TRUE(pane);
    // What the report data hears of: the signals it goes stale on.
    const auto count = [this] { ++figureChanges; };
    // Connected after the pool is open, so signals sent while it loads are not counted. Qt lets a
    // slot take fewer arguments than the signal carries, which is why one lambda without
    // parameters serves these four signals.
    QObject::connect(&doc(), &PoolDocument::entriesChanged, count);
    QObject::connect(&doc(), &PoolDocument::entriesInserted, count);
    QObject::connect(&doc(), &PoolDocument::entriesRemoved, count);
    QObject::connect(&doc(), &PoolDocument::scoresChanged, count);
  }
  PoolDocument &doc() { return window->document(); }
  // Runs a command on a freshly saved, scored pool from another page.
  void run(const char *command) {
    // The marks are reset before the command runs, so what the tests read afterwards is the work
    // of that one command and not of an earlier step.
    figureChanges = 0;
    doc().SetSaved(true);
    doc().setScoresNeedUpdating(false);
    // Leaves page 0 first; otherwise the check below for page 0 would pass even if the command did
    // not switch pages.
    window->ppWindow()->setCurrentIndex(2);
    ASSERT_TRUE(window->runCommand(QLatin1String(command))) << command;
    EXPECT_EQ(window->ppWindow()->currentIndex(), 0) << command << " brings the bracket page forward";
    EXPECT_FALSE(doc().Saved()) << command;
  }

  MainWindow *window = nullptr;
  ccBracketControl *pane = nullptr;
  // Zeroed at the start of run(), so a test reads the number of signals since its latest command
  // began.
  int figureChanges = 0;
};

TEST_F(EntryCommandsWindowTest, CommandsMarkThePoolAndWhatTheyMadeStale) {
  // The results entry at index 0 is part of this size; the checks below compare against it rather
  // than against a fixed count.
  const qsizetype before = doc().poolEntries().size();
  run("BracketsNewEntry");
  ASSERT_EQ(doc().poolEntries().size(), before + 1);
  EXPECT_EQ(pane->editor()->entry(), doc().poolEntries().last());
  EXPECT_FALSE(doc().outcomesCurrent());

  // Works on the entry now shown, the one just made, which is why the copy is called "New Entry
  // copy".
  run("EditDuplicateEntry");
  ASSERT_EQ(doc().poolEntries().size(), before + 2);
  EXPECT_EQ(doc().poolEntries().last()->name, QStringLiteral("New Entry copy"));

  // Moves the choice to a listed entry, so the marking, clearing and deleting that follow act on
  // row 2 and not on the fresh copy.
  pane->selectRow(2);
  run("BracketsMarkAsPaid");
  EXPECT_GT(figureChanges, 0) << "the report data hears of the paid mark";
  run("BracketsMarkasBogus");
  EXPECT_TRUE(doc().scoresNeedUpdating());
  run("EditClearAll");
  EXPECT_TRUE(doc().scoresNeedUpdating());
  // A pick of 0 means blank, so a cleared bracket has as many zeros as it has picks.
  EXPECT_EQ(pane->editor()->entry()->picksArray.count(0), pane->editor()->entry()->picksArray.size());

  // Fetched before the delete, because afterwards row 2 no longer stands for this entry.
  const EntryRef doomed = pane->entriesList()->model()->entry(2);
  run("BracketsDeleteEntry");
  EXPECT_FALSE(doc().poolEntries().contains(doomed));
  EXPECT_TRUE(doc().scoresNeedUpdating());
  EXPECT_GT(figureChanges, 0) << "the report data hears of the removal";
  // The ID map holds one key per entry, the results included, so a removal has to drop the removed
  // entry's ID as well.
  EXPECT_EQ(doc().pool().idToIndexMap.size(), doc().poolEntries().size());

  // Gives the copy the name of the blank entry apart from letter case, with the same blank picks,
  // so the two count as duplicates. The size then runs from before + 2 after the copy, to before +
  // 1 after the delete, to before once the duplicate goes.
  doc().poolEntries().last()->name = QStringLiteral("NEW ENTRY");
  // Emptied so that questions[0] below is the first question of this command, whatever the earlier
  // ones asked.
  feedback.questions.clear();
  run("BracketsRemoveDuplicates");
  ASSERT_FALSE(feedback.questions.isEmpty());
  EXPECT_TRUE(feedback.questions[0].cancelIsDefault) << "Return keeps the brackets";
  EXPECT_TRUE(doc().scoresNeedUpdating());
  EXPECT_EQ(doc().poolEntries().size(), before) << "the renamed copy of the blank entry went";
}

TEST_F(EntryCommandsWindowTest, MenuItemsFollowTheFirstSelectedRow) {
  auto item = [](const char *name) { return Menu::instance().findItem(QLatin1String(name)); };
  pane->selectRow(-1);
  // The state of the items is worked out on this call, so it has to follow each change of the
  // choice before the checks read the items.
  window->enableMenuItems();
  EXPECT_TRUE(item("BracketsNewEntry")->isEnabled());
  EXPECT_FALSE(item("BracketsDeleteEntry")->isEnabled());
  EXPECT_FALSE(item("FileExportSelectedBrackets")->isEnabled());
  // Row 0 is the results: it can be exported like a bracket but cannot be marked bogus.
  pane->selectRow(0);
  window->enableMenuItems();
  EXPECT_TRUE(item("FileExportSelectedBrackets")->isEnabled());
  EXPECT_FALSE(item("BracketsMarkasBogus")->isEnabled());
  EntryRef first = pane->entriesList()->model()->entry(1);
  // Written straight to the entry, which sends no signal; the refresh below is what makes the
  // item's text follow it.
  first->bogus = true;
  pane->selectRow(1);
  window->enableMenuItems();
  EXPECT_TRUE(item("BracketsDeleteEntry")->isEnabled());
  EXPECT_EQ(item("BracketsMarkasBogus")->text(), QStringLiteral("Mark as Not Bogus"));
}

// A row chosen with the mouse makes the entry keys answer at once: no menu is opened between
// the click and the key.
TEST_F(EntryCommandsWindowTest, EntryKeysAnswerAsSoonAsARowIsChosen) {
  window->GoToPanel(0);
  window->activateWindow();
  // Qt shortcuts answer in an active window, so the key press at the end would prove nothing
  // before this wait succeeds.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestWait::kHangBoundMs));
  pane->selectRow(-1);
  Menu::instance().refresh(); // the last menu opened saw no row chosen
  EntriesListView *view = pane->eLb();
  // The first entry not yet paid; row 0 is the results.
  int row = 1;
  // Stops at a paid run's end or past the last row, where entry() gives null; the ASSERT below
  // catches the second case. With rows 1 and 2 paid and 3 not, row ends as 3.
  while (pane->entriesList()->model()->entry(row) && pane->entriesList()->model()->entry(row)->paid)
    ++row;
  const EntryRef entry = pane->entriesList()->model()->entry(row);
  ASSERT_TRUE(entry);
  // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
  // view. An invalid rectangle would send the click to a meaningless point.
  const QRect cell = view->visualRect(view->model()->index(row, view->model()->columnCount() - 1));
  ASSERT_TRUE(cell.isValid());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  ASSERT_EQ(pane->entriesList()->chosenRow(), row);
  QTest::keyClick(view, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(entry->paid);
  EXPECT_FALSE(doc().Saved());
}

} // namespace

namespace {

// No menu is opened and nothing asks for a refresh in these tests: the items follow the change
// alone, once the event loop has had its turn.
class MenuEnablingTest : public EntryCommandsWindowTest {
protected:
  void SetUp() override {
    EntryCommandsWindowTest::SetUp();
    // A failed ASSERT in the base SetUp does not stop this one, and window could still be null
    // here.
    if (HasFatalFailure())
      return;
    window->GoToPanel(0);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestWait::kHangBoundMs));
    settle();
  }
  static QAction *item(const char *name) { return Menu::instance().findItem(QLatin1String(name)); }
  // Delivers the events already posted, which include the queued update of the menu items, without
  // waiting for new input. A test calls it between a change and its checks.
  static void settle() { QCoreApplication::sendPostedEvents(); }
  // The first entry row whose entry is not bogus (row 0 is the results).
  int firstRowNotBogus() const {
    // If all entries are bogus the result is one past the last row, where entry() is null, so
    // callers assert on the entry before using it.
    int row = 1;
    while (pane->entriesList()->model()->entry(row) && pane->entriesList()->model()->entry(row)->bogus)
      ++row;
    return row;
  }
  // Sent to the window rather than to the list, so it takes effect through the item's shortcut and
  // does nothing while that item is disabled.
  void pressMarkAsBogus() { QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier); }

  static constexpr const char *kEntryItems[] = {"BracketsDeleteEntry", "BracketsMarkAsPaid",
                                                "BracketsMarkasBogus"};
};

TEST_F(MenuEnablingTest, ChoosingAnEntryRowEnablesItsItemsAndTheirKeys) {
  pane->selectRow(-1);
  settle();
  for (const char *name : kEntryItems)
    EXPECT_FALSE(item(name)->isEnabled()) << name;

  // The command toggles the mark, so it needs an entry that is not yet bogus for the check after
  // the key press to show a change.
  const int row = firstRowNotBogus();
  const EntryRef entry = pane->entriesList()->model()->entry(row);
  ASSERT_TRUE(entry);
  pane->selectRow(row);
  settle();
  for (const char *name : kEntryItems)
    EXPECT_TRUE(item(name)->isEnabled()) << name;
  pressMarkAsBogus();
  EXPECT_TRUE(entry->bogus);
  settle();
  EXPECT_EQ(item("BracketsMarkasBogus")->text(), QStringLiteral("Mark as Not Bogus"));

  pane->selectRow(-1);
  settle();
  for (const char *name : kEntryItems)
    EXPECT_FALSE(item(name)->isEnabled()) << name;
}

// A key pressed in the same turn as the change before it (both read from a busy queue) finds
// the items as that change left them.
TEST_F(MenuEnablingTest, AKeyRightAfterTheChoiceFindsItsItemEnabled) {
  pane->selectRow(-1);
  settle();
  const EntryRef entry = pane->entriesList()->model()->entry(firstRowNotBogus());
  ASSERT_TRUE(entry);
  pane->selectRow(firstRowNotBogus());
  // No settle() may come between the choice and this key: it would run the queued update first,
  // and the test would no longer cover a key that arrives ahead of it.
  pressMarkAsBogus();
  EXPECT_TRUE(entry->bogus);
}

TEST_F(MenuEnablingTest, AnEditThatLeavesThePoolUnsavedEnablesSave) {
  doc().SetSaved(true);
  settle();
  ASSERT_FALSE(item("FileSave")->isEnabled());
  ASSERT_FALSE(window->MainToolbar1()->tbSave->isEnabled());
  // Flipping the mark makes the edit a real change whatever the entry held before; returning true
  // reports it as one, which is what leaves the pool unsaved.
  doc().editEntries({1}, EntryField::Paid, [](EntryClass &entry) {
    entry.paid = !entry.paid;
    return true;
  });
  settle();
  EXPECT_TRUE(item("FileSave")->isEnabled());
  EXPECT_TRUE(window->MainToolbar1()->tbSave->isEnabled());
}

TEST_F(MenuEnablingTest, EditingItemsFollowTheFocusedControl) {
  const char *const editing[] = {"EditCut", "EditCopy", "EditPaste"};
  pane->selectRow(1); // the entry's fields show
  pane->focusNameField(false);
  ASSERT_TRUE(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
  settle();
  for (const char *name : editing)
    EXPECT_TRUE(item(name)->isEnabled()) << name;
  // Moving focus to the list takes it from the text field, so the same three items must now turn
  // off.
  pane->eLb()->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), pane->eLb());
  settle();
  for (const char *name : editing)
    EXPECT_FALSE(item(name)->isEnabled()) << name;
}

// Each row's item is first set against what it should show, so only the update that the
// change itself brings can put it right.
TEST_F(MenuEnablingTest, EachRuleFollowsTheChangeOfWhatItReads) {
  ASSERT_FALSE(pane->editor()->locked());
  auto allEntries = [this] {
    QList<int> indexes;
    // Starts at 1 because index 0 is the results.
    for (int i = 1; i < doc().poolEntries().size(); ++i)
      indexes.append(i);
    return indexes;
  };
  struct Case {
    const char *what;
    std::function<void()> change;
    const char *item;
    bool checkMark; // the item's check mark rather than its enabling
    bool on;
  };
  // The order matters, as each case starts from what the one before left: saving follows a change
  // that made the pool unsaved, and the added entry goes into a pool whose entries were all
  // removed.
  const Case cases[] = {
      {"a setting changed", [&] { doc().setSetting(PoolSettings::kWebPoolTitle, QStringLiteral("Changed")); },
       "FileSave", false, true},
      {"saved", [&] { doc().SetSaved(true); }, "FileSave", false, false},
      {"a row chosen", [&] { pane->selectRow(1); }, "EditDuplicateEntry", false, true},
      {"no row chosen", [&] { pane->selectRow(-1); }, "EditDuplicateEntry", false, false},
      {"the reports page shown", [&] { window->GoToPanel(PoolWindow::kReportsPage); }, "ReportsAddReport",
       false, true},
      {"the bracket page shown", [&] { window->GoToPanel(PoolWindow::kBracketPage); }, "ReportsAddReport",
       false, false},
      {"every entry removed", [&] { doc().removeEntries(allEntries()); }, "ShowReports", false, false},
      {"an entry added", [&] { doc().appendEntry(std::make_shared<EntryClass>()); }, "ShowReports", false,
       true},
      {"brackets locked", [&] { window->runCommand(QStringLiteral("BracketsLockBrackets")); },
       "BracketsLockBrackets", true, true},
  };
  for (const Case &c : cases) {
    QAction *action = item(c.item);
    // Puts the item in the opposite state to the one expected. A case that expects false starts
    // from true, so an update that does not come leaves the wrong value and fails.
    if (c.checkMark)
      action->setChecked(!c.on);
    else
      action->setEnabled(!c.on);
    c.change();
    settle();
    EXPECT_EQ(c.checkMark ? action->isChecked() : action->isEnabled(), c.on) << c.what;
  }
}

} // namespace
