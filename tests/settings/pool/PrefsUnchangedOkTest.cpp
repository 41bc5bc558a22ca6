// An OK that changes nothing leaves a saved pool as it was, on every page of the preferences
// window: no unsaved mark, no setting heard, and the file saved again holds what it held. A real
// change on each page still marks the pool and reaches the file.
#include "PrefsPagesFixture.h"

#include "common/WaitUntil.h"
#include "secrets/SecretStore.h"
#include "settings/pool/AppearancePage.h"
#include "settings/pool/FieldNamesPage.h"
#include "settings/pool/PayoutsPage.h"
#include "settings/pool/PrintingPage.h"
#include "settings/pool/ReportsPage.h"
#include "settings/pool/TeamsPage.h"
#include "settings/pool/ccPrefs.h"
#include "settings/scoring/ccScoring.h"
#include "store/ZrCrypt.h"
#include "ui/connection/ccEmailSettings.h"
#include "ui/connection/ccHTTPSettings.h"
#include "ui/controls/buttons/SmallControls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QTest>

namespace {

struct PageCase {
  const char *item;               // the toolbar item that shows the page
  const char *key;                // a key the change writes
  void (*change)(ccPrefs &prefs); // the user's change on the page
};

const PageCase kPages[] = {
    {"tbTeams", "Region Names(1)",
     [](ccPrefs &prefs) {
       TeamsPage &page = *prefs.teamsPage();
       page.regionSheet = [](QString &name) {
         name = QStringLiteral("Renamed");
         return true;
       };
       page.lbRegion()->selectionModel()->setCurrentIndex(page.lbRegion()->model()->index(1, 0),
                                                          QItemSelectionModel::ClearAndSelect);
       page.RenameRegion();
     }},
    {"tbScoring", "Scoring: Basic(0)",
     [](ccPrefs &prefs) { prefs.ccScorePrefs()->efScoring(0)->setText(QStringLiteral("7")); }},
    {"tbAppearance", "Display Help Tags",
     [](ccPrefs &prefs) { prefs.appearancePage()->cbHelpTags()->click(); }},
    {"tbFieldNames", "Entry Field Name 2",
     [](ccPrefs &prefs) { prefs.fieldNamesPage()->fldInfo(2)->setText(QStringLiteral("Nickname")); }},
    {"tbPayouts", "Entry Fee",
     [](ccPrefs &prefs) { prefs.payoutsPage()->efEntryFee()->setText(QStringLiteral("$12")); }},
    {"tbReports", "Web Pool Title",
     [](ccPrefs &prefs) { prefs.reportsPage()->efPoolTitle()->setText(QStringLiteral("Office Madness")); }},
    {"tbPrinting", "Display Page Numbers",
     [](ccPrefs &prefs) { prefs.printingPage()->cbDisplayPageNumbers()->click(); }},
    {"tbEmail", "SMTP Email Name",
     [](ccPrefs &prefs) {
       prefs.ccSettings()->efEmailAddress()->setText(QStringLiteral("pool@example.org"));
       prefs.ccSettings()->efEmailName()->setText(QStringLiteral("Pool Manager"));
     }},
    {"tbInternet", "HTTP Proxy Address",
     [](ccPrefs &prefs) {
       prefs.ccHTTPSettings1()->rbConnection(1)->click();
       prefs.ccHTTPSettings1()->fldProxy()->setText(QStringLiteral("proxy.example.org"));
       prefs.ccHTTPSettings1()->fldPort()->setText(QStringLiteral("3128"));
     }},
};

void PrintTo(const PageCase &c, std::ostream *os) {
  *os << c.item;
}

// The pool's mail account: none (OK asks, and the manager ignores the notice), or one that passes
// OK's checks, with a login whose password is in the secret store.
enum class Account { IgnoredNotice, WithLogin };

// The document text without the stamp every save writes.
QString withoutSaveStamp(const QString &text) {
  QStringList lines = text.split(u'\r');
  lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("Date Modified\t")); });
  return lines.join(u'\r');
}

// The lines of one text that the other lacks, each marked with the text it stands in.
std::string differingLines(const QString &now, const QString &before) {
  const QStringList a = now.split(u'\r');
  const QStringList b = before.split(u'\r');
  QStringList out;
  for (const QString &line : a)
    if (!b.contains(line))
      out << QStringLiteral("now: ") + line.left(200);
  for (const QString &line : b)
    if (!a.contains(line))
      out << QStringLiteral("before: ") + line.left(200);
  return out.join(u'\n').toStdString();
}

