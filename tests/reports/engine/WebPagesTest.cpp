/*
 * Checks the web pages made from the fixture's five reports: file names, paging, links, grouped
 * reports, chosen files and failures. A test adjusts the rows or settings, calls CreateWebReport
 * with a target path, a report, the rows per page and a sub-report counted from 0, and reads the
 * files back from the temporary folder through page(). CreateWebReportOnePage returns its page as
 * text instead. The golden test compares whole pages with stored ones; the others look for telling
 * pieces.
 */
#include "WebSiteFixture.h"

#include "base/BundleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The page with the parts that change on their own (the sorting script's text, the table
// ids numbered per run) in a fixed form.
QString stable(QString page) {
  // Keeps the golden pages free of the script's text, so that a change to the script does not
  // alter them.
  page.replace(QStringLiteral("<script>") + Bundle::SortTable() + QStringLiteral("</script>"),
               QStringLiteral("<script>SortTable.js</script>"));
  page.replace(QRegularExpression(QStringLiteral("unique_\\d+")), QStringLiteral("unique_N"));
  return page;
}

// Compares with a golden page under golden/; KESTROVA_UPDATE_GOLDEN=1 writes it instead.
void expectGolden(const QString &page, const QString &name) {
  const QString path = QStringLiteral(KESTROVA_TEST_SOURCE_DIR "/reports/engine/golden/") + name;
  if (qEnvironmentVariableIsSet("KESTROVA_UPDATE_GOLDEN")) {
    // Opening a file for writing does not create its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The stored page is already in the fixed form, so the comparison below converts only the
    // fresh one.
    out.write(stable(page).toUtf8());
    return;
  }
  QFile in(path);
  // A failed ASSERT leaves only this function; the calling test goes on to its next page.
  ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
  EXPECT_EQ(stable(page), QString::fromUtf8(in.readAll())) << name.toStdString();
}

} // namespace

TEST_F(WebSiteTest, GoldenPages) {
  // Three rows at two per page make two files. The name "Week <1>" becomes the base Week1, and the
  // second page appends its number: Week12.htm is page 2 of Week1, not week 12.
  ASSERT_TRUE(manager.web().CreateWebReport(site.path(), 0, 2, 0));
  expectGolden(page(QStringLiteral("Week1.htm")), QStringLiteral("table_page1.htm"));
  expectGolden(page(QStringLiteral("Week12.htm")), QStringLiteral("table_page2.htm"));
  // Sub-report 1 is the second scenario; its file name counts from 1, hence WhatIf2.htm.
  ASSERT_TRUE(manager.web().CreateWebReport(site.path(), 1, 1000, 1));
  expectGolden(page(QStringLiteral("WhatIf2.htm")), QStringLiteral("grouped_subreport.htm"));
  ASSERT_TRUE(manager.web().CreateWebReport(site.path(), 3, 1000, 0));
  expectGolden(page(QStringLiteral("Notes.htm")), QStringLiteral("custom_text.htm"));
  expectGolden(manager.web().CreateWebReportOnePage(0, 0, 1000, 0), QStringLiteral("one_page.htm"));
}

TEST_F(WebSiteTest, PageCountsAndNames) {
  // Zero or -1 rows per page puts all rows on one page. A table without rows succeeds but writes
  // no file.
  struct Case {
    int rows;
    int perPage;
    QStringList files;
  } cases[] = {
      {1000, 1000, {"Week1.htm"}},
      {1001, 1000, {"Week1.htm", "Week12.htm"}},
      {5, -1, {"Week1.htm"}},
      {5, 0, {"Week1.htm"}},
      {0, 10, {}},
  };
  for (const Case &c : cases) {
    // A new folder for each case keeps files of an earlier one out of the listing.
    QTemporaryDir folder;
    manager.ChangeDataSource(numberedRows(c.rows), 0);
    ASSERT_TRUE(manager.web().CreateWebReport(folder.path(), 0, c.perPage, 0));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name), c.files) << c.rows << "/" << c.perPage;
  }
  // Rows count from 0, so the first page of 1000 ends with Name 999 and the one row left over,
  // Name 1000, makes the second page.
  manager.ChangeDataSource(numberedRows(1001), 0);
  ASSERT_TRUE(manager.web().CreateWebReport(site.path(), 0, 1000, 0));
  const QString first = page(QStringLiteral("Week1.htm"));
  EXPECT_TRUE(first.contains(QStringLiteral("<div> 1 | <a href=\"Week12.htm\">2</a></div>")));
  EXPECT_TRUE(first.contains(QStringLiteral("Name 999<")));
  EXPECT_FALSE(first.contains(QStringLiteral("Name 1000<")));
  const QString second = page(QStringLiteral("Week12.htm"));
  EXPECT_TRUE(second.contains(QStringLiteral("Name 1000<")));
  EXPECT_FALSE(second.contains(QStringLiteral("Name 999<")));
  // Exactly one full page must not start an empty second one, and a single page has no links.
  manager.ChangeDataSource(numberedRows(1000), 0);
  ASSERT_TRUE(manager.web().CreateWebReport(site.path(), 0, 1000, 0));
  EXPECT_TRUE(page(QStringLiteral("Week1.htm")).contains(QStringLiteral("<div> </div>")));
}

