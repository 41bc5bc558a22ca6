#include "MainWindowFixture.h"
#include "base/TimeBudget.h"
#include "bracket/BracketCanvas.h"
#include "bracket/ccBracketControl.h"
#include "bracket/entries/wEditTeam.h"
#include "bracket/entries/wRegion.h"
#include "common/LayoutChecks.h"
#include "common/TestPaths.h"
#include "common/WaitUntil.h"
#include "secrets/SecretStore.h"
#include "settings/pool/ReportsPage.h"
#include "settings/pool/TeamsPage.h"
#include "settings/pool/ccPrefs.h"
#include "settings/pool/wPrefsWin.h"
#include "settings/scoring/ccScoring.h"
#include "ui/connection/ccEmailSettings.h"
#include "ui/connection/ccHTTPSettings.h"
#include "ui/controls/animation/AKCore.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/ModalDriver.h"
#include "ui/window/MenuBars.h"
#include "ui/window/MenuItems.h"

#include <QApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <cmath>

namespace {

const QString kSmtpServer = QStringLiteral("SMTP Server");
const QString kProxyAddress = QStringLiteral("HTTP Proxy Address");

// A page change or a resize reaches the window through the window system and posted layout
// requests: a round trip to the window system brings its answer, and the layout requests that
// follow are carried out, before anything is measured.
void settleLayout() {
  QGuiApplication::sync();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The Teams page's lists, reached through their models as the user sees them.
void chooseRow(QAbstractItemView *list, int row) {
  list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
QString cellText(const QAbstractItemView *list, int row, int column = 0) {
  return list->model()->index(row, column).data().toString();
}

class PrefsWindowTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window = open(6);
    ASSERT_NE(window, nullptr);
    // A pool whose mail account passes the checks, so that OK is not held up by it.
    window->document().fc()->SetString(QStringLiteral("SMTP Email Address"),
                                       QStringLiteral("old@example.org"));
    window->document().SetSaved(true);
  }
  void TearDown() override {
    AKCore::instance().reset();
    MainWindowFixture::TearDown();
  }
  PoolDocument &doc() { return window->document(); }
  QString storeText() { return doc().fc()->WriteDataString(); }

  // Mail and proxy settings as the user leaves them on their pages.
  static void fillMail(wPrefsWin &prefs, bool valid) {
    ccEmailSettings *mail = prefs.cclPrefs()->ccSettings();
    mail->efEmailAddress()->setText(valid ? QStringLiteral("pool@example.org")
                                          : QStringLiteral("not an address"));
    mail->efServer()->setText(QStringLiteral("smtp.example.org"));
    mail->cbUseAuthentication()->setChecked(true);
    mail->usernameFld()->setText(QStringLiteral("manager"));
    mail->passwordFld()->setText(QStringLiteral("s3cret"));
  }
  static void fillProxy(wPrefsWin &prefs, bool valid) {
    ccHTTPSettings *proxy = prefs.cclPrefs()->ccHTTPSettings1();
    proxy->rbConnection(1)->click();
    proxy->fldProxy()->setText(valid ? QStringLiteral("proxy.example.org") : QString());
    proxy->fldPort()->setText(QStringLiteral("3128"));
  }

  MainWindow *window = nullptr;
};

// Opened from the Edit menu, the window stands in the Window menu, which can minimize it
// but not zoom it: it has a minimize button and no zoom button.
TEST_F(PrefsWindowTest, WindowMenuListsTheWindowAndMinimizesIt) {
  bool seen = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&seen] {
    auto *prefs = qobject_cast<wPrefsWin *>(QApplication::activeModalWidget());
    if (seen || !prefs || !prefs->isVisible())
      return;
    seen = true;
    EXPECT_TRUE(prefs->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(prefs->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QStringList titles;
    for (QAction *item : MenuItems::WindowMenu()->menu()->actions())
      titles << item->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Preferences"))) << titles.join(u'|').toStdString();
    prefs->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(prefs, TestWait::kHangBoundMs));
    Menu::instance().refresh();
    EXPECT_TRUE(MenuItems::WindowMinimize()->isEnabled());
    EXPECT_FALSE(MenuItems::WindowZoom()->isEnabled());
    EXPECT_TRUE(MenuRouter::dispatch(QStringLiteral("WindowMinimize")));
    EXPECT_TRUE(prefs->isMinimized());
    prefs->bCancel()->click();
  });
  poll.start();
  EXPECT_TRUE(window->runCommand(QStringLiteral("EditPreferences")));
  poll.stop();
  EXPECT_TRUE(seen);
}

