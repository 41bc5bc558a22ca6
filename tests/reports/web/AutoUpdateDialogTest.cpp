/*
 * Drives the auto update dialog through its own widgets with nobody at the screen. Clicks and
 * edited texts go in; what comes out is read from the settings object the dialog was built on,
 * from its UserAction and visibility, and from the questions and notices the scripted feedback
 * records. Folder choice and schedule checking are replaced by lambdas that capture a local by
 * reference, so a test changes the next reply by assigning that local between clicks.
 */
#include "common/LayoutChecks.h"
#include "common/ScriptedFeedback.h"
#include "common/TestPaths.h"
#include "model/FileClass.h"
#include "reports/web/pane/wAutoUpdate.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Compared whole with the question's message. The two literals join into one, so the space after
// "Baselines," belongs to the text.
const QString kWarning = QStringLiteral("Are all prompt dialogs disabled (Connection settings, Baselines, "
                                        "Possible Outcomes, Select folder dialogs, etc)?");

// The framework builds a new fixture for each test, so a stored setting or recorded question never
// carries over to the next one.
class AutoUpdateDialogTest : public ::testing::Test {
protected:
  // The default of -1 tells a kind that was never stored from the stored values 0 (upload) and 1
  // (folder).
  int type() const { return fc.GetInteger(QStringLiteral("AutoUpdate Type"), -1); }

  ScriptedFeedback feedback;
  FileClass fc;
  QTemporaryDir folder;
};

} // namespace

TEST_F(AutoUpdateDialogTest, FirstOpeningShowsDefaultsAndClosingStoresTheTexts) {
  {
    // The block ends this dialog's life before the second one opens, so the texts seen there have
    // come through fc.
    wAutoUpdate dialog(fc);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Auto Update Parameters"));
    EXPECT_EQ(dialog.cbStart()->currentText(), QStringLiteral("09:00:00"));
    EXPECT_EQ(dialog.cbStart()->count(), 16);
    EXPECT_EQ(dialog.cbStop()->itemText(15), QStringLiteral("24:00:00"));
    EXPECT_EQ(dialog.cbStop()->currentText(), QStringLiteral("24:00:00"));
    EXPECT_EQ(dialog.cbPeriod()->currentText(), QStringLiteral("15 minutes"));
    EXPECT_TRUE(dialog.rbType(0)->isChecked());
    EXPECT_EQ(dialog.lbLog()->topLevelItemCount(), 0);
    EXPECT_TRUE(dialog.bStartScript()->isDefault());
    EXPECT_EQ(LayoutChecks::faults(&dialog).join(u'\n').toStdString(), "");
    dialog.grab().save(QDir(TestPaths::outputDir()).filePath(QStringLiteral("wAutoUpdate.png")));

    // setEditText works only on an editable combo box, so the boxes must accept free text.
    dialog.cbStart()->setEditText(QStringLiteral("07:30:00"));
    dialog.cbPeriod()->setEditText(QStringLiteral("45 minutes"));
    dialog.bClose()->click();
    EXPECT_EQ(dialog.UserAction, wAutoUpdate::kClose);
    EXPECT_FALSE(dialog.isVisible());
    dialog.Close();
  }
  EXPECT_EQ(fc.GetString(QStringLiteral("FTP Start Auto Script"), {}), QStringLiteral("07:30:00"));
  EXPECT_EQ(fc.GetString(QStringLiteral("FTP Interval Script"), {}), QStringLiteral("45 minutes"));
  // The stop time was never edited: a default that was merely shown is stored as well.
  EXPECT_EQ(fc.GetString(QStringLiteral("FTP Stop Auto Script"), {}), QStringLiteral("24:00:00"));
  EXPECT_EQ(type(), -1) << "the kind is stored only when clicked";
  wAutoUpdate again(fc);
  EXPECT_EQ(again.cbStart()->currentText(), QStringLiteral("07:30:00"));
  EXPECT_EQ(again.cbPeriod()->currentText(), QStringLiteral("45 minutes"));
  EXPECT_TRUE(feedback.questions.isEmpty());
}

