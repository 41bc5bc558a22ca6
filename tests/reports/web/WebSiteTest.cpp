#include "SiteFixture.h"

#include "base/TimeBudget.h"
#include "common/HeldAtEveryStep.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "reports/web/WebSiteBuilder.h"
#include "store/WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kResultsPage = QStringLiteral("<html><body>results bracket</body></html>");

class SiteBuildTest : public SiteTest {
protected:
  void SetUp() override {
    SiteTest::SetUp();
    builder.resultsBracketPage = [] { return kResultsPage; };
    builder.bracketPages = [this](const QString &folder, QString *) {
      ++bracketCalls;
      QFile page(QDir(folder).filePath(QStringLiteral("Bracket.htm")));
      return page.open(QIODevice::WriteOnly) && page.write("script bracket") > 0;
    };
    builder.showFolderInBrowser = [this](const QString &folder) {
      shown.append(folder);
      return true;
    };
  }

  WebSiteBuilder builder{doc, rc, KestrovaGlobals::DefaultFileDirectory()};
  int bracketCalls = 0;
  QStringList shown;
};

} // namespace

TEST_F(SiteBuildTest, SiteHoldsEveryTickedReportUnderItsWebName) {
  doc.fc()->SetBoolean(QStringLiteral("Create XML Files"), true);
  // An older site: pages of the same names are replaced, other files stay.
  for (const char *name : {"Standings.htm", "old.htm"}) {
    QFile older(QDir(site.path()).filePath(QLatin1String(name)));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly) && older.write("older") > 0);
  }
  const WebSiteBuilder::Result result = builder.CreateAllWebReports(true, site.path());
  EXPECT_TRUE(result.complete());
  EXPECT_EQ(read(QStringLiteral("old.htm")), QStringLiteral("older"));
  EXPECT_TRUE(read(QStringLiteral("Standings.htm")).contains(QStringLiteral(">Bob<")));
  // The link writes nothing; the custom text report and the results report get no XML file;
  // unticked reports 5 to 7 are left out; the empty table still gets its page; the movement
  // arrows come along.
  EXPECT_EQ(siteFiles(), (QStringList{"Bracket.htm", "Empty.htm", "Empty.xml", "Notes.htm", "Standings.htm",
                                      "Standings.xml", "TournamentResults.htm", "WhatIf.xml", "WhatIf1.htm",
                                      "WhatIf2.htm", "arrow_down.png", "arrow_up.png", "old.htm"}));
  EXPECT_EQ(read(QStringLiteral("TournamentResults.htm")), kResultsPage);
  EXPECT_EQ(read(QStringLiteral("Standings.xml")).count(QStringLiteral("<ListRow>")), 3);
  EXPECT_EQ(bracketCalls, 1);
  EXPECT_EQ(shown, QStringList{site.path()});
  // Every row counts, ticked or not; the sub-report label counts down to 0.
  EXPECT_EQ(feedback.progressMaximum, 9);
  EXPECT_EQ(feedback.progressValue, 9);
  EXPECT_EQ(feedback.labels.first(), QStringLiteral("Number of Reports left to create: 9"));
  EXPECT_EQ(feedback.labels.last(), QStringLiteral("Number of Reports left to create: 0"));
  EXPECT_TRUE(feedback.labels.contains(QStringLiteral("Number of SubReports left to create: 1")));
  EXPECT_TRUE(feedback.labels.contains(QStringLiteral("Number of SubReports left to create: 0")));
  EXPECT_FALSE(feedback.progressOpen);
  EXPECT_TRUE(feedback.notices.isEmpty());
}