// While the pool is busy the window does not open, and the status line says why.
TEST_F(PrefsWindowTest, BusyPoolSaysWhyTheWindowDoesNotOpen) {
  const BusyGuard busy = doc().holdBusy();
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [] {
    if (auto *prefs = qobject_cast<wPrefsWin *>(QApplication::activeModalWidget())) {
      ADD_FAILURE() << "the window opened on a busy pool";
      prefs->bCancel()->click();
    }
  });
  poll.start();
  window->statusBar()->clearMessage();
  EXPECT_TRUE(window->runCommand(QStringLiteral("EditPreferences")));
  poll.stop();
  EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(
      QStringLiteral("The preferences cannot be opened while the pool is busy")))
      << window->statusBar()->currentMessage().toStdString();
}

// Everything the pages write while the window is open, the switches that act at once
// included, is dropped by Cancel.
TEST_F(PrefsWindowTest, CancelLeavesThePoolByteIdentical) {
  const QString before = storeText();
  wPrefsWin prefs(doc(), window);
  ccScoring *scoring = prefs.cclPrefs()->ccScorePrefs();
  scoring->cbUpsetPoints()->click();
  scoring->efScoring(2)->setText(QStringLiteral("77"));
  scoring->rbTiebreaker(2)->click();
  fillMail(prefs, true);
  prefs.cclPrefs()->ccSettings()->cbUseSSL()->click();
  fillProxy(prefs, true);
  prefs.cclPrefs()->GoToPanel(QStringLiteral("tbPayouts"));
  prefs.bCancel_Action();
  EXPECT_FALSE(prefs.saved());
  EXPECT_EQ(storeText(), before);
  EXPECT_TRUE(doc().Saved());
  EXPECT_TRUE(PoolSecrets::read(*doc().fc(), QStringLiteral("SMTP Password")).isEmpty());

  // The page shown last comes back at the next opening of this pool, all the same.
  wPrefsWin again(doc(), window);
  EXPECT_EQ(again.cclPrefs()->ppPrefs()->currentIndex(), 4);
  again.bCancel_Action();
}

TEST_F(PrefsWindowTest, OkStoresTheSettingsMarksThePoolAndRescores) {
  // The generated pool stores no scoring values: every entry scores 0 until some are set.
  for (const EntryRef &entry : doc().poolEntries())
    ASSERT_EQ(entry->score, 0);
  int rescored = 0;
  QObject::connect(&doc(), &PoolDocument::scoresChanged, [&rescored] { ++rescored; });

  wPrefsWin prefs(doc(), window);
  ccScoring *scoring = prefs.cclPrefs()->ccScorePrefs();
  for (int r = 0; r < ScoringSettings::kRounds; ++r)
    scoring->efScoring(r)->setText(QStringLiteral("1000"));
  scoring->rbTiebreaker(1)->click();
  prefs.cclPrefs()->GoToPanel(QStringLiteral("tbPayouts"));
  prefs.bOK_Action();
  ASSERT_TRUE(prefs.saved());
  EXPECT_FALSE(doc().Saved());
  EXPECT_GE(rescored, 1);
  // Every entry is scored with the new values: round-one results give whole thousands.
  double total = 0;
  for (const EntryRef &entry : doc().poolEntries()) {
    EXPECT_EQ(std::fmod(entry->score, 1000.0), 0.0) << entry->name.toStdString();
    total += entry->score;
  }
  EXPECT_GT(total, 0);
  EXPECT_EQ(doc().fc()->GetString(QStringLiteral("Scoring: Basic(6)"), {}), QStringLiteral("1000"));
  EXPECT_EQ(doc().fc()->GetInteger(QStringLiteral("Tiebreaker"), -1), 1);
  EXPECT_EQ(doc().pool().tiebreaker, 1);
  EXPECT_EQ(doc().fc()->GetInteger(QStringLiteral("Prefs Panel Index"), -1), 4);
  EXPECT_EQ(doc().fc()->GetInteger(QStringLiteral("Prefs Window Height"), -1), 377);
}

