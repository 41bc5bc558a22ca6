/*
 * Drives the tips window and the About box as a user would, and checks what they show and what
 * they store in the pool's settings. A test of a modal window first hands its actions to
 * afterShow, then calls ShowModal, which blocks; the actions note what they saw in local
 * variables, hide the window so that the wait ends, and the checks follow. Settings live in a
 * FileClass local to the test, while the link opener, the application version and the system
 * preferences are shared by the whole program. The last test checks the sizes of seven forms and
 * saves their pictures.
 */
#include "common/TestPaths.h"
#include "common/WaitUntil.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/dialogs/ModalDriver.h"
#include "ui/dialogs/dPromptUserSheet.h"
#include "ui/dialogs/wAbout.h"
#include "ui/dialogs/wFind.h"
#include "ui/dialogs/wMessage.h"
#include "ui/dialogs/wProgressBar.h"
#include "ui/dialogs/wPromptForName.h"
#include "ui/dialogs/wTips.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using ModalDriver::afterShow;
using ModalDriver::press;

namespace {

// Sends the addresses the link label would open to the test instead of the browser, for as
// long as it lives.
class UrlOpenerOverride {
public:
  // The opener in place is copied before the body replaces it. Overrides must end in the reverse
  // order of their making, or an older opener comes back too late. Whatever the new opener
  // captures by reference has to outlive this object, so the tests declare their list of addresses
  // first.
  explicit UrlOpenerOverride(std::function<void(const QUrl &)> opener) : kept_(StaticText_URL::urlOpener()) {
    StaticText_URL::urlOpener() = std::move(opener);
  }
  ~UrlOpenerOverride() { StaticText_URL::urlOpener() = kept_; }

private:
  std::function<void(const QUrl &)> kept_;
};

// Wraps the text as one bold, navy section of a styled tip. The text goes into the CDATA section
// as it is, so it must not contain the sequence that ends one.
QString tip(const QString &text) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><StyledQuestion><SectionText Font=\"Arial\" "
             "Size=\"12\" Color=\"000080\" Bold=\"true\" Italic=\"false\" Underline=\"false\"><![CDATA[") +
         text + QStringLiteral("]]></SectionText></StyledQuestion>");
}

// Numbers the tips from 1 and puts the separator between them only, so none follows the last tip.
QString tipsText(int count, const QString &separator) {
  QStringList tips;
  for (int i = 1; i <= count; ++i)
    tips << tip(QStringLiteral("Tip %1").arg(i));
  return tips.join(separator);
}

// The stored selection counts from 0 and wraps around the number of tips, while the label counts
// from 1: 7 with five tips leaves 2 and shows "3 of 5", and -1 shows the fifth. Line feeds alone
// split nothing. Four carriage returns split twice, which leaves an empty tip between the two real
// ones, so the count is 3. An empty text still counts as one tip.
TEST(TipsWindowTest, TipsAreSplitAtEmptyLinesOfCarriageReturns) {
  const struct {
    const char *name;
    QString text;
    int selection;
    int count;
    int shown;
  } cases[] = {
      {"crlf", tipsText(3, QStringLiteral("\r\n\r\n")), 0, 3, 1},
      {"crlfSelection3", tipsText(3, QStringLiteral("\r\n\r\n")), 3, 3, 1},
      {"lfOnly", tipsText(3, QStringLiteral("\n\n")), 0, 1, 1},
      {"fourCRs", tipsText(2, QStringLiteral("\r\r\r\r")), 0, 3, 1},
      {"selection7of5", tipsText(5, QStringLiteral("\r\r")), 7, 5, 3},
      {"negativeSelection", tipsText(5, QStringLiteral("\r\r")), -1, 5, 5},
      {"empty", QString(), 4, 1, 1},
  };
  for (const auto &c : cases) {
    FileClass pool;
    // Stored before the window is built, because the label is read straight after construction.
    pool.SetInteger(PoolSettings::kTipsSelection.name(), c.selection);
    wTips tips(pool, c.text);
    EXPECT_EQ(tips.numberOfTips(), c.count) << c.name;
    EXPECT_EQ(tips.stTipCount()->text(), QStringLiteral("%1 of %2").arg(c.shown).arg(c.count)) << c.name;
  }
}