class PrefsUnchangedOkTest : public MainWindowFixture,
                             public ::testing::WithParamInterface<std::tuple<PageCase, Account>> {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    MainWindow *generated = open(6);
    ASSERT_NE(generated, nullptr);
    path = generated->document().file();
    if (account() == Account::WithLogin) {
      FileClass &store = *generated->document().fc();
      store.SetString(QStringLiteral("SMTP Email Address"), QStringLiteral("pool@example.org"));
      store.SetString(QStringLiteral("SMTP Server"), QStringLiteral("smtp.example.org"));
      store.SetString(QStringLiteral("SMTP Authentication"), QStringLiteral("True"));
      store.SetString(QStringLiteral("SMTP Username"), QStringLiteral("manager"));
      ASSERT_TRUE(PoolSecrets::write(store, QStringLiteral("SMTP Password"), QStringLiteral("s3cret")));
    }
    // A pool as the program saves it and opens it again.
    ASSERT_TRUE(generated->document().MenuAction_SaveFile());
    generated->document().SetSaved(true);
    delete generated;
    window = MainWindow::openFile(path);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(doc().Saved());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, TestWait::kHangBoundMs));
    // What saving writes of its own (the window's place on this screen) is written once.
    saved = savedAgain();
    ASSERT_FALSE(saved.isEmpty());
    ASSERT_TRUE(doc().Saved());
  }
  void TearDown() override {
    AKCore::instance().reset();
    MainWindowFixture::TearDown();
  }

  const PageCase &page() const { return std::get<0>(GetParam()); }
  Account account() const { return std::get<1>(GetParam()); }
  PoolDocument &doc() { return window->document(); }

  // Opens Preferences from the Edit menu on the case's page, lets `edit` work and presses OK;
  // the notice about a missing mail account is ignored.
  void confirmOnPage(const std::function<void(ccPrefs &)> &edit) {
    feedback.answers = {Feedback::kCancel};
    const bool shown = confirmPrefsFromMenu(*window, [&](wPrefsWin &prefs) {
      prefs.cclPrefs()->GoToPanel(QLatin1String(page().item));
      edit(*prefs.cclPrefs());
    });
    ASSERT_TRUE(shown);
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "OK left the window open";
  }
  QString savedAgain() {
    EXPECT_TRUE(doc().MenuAction_SaveFile());
    return withoutSaveStamp(ZrCrypt::DecryptFile(path));
  }

  MainWindow *window = nullptr;
  QString path;
  QString saved;
};

TEST_P(PrefsUnchangedOkTest, OkWithNothingChangedChangesNothingAndARealChangeIsStored) {
  const QString before = doc().fc()->WriteDataString();
  QStringList heard;
  QObject listener;
  QObject::connect(&doc(), &PoolDocument::settingChanged, &listener,
                   [&](const QString &key) { heard << key; });

  confirmOnPage([](ccPrefs &) {});
  EXPECT_TRUE(doc().Saved());
  EXPECT_FALSE(window->isWindowModified()) << "the title shows the pool as changed";
  EXPECT_TRUE(heard.isEmpty()) << heard.join(u'|').toStdString();
  EXPECT_TRUE(doc().fc()->WriteDataString() == before)
      << differingLines(doc().fc()->WriteDataString(), before);
  const QString again = savedAgain();
  EXPECT_TRUE(again == saved) << differingLines(again, saved);
  if (account() == Account::WithLogin) {
    EXPECT_EQ(PoolSecrets::read(*doc().fc(), QStringLiteral("SMTP Password")), QStringLiteral("s3cret"));
  }

  const QString key = QLatin1String(page().key);
  const QString old = doc().fc()->StoredValue(key);
  confirmOnPage(page().change);
  EXPECT_FALSE(doc().Saved()) << "a change on the page left the pool unmarked";
  EXPECT_TRUE(window->isWindowModified());
  EXPECT_TRUE(heard.contains(key)) << heard.join(u'|').toStdString();
  const QString changed = doc().fc()->StoredValue(key);
  EXPECT_NE(changed, old);
  const QString file = savedAgain();
  EXPECT_TRUE(file.contains(u'\r' + key + u'\t' + changed + u'\r')) << key.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryPage, PrefsUnchangedOkTest,
                         ::testing::Combine(::testing::ValuesIn(kPages),
                                            ::testing::Values(Account::IgnoredNotice, Account::WithLogin)),
                         [](const auto &info) {
                           return std::string(std::get<0>(info.param).item) +
                                  (std::get<1>(info.param) == Account::WithLogin ? "_WithLogin"
                                                                                 : "_IgnoredNotice");
                         });

} // namespace
