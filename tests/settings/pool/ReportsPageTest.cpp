#include "PrefsPagesFixture.h"

#include "common/LayoutChecks.h"
#include "common/TestPaths.h"
#include "document/PoolDocument.h"
#include "model/PoolSettings.h"
#include "model/ScoringSystemClass.h"
#include "reports/pane/ccReports.h"
#include "settings/pool/PayoutsPage.h"
#include "settings/pool/ReportsPage.h"
#include "settings/pool/ccPrefs.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/dialogs/ModalDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {

// A page change or a resize reaches the window through the window system and posted layout
// requests: a round trip to the window system brings its answer, and the layout requests that
// follow are carried out, before anything is measured.
void settleLayout() {
  QGuiApplication::sync();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

class ReportsPageTest : public PrefsPagesFixture {
protected:
  ccReports &reportsPane() { return *dynamic_cast<ccReports *>(window->cclReports()); }
  // The controls that follow "Use Javascript for Creating Brackets", then those that follow
  // "Bracket Links Open in New Window".
  static QList<QWidget *> scriptDependents(const ReportsPage &page) {
    QList<QWidget *> list{page.cbIncludeEmalLink()};
    for (int i = 0; i < ReportsPage::kInfoBoxes; ++i)
      list << page.cbIncludeInfo(i);
    return list;
  }
  static QList<QWidget *> linkDependents(const ReportsPage &page) {
    return {page.efBktWinPopupWidth(), page.efBktWinPopupHeight(), page.stBktWinPopupText(0),
            page.stBktWinPopupText(1)};
  }
  static void expectEnabled(const QList<QWidget *> &widgets, bool on, const char *what) {
    for (QWidget *w : widgets)
      EXPECT_EQ(w->isEnabled(), on) << what << " " << w->objectName().toStdString();
  }
};

TEST_F(ReportsPageTest, DependentControlsFollowTheirBoxesAndKeepTheirValues) {
  for (const auto &[script, links] :
       {std::pair{true, false}, std::pair{false, true}, std::pair{false, false}, std::pair{true, true}}) {
    SCOPED_TRACE(testing::Message() << "script " << script << ", links " << links);
    store().SetBoolean(QStringLiteral("Use Javascript Brackets"), script);
    store().SetBoolean(QStringLiteral("BracketLink Opens in new Window"), links);
    store().SetBoolean(QStringLiteral("Include Email Link on Brackets"), true);
    store().SetBoolean(QStringLiteral("Include Info2 on Brackets"), true);
    wPrefsWin prefs(doc(), window);
    ReportsPage &page = *prefs.cclPrefs()->reportsPage();
    expectEnabled(scriptDependents(page), script, "opened");
    expectEnabled(linkDependents(page), links, "opened");

    page.cbBracketType()->click();
    page.cbBracketLinks()->click();
    expectEnabled(scriptDependents(page), !script, "clicked");
    expectEnabled(linkDependents(page), !links, "clicked");
    // A disabled box keeps its check mark, a disabled field its number; both are stored.
    EXPECT_TRUE(page.cbIncludeEmalLink()->isChecked());
    EXPECT_TRUE(page.cbIncludeInfo(2)->isChecked());
    page.efBktWinPopupWidth()->setText(QStringLiteral("640"));
    prefs.bOK_Action();
    ASSERT_TRUE(prefs.saved());
    EXPECT_TRUE(store().GetBoolean(QStringLiteral("Include Email Link on Brackets"), false));
    EXPECT_TRUE(store().GetBoolean(QStringLiteral("Include Info2 on Brackets"), false));
    EXPECT_EQ(store().GetBoolean(QStringLiteral("Use Javascript Brackets"), script), !script);
    EXPECT_TRUE(
        store().GetString(QStringLiteral("BracketLink Window Popup Dimensions"), {}).startsWith("640,"));
  }
}

TEST_F(ReportsPageTest, InformationBoxesShowTheEntryFieldNames) {
  const QStringList names{"First Name", "Last Name", "Phone", "Address", "Smack"};
  for (int i = 0; i < 4; ++i)
    store().SetString(QStringLiteral("Entry Field Name %1").arg(i + 2), names[i]);
  store().DeletePref(QStringLiteral("Entry Field Name 6"));
  wPrefsWin prefs(doc(), window);
  ReportsPage &page = *prefs.cclPrefs()->reportsPage();
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(page.cbIncludeInfo(i)->text(), names[i]);
  // No stored name: the Field Names page's default reaches the box before the window shows.
  EXPECT_EQ(page.cbIncludeInfo(4)->text(), names[4]);
  page.setInfoCaption(4, QStringLiteral("Motto"));
  EXPECT_EQ(page.cbIncludeInfo(4)->text(), QStringLiteral("Motto"));
  page.setInfoCaption(5, QStringLiteral("ignored"));
  prefs.bCancel_Action();
}

// The report manager, the document and the scoring system keep copies of some settings, and the
// web pages read the team records setting: OK hands them the new values at once, Cancel leaves
// them alone.
TEST_F(ReportsPageTest, OkUpdatesTheCopiesTheReportsKeepCancelDoesNot) {
  struct Copies {
    QString extension;
    bool teamRecords, webTitle, date, time, dontCounts;
    bool operator==(const Copies &) const = default;
  };
  const auto copies = [this] {
    return Copies{reportsPane().rc().webExtension(), PoolSettings::kWebDisplayTeamRecords.get(*doc().fc()),
                  doc().prefDisplayWebTitle(),       doc().prefDisplayReportDate(),
                  doc().prefDisplayReportTime(),     doc().pool().ScoringSystem->prefUseDontCountsInPct};
  };
  const Copies before = copies();
  ASSERT_EQ(before, (Copies{".htm", true, false, true, true, true}));
  const auto edit = [](wPrefsWin &prefs) {
    ReportsPage &page = *prefs.cclPrefs()->reportsPage();
    page.cBoxWebReportExtension()->setCurrentText(QStringLiteral(".html"));
    for (const char *box :
         {"cbTeamRecords", "cbDisplayTitle", "cbDisplayDate", "cbDisplayTime", "cbInclDontCountsinPct"})
      page.checkBox(QLatin1String(box))->click();
  };
  {
    wPrefsWin prefs(doc(), window);
    edit(prefs);
    prefs.bCancel_Action();
  }
  EXPECT_EQ(copies(), before);
  wPrefsWin prefs(doc(), window);
  edit(prefs);
  prefs.bOK_Action();
  ASSERT_TRUE(prefs.saved());
  EXPECT_EQ(copies(), (Copies{".html", false, true, false, false, false}));
}

// The web extension has one holder, the pool's setting: the reports service reads what the
// store holds (a value that cannot end a file name reads as ".htm"), also after the setting is
// written through the document.
TEST_F(ReportsPageTest, ReportsServiceKeepsTheExtensionInThePoolSetting) {
  ReportService &reports = window->reports();
  const struct {
    const char *stored;
    const char *read;
  } cases[] = {{".html", ".html"}, {".php", ".php"}, {"/../x", ".htm"}, {".htm", ".htm"}};
  for (const auto &c : cases) {
    store().SetString(QStringLiteral("Web Reports Extension"), QString::fromLatin1(c.stored));
    EXPECT_EQ(reports.webExtension(), QString::fromLatin1(c.read)) << c.stored;
    EXPECT_EQ(reportsPane().rc().webExtension(), QString::fromLatin1(c.read)) << c.stored;
  }
  doc().SetSaved(true);
  doc().setSetting(PoolSettings::kWebReportsExtension, QStringLiteral(".html"));
  EXPECT_EQ(store().GetString(QStringLiteral("Web Reports Extension"), {}), QStringLiteral(".html"));
  EXPECT_EQ(reportsPane().rc().webExtension(), QStringLiteral(".html"));
  EXPECT_FALSE(doc().Saved());
}

TEST_F(ReportsPageTest, OptionsButtonOpensTheWindowOnTheReportsPage) {
  store().SetInteger(QStringLiteral("Prefs Panel Index"), 2);
  auto *options = window->findChild<QPushButton *>(QStringLiteral("bPrintOptions"));
  ASSERT_NE(options, nullptr);
  int page = -1;
  QTimer::singleShot(0, window, [&page] {
    auto *prefs = qobject_cast<wPrefsWin *>(QApplication::activeModalWidget());
    ASSERT_NE(prefs, nullptr);
    page = prefs->cclPrefs()->ppPrefs()->currentIndex();
    prefs->bCancel()->click();
  });
  options->click();
  EXPECT_EQ(page, 5);
}

// Both pages at the window's own size and a larger one: nothing clipped or squeezed.
TEST_F(ReportsPageTest, PagesLayOutWithoutClipping) {
  wPrefsWin prefs(doc(), window);
  prefs.show();
  for (const char *item : {"tbPayouts", "tbReports"}) {
    prefs.cclPrefs()->GoToPanel(QLatin1String(item));
    ASSERT_TRUE(TestWait::until([] { return AKCore::instance().Tasks().isEmpty(); }, "the pages' queued tasks"));
    for (const int extra : {0, 300}) {
      prefs.resize(prefs.width(), prefs.height() + extra);
      settleLayout();
      QWidget *page = prefs.cclPrefs()->ppPrefs()->currentWidget();
      const QStringList faults = LayoutChecks::faults(page);
      EXPECT_TRUE(faults.isEmpty()) << item << "\n" << faults.join('\n').toStdString();
      prefs.grab().save(
          TestPaths::outputDir() +
          QStringLiteral("/settings-prefs-%1%2.png").arg(QLatin1String(item), extra ? "-large" : ""));
      prefs.resize(prefs.width(), prefs.height() - extra);
    }
  }
  prefs.bCancel_Action();
}

} // namespace