// Selection 2 starts on the third and last tip, so Next has to wrap to the first and Previous back
// to the third.
TEST(TipsWindowTest, StyledTipShowsItsTextAndButtonsWrapAround) {
  FileClass pool;
  pool.SetInteger(PoolSettings::kTipsSelection.name(), 2);
  wTips tips(pool, tipsText(3, QStringLiteral("\r\r")));
  EXPECT_EQ(tips.efTip()->toPlainText(), QStringLiteral("Tip 3"));
  // The format of the first run of text carries the tip's own styling: Color 000080 is red 0,
  // green 0, blue 128.
  const QTextCharFormat format = tips.efTip()->document()->firstBlock().begin().fragment().charFormat();
  EXPECT_EQ(format.fontWeight(), QFont::Bold);
  EXPECT_EQ(format.foreground().color(), QColor(0, 0, 128));
  tips.bNext()->click();
  EXPECT_EQ(tips.stTipCount()->text(), QStringLiteral("1 of 3"));
  tips.bPrev()->click();
  EXPECT_EQ(tips.stTipCount()->text(), QStringLiteral("3 of 3"));
  EXPECT_EQ(pool.GetInteger(PoolSettings::kTipsSelection.name(), -1), 2); // buttons write nothing

  // Text without any markup is shown as it stands, and with a single tip both buttons come back to
  // it.
  wTips single(pool, QStringLiteral("plain words"));
  single.bNext()->click();
  single.bPrev()->click();
  EXPECT_EQ(single.stTipCount()->text(), QStringLiteral("1 of 1"));
  EXPECT_EQ(single.efTip()->toPlainText(), QStringLiteral("plain words"));
}

// Closing adds one to the stored number without wrapping it: 7 becomes 8 though there are five
// tips. The next window wraps it when it reads it, 8 leaving 3, and so shows "4 of 5".
TEST(TipsWindowTest, ClosingAdvancesTheStoredSelectionAndKeepsTheBounds) {
  FileClass pool;
  pool.SetInteger(PoolSettings::kTipsSelection.name(), 7);
  wTips tips(pool, tipsText(5, QStringLiteral("\r\n\r\n")));
  bool closedByReturn = false;
  afterShow(tips, [&] {
    tips.bNext()->click(); // browsing plays no part in the next start
    tips.CheckBox1()->click();
    EXPECT_TRUE(pool.GetBoolean(PoolSettings::kShowTipsAtStartup.name(), false)); // stored at once
    press(tips, Qt::Key_Return);                                            // Close is the default
    closedByReturn = !tips.isVisible();
    tips.hide(); // ends the wait whatever happened
  });
  // Return only ends the modal wait. The selection moves on in Close(), so the value is checked
  // before and after that call.
  tips.ShowModal();
  EXPECT_TRUE(closedByReturn);
  EXPECT_EQ(pool.GetInteger(PoolSettings::kTipsSelection.name(), -1), 7); // not yet closed
  tips.Close();
  tips.Close(); // a second close runs the close events only once
  EXPECT_EQ(pool.GetInteger(PoolSettings::kTipsSelection.name(), -1), 8);
  // The bounds are stored as left, top, width and height with commas between; the third is the
  // width of a window nobody resized.
  const QStringList bounds =
      pool.GetString(PoolSettings::kTipsWindow.name(), QString()).split(QLatin1Char(','));
  ASSERT_EQ(bounds.size(), 4);
  EXPECT_EQ(bounds[2], QStringLiteral("360"));

  pool.SetString(PoolSettings::kTipsWindow.name(), QStringLiteral("30,40,500,400"));
  wTips again(pool, tipsText(5, QStringLiteral("\r\r")));
  EXPECT_EQ(again.stTipCount()->text(), QStringLiteral("4 of 5"));
  EXPECT_TRUE(again.CheckBox1()->isChecked());
  EXPECT_EQ(again.geometry(), QRect(30, 40, 500, 400));

  // From -500 with a width of 500 the window would end just left of x = 0. Such bounds are dropped
  // whole: the size falls back to the default too.
  pool.SetString(PoolSettings::kTipsWindow.name(), QStringLiteral("-500,40,500,400"));
  wTips offScreen(pool, QString());
  EXPECT_EQ(offScreen.size(), QSize(360, 250));
}

