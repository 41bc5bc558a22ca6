/*
 * Runs the commands that fill brackets in by themselves, or correct them, through the main window,
 * and checks the picks made, the entry then shown, and the saved and stale marks. A command that
 * opens a sheet blocks until the sheet closes, so a watch that fills it in is set up first and
 * kept until the command returns. Questions go through the fixture's feedback object instead: a
 * test queues its answers beforehand and reads what was asked afterwards. Entries are addressed by
 * pool index, with the results at 0, and turned into list rows where a choice is made.
 */
#include "MainWindowFixture.h"
#include "bracket/BracketCanvas.h"
#include "bracket/BracketEditor.h"
#include "bracket/ccBracketControl.h"
#include "bracket/entries/EntriesListBox.h"
#include "bracket/entries/EntriesListModel.h"
#include "bracket/entries/EntriesListView.h"
#include "bracket/entries/wQuikPik.h"
#include "common/WaitUntil.h"
#include "common/WindowWatch.h"
#include "entries/FavoritePicks.h"
#include "entries/GeneratorChecks.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "ui/controls/buttons/SmallControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace {

// Acts on the next sheet of type D once it shows (the command waits in its modal loop); kept
// until the command has returned.
template <class D> [[nodiscard]] std::unique_ptr<WindowWatch> whenShown(std::function<void(D &)> act) {
  // The first function looks for the sheet and gives null while it is not up yet; the second acts
  // on what was found, so its cast to D holds. Dropping the returned pointer would end the watch
  // before the command opens its sheet, hence the nodiscard.
  return std::make_unique<WindowWatch>(
      [] {
        for (QWidget *widget : QApplication::topLevelWidgets())
          if (auto *dialog = qobject_cast<D *>(widget); dialog && dialog->isVisible())
            return dialog;
        return static_cast<D *>(nullptr);
      },
      [act = std::move(act)](QWidget &dialog) { act(static_cast<D &>(dialog)); },
      std::string("a sheet ") + D::staticMetaObject.className(), TestWait::kHangBound);
}

class QuikPikCommandsTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window = open(12);
    ASSERT_TRUE(window);
    pane = qobject_cast<ccBracketControl *>(window->ccBracket());
    ASSERT_TRUE(pane);
  }
  PoolDocument &doc() { return window->document(); }
  EntryRef entry(int i) { return doc().poolEntries()[i]; }
  bool run(const char *command) { return window->runCommand(QLatin1String(command)); }
  // Lists sort by name, so entries are chosen by their pool index.
  void selectEntry(int poolIndex) { pane->selectRow(pane->eLb()->entriesModel()->rowOfPoolIndex(poolIndex)); }
  // Read from the list and not from the editor, so it shows that the list's selection followed the
  // command too.
  QString chosenName() const {
    const int row = pane->eLb()->firstSelectedRow();
    return pane->eLb()->entriesModel()->index(row, EntriesListModel::kNameColumn).data().toString();
  }

  MainWindow *window = nullptr;
  ccBracketControl *pane = nullptr;
};

TEST_F(QuikPikCommandsTest, TheDialogsChoicesReachTheBatchAndTheFirstQuikPikIsShown) {
  selectEntry(3);
  const EntryRef source = entry(3);
  const qsizetype before = doc().poolEntries().size();
  doc().SetSaved(true);
  // Has to exist before run(), which does not return until the sheet is closed by the click on its
  // button.
  const auto watch = whenShown<wQuikPik>([&](wQuikPik &dialog) {
    EXPECT_EQ(dialog.efName()->text(), source->name);
    EXPECT_EQ(dialog.efEmail()->text(), source->email);
    dialog.efName()->setText(QStringLiteral("Lucky"));
    dialog.efNumber()->setText(QStringLiteral("3"));
    dialog.rbRandom(1)->setChecked(true);
    dialog.cbFormat()->setCurrentText(QStringLiteral("-nn"));
    dialog.bCreate()->click();
  });
  ASSERT_TRUE(run("BracketsGenerateQuikPiks"));
  ASSERT_EQ(doc().poolEntries().size(), before + 3);
  // Holds the pool's bracket for consistent(), which checks that the picks of a made entry agree
  // with one another.
  const BracketFill fill(doc().pool());
  for (int k = 1; k <= 3; ++k) {
    // The new entries are appended, so number k sits at before + k - 1 and is named with the
    // format "-nn": k = 1 gives "Lucky-1" at index before.
    const EntryClass &made = *entry(int(before) + k - 1);
    EXPECT_EQ(made.name, QStringLiteral("Lucky-%1").arg(k));
    EXPECT_EQ(made.email, source->email);
    EXPECT_EQ(made.info, source->info);
    EXPECT_TRUE(made.quikPik);
    // Where the source has a pick the new entry must have the same; where it is blank the pick is
    // filled in at random, so there is no value to compare.
    for (int game = 1; game <= 67; ++game)
      if (source->picks(game) != 0) {
        EXPECT_EQ(made.picksArray[game], source->picks(game)) << "blank picks only: game " << game;
      }
    EXPECT_TRUE(consistent(fill, made));
  }
  EXPECT_EQ(doc().fc()->GetString(QStringLiteral("QuikPik Name Format"), QString()), QStringLiteral("-nn"));
  EXPECT_FALSE(doc().Saved());
  EXPECT_FALSE(doc().scoresNeedUpdating()) << "every score was recalculated";
  // The index of the first of the three, since the old entries end at before - 1.
  EXPECT_EQ(pane->editor()->currentIndex(), before);
  EXPECT_EQ(pane->eLb()->entriesModel()->rowCount(), before + 3);
  EXPECT_EQ(chosenName(), QStringLiteral("Lucky-1"));
}

