/*
 * Provokes each destructive question from a pool window and checks that cancelling is its default.
 * A table pairs the expected message with a function that makes the window ask it. The loop runs
 * each function with a scripted cancel, finds the recorded question by its text, then puts that
 * same question through a real message box and presses Return. The cases share one window, one
 * bracket pane and one feedback object, so the feedback is reset before each case.
 */
#include "MainWindowFixture.h"
#include "bracket/ccBracketControl.h"
#include "database/pane/ccDatabase.h"
#include "ftp/pane/FtpFileCommands.h"
#include "ftp/pane/ccFTP.h"
#include "reports/web/pane/wCSS.h"
#include "standings/pane/wBaselines.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/ModalDriver.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Every question whose action destroys what cannot be had back, asked from the pool window
// where the manager meets it: answered with Return, each keeps the data.
class DestructiveQuestionsTest : public MainWindowFixture {
protected:
  // A failed assertion here makes GoogleTest skip the test body, which is why the body
  // dereferences both pointers unchecked.
  void SetUp() override {
    MainWindowFixture::SetUp();
    window = open(12, {{QStringLiteral("Verify Brackets"), QStringLiteral("False")}});
    ASSERT_TRUE(window);
    pane = dynamic_cast<ccBracketControl *>(window->ccBracket());
    ASSERT_TRUE(pane);
  }

  MainWindow *window = nullptr;
  ccBracketControl *pane = nullptr;
};

struct DestructiveCase {
  const char *message;
  // An ASSERT inside one of these functions leaves only that function; the loop goes on and then
  // stops because the question was not asked.
  std::function<void(MainWindow &, ccBracketControl &, const QString &scratch)> ask;
};

void command(MainWindow &window, const char *name) {
  EXPECT_TRUE(window.runCommand(QLatin1String(name))) << name;
}

TEST_F(DestructiveQuestionsTest, ReturnAnswersCancel) {
  const DestructiveCase cases[] = {
      {"Are you sure you want to delete the selected entries?",
       [](MainWindow &w, ccBracketControl &p, const QString &) {
         p.selectRow(2);
         command(w, "BracketsDeleteEntry");
       }},
      {"Are you sure you want to clear ALL the picks?",
       [](MainWindow &w, ccBracketControl &p, const QString &) {
         p.selectRow(2);
         command(w, "EditClearAll");
       }},
      {"Are you sure you want to delete all duplicate brackets?",
       [](MainWindow &w, ccBracketControl &, const QString &) { command(w, "BracketsRemoveDuplicates"); }},
      {"Make First Four games correct (only if not already correct) based on The Results?",
       [](MainWindow &w, ccBracketControl &, const QString &) {
         command(w, "BracketsMakeFirstFourCorrect");
       }},
      {"This pool already has brackets. Importing new Tournament Teams will make the filled-out brackets "
       "obsolete. Are you sure you want to continue?",
       [](MainWindow &w, ccBracketControl &, const QString &) { command(w, "FileGetTournamentTeams"); }},
      {"Are you sure you want to reset the built-in reports to the Kestrova defaults?",
       [](MainWindow &w, ccBracketControl &, const QString &) { command(w, "ReportsResetReports"); }},
      {"Are you sure you want to reset all the styles to their default values?",
       [](MainWindow &w, ccBracketControl &, const QString &) {
         // Set up before the command, since a modal dialog holds up whatever follows the call.
         // Reset raises the question, and Cancel then closes the dialog so that the command can
         // return.
         const auto watch = ModalDriver::whenModalShows<wCSS>([](wCSS &styles) {
           styles.bReset()->click();
           styles.bCancel()->click();
         });
         command(w, "ModifyReportStyles");
       }},
      {"Deleting the selected baselines may require you to adjust your tournament results.  Are you sure "
       "you want to continue?",
       [](MainWindow &w, ccBracketControl &, const QString &) {
         const auto watch = ModalDriver::whenModalShows<wBaselines>([](wBaselines &baselines) {
           // Qt ignores click() on a disabled button, so it is enabled by hand instead of by
           // selecting a baseline.
           baselines.bDelete->setEnabled(true);
           baselines.bDelete->click();
           baselines.reject();
         });
         w.showBaselines();
       }},
      {"Are you sure you want to delete the brackets in the database?",
       [](MainWindow &w, ccBracketControl &, const QString &) {
         w.GoToPanel(3);
         auto *database = dynamic_cast<ccDatabase *>(w.cclDatabase());
         ASSERT_TRUE(database);
         database->bClear()->setEnabled(true); // as a listing from the service leaves it
         database->bClear()->click();
       }},
      {"Replace the existing \"index.htm\"?",
       [](MainWindow &w, ccBracketControl &, const QString &scratch) {
         auto *ftp = dynamic_cast<ccFTP *>(w.cclFTP());
         ASSERT_TRUE(ftp);
         // The local file carries the same name as the listed entry below, which is what gives the
         // download something to replace.
         QFile mine(scratch + QStringLiteral("/index.htm"));
         ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
         mine.write("mine");
         mine.close();
         ftp->commands().downloadFolder = scratch;
         ftp->commands().DownloadEntry(std::make_shared<FTPListItem>(
             QStringLiteral("-rw-r--r--   1 owner group  9 Mar 14 2014 index.htm"), QStringLiteral("/")));
       }},
  };
  for (const DestructiveCase &c : cases) {
    // Without this, a question recorded by an earlier case could satisfy the search below.
    feedback.questions.clear();
    feedback.answers = {Feedback::kCancel};
    c.ask(*window, *pane, dir.path());
    // Searched by message, so other questions asked on the way do no harm. The result points into
    // the recorded list, which must not change while it is in use.
    const auto asked =
        std::find_if(feedback.questions.cbegin(), feedback.questions.cend(),
                     [&c](const Question &q) { return q.message == QLatin1String(c.message); });
    // Fatal, as the lines below dereference the result; the remaining cases are then not run.
    ASSERT_NE(asked, feedback.questions.cend()) << "not asked: " << c.message;
    EXPECT_TRUE(asked->cancelIsDefault) << c.message;

    // The same question in the program's own message box: Return presses its cancel button.
    GuiFeedback boxes;
    // Stays empty when the box has no default button, so the caption comparison below fails unless
    // the cancel caption is empty too.
    QString defaultCaption;
    const auto watch = ModalDriver::whenModalShows<QMessageBox>([&defaultCaption](QMessageBox &box) {
      if (QPushButton *button = box.defaultButton())
        defaultCaption = button->text();
      QTest::keyClick(&box, Qt::Key_Return);
    });
    EXPECT_EQ(boxes.ask(*asked), Feedback::kCancel) << c.message;
    EXPECT_EQ(defaultCaption, asked->cancelCaption) << c.message;
  }
}

} // namespace
