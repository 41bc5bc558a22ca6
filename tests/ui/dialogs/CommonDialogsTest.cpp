#include "base/BundlePictures.h"
#include "base/Parallel.h"
#include "base/WorkUnderWay.h"
#include "common/FreshProcess.h"
#include "common/ScratchBundle.h"
#include "common/TestPaths.h"
#include "common/WaitUntil.h"
#include "model/FileClass.h"
#include "model/PoolSettings.h"
#include "standings/Possibilities.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/ModalDriver.h"
#include "ui/dialogs/dPromptUserSheet.h"
#include "ui/dialogs/wFind.h"
#include "ui/dialogs/wMessage.h"
#include "ui/dialogs/wProgressBar.h"
#include "ui/dialogs/wPromptForName.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using ModalDriver::afterShow;
using ModalDriver::press;
using ModalDriver::whenModalShows;

namespace {

// ---- Progress window -------------------------------------------------------------------

TEST(ProgressWindowTest, UnconfiguredWindowIsIndeterminateAndClosesWithoutTrace) {
  QPointer<wProgressBar> window = new wProgressBar;
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->size(), QSize(352, 77));
  EXPECT_EQ(window->action()->text(), QStringLiteral("Saving..."));
  EXPECT_EQ(window->ProgressBar1()->maximum(), 0);
  EXPECT_EQ(window->ProgressBar1()->objectName(), QStringLiteral("ProgressBar1"));
  EXPECT_FALSE(window->close()); // as the window manager would: the running work still holds it
  EXPECT_TRUE(window->isVisible());
  window->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST(ProgressWindowTest, ValuesOutsideTheRangeReadBackAsSetAndShowEmptyOrFull) {
  wProgressBar window;
  ProgressBarControl *bar = window.ProgressBar1();
  bar->setMaximum(20);
  bar->setValue(-1);
  EXPECT_EQ(bar->value(), -1);
  EXPECT_EQ(bar->QProgressBar::value(), 0);
  for (int i = 0; i < 22; ++i)
    bar->setValue(bar->value() + 1);
  EXPECT_EQ(bar->value(), 21);
  EXPECT_EQ(bar->QProgressBar::value(), 20);
  window.UpdateNow();
}

TEST(ProgressWindowTest, ParentCentresTheWindowHorizontally) {
  const struct { int left, width, expected; } cases[] = {{100, 800, 324}, {0, 352, 0}, {10, 353, 10}};
  for (const auto &c : cases) {
    QWidget parent;
    parent.setGeometry(c.left, 40, c.width, 300);
    wProgressBar window(parent);
    EXPECT_EQ(window.x(), c.expected) << c.left << "/" << c.width;
  }
}

TEST(ProgressWindowTest, UserCancelKeyAndButtonRequestCancel) {
  wProgressBar window;
  QTest::keyClick(&window, Qt::Key_Period, Qt::ControlModifier);
  EXPECT_TRUE(window.cancelRequested());
  wProgressBar other;
  other.setCancellable(true);
  other.findChild<QPushButton *>(QStringLiteral("bCancel"))->click();
  EXPECT_TRUE(other.cancelRequested());
}

// ---- GUI feedback ----------------------------------------------------------------------

TEST(GuiFeedbackTest, ButtonsKeepTheirRoles) {
  GuiFeedback feedback;
  Question q;
  q.message = QStringLiteral("Save changes?");
  q.explanation = QStringLiteral("Your changes will be lost.");
  q.actionCaption = QStringLiteral("Save");
  q.cancelCaption = QStringLiteral("Cancel");
  q.alternateCaption = QStringLiteral("Don't Save");
  const struct {
    const char *press; // a caption to click, or a key
    int key;
    int expected;
    bool cancelIsDefault = false;
  } cases[] = {{"Save", 0, Feedback::kAction},
               {"Don't Save", 0, Feedback::kAlternate},
               {"Cancel", 0, Feedback::kCancel},
               {nullptr, Qt::Key_Return, Feedback::kAction},
               {nullptr, Qt::Key_Escape, Feedback::kCancel},
               // A question whose action cannot be undone keeps things as they are on Return.
               {nullptr, Qt::Key_Return, Feedback::kCancel, true},
               {"Save", 0, Feedback::kAction, true}};
  for (const auto &c : cases) {
    q.cancelIsDefault = c.cancelIsDefault;
    QString seenText;
    const auto watch = whenModalShows<QMessageBox>([&seenText, c](QMessageBox &box) {
      seenText = box.text() + QLatin1Char('|') + box.informativeText();
      if (c.press) {
        for (QAbstractButton *b : box.buttons())
          if (b->text() == QLatin1String(c.press))
            b->click();
      } else {
        QTest::keyClick(&box, static_cast<Qt::Key>(c.key));
      }
    });
    EXPECT_EQ(feedback.ask(q), c.expected) << (c.press ? c.press : "key");
    EXPECT_EQ(seenText, QStringLiteral("Save changes?|Your changes will be lost."));
  }
}

TEST(GuiFeedbackTest, CheckBoxUnderTheMessageReportsItsState) {
  GuiFeedback feedback;
  Question q;
  q.title = QStringLiteral("Baseline");
  q.message = QStringLiteral("Take a baseline?");
  q.actionCaption = QStringLiteral("Yes");
  q.cancelCaption = QStringLiteral("No");
  q.checkBoxCaption = QStringLiteral("Don't ask again");
  for (const bool tick : {false, true}) {
    QString seenTitle;
    const auto watch = whenModalShows<QMessageBox>([&seenTitle, tick](QMessageBox &box) {
      seenTitle = box.windowTitle();
      ASSERT_NE(box.checkBox(), nullptr);
      EXPECT_EQ(box.checkBox()->text(), QStringLiteral("Don't ask again"));
      box.checkBox()->setChecked(tick);
      for (QAbstractButton *b : box.buttons())
        if (b->text() == QLatin1String("No"))
          b->click();
    });
    bool checked = !tick;
    EXPECT_EQ(feedback.askWithCheckBox(q, checked), Feedback::kCancel);
    EXPECT_EQ(checked, tick);
    EXPECT_EQ(seenTitle, QStringLiteral("Baseline"));
  }
}

TEST(GuiFeedbackTest, NoticesShowTheirTextAsWrittenNeverAsMarkUp) {
  GuiFeedback feedback;
  Qt::TextFormat format = Qt::RichText;
  const auto watch = whenModalShows<QMessageBox>([&format](QMessageBox &box) {
    format = box.textFormat();
    box.button(QMessageBox::Ok)->click();
  });
  feedback.notify(QStringLiteral("<h1>reply</h1><img src=x>"));
  EXPECT_EQ(format, Qt::PlainText);
}

TEST(GuiFeedbackTest, ProgressRunsTheProgressWindowWithAWorkingCancel) {
  GuiFeedback feedback;
  feedback.progressBegin(QStringLiteral("Creating 20 QuikPiks..."), 20);
  wProgressBar *window = feedback.progressWindow();
  ASSERT_NE(window, nullptr);
  QPushButton *cancel = window->findChild<QPushButton *>(QStringLiteral("bCancel"));
  EXPECT_TRUE(cancel->isHidden()) << "Cancel is offered only where the work looks at it";
  feedback.progressOfferCancel();
  EXPECT_FALSE(cancel->isHidden());
  EXPECT_EQ(window->action()->text(), QStringLiteral("Creating 20 QuikPiks..."));
  feedback.progressSetValue(5);
  EXPECT_EQ(window->ProgressBar1()->value(), 5);
  EXPECT_FALSE(feedback.progressCancelled());
  window->findChild<QPushButton *>(QStringLiteral("bCancel"))->click();
  EXPECT_TRUE(feedback.progressCancelled());
  // Work that goes on after acting on a cancel stops again only on a new one.
  feedback.progressClearCancel();
  EXPECT_FALSE(feedback.progressCancelled());
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_TRUE(feedback.progressCancelled());
  feedback.progressEnd();
  EXPECT_EQ(feedback.progressWindow(), nullptr);
  feedback.progressSetValue(6); // after the end: ignored, no crash
}

// However long the line the work shows (large counts, a pool's long name), it shows whole: the
// window widens for it and keeps its centre over the work's window, Cancel at its right; a short
// line has the form's size.
TEST(GuiFeedbackTest, TheProgressWindowShowsItsWholeLine) {
  GuiFeedback feedback;
  QWidget pool;
  pool.setGeometry(40, 60, 720, 400);
  pool.show();
  QObject document(&pool);
  const ProgressOwner owner(&document);
  const struct {
    const char *file; // a picture of the window for a person to look at
    QString line;
    bool cancellable;
  } lines[] = {
      {"short", QStringLiteral("Saving..."), false},
      {"outcomes", Possibilities::progressLabel(32768, 100000), true},
      {"name", QStringLiteral("Saving The Fourth Floor Accounting Department's Office Pool 2015..."), false},
      {"short-again", QStringLiteral("Saving File..."), true},
  };
  for (const auto &l : lines) {
    SCOPED_TRACE(l.line.toStdString());
    feedback.progressBegin(l.line, 10);
    if (l.cancellable)
      feedback.progressOfferCancel();
    wProgressBar *window = feedback.progressWindow();
    ASSERT_NE(window, nullptr);
    const QLabel *label = window->action();
    const int needed = label->sizeHint().width();
    EXPECT_LE(needed, label->width());
    EXPECT_GE(label->x(), wProgressBar::kMargin);
    EXPECT_LE(label->geometry().right() + 1, window->width() - wProgressBar::kMargin);
    EXPECT_EQ(window->ProgressBar1()->geometry().left(), label->geometry().left());
    EXPECT_EQ(window->ProgressBar1()->width(), label->width());
    if (needed <= wProgressBar::kWidth - 2 * wProgressBar::kMargin) {
      EXPECT_EQ(window->size(), QSize(wProgressBar::kWidth, l.cancellable ? 107 : 77));
    }
    const QPushButton *cancel = window->findChild<QPushButton *>(QStringLiteral("bCancel"));
    EXPECT_EQ(cancel->isVisible(), l.cancellable);
    if (l.cancellable) {
      EXPECT_EQ(cancel->geometry().right() + 1, window->width() - wProgressBar::kMargin);
      EXPECT_LE(cancel->geometry().bottom() + 1, window->height());
    }
    EXPECT_NEAR(window->x(), ModalDialog::centredLeft(pool, window->width()), 1);
    const QString path = TestPaths::outputDir() + QStringLiteral("/dialogs-progress-") +
                         QLatin1String(l.file) + QStringLiteral(".png");
    EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    feedback.progressEnd();
  }
  // A line that grows while the window shows widens it at once: the work repaints before the
  // event loop turns.
  feedback.progressBegin(QStringLiteral("Saving..."), 10);
  wProgressBar *window = feedback.progressWindow();
  feedback.progressSetLabel(Possibilities::progressLabel(32768, 100000));
  EXPECT_LE(window->action()->sizeHint().width(), window->action()->width());
  EXPECT_GT(window->width(), wProgressBar::kWidth) << "the line needs more than the form's width";
  EXPECT_NEAR(window->x(), ModalDialog::centredLeft(pool, window->width()), 1);
  feedback.progressSetLabel(QStringLiteral("Saving..."));
  EXPECT_EQ(window->size(), QSize(wProgressBar::kWidth, 77));
  feedback.progressEnd();
}

TEST(GuiFeedbackTest, EscapeInAQuestionDuringWorkAnswersTheQuestionNotTheWork) {
  GuiFeedback feedback;
  feedback.progressBegin(QStringLiteral("Calculating..."), 10);
  feedback.progressOfferCancel();
  Question q;
  q.message = QStringLiteral("Go on?");
  q.actionCaption = QStringLiteral("Yes");
  q.cancelCaption = QStringLiteral("No");
  const auto watch = whenModalShows<QMessageBox>([](QMessageBox &box) { press(box, Qt::Key_Escape); });
  EXPECT_EQ(feedback.ask(q), Feedback::kCancel);
  EXPECT_FALSE(feedback.progressCancelled());
  // Outside any question the key stops the work in the work's own window; in a window of no
  // work's it is that window's key.
  QWidget other;
  other.show();
  QTest::keyClick(&other, Qt::Key_Escape);
  EXPECT_FALSE(feedback.progressCancelled()) << "a key in a window of no work's stopped the work";
  QTest::keyClick(feedback.progressWindow(), Qt::Key_Escape);
  EXPECT_TRUE(feedback.progressCancelled());
  feedback.progressEnd();
}

TEST(GuiFeedbackTest, EachOwnersWindowHasItsOwnProgressAndCancel) {
  GuiFeedback feedback;
  QWidget first, second;
  QObject firstDocument(&first), secondDocument(&second); // owners inside their windows
  wProgressBar *firstProgress = nullptr;
  {
    const ProgressOwner owner(&firstDocument);
    feedback.progressBegin(QStringLiteral("Saving File..."), 10);
    firstProgress = feedback.progressWindow();
    {
      const ProgressOwner nested(&secondDocument);
      feedback.progressBegin(QStringLiteral("Opening File..."), 50);
      feedback.progressOfferCancel();
      ASSERT_NE(feedback.progressWindow(), nullptr);
      EXPECT_NE(feedback.progressWindow(), firstProgress);
      EXPECT_EQ(feedback.progressWindow()->parentWidget(), &second);
      QTest::keyClick(feedback.progressWindow(), Qt::Key_Escape);
      EXPECT_TRUE(feedback.progressCancelled());
      feedback.progressEnd();
    }
    ASSERT_EQ(feedback.progressWindow(), firstProgress);
    EXPECT_EQ(firstProgress->action()->text(), QStringLiteral("Saving File..."));
    // Work that offered no Cancel does not stop for the key.
    QTest::keyClick(firstProgress, Qt::Key_Escape);
    EXPECT_FALSE(feedback.progressCancelled());
    feedback.progressEnd();
    EXPECT_EQ(feedback.progressWindow(), nullptr);
  }
}

// A worker knows which pool its work is on, but the pool's window and the progress window are
// the main thread's: it sees neither, and what it asks or says never reaches a box.
TEST(GuiFeedbackTest, AWorkerSeesNoWindow) {
  GuiFeedback feedback;
  QWidget pool;
  pool.show();
  QObject document(&pool);
  const ProgressOwner owner(&document);
  feedback.progressBegin(QStringLiteral("Saving File..."), 10);
  ASSERT_NE(feedback.progressWindow(), nullptr);
  ASSERT_EQ(WorkUnderWay::current().window(), &pool);
  QObject unset;
  QObject *poolSeen = &unset, *windowSeen = &unset, *progressSeen = &unset;
  int answer = -1;
  Parallel::Background worker([&] {
    poolSeen = WorkUnderWay::current().pool();
    windowSeen = WorkUnderWay::current().window();
    progressSeen = WorkUnderWay::current().progress();
    Question q;
    q.message = QStringLiteral("Replace the pages?");
    answer = Feedback::instance().ask(q);
  });
  worker.wait();
  EXPECT_EQ(poolSeen, &document);
  EXPECT_EQ(windowSeen, nullptr) << "a worker reached its pool's window";
  EXPECT_EQ(progressSeen, nullptr) << "a worker reached the progress window";
  EXPECT_EQ(answer, Feedback::kCancel);
  feedback.progressEnd();
}

TEST(GuiFeedbackTest, InstallForApplicationMakesItTheSink) {
  Feedback *before = &Feedback::instance();
  GuiFeedback::installForApplication();
  EXPECT_NE(dynamic_cast<GuiFeedback *>(&Feedback::instance()), nullptr);
  Feedback::install(before == &Feedback::instance() ? nullptr : before);
}

// ---- Prompt sheet ----------------------------------------------------------------------

struct PromptCase {
  const char *name;
  int key;
  Qt::KeyboardModifiers modifiers;
  const char *button;
  int expected;
};

class PromptSheetTest : public ::testing::TestWithParam<PromptCase> {};

TEST_P(PromptSheetTest, EachWayOfAnsweringGivesItsCode) {
  const PromptCase &c = GetParam();
  QWidget window;
  window.setGeometry(100, 100, 800, 500);
  window.show();
  dPromptUserSheet sheet(window, false);
  sheet.stMessage()->setText(QStringLiteral("Are you sure you want to clear ALL the picks?"));
  sheet.bAction()->setText(QStringLiteral("Yes"));
  sheet.bCancel()->setText(QStringLiteral("No"));
  sheet.cbDontShowAgain()->setText(QStringLiteral("Don't prompt me any more"));
  sheet.cbDontShowAgain()->show();
  afterShow(sheet, [&] {
    sheet.cbDontShowAgain()->setChecked(true);
    if (c.button)
      sheet.findChild<QPushButton *>(QLatin1String(c.button))->click();
    else
      press(sheet, c.key, c.modifiers);
  });
  sheet.ShowModalWithin(&window);
  EXPECT_EQ(sheet.myAction, c.expected);
  EXPECT_FALSE(sheet.isVisible());
  EXPECT_TRUE(sheet.cbDontShowAgain()->isChecked()); // readable whatever the answer
  sheet.Close();
}

INSTANTIATE_TEST_SUITE_P(Answers, PromptSheetTest,
                         ::testing::Values(PromptCase{"Return", Qt::Key_Return, Qt::NoModifier, nullptr, 1},
                                           PromptCase{"Enter", Qt::Key_Enter, Qt::KeypadModifier, nullptr, 1},
                                           PromptCase{"Escape", Qt::Key_Escape, Qt::NoModifier, nullptr, 2},
                                           PromptCase{"CtrlPeriod", Qt::Key_Period, Qt::ControlModifier,
                                                      nullptr, 2},
                                           PromptCase{"Yes", 0, Qt::NoModifier, "bAction", 1},
                                           PromptCase{"No", 0, Qt::NoModifier, "bCancel", 2},
                                           PromptCase{"Alternate", 0, Qt::NoModifier, "bAlternate", 3}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PromptSheetFormTest, FormDefaultsAndPlacement) {
  dPromptUserSheet sheet;
  EXPECT_EQ(sheet.myAction, 0);
  EXPECT_FALSE(sheet.threeButtons);
  EXPECT_EQ(sheet.stMessage()->text(),
            QStringLiteral("Do you want to save changes to this document before closing?"));
  EXPECT_EQ(sheet.bAction()->text(), QStringLiteral("Save"));
  EXPECT_EQ(sheet.bCancel()->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(sheet.bAlternate()->text(), QStringLiteral("Don't Save"));
  EXPECT_TRUE(sheet.cbDontShowAgain()->isHidden());
  EXPECT_EQ(sheet.bAction()->geometry(), QRect(346, 95, 80, 20));

  QWidget parent;
  parent.setGeometry(100, 50, 800, 400);
  dPromptUserSheet placed(parent, true);
  EXPECT_EQ(placed.x(), 277);
  EXPECT_TRUE(placed.threeButtons);
}

// In a fresh run of the program with a resources folder of its own: the logo is read once a run.
TEST(PromptSheetFormTest, CanvasShowsTheMaskedLogoOrStaysEmptyWithoutIt) {
  inFreshProcess([] {
    ScratchBundle resources;
    {
      dPromptUserSheet withoutLogo;
      EXPECT_TRUE(withoutLogo.Canvas1()->pixmap().isNull());
    }
    // A red logo whose mask hides its right half.
    QImage logo(64, 64, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QImage mask(64, 64, QImage::Format_RGB32);
    mask.fill(Qt::black);
    for (int y = 0; y < 64; ++y)
      for (int x = 32; x < 64; ++x)
        mask.setPixel(x, y, qRgb(255, 255, 255));
    ASSERT_TRUE(logo.save(resources.filePath(QStringLiteral("logo.png"))));
    ASSERT_TRUE(mask.save(resources.filePath(QStringLiteral("logo_mask.png"))));
    dPromptUserSheet sheet;
    const QImage shown = sheet.Canvas1()->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(64, 64));
    EXPECT_EQ(shown.pixelColor(5, 30), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(60, 30).alpha(), 0);
  });
}

// ---- Name prompt -----------------------------------------------------------------------

TEST(NamePromptTest, ReturnSavesTheTypedNameReplacingTheSelectedProposal) {
  QWidget window;
  window.show();
  wPromptForName prompt;
  prompt.stCaption()->setText(QStringLiteral("Enter Folder Name:"));
  prompt.efName()->setText(QStringLiteral("NewFolder"));
  prompt.efName()->selectAll();
  afterShow(prompt, [&] {
    QTest::keyClicks(prompt.efName(), QStringLiteral("Reports"));
    press(prompt, Qt::Key_Return);
  });
  prompt.ShowModalWithin(&window);
  EXPECT_TRUE(prompt.save);
  EXPECT_EQ(prompt.efName()->text(), QStringLiteral("Reports"));
  EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Save"));
  EXPECT_EQ(prompt.bAction()->text(), QStringLiteral("Save"));
}

TEST(NamePromptTest, EscapeAnswersNoAsCancelDoes) {
  QWidget window;
  window.show();
  wPromptForName prompt;
  prompt.save = true;
  afterShow(prompt, [&] {
    prompt.efName()->clear();
    press(prompt, Qt::Key_Escape);
  });
  prompt.ShowModalWithin(&window);
  EXPECT_FALSE(prompt.isVisible());
  EXPECT_FALSE(prompt.save);

  wPromptForName empty; // confirming an emptied field is a valid answer
  afterShow(empty, [&] { empty.bAction()->click(); });
  empty.ShowModalWithin(&window);
  EXPECT_TRUE(empty.save);
  EXPECT_TRUE(empty.efName()->text().isEmpty());
}

// ---- Find dialog -----------------------------------------------------------------------

TEST(FindDialogTest, BoxesTakeTheirCaptionsAndRememberedStatesFromThePool) {
  FileClass pool;
  pool.SetString(QStringLiteral("Entry Field Name 0"), QStringLiteral("Display Name"));
  pool.SetString(QStringLiteral("Entry Field Name 1"), QStringLiteral("Email"));
  pool.SetString(QStringLiteral("Entry Field Name 2"),
                 QStringLiteral("A caption much wider than the column gap"));
  wFind find;
  find.prepareFromPool(pool);
  EXPECT_EQ(find.cbInfo(0)->text(), QStringLiteral("Display Name"));
  EXPECT_EQ(find.cbInfo(3)->text(), QString());
  EXPECT_EQ(find.cbInfo(3)->width(), 25);
  const int wide = QFontMetrics(find.cbInfo(2)->font()).horizontalAdvance(find.cbInfo(2)->text()) + 25;
  EXPECT_EQ(find.cbInfo(2)->width(), wide);
  EXPECT_EQ(find.cbInfo(2)->pos(), QPoint(72, 96)); // keeps its place even when it overlaps
  for (int i = 0; i < wFind::kBoxes; ++i)
    EXPECT_EQ(find.cbInfo(i)->isChecked(), i < 2) << i;
}

TEST(FindDialogTest, FindStoresTheBoxStatesAndCancelStoresNothing) {
  QWidget window;
  window.show();
  FileClass pool;
  for (bool find : {false, true}) {
    wFind dialog;
    dialog.prepareFromPool(pool);
    afterShow(dialog, [&] {
      QTest::keyClicks(dialog.efFind(), QStringLiteral("smith"));
      dialog.cbInfo(0)->setChecked(false);
      dialog.cbInfo(4)->setChecked(true);
      press(dialog, find ? Qt::Key_Return : Qt::Key_Escape);
    });
    dialog.ShowModalWithin(&window);
    EXPECT_EQ(dialog.doTheFind, find);
    EXPECT_EQ(dialog.efFind()->text(), QStringLiteral("smith"));
    if (dialog.doTheFind)
      dialog.storeStates(pool);
    dialog.Close();

    wFind next;
    next.prepareFromPool(pool);
    EXPECT_TRUE(next.efFind()->text().isEmpty()); // the text is not remembered
    EXPECT_EQ(next.cbInfo(0)->isChecked(), !find);
    EXPECT_EQ(next.cbInfo(4)->isChecked(), find);
  }
  EXPECT_EQ(pool.GetString(QStringLiteral("Find CB Value 4"), QString()), QStringLiteral("True"));
}

// ---- Message window --------------------------------------------------------------------

TEST(MessageWindowTest, NoticeRunsOnlyForPoolsWhoseTeamsAreNotCurrent) {
  const struct {
    const char *year; // nullptr: key absent
    bool dontShow;
    bool shown;
    bool markChanged;
  } cases[] = {{nullptr, false, true, true},
               {"2014", false, true, true},
               {"2015", false, false, false},
               {"2014", true, false, true}};
  for (const auto &c : cases) {
    FileClass pool;
    if (c.year)
      pool.SetString(QStringLiteral("Pool Teams File Year"), QLatin1String(c.year));
    pool.SetBoolean(PoolSettings::kMessageDontShowWebWizard.name(), c.dontShow);
    bool shown = false;
    const auto turn = TestWait::nextTurn([&] {
      if (auto *w = qobject_cast<wMessage *>(QApplication::activeModalWidget())) {
        shown = true;
        w->PushButton1()->click();
      }
    });
    EXPECT_EQ(wMessage::runTeamsNotice(nullptr, pool), c.markChanged) << (c.year ? c.year : "absent");
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, c.shown) << (c.year ? c.year : "absent");
  }
}

// Escape, pressed on the notice's window as the user does, closes it as "Close" does.
TEST(MessageWindowTest, EscapeClosesTheNotice) {
  FileClass pool;
  bool closedByEscape = false;
  const auto watch = whenModalShows<wMessage>([&closedByEscape](wMessage &notice) {
    QTest::keyClick(notice.windowHandle(), Qt::Key_Escape);
    closedByEscape = !notice.isVisible();
    if (notice.isVisible())
      notice.PushButton1()->click();
  });
  EXPECT_TRUE(wMessage::runTeamsNotice(nullptr, pool));
  EXPECT_TRUE(closedByEscape);
}

TEST(MessageWindowTest, TextsNameTheYearAndTheBoxStoresItsLastState) {
  FileClass pool;
  wMessage message(nullptr, pool);
  EXPECT_EQ(message.StaticText1(0)->text(), QStringLiteral("ATTENTION: Pool Teams are not current for 2015"));
  EXPECT_FALSE(message.StaticText1(1)->text().contains(QStringLiteral("#YEAR#")));
  EXPECT_EQ(message.StaticText1(1)->text().count(QStringLiteral("2015")), 2);
  bool closedByTheBox = false;
  afterShow(message, [&] {
    message.cbDontShow()->click();
    EXPECT_TRUE(pool.GetBoolean(PoolSettings::kMessageDontShowWebWizard.name(), false)); // stored at once
    message.cbDontShow()->click();
    message.close(); // the close box ends the wait too
    closedByTheBox = !message.isVisible();
    message.hide(); // ends the wait whatever happened
  });
  message.ShowModal();
  EXPECT_TRUE(closedByTheBox);
  EXPECT_FALSE(pool.GetBoolean(PoolSettings::kMessageDontShowWebWizard.name(), true));

  message.show();
  message.resize(600, 400);
  // The layout places the controls as the resize arrives.
  ASSERT_TRUE(TestWait::untilEqual(
      "the window's size", [&] { return message.size(); }, QSize(600, 400)));
  EXPECT_EQ(message.PushButton1()->pos(), QPoint(500, 361));
  message.hide();
}

} // namespace
