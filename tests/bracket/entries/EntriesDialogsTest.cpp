/*
 * Exercises the dialogs around entries and teams: creating batches of random entries, choosing
 * entries to compare, and editing a team or a region. Outside the placement test they are shown
 * without a modal loop, so a test can type and click, then read the outcome flag (saved or
 * user_canceled) and the values. The values leave a dialog only when the caller asks for them, and
 * a team edit reaches the bracket after applyTo and the document's change notice. The layout and
 * placement tests open several dialogs in turn to check the sizes of their controls and where they
 * appear.
 */
#include "../BracketPool.h"
#include "bracket/BracketEditor.h"
#include "bracket/ccBracketControl.h"
#include "bracket/entries/wCompareSelect.h"
#include "bracket/entries/wEditTeam.h"
#include "bracket/entries/wQuikPik.h"
#include "bracket/entries/wRegion.h"
#include "common/LayoutChecks.h"
#include "common/ScriptedFeedback.h"
#include "common/TestPaths.h"
#include "entries/QuikPikBatch.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/controls/lists/ZrListbox.h"
#include "ui/dialogs/wFind.h"

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// ---------------------------------------------------------------------------------------
// QuikPik dialog

TEST(QuikPikDialogTest, CreateAtOnceAsksForOneQuikPikOfAllPicksInTheFirstFormat) {
  // Records the questions that would otherwise open a message box and hold up the test.
  ScriptedFeedback feedback;
  wQuikPik dialog;
  dialog.show();
  // Return in the number field does the work of the Create button, so the untouched defaults go
  // straight into the request.
  QTest::keyClick(dialog.efNumber(), Qt::Key_Return);
  EXPECT_TRUE(dialog.saved);
  EXPECT_FALSE(dialog.isVisible());
  QuikPikRequest request;
  dialog.fillRequest(request);
  EXPECT_EQ(request.perSource, 1);
  EXPECT_EQ(request.format, QStringLiteral(" (QPnn)"));
  EXPECT_TRUE(request.randomizeAll);
  EXPECT_TRUE(feedback.questions.isEmpty());
}

TEST(QuikPikDialogTest, AFormatWithoutNnIsRefusedAndTheChoicesReachTheRequest) {
  ScriptedFeedback feedback;
  wQuikPik dialog;
  dialog.show();
  dialog.cbFormat()->setCurrentText(QStringLiteral("QP"));
  dialog.bCreate()->click();
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_EQ(feedback.questions[0].message, QStringLiteral("Format must contain 'nn' within the text."));
  // A refusal keeps the dialog open with saved still false, so the format can be corrected and
  // Create pressed again, as the next steps do.
  EXPECT_FALSE(dialog.saved);
  EXPECT_TRUE(dialog.isVisible());

  dialog.cbFormat()->setCurrentText(QStringLiteral("nn-nn"));
  // The field already holds its default 1 and the typing goes after it: 2 is added, x is dropped
  // and 5 is added, which gives 125.
  QTest::keyClicks(dialog.efNumber(), QStringLiteral("2x5"));
  EXPECT_EQ(dialog.efNumber()->text(), QStringLiteral("125")) << "letters are refused";
  dialog.efName()->setText(QStringLiteral("Pat"));
  dialog.efEmail()->setText(QStringLiteral("pat@example.org"));
  // Index 1 is the second choice. The first test shows that randomizeAll is on by default, so
  // false below must come from this click.
  dialog.rbRandom(1)->click();
  dialog.bCreate()->click();
  EXPECT_TRUE(dialog.saved);
  QuikPikRequest request;
  dialog.fillRequest(request);
  EXPECT_EQ(request.perSource, 125);
  EXPECT_EQ(request.format, QStringLiteral("nn-nn"));
  EXPECT_EQ(request.name, QStringLiteral("Pat"));
  EXPECT_EQ(request.email, QStringLiteral("pat@example.org"));
  EXPECT_FALSE(request.randomizeAll);
}