// Qt's close(), unlike Return, runs the close events by itself. With nothing stored the selection
// moves from 0 to 1, and the later Close() must not move it again.
TEST(TipsWindowTest, CloseBoxReturnsWithTheCloseEventsRun) {
  FileClass pool;
  wTips tips(pool, tipsText(2, QStringLiteral("\r\r")));
  bool closedByTheBox = false;
  afterShow(tips, [&] {
    tips.close();
    closedByTheBox = !tips.isVisible();
    tips.hide(); // ends the wait whatever happened
  });
  tips.ShowModal();
  EXPECT_TRUE(closedByTheBox);
  EXPECT_EQ(pool.GetInteger(PoolSettings::kTipsSelection.name(), -1), 1);
  tips.Close();
  EXPECT_EQ(pool.GetInteger(PoolSettings::kTipsSelection.name(), -1), 1);
}

// The window grows by 100 each way from 360 by 250. Close then still starts 100 from the right
// edge and 40 from the bottom, and the check box 20 from the left and 40 from the bottom.
TEST(TipsWindowTest, BiggerWindowKeepsControlsAtTheirEdges) {
  FileClass pool;
  wTips tips(pool, QString());
  tips.show();
  tips.resize(460, 350);
  // The layout places the controls as the resize arrives.
  ASSERT_TRUE(TestWait::untilEqual(
      "the window's size", [&] { return tips.size(); }, QSize(460, 350)));
  EXPECT_EQ(tips.bClose()->pos(), QPoint(360, 310));
  EXPECT_EQ(tips.efTip()->size(), QSize(323, 282));
  EXPECT_EQ(tips.CheckBox1()->pos(), QPoint(20, 310));
  EXPECT_EQ(tips.stTipCount()->pos(), QPoint(367, 83));
  tips.hide();
}

// The version is set before the box is built, as its label is checked right after.
TEST(AboutBoxTest, ShowsNameVersionAndReturnClosesIt) {
  QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
  QList<QUrl> opened;
  const UrlOpenerOverride opener([&](const QUrl &url) { opened << url; });
  wAbout about;
  EXPECT_EQ(about.stVersion()->text(), QStringLiteral("Version: 1.2.3"));
  for (int member : {0, 1})
    EXPECT_EQ(about.stAppName(member)->text(), QStringLiteral("Kestrova 2015"));
  // The name stands there twice, the second copy two pixels right of and below the first.
  EXPECT_EQ(about.stAppName(1)->pos() - about.stAppName(0)->pos(), QPoint(2, 2));
  // Starts as true so that the test fails if the actions never run. Visibility is read before
  // hide(), which would make it false in any case.
  bool openAfterKeys = true;
  afterShow(about, [&] {
    QTest::mouseClick(about.stWeb(), Qt::LeftButton);
    press(about, Qt::Key_Return);
    openAfterKeys = about.isVisible();
    about.hide(); // ends the wait whatever happened
  });
  about.ShowModal();
  EXPECT_FALSE(openAfterKeys);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], QUrl(about.stWeb()->text()));
}