// OK tells the pool's listeners each setting it changed, once, and nothing of the settings
// it left as they were.
TEST_F(PrefsWindowTest, OkNamesEachChangedSettingOnce) {
  {
    // A first OK that changes a setting stores the page the window stood on with it.
    wPrefsWin first(doc(), window);
    first.cclPrefs()->ccScorePrefs()->efScoring(1)->setText(QStringLiteral("3"));
    first.bOK_Action();
    ASSERT_TRUE(first.saved());
  }
  doc().SetSaved(true);
  QStringList heard;
  QObject listener;
  QObject::connect(&doc(), &PoolDocument::settingChanged, &listener,
                   [&](const QString &key) { heard << key; });
  wPrefsWin prefs(doc(), window);
  ccScoring *scoring = prefs.cclPrefs()->ccScorePrefs();
  scoring->rbTiebreaker(1)->click();
  scoring->efScoring(0)->setText(QStringLiteral("7"));
  prefs.bOK_Action();
  ASSERT_TRUE(prefs.saved());
  heard.sort();
  EXPECT_EQ(heard, QStringList({QStringLiteral("Scoring: Basic(0)"), QStringLiteral("Tiebreaker")}));
  EXPECT_FALSE(doc().Saved());
}

struct CheckCase {
  const char *name;
  bool mailValid;
  bool proxyValid;
  int answer;       // to "Incorrect Email Settings": 1 Fix, 0 Ignore
  bool saved;       // the window closed with the settings saved
  int page;         // page shown when the window stays open
  bool mailStored;  // the new mail account reached the pool
  bool proxyStored; // the new proxy reached the pool
  bool proxyNotice; // the proxy pane told the user
};