TEST(QuikPikDialogTest, CancelOrEscapeLeavesSavedFalseAndEnteringAFieldSelectsIt) {
  wQuikPik dialog;
  dialog.show();
  dialog.efName()->setText(QStringLiteral("Smith"));
  dialog.efName()->setCursorPosition(0);
  // The focus event is sent by hand, so the result does not depend on the desktop giving the
  // window focus. Moving the cursor to the start beforehand leaves nothing selected, so the
  // selection must come from the event.
  QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
  QApplication::sendEvent(dialog.efName(), &focus);
  EXPECT_EQ(dialog.efName()->selectedText(), QStringLiteral("Smith"));
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.saved);
  wQuikPik other;
  other.show();
  other.bCancel()->click();
  EXPECT_FALSE(other.isVisible());
  EXPECT_FALSE(other.saved);
}

// ---------------------------------------------------------------------------------------
// Compare selection

TEST(CompareSelectTest, ListsEveryEntryByScoreAndCountsTheSelection) {
  BracketPool pool(8);
  // The list is sorted by score, so the scores have to be worked out before the dialog is filled.
  pool.doc.CalculateAllScores();
  wCompareSelect dialog(pool.doc);
  dialog.show();
  ZrListbox &list = *dialog.lbEntries();
  const int rows = list.ListCount();
  ASSERT_EQ(rows, pool.doc.poolEntries().size());
  bool hasResults = false;
  for (int row = 0; row < rows; ++row) {
    // Column 0 holds the entry's index in the pool. The row number cannot serve for this, because
    // the rows stand in score order.
    const EntryRef entry = pool.doc.poolEntries()[list.Cell(row, 0).toInt()];
    EXPECT_EQ(list.Cell(row, 2), entry->name);
    EXPECT_EQ(list.Cell(row, 1), entry->quikPik ? QStringLiteral("*") : QString());
    // Pool index 0 is the results entry, which has to be offered for comparison along with the
    // others.
    hasResults |= list.Cell(row, 0) == QLatin1String("0");
    if (row > 0) {
      // Entries with equal scores may stand in either order; only a score higher than the one
      // above it fails.
      EXPECT_GE(list.Cell(row - 1, 3).toDouble(), list.Cell(row, 3).toDouble()) << "highest score first";
    }
  }
  EXPECT_TRUE(hasResults);
  EXPECT_FALSE(dialog.bCompare()->isEnabled());
  EXPECT_TRUE(dialog.stSelected()->text().isEmpty());

  auto select = [&](int row, QItemSelectionModel::SelectionFlags how) {
    // The Rows flag widens the selection from one cell to the whole row. Select without Clear adds
    // to what is already selected, which the count of two below relies on.
    list.selectionModel()->select(list.model()->index(row, 0), how | QItemSelectionModel::Rows);
  };
  select(4, QItemSelectionModel::Select);
  EXPECT_TRUE(dialog.bCompare()->isEnabled());
  EXPECT_EQ(dialog.stSelected()->text(), QStringLiteral("1 of %1 selected").arg(rows));
  select(1, QItemSelectionModel::Select);
  EXPECT_EQ(dialog.stSelected()->text(), QStringLiteral("2 of %1 selected").arg(rows));
  // Row 4 was selected before row 1, yet the entry of row 1 comes first: the result follows the
  // order of the list and gives pool indexes, not row numbers.
  EXPECT_EQ(dialog.selectedIndexes(), (QList<int>{list.Cell(1, 0).toInt(), list.Cell(4, 0).toInt()}));
  list.clearSelection();
  EXPECT_FALSE(dialog.bCompare()->isEnabled());
  // With nothing selected the text is empty and does not read "0 of" the total.
  EXPECT_TRUE(dialog.stSelected()->text().isEmpty());

  select(0, QItemSelectionModel::Select);
  dialog.bCompare()->click();
  EXPECT_FALSE(dialog.user_canceled);
  EXPECT_FALSE(dialog.isVisible());
  // The same dialog is opened again, so Escape has to turn around the flag that Compare has just
  // left false.
  dialog.show();
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_TRUE(dialog.user_canceled);
}

