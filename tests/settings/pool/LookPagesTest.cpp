#include "MainWindowFixture.h"
#include "bracket/BracketCanvas.h"
#include "bracket/BracketEditor.h"
#include "bracket/BracketInfoPanel.h"
#include "bracket/BracketPane.h"
#include "common/LayoutChecks.h"
#include "common/TestPaths.h"
#include "model/KestrovaGlobals.h"
#include "settings/pool/AppearancePage.h"
#include "settings/pool/FieldNamesPage.h"
#include "settings/pool/PicturePreview.h"
#include "settings/pool/PrintingPage.h"
#include "settings/pool/ccPrefs.h"
#include "settings/pool/wPrefsWin.h"
#include "ui/controls/animation/AKCore.h"
#include "ui/controls/buttons/PictureButtons.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/controls/text/FontEditField.h"
#include "ui/dialogs/ModalDriver.h"
#include "ui/richtext/XMLStyledText.h"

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

const QColor kPicked(255, 0, 0);

// Pool windows whose preferences window opens with a mail account that passes OK's checks,
// and the program's preferences in a store of the test's own.
class LookPagesTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    previousPrefs = KestrovaGlobals::SystemPrefs();
    KestrovaGlobals::setSystemPrefs(&appPrefs);
    window = open(6);
    ASSERT_NE(window, nullptr);
    doc().fc->SetString(QStringLiteral("SMTP Email Address"), QStringLiteral("old@example.org"));
    doc().SetSaved(true);
  }
  void TearDown() override {
    AKCore::instance().reset();
    MainWindowFixture::TearDown();
    KestrovaGlobals::setSystemPrefs(previousPrefs);
  }
  PoolDocument &doc() { return window->document(); }
  QString storeText() { return doc().fc->WriteDataString(); }

  MainWindow *window = nullptr;
  FileClass appPrefs;
  FileClass *previousPrefs = nullptr;
};

QString onOff(const QCheckBox *box) {
  return box->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
}

QString rgb(const QColor &c) {
  return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

QString styledText(const QString &xml) {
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
  page.pickColor = [](const QColor &) { return std::optional<QColor>(kPicked); };
  (page.*action)();
}

// One key of the three pages: what the page shows for the stored value (or for none), the
// edit made on the page and what OK stores for it. Cancel after the same edit stores nothing.
struct KeyCase {
  const char *name;
  const char *key;
  bool appPrefs;                           // the program's preferences, not the pool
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
  FileClass &store = c.appPrefs ? appPrefs : *doc().fc;
  const QString key = QLatin1String(c.key);
  if (c.stored)
    store.SetString(key, *c.stored);
  else
    store.DeletePref(key);
  const QString poolBefore = storeText();
  const QString appBefore = appPrefs.WriteDataString();
  {
    wPrefsWin prefs(doc(), window);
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
  ASSERT_TRUE(prefs.saved());
  EXPECT_FALSE(doc().Saved());
  const QString saved = store.GetString(key, QStringLiteral("<absent>"));
  EXPECT_EQ(c.styled ? styledText(saved) : saved, c.expectSaved);
}

const QString kFooterXml = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><StyledQuestion><SectionText Size=\"10\" Color=\"000000\" "
    "Bold=\"false\" Italic=\"false\" Underline=\"false\"><![CDATA[Good "
    "luck]]></SectionText></StyledQuestion>");

auto nothing = [](ccPrefs &) {};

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