TEST_F(AutoUpdateDialogTest, SaveToFolderAsksOnlyWithoutAnExistingFolder) {
  wAutoUpdate dialog(fc);
  QStringList asked;
  QString answer;
  dialog.chooseFolder = [&](const QString &start) {
    asked.append(start);
    return answer;
  };
  // The answer is still empty here, which stands for a cancelled dialog.
  dialog.rbType(1)->click();
  EXPECT_EQ(asked.size(), 1);
  EXPECT_TRUE(dialog.rbType(0)->isChecked()) << "a cancelled folder dialog returns to the upload";
  EXPECT_EQ(type(), 0);

  // A path that does not exist is treated like a cancelled choice: the button and the stored kind
  // both go back to 0.
  answer = folder.filePath(QStringLiteral("missing"));
  dialog.rbType(1)->click();
  EXPECT_TRUE(dialog.rbType(0)->isChecked());
  EXPECT_EQ(type(), 0);

  answer = folder.path();
  dialog.rbType(1)->click();
  EXPECT_EQ(type(), 1);
  EXPECT_EQ(fc.GetFolderItemNil(QStringLiteral("Web Site Folder"), {}), folder.path());
  dialog.rbType(0)->click();
  dialog.rbType(1)->click();
  // The three are the cancelled, the missing and the accepted choice; the last click finds the
  // stored folder and adds none.
  EXPECT_EQ(asked.size(), 3) << "an existing folder is not asked for again";
  EXPECT_EQ(type(), 1);
}

TEST_F(AutoUpdateDialogTest, BeginIsCheckedAndWarnsUntilToldNotTo) {
  wAutoUpdate dialog(fc);
  dialog.show();
  QString refusal = QStringLiteral("The stop time must come after the start time.");
  // A text returned here refuses the schedule and is shown as a notice; an empty one lets the
  // start go on.
  dialog.checkSchedule = [&](const QString &, const QString &, const QString &) { return refusal; };
  dialog.bStartScript()->click();
  EXPECT_EQ(feedback.notices, QStringList{refusal});
  // The schedule is checked before the warning, so a refused one asks nothing.
  EXPECT_TRUE(feedback.questions.isEmpty());
  EXPECT_TRUE(dialog.isVisible());

  // "No", with "Do not display message anymore" ticked: nothing begins, the box is kept.
  refusal.clear();
  feedback.answers = {Feedback::kCancel};
  feedback.checkBoxAnswers = {true};
  dialog.bStartScript()->click();
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_EQ(feedback.questions[0].message, kWarning);
  EXPECT_EQ(feedback.questions[0].actionCaption, QStringLiteral("Yes"));
  EXPECT_EQ(feedback.questions[0].cancelCaption, QStringLiteral("No"));
  EXPECT_TRUE(feedback.questions[0].alternateCaption.isEmpty());
  EXPECT_EQ(feedback.questions[0].checkBoxCaption, QStringLiteral("Do not display message anymore"));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.UserAction, wAutoUpdate::kClose);
  EXPECT_TRUE(fc.GetBoolean(QStringLiteral("Dont Ask for FTP Warning"), false));

  dialog.bStartScript()->click();
  // Still the one question from the click before: the stored flag skips the warning and the start
  // goes straight through.
  EXPECT_EQ(feedback.questions.size(), 1);
  EXPECT_EQ(dialog.UserAction, wAutoUpdate::kBegin);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(AutoUpdateDialogTest, TestNeverWarnsAndTheLogKeepsOneLinePerEntry) {
  wAutoUpdate dialog(fc);
  dialog.show();
  dialog.AddLogEntry(QStringLiteral("Downloaded\r\nresults\nuploaded"));
  dialog.AddLogEntry(QStringLiteral("second"));
  ASSERT_EQ(dialog.lbLog()->topLevelItemCount(), 2);
  // The "\r\n" pair becomes one space, not two, just as the lone "\n" does.
  EXPECT_EQ(dialog.lbLog()->topLevelItem(0)->text(1), QStringLiteral("Downloaded results uploaded"));
  EXPECT_FALSE(dialog.lbLog()->topLevelItem(0)->text(0).isEmpty());
  EXPECT_TRUE(dialog.lbLog()->topLevelItem(1)->isSelected());
  EXPECT_FALSE(dialog.lbLog()->topLevelItem(0)->isSelected());
  dialog.bStartScriptTest()->click();
  EXPECT_EQ(dialog.UserAction, wAutoUpdate::kTest);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(feedback.questions.isEmpty());
  // HasKey is used because a stored false would look the same as no value when read with a default
  // of false.
  EXPECT_FALSE(fc.HasKey(QStringLiteral("Dont Ask for FTP Warning")));
}
