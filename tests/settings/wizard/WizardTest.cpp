// The new-pool wizard on a fresh pool window: its pages, what it stores and when, and how
// each way of ending it reaches the window.
#include "MainWindowFixture.h"

#include "base/BundleText.h"
#include "common/TestPaths.h"
#include "common/WaitUntil.h"
#include "model/FileClass.h"
#include "settings/scoring/ccScoring.h"
#include "settings/wizard/wWizard.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/window/MenuBars.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

#include <memory>

namespace {

// The wizard is built on a window whose document has just been given a new store, so whatever its
// constructor writes is already there when a test body starts. The tests read that store directly
// to see which keys exist at which moment.
class WizardTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window = std::make_unique<MainWindow>();
    // The store pointer is fetched after the replacement, so the tests and the wizard look at the
    // same store. Fetched earlier, it would point at the one replaced here.
    window->document().replaceStore();
    store = window->document().fc();
    wizard = std::make_unique<wWizard>(*window);
  }
  void TearDown() override {
    // FileNewRunsTheWizardAndOpensThePoolWithTheChosenTeams destroys the wizard itself, hence the
    // null check. The flag marks the wizard as ended, the state in which it accepts a close, and
    // it is destroyed before the window it was built on.
    if (wizard) {
      wizard->WizardCompleted = true;
      wizard.reset();
    }
    // The tests change the document's store, so the document is marked saved before its window is
    // destroyed.
    window->document().SetSaved(true);
    window.reset();
    MainWindowFixture::TearDown();
  }
  // The default tells a missing key from a stored empty string. After a name is cleared the result
  // must be "", not "absent".
  QString name(int index) const {
    return store->GetString(QStringLiteral("Entry Field Name ") + QString::number(index),
                            QStringLiteral("absent"));
  }
  QString multiLine(int index) const {
    return store->GetString(QStringLiteral("Entry Field Mult Lines ") + QString::number(index),
                            QStringLiteral("absent"));
  }

  std::unique_ptr<MainWindow> window;
  // Borrowed from the window's document: not deleted here, and stale if the store were replaced
  // again.
  FileClass *store = nullptr;
  // Declared after the window, so that it is destroyed first even without the reset in TearDown.
  std::unique_ptr<wWizard> wizard;
};

TEST_F(WizardTest, OpensOnTheStartPageWithTheNamesStoredAndTheFirstTeamList) {
  EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Kestrova Wizard"));
  EXPECT_EQ(wizard->PageWizard()->currentIndex(), 0);
  EXPECT_FALSE(wizard->bBack()->isEnabled());
  EXPECT_TRUE(wizard->bNext()->isEnabled() && wizard->bFinish()->isEnabled() &&
              wizard->bCancel()->isEnabled());
  EXPECT_TRUE(wizard->rbFile(0)->isChecked());
  const char *const names[] = {"Display Name", "Email",   "First Name", "Last Name",
                               "Phone",        "Address", "Smack"};
  for (int index = 0; index < wWizard::kFields; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(name(index), QLatin1String(names[index])) << "stored as the window opens";
    EXPECT_EQ(multiLine(index), QStringLiteral("absent")) << "written only on Finish";
    // Indexes 5 and 6 (Address and Smack) start ticked, 2 to 4 start unticked, and the boxes of 0
    // and 1 are hidden.
    EXPECT_EQ(wizard->cbMultiline(index)->isChecked(), index >= 5);
    // The wizard has not been shown yet, so isVisible() would be false for all its boxes.
    // isHidden() reports just those that were hidden explicitly.
    EXPECT_EQ(!wizard->cbMultiline(index)->isHidden(), index >= 2);
  }
  EXPECT_FALSE(wizard->fldInfo(1)->isEnabled()) << "the e-mail field's name is fixed";
  // With 21 lists the valid indexes run from 0 to 20, which is why later tests pick 20 for the
  // last one.
  EXPECT_EQ(wizard->pmTeams()->count(), 21);
  EXPECT_EQ(wizard->pmTeams()->currentText(), QStringLiteral("2014 Teams - Men"));
  EXPECT_EQ(wizard->startTeams, Bundle::Teams_2014_Men());
  EXPECT_FALSE(wizard->startTeams.isEmpty());
  EXPECT_TRUE(wizard->StaticText6()->text().startsWith(QStringLiteral("That's it.  We are ready")));
  EXPECT_FALSE(wizard->UserCancelled || wizard->WizardCompleted || wizard->OpenExistingFile);
}