class PrefsCheckTest : public PrefsWindowTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(PrefsCheckTest, OkChecksMailThenProxyAndStoresOnlyWhenBothPass) {
  const CheckCase &c = GetParam();
  const QString before = storeText();
  feedback.answers = {c.answer};
  wPrefsWin prefs(doc(), window);
  fillMail(prefs, c.mailValid);
  fillProxy(prefs, c.proxyValid);
  prefs.bOK_Action();
  EXPECT_EQ(prefs.saved(), c.saved);
  EXPECT_EQ(feedback.questions.size(), c.mailValid ? 0 : 1);
  EXPECT_EQ(feedback.notices.contains(QStringLiteral("Internet Settings: Missing Field.")), c.proxyNotice);
  if (!c.saved) {
    EXPECT_EQ(prefs.cclPrefs()->ppPrefs()->currentIndex(), c.page);
    prefs.bCancel_Action();
    EXPECT_EQ(storeText(), before) << "a refused OK followed by Cancel leaves the pool as it was";
  }
  EXPECT_EQ(doc().fc()->GetString(kSmtpServer, {}) == QLatin1String("smtp.example.org"), c.mailStored);
  EXPECT_EQ(doc().fc()->GetString(kProxyAddress, {}) == QLatin1String("proxy.example.org"), c.proxyStored);
  EXPECT_EQ(PoolSecrets::read(*doc().fc(), QStringLiteral("SMTP Password")) == QLatin1String("s3cret"),
            c.mailStored);
  EXPECT_FALSE(doc().fc()->StoredValue(QStringLiteral("SMTP Password")).contains(QLatin1String("s3cret")));
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, PrefsCheckTest,
    ::testing::Values(CheckCase{"BothBadFix", false, false, 1, false, 7, false, false, false},
                      CheckCase{"BothBadIgnore", false, false, 0, false, 8, false, false, true},
                      CheckCase{"MailBadIgnoredProxyGood", false, true, 0, true, -1, false, true, false},
                      CheckCase{"MailGoodProxyBad", true, false, 1, false, 8, false, false, true},
                      CheckCase{"BothGood", true, true, 1, true, -1, true, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PrefsWindowTest, OpensOnTheStoredPageOrTheFirstForOddValues) {
  for (const auto &[stored, expected] : {std::pair{6, 6}, std::pair{9, 0}, std::pair{-3, 0}}) {
    doc().fc()->SetInteger(QStringLiteral("Prefs Panel Index"), stored);
    wPrefsWin prefs(doc(), window);
    EXPECT_EQ(prefs.cclPrefs()->ppPrefs()->currentIndex(), expected) << stored;
    // An OK that stores a setting stores the page with it, for every later opening.
    prefs.cclPrefs()->reportsPage()->efPoolTitle()->setText(QStringLiteral("Pool %1").arg(stored));
    prefs.bOK_Action();
    ASSERT_TRUE(prefs.saved());
    EXPECT_EQ(doc().fc()->GetInteger(QStringLiteral("Prefs Panel Index"), -1), expected);
  }
  // One that changes nothing leaves the stored page; the page shown last comes back for this
  // session, as after Cancel.
  doc().SetSaved(true);
  {
    wPrefsWin prefs(doc(), window);
    prefs.cclPrefs()->GoToPanel(QStringLiteral("tbPayouts"));
    prefs.bOK_Action();
    ASSERT_TRUE(prefs.saved());
  }
  EXPECT_EQ(doc().fc()->GetInteger(QStringLiteral("Prefs Panel Index"), -1), 0);
  EXPECT_TRUE(doc().Saved());
  wPrefsWin again(doc(), window);
  EXPECT_EQ(again.cclPrefs()->ppPrefs()->currentIndex(), 4);
  again.bCancel_Action();
}

// Each pool's window edits that pool alone.
TEST_F(PrefsWindowTest, SavingOnePoolLeavesAnotherOpenPoolAlone) {
  const QString other = dir.filePath(QStringLiteral("Other Pool.kvl"));
  ASSERT_TRUE(PoolFiles::writeEnciphered(other, PoolFiles::documentText(PoolFiles::generate(3))));
  MainWindow *second = MainWindow::openFile(other);
  ASSERT_NE(second, nullptr);
  const QString otherBefore = second->document().fc()->WriteDataString();
  wPrefsWin prefs(doc(), window);
  prefs.cclPrefs()->ccScorePrefs()->efScoring(1)->setText(QStringLiteral("9"));
  prefs.cclPrefs()->ccScorePrefs()->rbTiebreaker(3)->click();
  prefs.bOK_Action();
  ASSERT_TRUE(prefs.saved());
  EXPECT_EQ(second->document().fc()->WriteDataString(), otherBefore);
  EXPECT_EQ(second->document().pool().tiebreaker,
            second->document().fc()->GetInteger(QStringLiteral("Tiebreaker"), 0));
}

// Edit > "Preferences..." and the toolbar item open the window; a confirmed tiebreaker that the
// bracket reads shows the bracket's tiebreaker field.
TEST_F(PrefsWindowTest, MenuAndToolbarOpenTheWindowOnTheirPool) {
  // Each opening confirms a tiebreaker other than the pool's, which the bracket reads.
  const int first = doc().pool().tiebreaker == 2 ? 1 : 2;
  for (const auto &[command, tiebreaker] :
       {std::pair{"EditPreferences", first}, std::pair{"tbPrefs", 3 - first}}) {
    bool shown = false;
    QTimer::singleShot(0, window, [&shown, chosen = tiebreaker] {
      auto *prefs = qobject_cast<wPrefsWin *>(QApplication::activeModalWidget());
      ASSERT_NE(prefs, nullptr);
      shown = true;
      prefs->cclPrefs()->ccScorePrefs()->rbTiebreaker(chosen)->click();
      prefs->bOK()->click();
    });
    doc().SetSaved(true);
    EXPECT_TRUE(window->runCommand(QLatin1String(command)));
    EXPECT_TRUE(shown) << command;
    EXPECT_EQ(doc().pool().tiebreaker, tiebreaker);
    EXPECT_FALSE(doc().Saved());
  }
}

TEST_F(PrefsWindowTest, EscapeCancels) {
  const QString before = storeText();
  wPrefsWin prefs(doc(), window);
  ModalDriver::afterShow(prefs, [&prefs] {
    prefs.cclPrefs()->ccScorePrefs()->cbScoringSeedXweights()->click();
    ModalDriver::press(prefs, Qt::Key_Escape);
  });
  prefs.ShowModal();
  EXPECT_FALSE(prefs.saved());
  EXPECT_EQ(storeText(), before);
}

// The pages that hold a pane, at the window's own size and a larger one.
TEST_F(PrefsWindowTest, BuiltPagesLayOutWithoutClipping) {
  wPrefsWin prefs(doc(), window);
  prefs.show();
  for (const char *item : {"tbTeams", "tbScoring", "tbEmail", "tbInternet"}) {
    prefs.cclPrefs()->GoToPanel(QLatin1String(item));
    ASSERT_TRUE(
        TestWait::until([] { return AKCore::instance().Tasks().isEmpty(); }, "the pages' queued tasks"));
    settleLayout();
    QWidget *page = prefs.cclPrefs()->ppPrefs()->currentWidget();
    if (page == prefs.cclPrefs()->teamsPage()) {
      chooseRow(prefs.cclPrefs()->teamsPage()->lbRegion(), 0);
      const QStringList faults = LayoutChecks::faults(page, {QStringLiteral("cbUpdateScores")});
      EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
      prefs.grab().save(TestPaths::outputDir() + QStringLiteral("/settings-prefs-tbTeams.png"));
      continue;
    }
    QWidget *pane = page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).value(0);
    ASSERT_NE(pane, nullptr) << item;
    EXPECT_TRUE(page->rect().contains(pane->geometry())) << item;
    EXPECT_GE(pane->height(), pane->minimumSizeHint().height()) << item;
    if (pane == prefs.cclPrefs()->ccScorePrefs()) {
      const QStringList faults = LayoutChecks::faults(pane);
      EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
    prefs.grab().save(TestPaths::outputDir() +
                      QStringLiteral("/settings-prefs-%1.png").arg(QLatin1String(item)));
  }
  prefs.bCancel_Action();
}

} // namespace

namespace {

class TeamsPageTest : public PrefsWindowTest {
protected:
  void SetUp() override {
    PrefsWindowTest::SetUp();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    QObject::connect(&doc(), &PoolDocument::teamsChanged, [this] { ++teamsChanged; });
  }
  // Sheets that answer as the manager would.
  static void answerSheets(TeamsPage &page, bool confirm) {
    page.regionSheet = [confirm](QString &name) {
      name = QStringLiteral("Renamed");
      return confirm;
    };
    page.teamSheet = [confirm](TeamClass &team) {
      team.seed = 12;
      team.name = QStringLiteral("Xavier");
      team.record = QStringLiteral("21-11");
      team.abbr = QStringLiteral("XU");
      return confirm;
    };
  }
  // Renames region 1 and edits the third team of region 2 (team 35).
  static void editTeams(TeamsPage &page) {
    chooseRow(page.lbRegion(), 1);
    page.RenameRegion();
    chooseRow(page.lbRegion(), 2);
    chooseRow(page.lbEditTeams(), 2);
    page.EditTeams();
  }
  int teamsChanged = 0;
};

TEST_F(TeamsPageTest, ListsTheRegionsTeamsAndMatchups) {
  wPrefsWin prefs(doc(), window);
  TeamsPage &page = *prefs.cclPrefs()->teamsPage();
  // Four regions, and the First Four row while the pool plays it.
  ASSERT_EQ(page.lbRegion()->model()->rowCount(),
            doc().fc()->GetString(QStringLiteral("First Four Next Team Indexes"),
                                  QStringLiteral("6,22,34,50")) == QLatin1String(",,,")
                ? 4
                : 5);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(cellText(page.lbRegion(), r), doc().regionName().value(r));
    EXPECT_EQ(page.stRegion(r)->text(), doc().regionName().value(r));
  }
  EXPECT_EQ(page.lbEditTeams()->model()->rowCount(), 0);
  chooseRow(page.lbRegion(), 2);
  ASSERT_EQ(page.lbEditTeams()->model()->rowCount(), 16);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(cellText(page.lbEditTeams(), i, 1), doc().poolTeams()[33 + i]->name);
  EXPECT_FALSE(page.cbUpdateScores()->isVisibleTo(&prefs));
  prefs.bCancel_Action();
}

// The window's own sheets edit the chosen region and team; the page shows what they confirmed.
TEST_F(TeamsPageTest, RegionAndTeamSheetsEditTheChosenRows) {
  wPrefsWin prefs(doc(), window);
  TeamsPage &page = *prefs.cclPrefs()->teamsPage();
  const auto regionSheet = TestWait::nextTurn([] {
    auto *sheet = qobject_cast<wRegion *>(QApplication::activeModalWidget());
    ASSERT_NE(sheet, nullptr);
    sheet->efRegion()->setText(QStringLiteral("Renamed"));
    sheet->bOK()->click();
  });
  chooseRow(page.lbRegion(), 1);
  page.RenameRegion();
  EXPECT_EQ(cellText(page.lbRegion(), 1), QStringLiteral("Renamed"));
  const auto teamSheet = TestWait::nextTurn([] {
    auto *sheet = qobject_cast<wEditTeam *>(QApplication::activeModalWidget());
    ASSERT_NE(sheet, nullptr);
    sheet->efTeam()->setText(QStringLiteral("Xavier"));
    sheet->bOK()->click();
  });
  chooseRow(page.lbRegion(), 2);
  chooseRow(page.lbEditTeams(), 2);
  page.EditTeams();
  EXPECT_EQ(cellText(page.lbEditTeams(), 2, 1), QStringLiteral("Xavier"));
  prefs.bCancel_Action();
}

// Renames and team edits are edits of the window: Cancel drops them, OK stores them, puts the
// new values into the pool's teams and has the bracket redraw its names.
TEST_F(TeamsPageTest, EditsReachThePoolOnlyOnOk) {
  const QString before = storeText();
  const QString teamName = doc().poolTeams()[35]->name;
  const QStringList regions = doc().regionName();
  {
    wPrefsWin prefs(doc(), window);
    TeamsPage &page = *prefs.cclPrefs()->teamsPage();
    answerSheets(page, true);
    editTeams(page);
    EXPECT_EQ(page.stRegion(1)->text(), QStringLiteral("Renamed"));
    const QModelIndex record = page.lbEditTeams()->currentIndex().siblingAtColumn(2);
    EXPECT_EQ(record.data().toString(), QStringLiteral("21-11"));
    EXPECT_EQ(record.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    prefs.bCancel_Action();
  }
  EXPECT_EQ(storeText(), before);
  EXPECT_EQ(doc().poolTeams()[35]->name, teamName);
  EXPECT_EQ(doc().regionName(), regions);
  EXPECT_EQ(teamsChanged, 0);

  wPrefsWin prefs(doc(), window);
  TeamsPage &page = *prefs.cclPrefs()->teamsPage();
  answerSheets(page, true);
  editTeams(page);
  prefs.bOK_Action();
  ASSERT_TRUE(prefs.saved());
  EXPECT_EQ(doc().regionName().value(1), QStringLiteral("Renamed"));
  EXPECT_EQ(doc().regionName().value(4), regions.value(4)) << "the Final Four heading stays";
  EXPECT_EQ(doc().poolTeams()[35]->name, QStringLiteral("Xavier"));
  EXPECT_EQ(doc().poolTeams()[35]->seed, 12);
  EXPECT_EQ(doc().poolTeams()[35]->ID, 35);
  TeamClass stored;
  doc().fc()->Get_KV_Team(QStringLiteral("Pool Teams(35)"), stored);
  EXPECT_EQ(stored.record, QStringLiteral("21-11"));
  QStringList storedRegions;
  doc().fc()->GetArrayString(QStringLiteral("Region Names"), storedRegions);
  EXPECT_EQ(storedRegions.value(1), QStringLiteral("Renamed"));
  EXPECT_GE(teamsChanged, 1);
}

TEST_F(TeamsPageTest, CancelledSheetsChangeNothing) {
  const QString before = storeText();
  wPrefsWin prefs(doc(), window);
  TeamsPage &page = *prefs.cclPrefs()->teamsPage();
  answerSheets(page, false);
  editTeams(page);
  EXPECT_FALSE(page.teamsDidChange);
  EXPECT_EQ(page.stRegion(1)->text(), doc().regionName().value(1));
  prefs.bOK_Action();
  ASSERT_TRUE(prefs.saved());
  EXPECT_EQ(teamsChanged, 0);
  EXPECT_EQ(doc().fc()->StoredValue(QStringLiteral("Pool Teams(35) Name")),
            FileClass(before, false).StoredValue(QStringLiteral("Pool Teams(35) Name")));
}

TEST_F(TeamsPageTest, UpdateResultsShowsOnControlShiftRAndIsStoredOnOk) {
  const QString key = QStringLiteral("Update The Results");
  for (const bool confirm : {false, true}) {
    wPrefsWin prefs(doc(), window);
    prefs.show();
    QApplication::setActiveWindow(&prefs);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&prefs, TestWait::kHangBoundMs));
    ModalDriver::press(prefs, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    TeamsPage &page = *prefs.cclPrefs()->teamsPage();
    EXPECT_TRUE(page.cbUpdateScores()->isVisible());
    page.cbUpdateScores()->click();
    if (confirm)
      prefs.bOK_Action();
    else
      prefs.bCancel_Action();
    EXPECT_EQ(doc().fc()->GetBoolean(key, false), confirm);
  }
}

} // namespace

