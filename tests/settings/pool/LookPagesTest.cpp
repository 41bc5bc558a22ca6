/*
 * Exercises the appearance, field names and printing pages of the preferences window against a
 * real pool window. Tests put values into the pool's store or the program's own preferences, open
 * the window directly or through the menu, work its controls and end with OK or Cancel; only OK
 * may reach either store. Every test builds on LookPagesTest, which swaps in program preferences
 * of its own and puts the earlier ones back. A table covers single keys, and the tests after it
 * cover effects that cross pages, pools or the bracket view.
 */
#include "MainWindowFixture.h"
#include "PrefsPagesFixture.h"
#include "bracket/BracketCanvas.h"
#include "bracket/BracketEditor.h"
#include "bracket/BracketInfoPanel.h"
#include "bracket/ccBracketControl.h"
#include "common/LayoutChecks.h"
#include "common/TestPaths.h"
#include "common/WaitUntil.h"
#include "model/KestrovaGlobals.h"
#include "reports/engine/ReportDefinitionList.h"
#include "settings/pool/AppearancePage.h"
#include "settings/pool/FieldNamesPage.h"
#include "settings/pool/PicturePreview.h"
#include "settings/pool/PrintingPage.h"
#include "settings/pool/ReportsPage.h"
#include "settings/pool/ccPrefs.h"
#include "settings/pool/wPrefsWin.h"
#include "ui/controls/animation/AKCore.h"
#include "ui/controls/buttons/PictureButtons.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/controls/text/FontEditField.h"
#include "ui/controls/text/FontsPalette.h"
#include "ui/dialogs/ModalDriver.h"
#include "ui/richtext/XMLStyledText.h"
#include "ui/richtext/wTextEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <functional>
#include <optional>