// The list's help tag names the key that picks several entries here, and that key does it.
TEST(CompareSelectTest, HelpTagNamesTheKeyThatSelectsSeveral) {
  BracketPool pool(8);
  wCompareSelect dialog(pool.doc);
  dialog.show();
  ZrListbox &list = *dialog.lbEntries();
  EXPECT_EQ(list.toolTip().toStdString(),
            "To select multiple entries hold down the Ctrl key while selecting");
  // The items live in the list's viewport and visualRect is given in its coordinates, so the click
  // must go there and not to the list itself.
  auto click = [&](int row, Qt::KeyboardModifiers keys) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, keys,
                      list.visualRect(list.model()->index(row, 2)).center());
  };
  click(1, Qt::NoModifier);
  click(3, Qt::ControlModifier);
  EXPECT_EQ(list.selectionModel()->selectedRows().size(), 2);
}

// Names that differ only at their end stay apart: cut in the middle, and a cut name tells
// the whole of itself; a name that fits leaves the list's own help tag.
TEST(CompareSelectTest, LongNamesKeepTheirEndsAndTellTheWholeName) {
  BracketPool pool(8);
  const QString common =
      QStringLiteral("The Westfield Elementary Parent Teacher Association Bracket Number ");
  const QStringList names = {common + QStringLiteral("One"), common + QStringLiteral("Two")};
  pool.doc.poolEntries()[1]->name = names[0];
  pool.doc.poolEntries()[2]->name = names[1];
  wCompareSelect dialog(pool.doc);
  dialog.show();
  ZrListbox &list = *dialog.lbEntries();
  // The renamed entries may be in any row after sorting, so the row is found by pool index. An
  // entry that is not listed gives an invalid index.
  auto nameCell = [&list](int poolIndex) {
    for (int row = 0; row < list.ListCount(); ++row)
      if (list.Cell(row, 0).toInt() == poolIndex)
        return list.model()->index(row, 2);
    return QModelIndex();
  };
  // Sends the tooltip event directly instead of waiting for the mouse to rest. QToolTip keeps one
  // text for the whole application, so it is read back right after the event.
  auto helpTag = [&](int poolIndex) {
    const QPoint at = list.visualRect(nameCell(poolIndex)).center();
    QHelpEvent event(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list.viewport(), &event);
    return QToolTip::text();
  };
  // The full names differ anyway, so the text is compared as it is drawn: cut at the end, both
  // names would look the same.
  EXPECT_NE(LayoutChecks::shownText(list, nameCell(1)).toStdString(),
            LayoutChecks::shownText(list, nameCell(2)).toStdString());
  EXPECT_EQ(helpTag(1).toStdString(), names[0].toStdString());
  EXPECT_EQ(helpTag(2).toStdString(), names[1].toStdString());
  // Entry 0 has kept its short name, which fits its column, so the tag falls back to the one for
  // the list.
  EXPECT_EQ(helpTag(0).toStdString(), list.toolTip().toStdString());
  QToolTip::hideText();
}

