#include "bracket/ccBracketControl.h"

#include "bracket/BracketEditor.h"
#include "bracket/entries/EntriesListBox.h"
#include "bracket/entries/EntriesListModel.h"
#include "bracket/entries/EntriesListView.h"
#include "mainwindow/MainWindowFixture.h"
#include "ui/window/MenuBars.h"

#include <QAction>
#include <QStackedWidget>
#include <QTest>

namespace {

// The entry commands reach the bracket page through the window's command table, as the menu
// items and the toolbar run them.
class EntryCommandsWindowTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    MainWindow::setPaneFactory(0, [] { return new ccBracketControl; });
    window = open(12, {{QStringLiteral("Verify Brackets"), QStringLiteral("False")}});
    MainWindow::setPaneFactory(0, {});
    ASSERT_TRUE(window);
    pane = qobject_cast<ccBracketControl *>(window->ccBracket());
    ASSERT_TRUE(pane);
  }
  PoolDocument &doc() { return window->document(); }
  // Runs a command on a freshly saved, scored pool from another page.
  void run(const char *command) {
    doc().SetSaved(true);
    doc().setScoresNeedUpdating(false);
    doc().setReportsNeedUpdating(false);
    window->ppWindow()->setCurrentIndex(2);
    ASSERT_TRUE(window->runCommand(QLatin1String(command))) << command;
    EXPECT_EQ(window->ppWindow()->currentIndex(), 0) << command << " brings the bracket page forward";
    EXPECT_FALSE(doc().Saved()) << command;
  }

  MainWindow *window = nullptr;
  ccBracketControl *pane = nullptr;
};

TEST_F(EntryCommandsWindowTest, CommandsMarkThePoolAndWhatTheyMadeStale) {
  const qsizetype before = doc().poolEntries().size();
  run("BracketsNewEntry");
  ASSERT_EQ(doc().poolEntries().size(), before + 1);
  EXPECT_EQ(pane->editor()->entry(), doc().poolEntries().last());
  EXPECT_FALSE(doc().outcomesCurrent());

  run("EditDuplicateEntry");
  ASSERT_EQ(doc().poolEntries().size(), before + 2);
  EXPECT_EQ(doc().poolEntries().last()->name, QStringLiteral("New Entry copy"));

  pane->selectRow(2);
  run("BracketsMarkAsPaid");
  EXPECT_TRUE(doc().reportsNeedUpdating());
  run("BracketsMarkasBogus");
  EXPECT_TRUE(doc().scoresNeedUpdating());
  run("EditClearAll");
  EXPECT_TRUE(doc().scoresNeedUpdating());
  EXPECT_EQ(pane->editor()->entry()->picksArray.count(0), pane->editor()->entry()->picksArray.size());

  const EntryRef doomed = pane->entriesList()->model()->entry(2);
  run("BracketsDeleteEntry");
  EXPECT_FALSE(doc().poolEntries().contains(doomed));
  EXPECT_TRUE(doc().scoresNeedUpdating());
  EXPECT_TRUE(doc().reportsNeedUpdating());
  EXPECT_EQ(doc().pool().idToIndexMap.size(), doc().poolEntries().size());

  doc().poolEntries().last()->name = QStringLiteral("NEW ENTRY");
  run("BracketsRemoveDuplicates");
  EXPECT_TRUE(doc().scoresNeedUpdating());
  EXPECT_EQ(doc().poolEntries().size(), before) << "the renamed copy of the blank entry went";
}

TEST_F(EntryCommandsWindowTest, MenuItemsFollowTheFirstSelectedRow) {
  auto item = [](const char *name) { return Menu::instance().findItem(QLatin1String(name)); };
  pane->selectRow(-1);
  window->enableMenuItems();
  EXPECT_TRUE(item("BracketsNewEntry")->isEnabled());
  EXPECT_FALSE(item("BracketsDeleteEntry")->isEnabled());
  EXPECT_FALSE(item("FileExportSelectedBrackets")->isEnabled());
  pane->selectRow(0);
  window->enableMenuItems();
  EXPECT_TRUE(item("FileExportSelectedBrackets")->isEnabled());
  EXPECT_FALSE(item("BracketsMarkasBogus")->isEnabled());
  EntryRef first = pane->entriesList()->model()->entry(1);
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
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  pane->selectRow(-1);
  Menu::instance().refresh(); // the last menu opened saw no row chosen
  EntriesListView *view = pane->eLb();
  // The first entry not yet paid; row 0 is the results.
  int row = 1;
  while (pane->entriesList()->model()->entry(row) && pane->entriesList()->model()->entry(row)->paid)
    ++row;
  const EntryRef entry = pane->entriesList()->model()->entry(row);
  ASSERT_TRUE(entry);
  const QRect cell = view->visualRect(view->model()->index(row, view->model()->columnCount() - 1));
  ASSERT_TRUE(cell.isValid());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  ASSERT_EQ(pane->entriesList()->chosenRow(), row);
  QTest::keyClick(view, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(entry->paid);
  EXPECT_FALSE(doc().Saved());
}

} // namespace