TEST_F(QuikPikCommandsTest, SeveralSourcesShowTheirCountAndCancelChangesNothing) {
  const EntriesListModel &model = *pane->eLb()->entriesModel();
  pane->eLb()->selectRows({model.rowOfPoolIndex(2), model.rowOfPoolIndex(5), model.rowOfPoolIndex(7)});
  // The selection need not come back in pool order, as the list is sorted by name, so it is sorted
  // before the comparison.
  QList<int> chosen = pane->selectedEntryIndexes();
  std::sort(chosen.begin(), chosen.end());
  EXPECT_EQ(chosen, (QList<int>{2, 5, 7}));
  const qsizetype before = doc().poolEntries().size();
  doc().SetSaved(true);
  const auto watch = whenShown<wQuikPik>([](wQuikPik &dialog) {
    EXPECT_EQ(dialog.efName()->text(), QStringLiteral("[3 Entries Selected...]"));
    EXPECT_EQ(dialog.efEmail()->text(), QStringLiteral(" ... "));
    EXPECT_FALSE(dialog.efName()->isEnabled());
    EXPECT_FALSE(dialog.efEmail()->isEnabled());
    // Changes the format before cancelling, so that the missing key checked at the end shows that
    // a cancelled sheet stores none of its choices.
    dialog.cbFormat()->setCurrentText(QStringLiteral("#nn"));
    dialog.bCancel()->click();
  });
  ASSERT_TRUE(run("BracketsGenerateQuikPiks"));
  EXPECT_EQ(doc().poolEntries().size(), before);
  EXPECT_TRUE(doc().Saved());
  EXPECT_FALSE(doc().fc()->HasKey(QStringLiteral("QuikPik Name Format")));
}

TEST_F(QuikPikCommandsTest, WithNothingSelectedTheResultsAreTheSourceUnderTheDialogsName) {
  pane->selectRow(-1);
  const qsizetype before = doc().poolEntries().size();
  // Stored in advance, as a confirmed sheet would leave it, to show that the sheet opens with it.
  // The leading space belongs to the format: it turns "House" into "House #2".
  doc().fc()->SetString(QStringLiteral("QuikPik Name Format"), QStringLiteral(" #nn"));
  const auto watch = whenShown<wQuikPik>([](wQuikPik &dialog) {
    EXPECT_TRUE(dialog.efName()->text().isEmpty());
    EXPECT_TRUE(dialog.efName()->isEnabled());
    EXPECT_EQ(dialog.cbFormat()->currentText(), QStringLiteral(" #nn")) << "the format last confirmed";
    dialog.efName()->setText(QStringLiteral("House"));
    dialog.efNumber()->setText(QStringLiteral("2"));
    dialog.rbRandom(1)->setChecked(true);
    dialog.bCreate()->click();
  });
  ASSERT_TRUE(run("BracketsGenerateQuikPiks"));
  ASSERT_EQ(doc().poolEntries().size(), before + 2);
  // Index before + 1 is the second of the two, hence number 2.
  EXPECT_EQ(entry(int(before) + 1)->name, QStringLiteral("House #2"));
  for (int game = 1; game <= 67; ++game)
    if (entry(0)->picks(game) != 0) {
      EXPECT_EQ(entry(int(before))->picksArray[game], entry(0)->picks(game)) << "results kept: game " << game;
    }
}