TEST(AboutBoxTest, EscapeTheCloseBoxAndCloseLeaveIt) {
  const std::pair<const char *, std::function<void(wAbout &)>> ways[] = {
      {"Escape", [](wAbout &about) { press(about, Qt::Key_Escape); }},
      {"close box", [](wAbout &about) { about.close(); }}, // the window manager's close request
      {"Close", [](wAbout &about) { about.bClose()->click(); }}};
  for (const auto &[what, leave] : ways) {
    wAbout about;
    EXPECT_TRUE(about.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    bool stillOpen = true;
    // The init-capture makes a copy of the function, since C++17 lets no lambda capture a
    // structured binding directly.
    afterShow(about, [&, leave = leave] {
      leave(about);
      stillOpen = about.isVisible();
      about.hide(); // ends the wait whatever happened
    });
    about.ShowModal();
    EXPECT_FALSE(stillOpen) << what;
  }
}

// The address is stored without a final slash and shown with one.
TEST(AboutBoxTest, TheLinkIsTheHelpMenusSite) {
  FileClass prefs;
  prefs.SetString(QStringLiteral("Web Site Address"), QStringLiteral("https://pools.example.org"));
  KestrovaGlobals::setSystemPrefs(&prefs);
  wAbout about;
  EXPECT_EQ(about.stWeb()->text(), QStringLiteral("https://pools.example.org/"));
  // The preferences are a local object, so the global pointer to them is cleared before they go;
  // without preferences the built-in address is used.
  KestrovaGlobals::setSystemPrefs(nullptr);
  EXPECT_EQ(KestrovaGlobals::WebSite(), QStringLiteral("https://www.kestrova.com/"));
}

// Enter and Leave are sent by hand, so the real pointer plays no part. Both presses go to the form
// at the same point, and only the first may open the link: what counts is whether the link was
// last entered or left.
TEST(AboutBoxTest, LinkTurnsDarkRedUnderThePointer) {
  wAbout about;
  QLabel *link = about.stWeb();
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_TRUE(link->font().bold() && link->font().underline());
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(link, &enter);
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(153, 0, 0));
  QList<QUrl> opened;
  const UrlOpenerOverride opener([&](const QUrl &url) { opened << url; });
  QTest::mousePress(&about, Qt::LeftButton, Qt::NoModifier, QPoint(10, 200)); // pointer on the link
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(link, &leave);
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  QTest::mousePress(&about, Qt::LeftButton, Qt::NoModifier, QPoint(10, 200)); // pointer elsewhere
  EXPECT_EQ(opened, QList<QUrl>{QUrl(KestrovaGlobals::WebSite())});
}

TEST(DialogFormsTest, FormsRenderAtTheirSizes) {
  // Pictures of the forms for a person to compare with the layouts they were built from.
  FileClass pool;
  wAbout about;
  wTips tips(pool, tipsText(3, QStringLiteral("\r\r")));
  dPromptUserSheet prompt;
  // Shown explicitly so that the check box is part of the picture.
  prompt.cbDontShowAgain()->show();
  wPromptForName name;
  wFind find;
  wMessage message(nullptr, pool);
  wProgressBar progress;
  const struct {
    QWidget *form;
    const char *file;
    QSize size;
  } forms[] = {{&about, "about.png", QSize(475, 300)},     {&tips, "tips.png", QSize(360, 250)},
               {&prompt, "prompt.png", QSize(445, 135)},   {&name, "name.png", QSize(200, 113)},
               {&find, "find.png", QSize(348, 197)},       {&message, "message.png", QSize(471, 271)},
               {&progress, "progress.png", QSize(352, 77)}};
  for (const auto &f : forms) {
    EXPECT_EQ(f.form->size(), f.size) << f.file;
    const QString path = TestPaths::outputDir() + QStringLiteral("/dialogs-") + QLatin1String(f.file);
    // grab() renders a form that was never shown; save() returns false when the picture cannot be
    // written.
    EXPECT_TRUE(f.form->grab().save(path)) << path.toStdString();
  }
}

} // namespace