namespace {

// Differs from the default and stored colours used in the table, so a pick that had no effect
// cannot go unnoticed.
const QColor kPicked(255, 0, 0);

// A page change or a resize reaches the window through the window system and posted layout
// requests: a round trip to the window system brings its answer, and the layout requests that
// follow are carried out, before anything is measured.
void settleLayout() {
  QGuiApplication::sync();
  // A null receiver addresses the requests of all objects, but only those of this type; other
  // posted events stay queued.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Pool windows whose preferences window opens with a mail account that passes OK's checks,
// and the program's preferences in a store of the test's own.
class LookPagesTest : public MainWindowFixture {
protected:
  // The earlier preferences are remembered before they are replaced, and the replacement comes
  // before open, so the pool window already works with the test's own store. Marking the pool as
  // saved comes last, because the tests take Saved() as their starting point for telling whether
  // OK changed something.
  void SetUp() override {
    MainWindowFixture::SetUp();
    previousPrefs = KestrovaGlobals::SystemPrefs();
    KestrovaGlobals::setSystemPrefs(&appPrefs);
    window = open(6);
    ASSERT_NE(window, nullptr);
    doc().fc()->SetString(QStringLiteral("SMTP Email Address"), QStringLiteral("old@example.org"));
    doc().SetSaved(true);
  }
  // The window is taken down while the test's preferences are still installed, and the earlier
  // ones return last. They have to return here: appPrefs is a member of the fixture, and the
  // global pointer would otherwise outlive it.
  void TearDown() override {
    AKCore::instance().reset();
    MainWindowFixture::TearDown();
    KestrovaGlobals::setSystemPrefs(previousPrefs);
  }
  PoolDocument &doc() { return window->document(); }
  // The complete pool store as one text, so comparing two of these shows a change to any key, not
  // just to the one being tested.
  QString storeText() { return doc().fc()->WriteDataString(); }

  MainWindow *window = nullptr;
  // Installed globally by address, so it must exist for as long as any window of the test does.
  FileClass appPrefs;
  FileClass *previousPrefs = nullptr;
};

// Gives lower-case words, unlike the stored True and False, so in the table a shown state and a
// saved value are easy to tell apart.
QString onOff(const QCheckBox *box) {
  return box->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
}

QString rgb(const QColor &c) {
  return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

QString styledText(const QString &xml) {
  // Text that cannot be parsed becomes a marker of its own, so a broken value appears as a failed
  // comparison instead of an access to an empty optional.
  const std::optional<StyledText> text = XMLStyledText::LoadStyleFromString(xml);
  return text ? text->text() : QStringLiteral("<not styled text>");
}

AppearancePage &look(ccPrefs &p) {
  return *p.appearancePage();
}
FieldNamesPage &names(ccPrefs &p) {
  return *p.fieldNamesPage();
}
PrintingPage &print(ccPrefs &p) {
  return *p.printingPage();
}

void pick(AppearancePage &page, void (AppearancePage::*action)()) {
  // The page's colour question has to be replaced before the action runs, so that the answer is
  // red at once and no dialog waits for a person. The replacement stays on the page afterwards.
  page.pickColor = [](const QColor &) { return std::optional<QColor>(kPicked); };
  (page.*action)();
}

// One key of the three pages: what the page shows for the stored value (or for none), the
// edit made on the page and what OK stores for it. Cancel after the same edit stores nothing.
struct KeyCase {
  // Also becomes the last part of the test's name, so it needs letters and digits only and must
  // differ between cases.
  const char *name;
  const char *key;
  bool appPrefs;                           // the program's preferences, not the pool
  // An optional that holds an empty string is not the same as none: the key then exists with an
  // empty text, and the page must show that instead of a default.
  std::optional<QString> stored;           // nothing: the key is absent
  std::function<QString(ccPrefs &)> shown; // none: the page does not show the stored value
  QString expectShown;
  std::function<void(ccPrefs &)> edit;
  QString expectSaved;
  bool styled = false; // compared as the text of the styled text
};

class KeyRoundTripTest : public LookPagesTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyRoundTripTest, LoadsEditsAndStoresOnlyOnOk) {
  const KeyCase &c = GetParam();
  // Both places are FileClass stores, so from here on the steps are the same for a pool key and a
  // program key.
  FileClass &store = c.appPrefs ? appPrefs : *doc().fc();
  const QString key = QLatin1String(c.key);
  // The key is deleted explicitly, so the default is tested even if the opened pool brought a
  // value for it.
  if (c.stored)
    store.SetString(key, *c.stored);
  else
    store.DeletePref(key);
  // Taken after the key has been prepared, so that the preparation does not count as a change.
  const QString poolBefore = storeText();
  const QString appBefore = appPrefs.WriteDataString();
  {
    // The block destroys the cancelled window before the second one opens. The second then loads
    // the stored value afresh, which the toggling cases need: a click must start from the same
    // tick both times, or OK would store the opposite.
    wPrefsWin prefs(doc(), window);
    // Calling an empty std::function throws, and the BackgroundColor case has none to call.
    if (c.shown) {
      EXPECT_EQ(c.shown(*prefs.cclPrefs()), c.expectShown);
    }
    c.edit(*prefs.cclPrefs());
    prefs.bCancel_Action();
  }
  EXPECT_EQ(storeText(), poolBefore) << "Cancel leaves the pool as it was";
  EXPECT_EQ(appPrefs.WriteDataString(), appBefore);
  EXPECT_TRUE(doc().Saved());

  wPrefsWin prefs(doc(), window);
  c.edit(*prefs.cclPrefs());
  prefs.bOK_Action();
  // OK can refuse to close when its checks fail; nothing would have been stored then, and the
  // comparisons below would mean little.
  ASSERT_TRUE(prefs.saved());
  // The program's own pictures are no edit of the pool, nor is an OK that changed nothing.
  EXPECT_EQ(doc().Saved(), storeText() == poolBefore) << "the pool is marked exactly when OK changed it";
  if (c.appPrefs) {
    EXPECT_EQ(storeText(), poolBefore) << "a picture of the program's changed the pool";
  }
  // The marker keeps a missing key apart from one stored with an empty text.
  const QString saved = store.GetString(key, QStringLiteral("<absent>"));
  // For styled text only the words are compared, so fonts, sizes and the layout of the XML do not
  // matter here.
  EXPECT_EQ(c.styled ? styledText(saved) : saved, c.expectSaved);
}

// A single ten-point run; the case that uses it shows the words and expects them unchanged after
// an OK without an edit.
const QString kFooterXml = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><StyledQuestion><SectionText Size=\"10\" Color=\"000000\" "
    "Bold=\"false\" Italic=\"false\" Underline=\"false\"><![CDATA[Good "
    "luck]]></SectionText></StyledQuestion>");

// For cases in which OK must leave a stored value standing. The store's text then equals the
// earlier one, so the pool has to remain marked as saved.
auto nothing = [](ccPrefs &) {};

// In most cases the edit leads away from the value shown, so a page that stored nothing would
// fail: with no help tags key the box shows true, and one click stores False. Some cases guard an
// edge. An empty stored name stays empty, a margin typed as abc is stored as 0, and the multi-line
// tick of field 0 survives OK although its box is hidden. The two picture cases go to the
// program's preferences and must leave the pool's text as it was.
INSTANTIATE_TEST_SUITE_P(
    Pages, KeyRoundTripTest,
    ::testing::Values(
        KeyCase{"HelpTagsDefault", "Display Help Tags", false, std::nullopt,
                [](ccPrefs &p) { return onOff(look(p).cbHelpTags()); }, "true",
                [](ccPrefs &p) { look(p).cbHelpTags()->click(); }, "False"},
        KeyCase{"MarksDefault", "GUI Bkt Correct & Incorrect", false, std::nullopt,
                [](ccPrefs &p) { return onOff(look(p).cbGUIvisuals()); }, "false",
                [](ccPrefs &p) { look(p).cbGUIvisuals()->click(); }, "True"},
        KeyCase{"VerifyStored", "Verify Brackets", false, QStringLiteral("False"),
                [](ccPrefs &p) { return onOff(look(p).cbVerifyBrackets()); }, "false",
                [](ccPrefs &p) { look(p).cbVerifyBrackets()->click(); }, "True"},
        KeyCase{"BlankPictureDefault", "Bracket Bkgd Empty", true, std::nullopt,
                [](ccPrefs &p) { return QString::number(look(p).Popup(0)->currentIndex()); }, "8",
                [](ccPrefs &p) { look(p).Popup(0)->setCurrentIndex(3); }, "3"},
        KeyCase{"TeamPictureStored", "Bracket Bkgd With Text", true, QStringLiteral("5"),
                [](ccPrefs &p) { return QString::number(look(p).Popup(1)->currentIndex()); }, "5",
                [](ccPrefs &p) { look(p).Popup(1)->setCurrentIndex(0); }, "0"},
        KeyCase{"BackgroundStateDefault", "Background Appearance State", false, std::nullopt,
                [](ccPrefs &p) { return QString::number(look(p).puBackground_State()->currentIndex()); }, "2",
                [](ccPrefs &p) { look(p).puBackground_State()->setCurrentIndex(1); }, "1"},
        KeyCase{"BackgroundColor", "Background Appearance Color", false, QStringLiteral("1,2,3"), nullptr, "",
                [](ccPrefs &p) {
                  // State 1 is the one in which the page offers a background colour, so it is
                  // chosen before the pick. Only the saved value is compared in this case.
                  look(p).puBackground_State()->setCurrentIndex(1);
                  pick(look(p), &AppearancePage::bWin_back_color_Action);
                },
                "255,0,0"},
        KeyCase{"CorrectColorDefault", "kCorrectPickColor", false, std::nullopt,
                [](ccPrefs &p) { return rgb(look(p).cCorPick()->backcolor); }, "0,0,102",
                [](ccPrefs &p) { pick(look(p), &AppearancePage::cCorPick_Action); }, "255,0,0"},
        KeyCase{"DontCountColorStored", "kDontCountPickColor", false, QStringLiteral("9,8,7"),
                [](ccPrefs &p) { return rgb(look(p).cDontCntPick()->backcolor); }, "9,8,7",
                [](ccPrefs &p) { pick(look(p), &AppearancePage::cDontCntPick_Action); }, "255,0,0"},
        KeyCase{"NameDefault", "Entry Field Name 0", false, std::nullopt,
                [](ccPrefs &p) { return names(p).fldInfo(0)->text(); }, "Display Name",
                [](ccPrefs &p) { names(p).fldInfo(0)->setText(QStringLiteral("Player")); }, "Player"},
        KeyCase{"StoredEmptyNameStaysEmpty", "Entry Field Name 3", false, QString(),
                [](ccPrefs &p) { return names(p).fldInfo(3)->text(); }, "",
                [](ccPrefs &p) { names(p).fldInfo(3)->setText(QStringLiteral("Surname")); }, "Surname"},
        KeyCase{"MultiLineDefault", "Entry Field Mult Lines 5", false, std::nullopt,
                [](ccPrefs &p) { return onOff(names(p).cbMultiline(5)); }, "true",
                [](ccPrefs &p) { names(p).cbMultiline(5)->click(); }, "False"},
        KeyCase{"HiddenMultiLineKept", "Entry Field Mult Lines 0", false, QStringLiteral("True"),
                [](ccPrefs &p) { return onOff(names(p).cbMultiline(0)); }, "true", nothing, "True"},
        KeyCase{"HeaderMarginDefault", "Print Header Margin", false, std::nullopt,
                [](ccPrefs &p) { return print(p).efReportsHeaderMargin()->text(); }, "0.5",
                [](ccPrefs &p) { print(p).efReportsHeaderMargin()->setText(QStringLiteral("0.75")); },
                "0.75"},
        KeyCase{"FooterMarginNotANumber", "Print Footer Margin", false, QStringLiteral("1"),
                [](ccPrefs &p) { return print(p).efReportsFooterMargin()->text(); }, "1",
                [](ccPrefs &p) { print(p).efReportsFooterMargin()->setText(QStringLiteral("abc")); }, "0"},
        KeyCase{"TitleDefault", "Display Report Title", false, std::nullopt,
                [](ccPrefs &p) { return onOff(print(p).cbReportsDisplayTitle()); }, "true",
                [](ccPrefs &p) { print(p).cbReportsDisplayTitle()->click(); }, "False"},
        KeyCase{"DateStored", "Display Report Date", false, QStringLiteral("False"),
                [](ccPrefs &p) { return onOff(print(p).cbReportsShowDate()); }, "false",
                [](ccPrefs &p) { print(p).cbReportsShowDate()->click(); }, "True"},
        KeyCase{"PageNumbersDefault", "Display Page Numbers", false, std::nullopt,
                [](ccPrefs &p) { return onOff(print(p).cbDisplayPageNumbers()); }, "false",
                [](ccPrefs &p) { print(p).cbDisplayPageNumbers()->click(); }, "True"},
        KeyCase{"PrintEmailDefault", "Show Email on Bracket", false, std::nullopt,
                [](ccPrefs &p) { return onOff(print(p).cbPrintEmail()); }, "true",
                [](ccPrefs &p) { print(p).cbPrintEmail()->click(); }, "False"},
        KeyCase{"HeaderDefault", "Reports Header Styled Text", false, std::nullopt,
                [](ccPrefs &p) { return print(p).efHeaderST()->toPlainText(); }, "Report Title",
                [](ccPrefs &p) { print(p).efHeaderST()->setPlainText(QStringLiteral("Standings")); },
                "Standings", true},
        KeyCase{"FooterStored", "Reports Footer Styled Text", false, kFooterXml,
                [](ccPrefs &p) { return print(p).efFooterST()->toPlainText(); }, "Good luck", nothing,
                "Good luck", true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// The date is offered only with the title; it keeps its own tick either way.
TEST_F(LookPagesTest, ReportDateFollowsTheTitleOption) {
  struct Stored {
    bool title;
    bool date;
  };
  // Two starting pairs are enough for all four combinations: title on and date off becomes both
  // off after the click, and title off with date on becomes both on.
  for (const Stored stored : {Stored{true, false}, Stored{false, true}}) {
    doc().fc()->SetBoolean(QStringLiteral("Display Report Title"), stored.title);
    doc().fc()->SetBoolean(QStringLiteral("Display Report Date"), stored.date);
    wPrefsWin prefs(doc(), window);
    PrintingPage &page = *prefs.cclPrefs()->printingPage();
    EXPECT_EQ(page.cbReportsShowDate()->isEnabled(), stored.title);
    EXPECT_EQ(page.cbReportsShowDate()->isChecked(), stored.date);
    page.cbReportsDisplayTitle()->click();
    EXPECT_EQ(page.cbReportsShowDate()->isEnabled(), !stored.title);
    EXPECT_EQ(page.cbReportsShowDate()->isChecked(), stored.date);
    prefs.bCancel_Action();
  }
}

TEST_F(LookPagesTest, ThemesSetPicturesAndBackgroundAndTheColourButtonFollowsTheState) {
  wPrefsWin prefs(doc(), window);
  AppearancePage &page = *prefs.cclPrefs()->appearancePage();
  EXPECT_FALSE(page.AppearanceChanged) << "opening shows what is stored, which changes nothing";
  // What one theme must produce: the rows chosen in the two picture lists and in the background
  // list, and whether the colour button can be used. The button is enabled for background state 1
  // alone.
  struct Expect {
    int theme;
    int blank;
    int team;
    int state;
    bool colourButton;
  };
  for (const Expect e : {Expect{3, 8, 2, 0, false}, Expect{2, 2, 3, 1, true}, Expect{1, 0, 1, 2, false},
                         Expect{4, 8, 2, 2, false}}) {
    // Lowered on each turn, so the check at the end of the loop shows that this theme raised the
    // flag and not an earlier one.
    page.AppearanceChanged = false;
    // The list is moved and the handler is then run with the same index, so the result does not
    // depend on which of the list's signals the page listens to.
    page.pmThemes()->setCurrentIndex(e.theme);
    page.pmThemes_Change(e.theme);
    EXPECT_EQ(page.Popup(0)->currentIndex(), e.blank) << e.theme;
    EXPECT_EQ(page.Popup(1)->currentIndex(), e.team) << e.theme;
    EXPECT_EQ(page.puBackground_State()->currentIndex(), e.state) << e.theme;
    EXPECT_EQ(page.bWin_back_color()->isEnabled(), e.colourButton) << e.theme;
    // The previews must show the pictures of the rows just chosen, not merely move the lists.
    EXPECT_EQ(page.cBkt_pic1()->backdrop(), KestrovaGlobals::slotPicture(e.blank)) << e.theme;
    EXPECT_EQ(page.cBkt_pic2()->backdrop(), KestrovaGlobals::slotPicture(e.team)) << e.theme;
    EXPECT_TRUE(page.AppearanceChanged);
  }
  // The tiled picture, white for a colour until one is picked, and nothing at all.
  const QPoint middle(page.cBack()->width() / 2, page.cBack()->height() / 2);
  page.puBackground_State()->setCurrentIndex(0);
  // In a tiled picture the colour of a pixel depends on its position, so the reference is drawn at
  // the preview's own size. One pixel is enough to tell the states apart: the picture's colour,
  // opaque white, or alpha 0.
  EXPECT_EQ(page.cBack()->backdrop().pixelColor(middle),
            KestrovaGlobals::Draw_Picture(page.cBack()->width(), page.cBack()->height()).pixelColor(middle));
  page.puBackground_State()->setCurrentIndex(1);
  EXPECT_EQ(page.cBack()->backdrop().pixelColor(middle), QColor(Qt::white));
  page.puBackground_State()->setCurrentIndex(2);
  EXPECT_EQ(page.cBack()->backdrop().pixelColor(middle).alpha(), 0);

  page.AppearanceChanged = false;
  page.pmThemes_Change(0);
  EXPECT_TRUE(page.AppearanceChanged) << "\"Select ...\" changes nothing else";
  page.AppearanceChanged = false;
  // Help tags and pick marks do not count as a change of appearance, but verifying brackets does.
  // Nothing lowers the flag in between, so the two silent boxes have to be clicked first.
  page.cbHelpTags()->click();
  page.cbGUIvisuals()->click();
  EXPECT_FALSE(page.AppearanceChanged);
  page.cbVerifyBrackets()->click();
  EXPECT_TRUE(page.AppearanceChanged);
  prefs.bCancel_Action();
}

// A pick colour is the pool's own: it is edited in the window's copy, reaches the pool on OK
// and never recolours another open pool. The slot pictures, in contrast, are the program's.
TEST_F(LookPagesTest, PickColourStaysWithItsPoolAndSlotPicturesGoToEveryPool) {
  const QString other = dir.filePath(QStringLiteral("Other Pool.kvl"));
  ASSERT_TRUE(PoolFiles::writeEnciphered(other, PoolFiles::documentText(PoolFiles::generate(3))));
  MainWindow *second = MainWindow::openFile(other);
  ASSERT_NE(second, nullptr);
  // Colour and store text of the second pool are noted before anything is edited, as the reference
  // for the checks at the end.
  const QColor otherColour = second->document().pool().kCorrectPickColor;
  const QString otherStore = second->document().fc()->WriteDataString();
  const QColor before = doc().pool().kCorrectPickColor;
  // With a pool that was red already, the comparisons below could not tell a pick from no pick.
  ASSERT_NE(before, kPicked);

  // Cancel has to come first: it leaves the pool as it was, so the second turn starts from the
  // same state. After an OK the colour would be red, and the check for the old one would fail.
  for (const bool confirm : {false, true}) {
    wPrefsWin prefs(doc(), window);
    prefs.show();
    AppearancePage &page = *prefs.cclPrefs()->appearancePage();
    page.pickColor = [](const QColor &) { return std::optional<QColor>(kPicked); };
    // The page is brought to the front first, because the colour is picked by a real mouse click
    // on a widget of that page.
    prefs.cclPrefs()->GoToPanel(QStringLiteral("tbAppearance"));
    QTest::mouseClick(page.cCorPick(), Qt::LeftButton, {}, page.cCorPick()->rect().center());
    EXPECT_EQ(page.cCorPick()->backcolor, kPicked);
    EXPECT_EQ(doc().pool().kCorrectPickColor, before) << "nothing changes before OK";
    page.Popup(0)->setCurrentIndex(3);
    if (confirm)
      prefs.bOK_Action();
    else
      prefs.bCancel_Action();
    // After Cancel the pool keeps its colour and counts as saved; after OK it has the new colour
    // and is marked as changed.
    EXPECT_EQ(doc().pool().kCorrectPickColor, confirm ? kPicked : before);
    EXPECT_EQ(doc().Saved(), !confirm);
    // The cancelled turn also proves that the slot did not hold picture 3 beforehand, so the match
    // on the second turn comes from OK.
    EXPECT_EQ(KestrovaGlobals::slotPictures().bkt_pic1 == KestrovaGlobals::slotPicture(3), confirm);
  }
  EXPECT_EQ(appPrefs.GetInteger(QStringLiteral("Bracket Bkgd Empty"), -1), 3);
  EXPECT_EQ(second->document().pool().kCorrectPickColor, otherColour);
  EXPECT_EQ(second->document().fc()->WriteDataString(), otherStore);
  EXPECT_TRUE(second->document().Saved());
}

// The information fields' names caption the Reports page's boxes as they are typed; the
// bracket's captions follow the names only once OK stored them.
TEST_F(LookPagesTest, FieldNamesCaptionTheInfoBoxesAtOnceAndTheBracketOnOk) {
  // With the keys removed the default names apply, and the check at the end can tell from HasKey
  // which names OK has written.
  for (int n = 0; n < FieldNamesPage::kFields; ++n)
    doc().fc()->DeletePref(QStringLiteral("Entry Field Name %1").arg(n));
  auto *pane = qobject_cast<ccBracketControl *>(window->ccBracket());
  ASSERT_NE(pane, nullptr);
  BracketCanvas &canvas = *pane->canvas();
  const QString nameCaption = canvas.stFld1->text();

  // The lambda works on the open window and OK follows it, so what it checks is the state before
  // storing. An ASSERT inside leaves only the lambda, not the test.
  ASSERT_TRUE(confirmPrefsFromMenu(*window, [&](wPrefsWin &prefs) {
    FieldNamesPage &page = *prefs.cclPrefs()->fieldNamesPage();
    QSignalSpy renamed(&page, &FieldNamesPage::infoFieldRenamed);
    // The first load ran before the spy existed, so the page is loaded once more from the edited
    // copy to witness its announcements.
    page.load(prefs.cclPrefs()->editedStore());
    ASSERT_EQ(renamed.size(), 5) << "each information field's name is announced as it loads";
    // Fields 0 and 1 are the name and the e-mail address, so information member n belongs to field
    // n + 2: members 0 to 4 are fields 2 to 6.
    for (int member = 0; member < 5; ++member) {
      EXPECT_EQ(renamed[member][0].toInt(), member);
      EXPECT_EQ(renamed[member][1].toString(), FieldNamesPage::defaultName(member + 2));
    }
    // Emptied so that only the three edits below are counted. Clearing field 4 announces member 2,
    // Motto in field 6 announces member 4, and field 0 announces nothing.
    renamed.clear();
    page.fldInfo(4)->clear();
    page.fldInfo(0)->setText(QStringLiteral("Player"));
    page.fldInfo(6)->setText(QStringLiteral("Motto"));
    ASSERT_EQ(renamed.size(), 2) << "the name and e-mail fields caption no box";
    EXPECT_EQ(renamed[0], (QList<QVariant>{2, QString()}));
    EXPECT_EQ(renamed[1], (QList<QVariant>{4, QStringLiteral("Motto")}));
    ReportsPage &reports = *prefs.cclPrefs()->reportsPage();
    EXPECT_EQ(reports.cbIncludeInfo(2)->text(), QString())
        << "the Reports page's boxes follow the names at once";
    EXPECT_EQ(reports.cbIncludeInfo(4)->text(), QStringLiteral("Motto"));
    EXPECT_EQ(reports.cbIncludeInfo(0)->text(), FieldNamesPage::defaultName(2));
    EXPECT_FALSE(page.fldInfo(1)->isEnabled());
    // isVisibleTo asks about the box relative to its page, so the answer does not depend on which
    // page is in front.
    EXPECT_FALSE(page.cbMultiline(0)->isVisibleTo(&page));
    EXPECT_FALSE(page.cbMultiline(1)->isVisibleTo(&page));
    EXPECT_EQ(canvas.stFld1->text(), nameCaption);
  }));
  EXPECT_EQ(canvas.stFld1->text(), QStringLiteral("Player"));
  // A name emptied by the user gives an empty caption after OK; it does not turn back into the
  // default.
  EXPECT_EQ(canvas.ccInfo->stInfo(2)->text(), QString());
  // The names left as they were are not written: the pool still has none of its own for them.
  for (const int untouched : {1, 2, 3, 5})
    EXPECT_FALSE(doc().fc()->HasKey(QStringLiteral("Entry Field Name %1").arg(untouched))) << untouched;
  EXPECT_EQ(canvas.ccInfo->stInfo(4)->text(), QStringLiteral("Motto"));
}

// Marking picks is drawn on the entry shown as soon as OK stores it.
TEST_F(LookPagesTest, MarkingPicksRedrawsTheEntryShown) {
  // Switched off explicitly, so the single click further down turns marking on.
  doc().fc()->SetBoolean(QStringLiteral("GUI Bkt Correct & Incorrect"), false);
  auto *pane = qobject_cast<ccBracketControl *>(window->ccBracket());
  ASSERT_NE(pane, nullptr);
  pane->selectRow(1);
  BracketEditor &editor = *pane->editor();
  ASSERT_GT(editor.currentIndex(), 0);
  // Counts the slots from 1 upwards that carry a pick state. The editor is captured by reference,
  // so a later call sees what is shown at that moment.
  auto marked = [&editor] {
    int count = 0;
    for (int s = 1; s < BracketModel::kSlotCount; ++s)
      count += editor.slot(s).pickState != 0;
    return count;
  };
  ASSERT_EQ(marked(), 0);
  ASSERT_TRUE(confirmPrefsFromMenu(
      *window, [](wPrefsWin &prefs) { prefs.cclPrefs()->appearancePage()->cbGUIvisuals()->click(); }));
  // How many picks are marked depends on the pool's contents, so the test asks only for some where
  // there were none.
  EXPECT_GT(marked(), 0);
}

// A header in the face the writer leaves out keeps that face through any number of OKs that
// store other settings: it is not written again.
TEST_F(LookPagesTest, HeaderKeepsItsFontThroughRepeatedOk) {
  const QString key = QStringLiteral("Reports Header Styled Text");
  doc().fc()->SetString(key, ReportDefinitionList::defaultHeader());
  // The stored text itself is the reference, so even a rewrite with the same meaning would fail.
  const QString stored = doc().fc()->StoredValue(key);
  // Page numbers go on in the first turn and off again in the second, so each OK has a setting to
  // store while the header remains untouched.
  for (int round = 0; round < 2; ++round) {
    wPrefsWin prefs(doc(), window);
    print(*prefs.cclPrefs()).cbDisplayPageNumbers()->click();
    prefs.bOK_Action();
    ASSERT_TRUE(prefs.saved());
    ASSERT_FALSE(doc().Saved());
  }
  EXPECT_EQ(doc().fc()->StoredValue(key), stored);
  const std::optional<StyledText> header =
      XMLStyledText::LoadStyleFromString(doc().fc()->GetString(key, QString()));
  ASSERT_TRUE(header);
  ASSERT_EQ(header->count(), 1);
  const StyleRun &run = header->run(0);
  // Either form is accepted, because the face left out in writing may come back as an empty name
  // or as Arial. The other attributes have to match exactly.
  EXPECT_TRUE(run.Font.isEmpty() || run.Font == QLatin1String("Arial")) << run.Font.toStdString();
  EXPECT_EQ(run.Size, 18);
  EXPECT_TRUE(run.Bold);
  EXPECT_EQ(run.TextColor, QColor(0, 0, 0x80));
  EXPECT_EQ(run.Text, QStringLiteral("Report Title"));
}

// Edit > Show Fonts, by its key, reaches the styled field that has the focus while the
// preferences window is in front, and closes the palette again. The program's palette is
// installed as at start-up.
TEST_F(LookPagesTest, ShowFontsKeyOpensThePaletteForTheFocusedFooter) {
  wTextEdit::install();
  wPrefsWin prefs(doc(), window);
  prefs.show();
  // Keyboard focus goes only to a widget of an active window, so the test waits for activation
  // before it asks for the focus.
  QApplication::setActiveWindow(&prefs);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&prefs, TestWait::kHangBoundMs));
  // The printing page must be in front, since a field on a hidden page cannot take the focus.
  prefs.cclPrefs()->GoToPanel(QStringLiteral("tbPrinting"));
  FontEditField &footer = *prefs.cclPrefs()->printingPage()->efFooterST();
  footer.setFocus();
  ASSERT_TRUE(ModalDriver::waitFor([&footer] { return footer.hasFocus(); }));
  // The shortcut is taken from the action rather than written out, so the test follows whatever
  // key it has. Only the first combination of the sequence is pressed, so it must remain a single
  // one.
  const QKeySequence key = FontsPalette::showFontsAction()->shortcut();
  ASSERT_FALSE(key.isEmpty());
  const QKeyCombination combination = key[0];
  ModalDriver::press(prefs, combination.key(), combination.keyboardModifiers());
  ASSERT_TRUE(FontsPalette::isOpen());
  ASSERT_NE(FontsPalette::current(), nullptr);
  EXPECT_EQ(FontsPalette::current()->target(), &footer);
  // The open palette may have taken the focus, and the second press has to reach the same field
  // again to close it.
  footer.setFocus();
  ModalDriver::press(prefs, combination.key(), combination.keyboardModifiers());
  EXPECT_FALSE(FontsPalette::isOpen());
  prefs.bCancel_Action();
  // The accessor is static and would outlast this test, so it is emptied at the end.
  FontsPalette::setAccessor({});
}

// Each page at the window's size and at a larger one: nothing clipped or squeezed.
TEST_F(LookPagesTest, PagesLayOutWithoutClipping) {
  wPrefsWin prefs(doc(), window);
  prefs.show();
  // Names of widgets that are expected to be out of sight. For the first two, the field names test
  // checks that they are hidden.
  const QStringList hidden = {QStringLiteral("cbMultiline_0"), QStringLiteral("cbMultiline_1"),
                              QStringLiteral("bFontPanel")};
  for (const char *item : {"tbAppearance", "tbFieldNames", "tbPrinting"}) {
    prefs.cclPrefs()->GoToPanel(QLatin1String(item));
    // Queued tasks must have run before the page is measured, since one still to come could change
    // it afterwards.
    ASSERT_TRUE(
        TestWait::until([] { return AKCore::instance().Tasks().isEmpty(); }, "the pages' queued tasks"));
    settleLayout();
    QWidget *page = prefs.cclPrefs()->ppPrefs()->currentWidget();
    QStringList faults = LayoutChecks::faults(page, hidden);
    EXPECT_TRUE(faults.isEmpty()) << item << '\n' << faults.join('\n').toStdString();
    prefs.grab().save(TestPaths::outputDir() +
                      QStringLiteral("/settings-prefs-%1.png").arg(QLatin1String(item)));
    // Kept so that the next page is again measured at the window's own size first.
    const QSize size = prefs.size();
    // A fixed width sets both minimum and maximum, so resize alone could not widen the window; it
    // only brings the new height. The way back below needs the same order.
    prefs.setFixedWidth(1100);
    prefs.resize(1100, 900);
    settleLayout();
    faults = LayoutChecks::faults(page, hidden);
    EXPECT_TRUE(faults.isEmpty()) << item << " large\n" << faults.join('\n').toStdString();
    prefs.grab().save(TestPaths::outputDir() +
                      QStringLiteral("/settings-prefs-%1-large.png").arg(QLatin1String(item)));
    prefs.setFixedWidth(size.width());
    prefs.resize(size);
  }
  prefs.bCancel_Action();
}

} // namespace