TEST_F(QuikPikCommandsTest, FavoritesFillTheEntryShownUnlessBracketsAreLocked) {
  selectEntry(2);
  // A copy, so working out the expected picks leaves the entry in the pool untouched for the
  // command itself.
  EntryClass expected = *entry(2);
  // 48 covers the 32 first-round and 16 second-round games, after which sixteen teams are left.
  FavoritePicks::PickTheFavorites(BracketFill(doc().pool()), expected, 48);
  doc().SetSaved(true);
  ASSERT_TRUE(run("PickFavoritesSweet16"));
  EXPECT_EQ(entry(2)->picksArray, expected.picksArray);
  // The winner of game g is drawn in slot 64 + g, so game 41 is slot 105, which is 65 + 40.
  EXPECT_EQ(pane->editor()->slot(65 + 40).teamID, expected.picksArray[41]) << "the bracket is drawn again";
  EXPECT_FALSE(doc().Saved());
  EXPECT_TRUE(doc().scoresNeedUpdating());

  doc().fc()->SetBoolean(QStringLiteral("Lock_Entries"), true);
  selectEntry(3);
  const QList<int> locked = entry(3)->picksArray;
  // The command still reports that it was handled while brackets are locked; what shows the lock
  // is that the picks stay the same.
  ASSERT_TRUE(run("PickFavoritesAll"));
  EXPECT_EQ(entry(3)->picksArray, locked);
}

TEST_F(QuikPikCommandsTest, FavoritesOnTheResultsRecalculateEverything) {
  selectEntry(0);
  ASSERT_TRUE(run("PickFavoritesAll"));
  // Unlike picks filled into an ordinary entry, which leave the scores stale, a change to the
  // results is followed by a recalculation at once.
  EXPECT_FALSE(doc().scoresNeedUpdating());
  EXPECT_EQ(doc().Teams_Left(), 1) << "every game decided: only the champion is left";
  EXPECT_TRUE(consistent(BracketFill(doc().pool()), *entry(0)));
}

TEST_F(QuikPikCommandsTest, MostPickedAddsABogusMainEntryAndShowsIt) {
  selectEntry(1);
  const qsizetype before = doc().poolEntries().size();
  // The setting holds the ID handed out last, so the new entry gets the next one: 12 stored gives
  // 13, and with no setting the -1 gives 0.
  const int nextID = doc().fc()->GetInteger(QStringLiteral("Next ID"), -1) + 1;
  ASSERT_TRUE(run("BracketsCreateFromMostPicked"));
  ASSERT_EQ(doc().poolEntries().size(), before + 1);
  const EntryRef made = doc().poolEntries().last();
  EXPECT_EQ(made->name, QStringLiteral("Most Picked"));
  EXPECT_TRUE(made->bogus);
  EXPECT_FALSE(made->quikPik);
  EXPECT_EQ(made->ID, nextID);
  EXPECT_TRUE(consistent(BracketFill(doc().pool()), *made));
  // Compares with the entry in the pool itself, so the editor must show that very entry and not
  // one that merely looks like it.
  EXPECT_EQ(pane->editor()->entry(), made);
  EXPECT_EQ(chosenName(), QStringLiteral("Most Picked"));
  EXPECT_FALSE(doc().Saved());
}

// More paid places than a blank entry's default counts, set as the pool settings set them.
TEST_F(QuikPikCommandsTest, GeneratedEntriesCountOutcomesForEveryPaidPlace) {
  doc().fc()->SetInteger(QStringLiteral("Payout Places"), 8);
  // Resizes the counts of the entries already there; those made below have to come out at the
  // right size by themselves.
  KestrovaGlobals::ReDimEntryFinishes(doc().poolEntries(), 8);
  const qsizetype before = doc().poolEntries().size();
  const auto watch = whenShown<wQuikPik>([](wQuikPik &dialog) {
    dialog.efNumber()->setText(QStringLiteral("2"));
    dialog.bCreate()->click();
  });
  ASSERT_TRUE(run("BracketsGenerateQuikPiks"));
  // Set after the QuikPiks are made, so the check at the end shows that the second command alone
  // makes the outcomes stale.
  doc().setOutcomesCurrent(true);
  ASSERT_TRUE(run("BracketsCreateFromMostPicked"));
  ASSERT_EQ(doc().poolEntries().size(), before + 3);
  // Covers two QuikPiks and the Most Picked entry. The array has one element more than there are
  // places, so 8 places need a size of 9.
  for (qsizetype i = before; i < doc().poolEntries().size(); ++i)
    EXPECT_EQ(entry(int(i))->finish.size(), 9) << entry(int(i))->name.toStdString();
  EXPECT_FALSE(doc().outcomesCurrent()) << "the new entry is in no outcome count yet";
}