TEST_F(WebSiteTest, SubreportsArePagedUnderNamesOfTheirOwn) {
  QStringList rows;
  for (int i = 0; i < 5; ++i)
    rows.append(QStringLiteral("Entry %1\t%1\tA wins").arg(i));
  // These five rows take the place of the scenario's two, giving three pages of 2, 2 and 1 rows.
  // The underscore keeps page 2 of the first scenario, WhatIf1_2, apart from the second scenario,
  // WhatIf2.
  manager.DataSource[1]->AddContent(rows);
  // A scenario of this grouped report still gets its page when it has no rows, unlike the plain
  // table above.
  manager.DataSource[2]->AddContent({});
  ASSERT_TRUE(manager.web().CreateWebReport(site.path(), 1, 2, 0));
  ASSERT_TRUE(manager.web().CreateWebReport(site.path(), 1, 2, 1));
  EXPECT_EQ(QDir(site.path()).entryList(QDir::Files, QDir::Name),
            (QStringList{"WhatIf1.htm", "WhatIf1_2.htm", "WhatIf1_3.htm", "WhatIf2.htm"}));
  EXPECT_TRUE(page(QStringLiteral("WhatIf1_3.htm")).contains(QStringLiteral("Entry 4")));
  EXPECT_TRUE(
      page(QStringLiteral("WhatIf1_2.htm"))
          .contains(QStringLiteral("<a href=\"WhatIf1.htm\">1</a> | 2 | <a href=\"WhatIf1_3.htm\">3</a>")));
}

// The partner's table follows the rows of a sub-report's first page; later pages carry their
// own rows only.
TEST_F(WebSiteTest, GroupedPartnerFollowsTheFirstPageOfASubreport) {
  QStringList rows;
  for (int i = 0; i < 5; ++i)
    rows.append(QStringLiteral("Entry %1\t%1\t").arg(i));
  manager.DataSource[2]->AddContent(rows);
  ASSERT_TRUE(manager.web().CreateWebReport(site.path(), 1, 2, 1));
  // Source 4 is the partner's second scenario, matching the sub-report written here: source 0 is
  // the standings, 1 and 2 belong to report 1, 3 and 4 to report 2.
  const QString partner = QStringLiteral("<br><p align=\"center\">QuikPik What-Ifs</p>") +
                          manager.DataSource[4]->CreateHTML(0, -1);
  const std::pair<const char *, int> partners[] = {
      {"WhatIf2.htm", 1}, {"WhatIf2_2.htm", 0}, {"WhatIf2_3.htm", 0}};
  for (const auto &[name, count] : partners) {
    const QString text = page(QLatin1String(name));
    EXPECT_EQ(text.count(partner), count) << name;
    // Counting the heading alone as well catches a partner added with the wrong table, which the
    // full text would not match.
    EXPECT_EQ(text.count(QStringLiteral("QuikPik What-Ifs</p>")), count) << name;
  }
  EXPECT_TRUE(page(QStringLiteral("WhatIf2_3.htm")).contains(QStringLiteral("Entry 4")));
  EXPECT_FALSE(page(QStringLiteral("WhatIf2_3.htm")).contains(QStringLiteral("Entry 3")));
}

TEST_F(WebSiteTest, ChosenFileIsWrittenAndItsPagesFollowIt) {
  manager.ChangeDataSource(numberedRows(5), 0);
  // The first page keeps the chosen name, space included, and links to it encode the space as %20.
  // Later pages drop the space before their number.
  const QString chosen = QDir(site.path()).filePath(QStringLiteral("Pool Page.htm"));
  ASSERT_TRUE(manager.web().CreateWebReport(chosen, 0, 2, 0));
  EXPECT_EQ(QDir(site.path()).entryList(QDir::Files, QDir::Name),
            (QStringList{"Pool Page.htm", "PoolPage2.htm", "PoolPage3.htm"}));
  EXPECT_TRUE(page(QStringLiteral("PoolPage2.htm"))
                  .contains(QStringLiteral(
                      "<a href=\"Pool%20Page.htm\">1</a> | 2 | <a href=\"PoolPage3.htm\">3</a>")));
  // After a chosen name the sub-report's number counts from 0, so the second scenario goes to
  // scenario1.htm, not to a name ending in 2.
  ASSERT_TRUE(
      manager.web().CreateWebReport(QDir(site.path()).filePath(QStringLiteral("scenario.htm")), 1, 1000, 1));
  // A sub-report's page carries its number after the chosen name.
  EXPECT_FALSE(QFile::exists(QDir(site.path()).filePath(QStringLiteral("scenario.htm"))));
  EXPECT_TRUE(page(QStringLiteral("scenario1.htm")).contains(QStringLiteral("B wins")));
  ASSERT_TRUE(
      manager.web().CreateWebReport(QDir(site.path()).filePath(QStringLiteral("rules.htm")), 3, 1000, 0));
  EXPECT_TRUE(
      page(QStringLiteral("rules.htm")).contains(QStringLiteral("<p>Rules: #report# and #date# stay.</p>")));
}