// Every sheet as it opens, and the resizable compare sheet also grown: nothing clipped or
// squeezed below its size (screenshots in the test output).
TEST(EntriesSheetsLayoutTest, ControlsFitAtTheirSizes) {
  BracketPool pool(8);
  wQuikPik quikPik;
  wEditTeam team;
  wRegion region;
  wCompareSelect compare(pool.doc);
  // The compare sheet stands last and twice, so that it still has its 700 by 900 size when the
  // height of its list is checked after the loop.
  const QList<std::pair<QDialog *, QSize>> shown = {{&quikPik, quikPik.size()},
                                                    {&team, team.size()},
                                                    {&region, region.size()},
                                                    {&compare, QSize(350, 425)},
                                                    {&compare, QSize(700, 900)}};
  for (const auto &[dialog, size] : shown) {
    dialog->resize(size);
    dialog->show();
    // Lets pending layout work finish, so that the sizes checked next are the final ones.
    QCoreApplication::processEvents();
    EXPECT_TRUE(LayoutChecks::faults(dialog).isEmpty())
        << LayoutChecks::faults(dialog).join(u'\n').toStdString();
    dialog->grab().save(TestPaths::outputDir() + QStringLiteral("/%1-%2x%3.png")
                                                     .arg(dialog->metaObject()->className())
                                                     .arg(size.width())
                                                     .arg(size.height()));
  }
  EXPECT_GT(compare.lbEntries()->height(), 500) << "the list takes the room the sheet grows by";
}