TEST_F(WizardTest, NextAndBackWalkTheSevenPages) {
  wizard->show();
  // Starts at 1 because the first click leaves page 0. It makes kPages - 1 clicks in all, and Next
  // must go disabled on the last of them.
  for (int page = 1; page < wWizard::kPages; ++page) {
    wizard->bNext()->click();
    // Each page as it shows, for a person to look at.
    EXPECT_TRUE(wizard->grab().save(TestPaths::outputDir() + QStringLiteral("/wizard-page-%1.png").arg(page)));
    EXPECT_EQ(wizard->PageWizard()->currentIndex(), page);
    EXPECT_TRUE(wizard->bBack()->isEnabled());
    EXPECT_EQ(wizard->bNext()->isEnabled(), page < wWizard::kPages - 1);
  }
  wizard->bBack()->click();
  EXPECT_TRUE(wizard->bNext()->isEnabled()) << "from the last page Back enables Next again";
  // One Back was clicked above, so the wizard stands on page kPages - 2. Counting from kPages - 3
  // down to 0 gives exactly the clicks that lead to page 0: five more if there are seven pages.
  for (int page = wWizard::kPages - 3; page >= 0; --page)
    wizard->bBack()->click();
  EXPECT_EQ(wizard->PageWizard()->currentIndex(), 0);
  EXPECT_FALSE(wizard->bBack()->isEnabled());
  EXPECT_EQ(wizard->bNext()->text(), QStringLiteral("Next")) << "captions never change";
}

TEST_F(WizardTest, NamesAreStoredAsTypedAndTheRestOnFinish) {
  // clear() and setText() emit textChanged but not textEdited, so the store has to follow any
  // change of the text, not just keystrokes.
  wizard->fldInfo(3)->clear();
  EXPECT_EQ(name(3), QString()) << "an emptied name is stored at once";
  wizard->fldInfo(2)->setText(QStringLiteral("Given Name"));
  EXPECT_EQ(name(2), QStringLiteral("Given Name"));
  // Boxes 5 and 6 start ticked. Unticking 5 and ticking 2 leaves 2 and 6, the pattern that the
  // ticked array expects after Finish.
  wizard->cbMultiline(5)->setChecked(false);
  wizard->cbMultiline(2)->setChecked(true);
  wizard->ccScorePrefs()->efScoring(1)->setText(QStringLiteral("7"));
  EXPECT_EQ(multiLine(2), QStringLiteral("absent")) << "ticking alone stores nothing";
  EXPECT_FALSE(store->HasKey(QStringLiteral("Scoring: Basic(1)")));

  // The last team list chosen is the one handed over.
  wizard->pmTeams()->setCurrentIndex(13);
  wizard->pmTeams()->setCurrentIndex(20);
  EXPECT_EQ(wizard->startTeams, Bundle::Teams_2006_Men());

  wizard->bFinish()->click();
  EXPECT_TRUE(wizard->WizardCompleted);
  EXPECT_FALSE(wizard->UserCancelled);
  EXPECT_FALSE(wizard->isVisible());
  const bool ticked[] = {false, false, true, false, false, false, true};
  // The default passed to GetBoolean is the opposite of the expected value, so a key that Finish
  // failed to write shows up as a mismatch instead of passing by luck.
  for (int index = 0; index < wWizard::kFields; ++index)
    EXPECT_EQ(
        store->GetBoolean(QStringLiteral("Entry Field Mult Lines ") + QString::number(index), !ticked[index]),
        ticked[index])
        << index;
  EXPECT_EQ(store->GetString(QStringLiteral("Scoring: Basic(1)"), QString()), QStringLiteral("7"));
  // Nothing in this test touched this setting, so its key shows that Finish also stores what was
  // left as it stood.
  EXPECT_TRUE(store->HasKey(QStringLiteral("Tiebreaker")));
}

TEST_F(WizardTest, CancelAndTheCloseBoxEndAsCancelledAndKeepWhatWasStored) {
  // Both rounds work on the same window and store. The new wizard is constructed before the
  // assignment destroys the old one, so two exist for a moment.
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox);
    wizard = std::make_unique<wWizard>(*window);
    wizard->fldInfo(4)->setText(QStringLiteral("Mobile"));
    // Leaves the start page first, so that the wizard is ended from a later page.
    wizard->bNext()->click();
    wizard->show();
    if (closeBox)
      EXPECT_FALSE(wizard->close()) << "the close is refused until the caller ends the wizard";
    else
      wizard->bCancel()->click();
    EXPECT_TRUE(wizard->UserCancelled);
    EXPECT_FALSE(wizard->WizardCompleted);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(name(4), QStringLiteral("Mobile"));
    EXPECT_EQ(multiLine(5), QStringLiteral("absent"));
    wizard->WizardCompleted = true;
    // UserCancelled was true until here and is false after the accepted close, so a caller that
    // needs it has to read it before closing the wizard.
    EXPECT_TRUE(wizard->close()) << "once the caller has ended it, the close goes ahead";
    EXPECT_FALSE(wizard->UserCancelled);
  }
}