TEST_F(WebSiteTest, LinksWriteNothingAndFailuresAreReported) {
  // Report 4 is a link: there is no page to make, and that counts as success.
  ASSERT_TRUE(manager.web().CreateWebReport(site.path(), 4, 1000, 0));
  EXPECT_TRUE(QDir(site.path()).entryList(QDir::Files).isEmpty());
  QString error;
  // The folder "missing" does not exist, so the page cannot be saved.
  EXPECT_FALSE(
      manager.web().CreateWebReport(site.filePath(QStringLiteral("missing/page.htm")), 0, 1000, 0, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("page.htm"))) << error.toStdString();

  // Pages are made and saved side by side: the first page that could not be saved is the one
  // named, and the pages before it are saved.
  manager.ChangeDataSource(numberedRows(9), 0);
  // A folder bearing a page's name keeps that page from being saved. Nine rows at two per page
  // make five pages, of which the third and fifth are blocked.
  ASSERT_TRUE(QDir(site.path()).mkpath(QStringLiteral("Week13.htm/held")));
  ASSERT_TRUE(QDir(site.path()).mkpath(QStringLiteral("Week15.htm/held")));
  error.clear();
  EXPECT_FALSE(manager.web().CreateWebReport(site.path(), 0, 2, 0, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("Week13.htm"))) << error.toStdString();
  EXPECT_FALSE(error.contains(QStringLiteral("Week15.htm"))) << error.toStdString();
  for (const char *name : {"Week1.htm", "Week12.htm"})
    EXPECT_TRUE(page(QLatin1String(name)).contains(QStringLiteral("Name"))) << name;
}

TEST_F(WebSiteTest, SwitchesAndMissingTexts) {
  manager.PrefDisplayReportTitle = false;
  manager.PrefSortableTables = false;
  const QString page = manager.web().CreateWebReportOnePage(0, 0, -1, 0);
  EXPECT_TRUE(page.contains(QStringLiteral("<h1></h1>")));
  EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
  EXPECT_FALSE(page.contains(QStringLiteral("sortable")));
  // The places inside the custom text stay as written although the template's own #report# is
  // filled. The links place becomes empty, leaving the bar at the end.
  host.fc.SetString(QStringLiteral("ReportTemplate.htm"), QStringLiteral("#report#|#subreport_links#"));
  EXPECT_EQ(manager.web().CreateWebReportOnePage(3, 0, -1, 0),
            QStringLiteral("<p>Rules: #report# and #date# stay.</p>|"));
  host.fc.SetBoolean(QStringLiteral("Sub Reports on One Page"), false);
  EXPECT_FALSE(manager.web().CreateWebReportOnePage(1, 0, -1, 0).contains(QStringLiteral("QuikPik")));
  // The import is replaced by the stored style sheet's text, and the text around it is kept.
  EXPECT_EQ(manager.web().Add_CSS_Styles(QStringLiteral("a @import url(\"MasterStyles.css\"); b")),
            QStringLiteral("a body { color: #123456; } b"));
  // Page numbers count from 1: the first page links to the bare name, later ones add their number,
  // and the current page is not a link.
  EXPECT_EQ(manager.web().CreatePageLinks(2, 3, QStringLiteral("Weekly")),
            QStringLiteral("<a href=\"Weekly.htm\">1</a> | 2 | <a href=\"Weekly3.htm\">3</a>"));
  EXPECT_TRUE(manager.web().CreatePageLinks(1, 1, QStringLiteral("Weekly")).isEmpty());
}

TEST_F(WebSiteTest, GroupedPartnerWithoutTheSubreportIsLeftOut) {
  // The count holds the last scenario's index, so two scenarios are stored as 1. It goes down
  // together with the removed source to keep the two in step.
  report(2).subreportCount = 0;
  manager.DataSource.removeLast(); // the partner has one scenario fewer
  const QString page = manager.web().CreateWebReportOnePage(1, 0, -1, 1);
  EXPECT_TRUE(page.contains(QStringLiteral("B wins")));
  EXPECT_FALSE(page.contains(QStringLiteral("QuikPik What-Ifs</p>")));
}