// Each sheet as the pool's window shows it: centred over that window, and moved in where
// centring would put part of it off the screen.
TEST(EntriesSheetsPlacementTest, SheetsOpenOverTheirWindowAndOnTheScreen) {
  BracketPool pool(8);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect middle(area.left() + 100, area.top() + 80, area.width() - 200, area.height() - 160);
  // This window is 300 by 240 and starts 150 and 120 before the screen's far edges, so its centre
  // falls on the corner of the screen. A sheet centred there would have about three quarters of
  // itself outside.
  const QRect corner(area.right() - 150, area.bottom() - 120, 300, 240);
  struct Sheet {
    const char *name;
    // Makes a new dialog for each window, so that no position carries over from the one before.
    std::function<std::unique_ptr<ModalDialog>()> make;
  };
  const Sheet sheets[] = {
      {"QuikPik", [] { return std::make_unique<wQuikPik>(); }},
      {"Find", [] { return std::make_unique<wFind>(); }},
      {"Edit Team", [] { return std::make_unique<wEditTeam>(); }},
      {"Compare", [&pool] { return std::make_unique<wCompareSelect>(pool.doc); }},
  };
  for (const Sheet &sheet : sheets) {
    for (const QRect &windowBounds : {middle, corner}) {
      QWidget window;
      window.setGeometry(windowBounds);
      window.show();
      std::unique_ptr<ModalDialog> dialog = sheet.make();
      QRect shownAt;
      // ShowModalWithin does not return until the dialog closes, so the timer is set up first. It
      // fires inside the modal loop, notes where the dialog stands and hides it, which ends the
      // loop.
      QTimer::singleShot(0, dialog.get(), [&] {
        shownAt = dialog->frameGeometry();
        dialog->hide();
      });
      dialog->ShowModalWithin(&window);
      const std::string label = std::string(sheet.name) + (windowBounds == middle ? " middle" : " corner");
      EXPECT_TRUE(area.contains(shownAt)) << label;
      // Only the middle window leaves room for exact centring; at the corner the sheet has to
      // move. Two pixels of slack allow for the rounding of halved sizes.
      if (windowBounds == middle) {
        EXPECT_LE((shownAt.center() - window.frameGeometry().center()).manhattanLength(), 2) << label;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// Team and region sheets

TEST(EditTeamTest, KeyFiltersAndLimits) {
  wEditTeam dialog;
  dialog.show();
  // The double quotes are dropped while the apostrophe is kept.
  QTest::keyClicks(dialog.efTeam(), QStringLiteral("St \"Mary's\""));
  EXPECT_EQ(dialog.efTeam()->text(), QStringLiteral("St Mary's"));
  // The x is refused and the field is full after two characters, so the 3 is lost as well and 12
  // remains.
  QTest::keyClicks(dialog.efRecordW(), QStringLiteral("1x23"));
  EXPECT_EQ(dialog.efRecordW()->text(), QStringLiteral("12"));
  QTest::keyClicks(dialog.efRecordL(), QStringLiteral(".7"));
  EXPECT_EQ(dialog.efRecordL()->text(), QStringLiteral(".7"));
  // Twelve letters are typed and the field stops at ten; the seed field below takes all twelve of
  // its characters.
  QTest::keyClicks(dialog.efAbbr(), QStringLiteral("ABCDEFGHIJKL"));
  EXPECT_EQ(dialog.efAbbr()->text(), QStringLiteral("ABCDEFGHIJ"));
  QTest::keyClicks(dialog.efSeed(), QStringLiteral("123456789012"));
  EXPECT_EQ(dialog.efSeed()->text().size(), 12);
  // Tab from the name goes to wins, losses, abbreviation, then the seed.
  QWidget *at = dialog.efTeam();
  for (QWidget *next : std::initializer_list<QWidget *>{dialog.efRecordW(), dialog.efRecordL(),
                                                        dialog.efAbbr(), dialog.efSeed()}) {
    // The focus chain also links widgets that Tab passes over, so these are skipped until one
    // accepts Tab focus.
    do
      at = at->nextInFocusChain();
    while (!(at->focusPolicy() & Qt::TabFocus));
    EXPECT_EQ(at, next) << next->objectName().toStdString();
  }
}

TEST(EditTeamTest, EditsReachTheTeamAndTheBracketRedraws) {
  ScriptedFeedback feedback;
  BracketPool pool(4);
  ccBracketControl pane;
  pane.attach(pool.doc);
  TeamClass &team = *pool.doc.poolTeams()[5];
  // The record is a single text of wins and losses. The dialog splits it at the hyphen into two
  // fields, and applyTo joins them again.
  team.record = QStringLiteral("21-10");

  wEditTeam dialog;
  dialog.fill(team);
  EXPECT_EQ(dialog.efTeam()->text(), team.name);
  EXPECT_EQ(dialog.efRecordW()->text(), QStringLiteral("21"));
  EXPECT_EQ(dialog.efRecordL()->text(), QStringLiteral("10"));
  EXPECT_EQ(dialog.efSeed()->text(), QString::number(team.seed));
  dialog.show();
  dialog.efTeam()->setText(QStringLiteral("Renamed State"));
  dialog.efSeed()->setText(QStringLiteral("7.6"));
  dialog.efRecordL()->setText(QStringLiteral("9"));
  dialog.bOK()->click();
  ASSERT_TRUE(dialog.saved);
  // OK only sets the flag and closes the sheet. The caller copies the fields into the team here
  // and announces the change afterwards.
  dialog.applyTo(team);
  // A seed with a fraction is cut and not rounded: 7.6 becomes 7.
  EXPECT_EQ(team.seed, 7);
  EXPECT_EQ(team.record, QStringLiteral("21-9"));
  pool.doc.markTeamsChanged();
  EXPECT_EQ(pane.editor()->slot(team.buttonIndex).text, QStringLiteral("Renamed State"));

  wEditTeam cancelled;
  cancelled.show();
  cancelled.bCancel()->click();
  EXPECT_FALSE(cancelled.saved);
  EXPECT_FALSE(cancelled.isVisible());
}

TEST(RegionTest, OkHandsBackTheTextAsTypedAndCancelSavesNothing) {
  wRegion dialog;
  dialog.show();
  // An empty region name is a valid answer, so a caller must look at saved, not at the text, to
  // tell OK from a cancel.
  dialog.efRegion()->setText(QString());
  dialog.bOK()->click();
  EXPECT_TRUE(dialog.saved);
  EXPECT_TRUE(dialog.efRegion()->text().isEmpty());
  EXPECT_FALSE(dialog.isVisible());
  wRegion other;
  other.show();
  QTest::keyClick(&other, Qt::Key_Escape);
  EXPECT_FALSE(other.saved);
  EXPECT_FALSE(other.isVisible());
}

} // namespace