TEST_F(WizardTest, StartPageOpensAnExistingFileOrFallsBackToANewPool) {
  struct Case {
    int choice;
    // An empty string stands for a dialog that was cancelled.
    const char *chosen;
    const char *title;
  };
  const Case cases[] = {
      {1, "", "Select a File to Open"},
      {2, "/pools/Old.kv7", "Select an Kestrova 2005 or later file..."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.choice);
    wizard = std::make_unique<wWizard>(*window);
    QString asked;
    QString filter;
    // Takes the place of the file dialog, so none opens, and records the title and filter it was
    // asked for. It refers to variables of this round and must not be called once the round is
    // over.
    wizard->chooseFile = [&](const QString &title, const QString &types) {
      asked = title;
      filter = types;
      return QString::fromLatin1(c.chosen);
    };
    // The click runs chooseFile before it returns, so the results can be checked on the next
    // lines.
    wizard->rbFile(c.choice)->click();
    EXPECT_EQ(asked, QLatin1String(c.title));
    const bool chosen = *c.chosen != '\0';
    EXPECT_EQ(wizard->OpenExistingFile, chosen);
    EXPECT_EQ(wizard->WizardCompleted, chosen);
    EXPECT_EQ(wizard->file, chosen ? QString::fromLatin1(c.chosen) : QString());
    EXPECT_EQ(wizard->rbFile(0)->isChecked(), !chosen) << "a cancelled dialog falls back to a new pool";
    EXPECT_EQ(filter.contains(QStringLiteral("2005")), c.choice == 2);
    EXPECT_EQ(multiLine(0), QStringLiteral("absent")) << "a chosen file is no Finish";
    // In the round with the cancelled dialog the wizard is still running here, so it is marked as
    // ended before it is replaced or torn down.
    wizard->WizardCompleted = true;
  }
}

// The wizard made in SetUp is enough for this, although it is never shown. The menu is refreshed
// first, so that the action's state is worked out while that wizard exists.
TEST_F(WizardTest, QuitStaysDisabledWhileTheWizardRuns) {
  QAction *quit = MenuBar1::instance().findItem(QStringLiteral("FileQuit"));
  ASSERT_NE(quit, nullptr);
  MenuBar1::instance().refresh();
  EXPECT_FALSE(quit->isEnabled());
}

TEST_F(WizardTest, FileNewRunsTheWizardAndOpensThePoolWithTheChosenTeams) {
  // The fixture's own wizard goes first. Otherwise the closing loop would find it among the
  // top-level widgets and fail.
  wizard->WizardCompleted = true;
  wizard.reset();
  // The real wizard, answered as a person would: the team page, the last list, Finish.
  const auto turn = TestWait::nextTurn([] {
    // openNew() returns after the wizard has been answered, so the answers are queued before the
    // call and run while it waits. The wizard is looked up among the top-level widgets because the
    // test holds no pointer to it.
    for (QWidget *top : QApplication::topLevelWidgets())
      if (auto *shown = qobject_cast<wWizard *>(top); shown && shown->isVisible()) {
        EXPECT_TRUE(shown->grab().save(TestPaths::outputDir() + QStringLiteral("/wizard-start-page.png")));
        shown->fldInfo(6)->setText(QStringLiteral("Trash Talk"));
        shown->pmTeams()->setCurrentIndex(20);
        shown->bFinish()->click();
      }
  });
  MainWindow *opened = MainWindow::openNew();
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->isVisible());
  FileClass &fc = *opened->document().fc();
  EXPECT_EQ(fc.GetString(QStringLiteral("Entry Field Name 6"), QString()), QStringLiteral("Trash Talk"));
  // The default is false, so the key must really have been written: the box of field 6 starts
  // ticked and Finish stores it.
  EXPECT_TRUE(fc.GetBoolean(QStringLiteral("Entry Field Mult Lines 6"), false));
  // Teams are looked up from index 1, so 64 teams need more than 64 elements. The assertion also
  // protects the access to element 1 below.
  ASSERT_GT(opened->document().poolTeams().size(), 64);
  EXPECT_FALSE(opened->document().poolTeams()[1]->name.isEmpty());
  for (QWidget *top : QApplication::topLevelWidgets())
    EXPECT_EQ(qobject_cast<wWizard *>(top), nullptr) << "the wizard is gone once the pool is open";
}

} // namespace