TEST_F(SiteBuildTest, EmptyReportPageIsTheFilledTemplateWithAnEmptyTable) {
  ASSERT_TRUE(builder.CreateAllWebReports(false, site.path()).complete());
  // Each marker filled once, the style sheet in place of its import, the menu linking every
  // ticked report's first page with this one selected, the table with its headings only.
  EXPECT_EQ(
      read(QStringLiteral("Empty.htm")),
      QStringLiteral(
          "<html><head><title>Web 4</title><style>body{color:#123456}</style></head><body><br>(as of "
          "3/19/26)|<form name=\"form_report\" method=\"post\" action=\"\">Select Report: <select "
          "onChange=\"window.location.href=this.options[this.selectedIndex].value\" "
          "name=\"SelectReport\"><!--BEGIN REPORT MENU --><option value=\"Standings.htm\">Web 0</option>"
          "<option value=\"WhatIf1.htm\">Web 1</option><option value=\"Notes.htm\">Web 2</option><option "
          "value=\"https://example.org/pool\">Web 3</option><option value=\"Empty.htm\" selected>Web "
          "4</option><option value=\"TournamentResults.htm\">Web 8</option><!--END REPORT MENU "
          "--></select></form>| |<div style=\"overflow-x:auto\"><table width=100% border=0 cellpadding=3 "
          "cellspacing=0 align=\"center\"><tr class=\"tableheadings\"><td width=\"50%\">C0</td><td "
          "width=\"50%\">C1</td></tr></table></div></body></html>\n"));
  EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SiteBuildTest, FolderDialogStoresOnlyAnotherFolder) {
  QTemporaryDir other;
  struct Case {
    QString chosen;
    bool written;
    QString stored;
    bool saved;
  } cases[] = {
      {site.path(), true, site.path(), true},
      {other.path(), true, other.path(), false},
      {QString(), false, site.path(), true},
  };
  for (const Case &c : cases) {
    doc.fc()->SetFolderItem(QStringLiteral("Web Site Folder"), site.path());
    doc.SetSaved(true);
    QString offered;
    builder.chooseFolder = [&](const QString &start) {
      offered = start;
      return c.chosen;
    };
    const WebSiteBuilder::Result result = builder.CreateAllWebReports(false);
    EXPECT_EQ(offered, site.path());
    EXPECT_EQ(result.written, c.written) << c.chosen.toStdString();
    EXPECT_EQ(result.cancelled, !c.written);
    EXPECT_EQ(doc.fc()->GetFolderItemNil(QStringLiteral("Web Site Folder"), QString()), c.stored);
    EXPECT_EQ(doc.Saved(), c.saved) << c.chosen.toStdString();
  }
  EXPECT_EQ(bracketCalls, 2);
}

TEST_F(SiteBuildTest, FailedPagesKeepTheirOldCopiesAndAreToldOnce) {
  ASSERT_TRUE(builder.CreateAllWebReports(false, site.path()).complete());
  const QString oldStandings = read(QStringLiteral("Standings.htm"));
  ASSERT_FALSE(oldStandings.isEmpty());
  // The standings lose their data; a folder stands where the notes page goes.
  doc.reports()[0]->sourceIndex = 99;
  ASSERT_TRUE(QFile::remove(QDir(site.path()).filePath(QStringLiteral("Notes.htm"))));
  ASSERT_TRUE(QDir(site.path()).mkpath(QStringLiteral("Notes.htm/keep")));
  doc.fc()->SetString(ReportManager::editfieldKey(4), QString());
  builder.bracketPages = [](const QString &, QString *why) {
    *why = QStringLiteral("Bracket.htm: disk full");
    return false;
  };

  const WebSiteBuilder::Result result = builder.CreateAllWebReports(false, site.path());
  EXPECT_TRUE(result.written);
  EXPECT_FALSE(result.complete());
  ASSERT_EQ(result.failures.size(), 3) << result.failures.join(u'\n').toStdString();
  EXPECT_TRUE(result.failures[0].startsWith(QStringLiteral("Standings: ")));
  EXPECT_TRUE(result.failures[1].contains(QStringLiteral("Notes.htm: ")));
  EXPECT_EQ(result.failures[2], QStringLiteral("Bracket.htm: disk full"));
  EXPECT_EQ(read(QStringLiteral("Standings.htm")), oldStandings) << "a failed page is never emptied";
  EXPECT_TRUE(QDir(QDir(site.path()).filePath(QStringLiteral("Notes.htm/keep"))).exists());
  EXPECT_EQ(feedback.notices,
            QStringList{QStringLiteral(
                "Some web pages could not be written. Their earlier copies, if any, were kept.")});
}