TEST_F(QuikPikCommandsTest, FirstFourCorrectionAsksCorrectsTheChosenEntriesAndMarksScoresStale) {
  const int winner = entry(0)->picks(64);
  ASSERT_NE(winner, 0) << "the generated results include the First Four";
  // The first value is the team slot that the winner of game 64 goes on to fill in the first
  // round.
  const int target = BracketModel::parseFirstFour(
      doc().fc()->GetString(QStringLiteral("First Four Next Team Indexes"),
                          PoolSettings::kFirstFourNextTeamIndexes.defaultText()))[0];
  ASSERT_NE(target, 0);
  // Game 64 is between team 65 and the team in the target slot, so whichever of them did not win
  // is the loser.
  const int loser = winner == 65 ? target : 65;
  // Slots pair up by two, so with integer division slots 15 and 16 both give game 8.
  const int firstRound = (target + 1) / 2; // the first-round game the target slot plays in
  // Both entries get the same wrong picks, so the one that is not chosen later shows that a
  // correction of the selection leaves others alone.
  for (int i : {2, 4}) {
    entry(i)->setPicks(64, loser);
    entry(i)->setPicks(firstRound, loser);
  }
  pane->selectRow(-1);
  doc().SetSaved(true);
  doc().setScoresNeedUpdating(false);

  feedback.questions.clear();
  // Queued before the command, which takes its answer from here. After a cancel the wrong picks
  // and the saved mark must both still stand.
  feedback.answers = {Feedback::kCancel};
  ASSERT_TRUE(run("BracketsMakeFirstFourCorrect"));
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_TRUE(feedback.questions[0].alternateCaption.isEmpty()) << "no row selected: all brackets only";
  EXPECT_EQ(feedback.questions[0].actionCaption, QStringLiteral("All Brackets"));
  EXPECT_EQ(entry(2)->picksArray[64], loser);
  EXPECT_TRUE(doc().Saved());

  selectEntry(4);
  feedback.questions.clear();
  feedback.answers = {Feedback::kAlternate};
  ASSERT_TRUE(run("BracketsMakeFirstFourCorrect"));
  EXPECT_EQ(feedback.questions[0].alternateCaption, QStringLiteral("Selected Brackets"));
  // The corrected pick of the First Four game is stored with its sign reversed, while the
  // first-round game gets the plain team number. Code that reads picksArray directly has to allow
  // for the negative value.
  EXPECT_EQ(entry(4)->picksArray[64], -winner);
  EXPECT_EQ(entry(4)->picksArray[firstRound], winner);
  EXPECT_EQ(entry(2)->picksArray[64], loser) << "not selected";
  // The closing message passes through the same feedback list as the question, so it is the last
  // item there. One entry was chosen, so one is counted.
  EXPECT_EQ(feedback.questions.last().message, QStringLiteral("Number of Brackets updated: 1"));
  EXPECT_TRUE(doc().scoresNeedUpdating());
  EXPECT_FALSE(doc().Saved());
  EXPECT_EQ(pane->editor()->slot(64 + firstRound).teamID, winner) << "the entry shown is drawn again";
}

TEST_F(QuikPikCommandsTest, TheQuikPikBoxFlagsTheSelectedEntriesAndKeepsThemListedAndShown) {
  // With QuikPiks hidden by the show box too: the entry just flagged stays listed and shown.
  for (const bool showQuikPiks : {true, false}) {
    pane->entriesList()->cbShowQPs()->setChecked(showQuikPiks);
    selectEntry(4);
    doc().SetSaved(true);
    doc().setScoresNeedUpdating(false);
    pane->canvas()->cbQuikPik->click();
    const EntriesListModel &model = *pane->eLb()->entriesModel();
    // Looked up after the click, because flagging the entry can change which rows are listed.
    const int row = model.rowOfPoolIndex(4);
    EXPECT_TRUE(entry(4)->quikPik) << showQuikPiks;
    ASSERT_GE(row, 0) << showQuikPiks;
    EXPECT_EQ(pane->eLb()->selectedRows(), QList<int>{row}) << showQuikPiks;
    EXPECT_EQ(model.index(row, EntriesListModel::kMarkColumn).data().toString(), QStringLiteral("*"));
    EXPECT_EQ(pane->editor()->currentIndex(), 4) << showQuikPiks;
    EXPECT_EQ(pane->canvas()->efName->text(), entry(4)->name) << showQuikPiks;
    EXPECT_TRUE(doc().scoresNeedUpdating());
    EXPECT_FALSE(doc().Saved());
    // Takes the flag off again, so the second pass, with QuikPiks hidden, starts from the same
    // entry state as the first.
    pane->canvas()->cbQuikPik->click();
    EXPECT_FALSE(entry(4)->quikPik) << showQuikPiks;
    EXPECT_EQ(model.index(model.rowOfPoolIndex(4), EntriesListModel::kMarkColumn).data().toString(),
              QString());
    EXPECT_EQ(pane->editor()->currentIndex(), 4) << showQuikPiks;
  }
}

} // namespace