namespace {

class FirstFourPageTest : public PrefsWindowTest {
protected:
  void SetUp() override {
    PrefsWindowTest::SetUp();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    doc().fc()->SetString(QStringLiteral("First Four Next Team Indexes"), QStringLiteral("6,22,34,50"));
  }
};

TEST_F(FirstFourPageTest, OpponentPopupEditsTheWorkingList) {
  wPrefsWin prefs(doc(), window);
  TeamsPage &page = *prefs.cclPrefs()->teamsPage();
  ASSERT_EQ(page.lbRegion()->model()->rowCount(), 5);
  chooseRow(page.lbRegion(), 4);
  ASSERT_EQ(page.lbEditTeams()->model()->rowCount(), 4);
  EXPECT_EQ(cellText(page.lbEditTeams(), 0, 1), doc().poolTeams()[65]->name);
  chooseRow(page.lbEditTeams(), 2);
  EXPECT_TRUE(page.pmOpponentsForFF()->isEnabled());
  ASSERT_EQ(page.pmOpponentsForFF()->count(), 68);
  EXPECT_EQ(page.pmOpponentsForFF()->currentIndex(), 36);
  page.SetFFOpponentPreference(11);
  EXPECT_EQ(page.firstFourList(), QStringLiteral("6,22,11,50"));
  page.SetFFOpponentPreference(17); // a region's header: no opponent
  EXPECT_EQ(page.firstFourList(), QStringLiteral("6,22,,50"));
  prefs.bCancel_Action();
  EXPECT_EQ(doc().fc()->GetString(QStringLiteral("First Four Next Team Indexes"), {}),
            QStringLiteral("6,22,34,50"));
}

// The switch-off question is permanent, so Return in it keeps the First Four.
TEST_F(FirstFourPageTest, ReturnInTheSwitchOffQuestionCancels) {
  GuiFeedback gui;
  Feedback *scripted = Feedback::install(&gui);
  QString seen;
  const auto watch = ModalDriver::whenModalShows<QMessageBox>([&seen](QMessageBox &box) {
    seen = box.text();
    ModalDriver::press(box, Qt::Key_Return);
  });
  wPrefsWin prefs(doc(), window);
  TeamsPage &page = *prefs.cclPrefs()->teamsPage();
  page.cbFirstFour()->click();
  Feedback::install(scripted);
  EXPECT_EQ(seen, QStringLiteral("The First Four games will be removed from ALL entries"));
  EXPECT_TRUE(page.cbFirstFour()->isChecked());
  EXPECT_EQ(page.lbRegion()->model()->rowCount(), 5);
  EXPECT_EQ(page.firstFourList(), QStringLiteral("6,22,34,50"));
}

// Switching the First Four off is asked first; confirmed, every extra team's picks go to its
// slot team and the First Four games lose their picks, in every entry.
TEST_F(FirstFourPageTest, SwitchingOffAsksThenRewritesThePicksOnOk) {
  const EntryArray &entries = doc().poolEntries();
  entries[1]->setPicks(3, -66);
  entries[1]->setPicks(64, 65);
  entries[0]->setPicks(20, 68);
  wPrefsWin prefs(doc(), window);
  TeamsPage &page = *prefs.cclPrefs()->teamsPage();
  ccScoring &scoring = *prefs.cclPrefs()->ccScorePrefs();

  feedback.answers = {Feedback::kCancel};
  page.cbFirstFour()->click();
  EXPECT_TRUE(page.cbFirstFour()->isChecked());
  EXPECT_EQ(page.lbRegion()->model()->rowCount(), 5);
  EXPECT_TRUE(scoring.efScoring(0)->isEnabled());
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_EQ(feedback.questions[0].message,
            QStringLiteral("The First Four games will be removed from ALL entries"));

  feedback.answers = {Feedback::kAction};
  page.cbFirstFour()->click();
  EXPECT_FALSE(page.cbFirstFour()->isChecked());
  EXPECT_EQ(page.lbRegion()->model()->rowCount(), 4);
  EXPECT_FALSE(scoring.efScoring(0)->isEnabled());
  EXPECT_FALSE(page.cbDisplayFirstFour()->isEnabled());
  EXPECT_EQ(entries[1]->picksArray.at(3), -66) << "nothing moves before OK";

  prefs.bOK_Action();
  ASSERT_TRUE(prefs.saved());
  EXPECT_EQ(entries[1]->picksArray.at(3), -22);
  EXPECT_EQ(entries[0]->picksArray.at(20), 50);
  for (const EntryRef &entry : entries)
    for (int g = 64; g <= 67; ++g)
      EXPECT_EQ(entry->picksArray.value(g), 0) << entry->name.toStdString() << " game " << g;
  EXPECT_EQ(doc().fc()->GetString(QStringLiteral("First Four Next Team Indexes"), {}), QStringLiteral(",,,"));
}

} // namespace