// A page that cannot be written in full over an older site keeps the older page's bytes, and the
// failure is told: a page is never left cut short.
TEST_F(SiteBuildTest, APageCutShortKeepsItsOlderCopy) {
  QStringList rows;
  for (int i = 0; i < 400; ++i)
    rows << QStringLiteral("Entry %1\t%1").arg(i);
  rc.ChangeDataSource(rows, 0);
  ASSERT_TRUE(builder.CreateAllWebReports(false, site.path()).complete());
  const QString standings = QDir(site.path()).filePath(QStringLiteral("Standings.htm"));
  const auto bytes = [&standings] {
    QFile file(standings);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const QByteArray older = bytes();
  // Room for every other file of the site, not for the standings page.
  const qint64 room = older.size() / 2;
  for (const QFileInfo &file : QDir(site.path()).entryInfoList(QDir::Files)) {
    if (file.absoluteFilePath() != standings) {
      ASSERT_LT(file.size(), room) << file.fileName().toStdString();
    }
  }

  WebSiteBuilder::Result result;
  {
    const WriteFailure failure(static_cast<rlim_t>(room));
    result = builder.CreateAllWebReports(false, site.path());
  }
  const QByteArray now = bytes();
  EXPECT_TRUE(now == older) << "the page holds " << now.size() << " bytes, not its older " << older.size();
  EXPECT_TRUE(result.written);
  ASSERT_EQ(result.failures.size(), 1) << result.failures.join(u'\n').toStdString();
  EXPECT_TRUE(result.failures[0].startsWith(standings + QStringLiteral(": ")))
      << result.failures[0].toStdString();
  EXPECT_EQ(feedback.notices,
            QStringList{QStringLiteral(
                "Some web pages could not be written. Their earlier copies, if any, were kept.")});
}

TEST_F(SiteBuildTest, CancelStopsBeforeTheBracketPages) {
  feedback.cancelAfterValue = 2;
  const WebSiteBuilder::Result result = builder.CreateAllWebReports(true, site.path());
  EXPECT_TRUE(result.cancelled);
  EXPECT_FALSE(result.complete());
  EXPECT_EQ(siteFiles(), (QStringList{"Standings.htm", "WhatIf1.htm", "WhatIf2.htm"}));
  EXPECT_EQ(bracketCalls, 0);
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_FALSE(feedback.progressOpen);
}

// The event loop gets its turns while the pages are made: meanwhile the pool is busy and the user's
// input held, so that nothing changes the tables or the pool the pages are made from.
TEST_F(SiteBuildTest, TheSiteIsBuiltWithThePoolHeld) {
  bool complete = false;
  EXPECT_TRUE(heldAtEveryStep(
      feedback, doc, [&] { complete = builder.CreateAllWebReports(false, site.path()).complete(); }));
  EXPECT_TRUE(complete);
}

TEST_F(SiteBuildTest, BusyPoolIsRefusedAndNamesThatCollideStayApart) {
  {
    const BusyGuard busy = doc.holdBusy();
    EXPECT_TRUE(builder.CreateAllWebReports(false, site.path()).busy);
    EXPECT_TRUE(siteFiles().isEmpty());
  }
  // "Standings!" is "Standings" once made web-safe: the later report takes its number.
  doc.reports()[4]->name = QStringLiteral("Standings!");
  doc.fc()->SetBoolean(QStringLiteral("Create XML Files"), true);
  ASSERT_TRUE(builder.CreateAllWebReports(false, site.path()).complete());
  const QStringList files = siteFiles();
  for (const char *name : {"Standings.htm", "Standings.xml", "Standings_4.htm", "Standings_4.xml"})
    EXPECT_TRUE(files.contains(QLatin1String(name))) << name << " in " << files.join(u' ').toStdString();
  EXPECT_EQ(read(QStringLiteral("Standings.xml")).count(QStringLiteral("<ListRow>")), 3);
  EXPECT_TRUE(read(QStringLiteral("Standings_4.htm"))
                  .contains(QStringLiteral("<option value=\"Standings_4.htm\" selected>")));
}

// Reports of one name each get pages of their own, and every page's menu links to each
// published report's page once, its own marked.
TEST_F(SiteBuildTest, SameNamedReportsGetPagesOfTheirOwnInEveryMenu) {
  for (int report : {2, 4})
    doc.reports()[report]->name = QStringLiteral("Standings");
  ASSERT_TRUE(builder.CreateAllWebReports(false, site.path()).complete());
  const QStringList linked{"Standings.htm",   "WhatIf1.htm",
                           "Standings_2.htm", "https://example.org/pool",
                           "Standings_4.htm", "TournamentResults.htm"};
  const QRegularExpression option(QStringLiteral("<option value=\"([^\"]*)\"( selected)?>"));
  const std::pair<const char *, const char *> pages[] = {{"Standings.htm", "Standings.htm"},
                                                         {"Standings_2.htm", "Standings_2.htm"},
                                                         {"Standings_4.htm", "Standings_4.htm"},
                                                         {"WhatIf2.htm", "WhatIf1.htm"}};
  for (const auto &[file, own] : pages) {
    QStringList links, selected;
    // The template's places are parted by "|": the report menu is the second part.
    const QString menu = read(QLatin1String(file)).section(u'|', 1, 1);
    for (const QRegularExpressionMatch &m : option.globalMatch(menu)) {
      links << m.captured(1);
      if (!m.captured(2).isEmpty())
        selected << m.captured(1);
    }
    EXPECT_EQ(links, linked) << file;
    EXPECT_EQ(selected, QStringList{QLatin1String(own)}) << file;
  }
}
