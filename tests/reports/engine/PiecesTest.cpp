/*
 * Checks the parts a web page is put together from: file names, the report and sub-report menus,
 * templates, and the title and date line. SetUp provides four reports, of which number 1 has
 * sub-reports; a test changes names or flags and compares the text that manager.web() returns. A
 * report's file name depends on the names of the other reports too, so changing one name can
 * change another's file. The report menu follows the pane's list, so LoadReportList has to run
 * after rows or ticks change.
 */
#include "EngineFixture.h"

#include "base/BundleText.h"
#include "model/PoolSettings.h"
#include "reports/engine/ReportGlobals.h"

#include <QHash>
#include <QSet>

namespace {
class Pieces : public EngineTest {
protected:
  void SetUp() override {
    for (int i = 0; i < 4; ++i)
      host.definitions.append(makeReport(i, -1, 2, i));
    report(1).subreport = 0;
    // The count is the highest sub-report number: 3 allows 0 to 3, which gives the files WhatIf1
    // to WhatIf4.
    report(1).subreportCount = 3;
    report(1).name = QStringLiteral("What If");
  }
};
} // namespace

TEST_F(Pieces, PageFileNames) {
  // Spaces are dropped and the slash becomes an underscore, which leaves Week1_Final.
  report(0).name = QStringLiteral("Week 1 / Final");
  // Sub-report k is written as k + 1 and -1 counts as 0, so both name WhatIf1.htm. Page 1 adds no
  // number, and a sub-report number given for a plain report is ignored, as in {0, 3, 5}. A base
  // name replaces the report's own name and is cut at its extension, so "a.htm.bak" yields a.htm.
  struct Case {
    int report, page, subreport;
    const char *base;
    const char *name;
  } cases[] = {
      {0, 1, -1, "", "Week1_Final.htm"},
      {0, 2, -1, "", "Week1_Final2.htm"},
      {0, 3, 5, "", "Week1_Final3.htm"},
      {1, 1, -1, "", "WhatIf1.htm"},
      {1, 1, 0, "", "WhatIf1.htm"},
      {1, 7, 3, "", "WhatIf4_7.htm"}, // later pages of a sub-report stay apart from the others
      {0, 1, -1, "My Results.htm", "MyResults.htm"},
      {1, 1, 2, "My Results.htm", "MyResults3.htm"},
      {0, 1, -1, "a.htm.bak", "a.htm"},
      {0, 2, -1, "Weekly.htm", "Weekly2.htm"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(manager.web().GetReportLinkName(c.report, c.page, c.subreport, QString::fromLatin1(c.base)),
              QString::fromLatin1(c.name))
        << c.name;
  EXPECT_EQ(manager.web().GetSubreportLinkName(1, 3), QStringLiteral("WhatIf4.htm"));
  // The extension comes from the pool's settings, so it is read again for names asked for after
  // the change.
  PoolSettings::kWebReportsExtension.set(host.fc, QStringLiteral(".html"));
  EXPECT_EQ(manager.web().GetReportLinkName(0, 1, -1, QString()), QStringLiteral("Week1_Final.html"));
}

TEST_F(Pieces, FileNamesAreNeverEmptyNorShared) {
  // Both names shrink to Week2. Report 0 keeps the plain name and report 2 gets its own number
  // appended, Week2_2.
  report(0).name = QStringLiteral("Week2");
  report(2).name = QStringLiteral("Week 2");
  // Nothing usable is left of this name, so the fallback Report is taken.
  report(3).name = QStringLiteral(" ).");
  EXPECT_EQ(manager.web().GetReportLinkName(0, 1, -1, QString()), QStringLiteral("Week2.htm"));
  EXPECT_EQ(manager.web().GetReportLinkName(2, 1, -1, QString()), QStringLiteral("Week2_2.htm"));
  EXPECT_EQ(manager.web().GetReportLinkName(3, 1, -1, QString()), QStringLiteral("Report.htm"));
  // WEEK2 clashes with report 0's Week2 once case is ignored, so report 1 becomes WEEK2_1, and
  // sub-report 0 then adds its 1 to make WEEK2_11.
  report(1).name = QStringLiteral("WEEK2"); // servers may not tell letter cases apart
  EXPECT_EQ(manager.web().GetSubreportLinkName(1, 0), QStringLiteral("WEEK2_11.htm"));
}

// Every page of every report, sub-report pages and the entries' bracket pages included, gets
// a file of its own, whatever the reports are called.
TEST_F(Pieces, PagesOfDifferentReportsNeverShareAFile) {
  // The names are picked so that an added number could spell another report's name: page 2 of
  // "Week 1" would be Week12, the same as "Week 12", and sub-report 1 of "What If" would be
  // WhatIf2, the same as "What If 2".
  const QStringList cases[] = {
      {"Week 1", "What If", "What If 2", "Week 12"},
      {"Week 1", "What If", "WEEK12", "What If 1_2"},
      {"Summary", "What If", "What If 10", "What If 1_"},
      {"Bracket", "What If", "bracket 7", "Week"},
      {"Week", "What If", "week", "Week 2"},
  };
  for (const QStringList &names : cases) {
    SCOPED_TRACE(names.join(u',').toStdString());
    for (int r = 0; r < 4; ++r)
      report(r).name = names[r];
    // Maps each lower-case file name to the report that writes it. The bracket pages are entered
    // beforehand under -1, so a report that takes one of their names fails as well.
    QHash<QString, int> owner;
    for (int id = 0; id <= 30; ++id)
      owner.insert(QStringLiteral("bracket%1.htm").arg(id), -1);
    owner.insert(QStringLiteral("bracket.htm"), -1);
    for (int r = 0; r < 4; ++r) {
      // One report may produce the same name several times, for example through both link
      // functions. The set folds these together, so only a name shared with another owner counts
      // as a clash.
      QSet<QString> files;
      // Going to 25 pages and sub-report 12 brings in two-digit numbers, where joined digits can
      // be misread.
      for (int page = 1; page <= 25; ++page)
        for (int k = 0; k <= (report(r).subreport >= 0 ? 12 : 0); ++k)
          files.insert(manager.web().GetReportLinkName(r, page, k, QString()).toLower());
      if (report(r).subreport >= 0)
        for (int k = 0; k <= 12; ++k)
          files.insert(manager.web().GetSubreportLinkName(r, k).toLower());
      for (const QString &file : std::as_const(files)) {
        const auto other = owner.constFind(file);
        EXPECT_TRUE(other == owner.cend())
            << file.toStdString() << " of report " << r << " is also written by "
            << (other == owner.cend() ? 0 : other.value());
        owner.insert(file, r);
      }
    }
  }
}

TEST_F(Pieces, LinkReportsLinkToTheirAddress) {
  report(2).name = QStringLiteral("https://example.org/a?b=1&c=\"2\"");
  report(2).show = true;
  // The address is returned unchanged whatever the page or sub-report. Only the menu escapes it,
  // because there it stands inside an HTML attribute.
  EXPECT_EQ(manager.web().GetReportLinkName(2, 3, 1, QString()), report(2).name);
  manager.LoadReportList();
  const QString menu = manager.web().Get_HTML_Report_Menu(0);
  EXPECT_TRUE(menu.contains(QStringLiteral("value=\"https://example.org/a?b=1&amp;c=&quot;2&quot;\"")));
}

TEST_F(Pieces, ReportMenuListsTickedRowsInListOrder) {
  report(0).webName = QStringLiteral("Standings <b>& \"more\"");
  // Reports 0 and 2 swap rows, making the list 2, 1, 0, 3. Report 1 is not ticked and drops out,
  // so the menu offers 2, 0 and 3.
  report(0).lbOrder = 2;
  report(2).lbOrder = 0;
  report(3).show = true;
  report(0).show = true;
  report(2).show = true;
  report(1).show = false;
  manager.LoadReportList();
  const QString menu = manager.web().Get_HTML_Report_Menu(3);
  const QString expected = QStringLiteral(
      "<form name=\"form_report\" method=\"post\" action=\"\">Select Report: <select "
      "onChange=\"window.location.href=this.options[this.selectedIndex].value\" name=\"SelectReport\">"
      "<!--BEGIN REPORT MENU -->"
      "<option value=\"Report2.htm\">Web 2</option>"
      "<option value=\"Report0.htm\">Standings &lt;b&gt;&amp; &quot;more&quot;</option>"
      "<option value=\"Report3.htm\" selected>Web 3</option>"
      "<!--END REPORT MENU --></select></form>");
  EXPECT_EQ(menu, expected);
  // Report 1 has no entry in the menu, so none is marked as selected.
  EXPECT_FALSE(manager.web().Get_HTML_Report_Menu(1).contains(QStringLiteral(" selected>")));
  for (int i = 0; i < 4; ++i)
    report(i).show = false;
  // With no ticks left the two markers must still be written, with nothing between them.
  manager.LoadReportList();
  EXPECT_TRUE(manager.web().Get_HTML_Report_Menu(0).contains(
      QStringLiteral("<!--BEGIN REPORT MENU --><!--END REPORT MENU -->")));
}

TEST_F(Pieces, SubreportMenuNamesEachScenario) {
  // Source t is called "Scenario <t>", and report 1 starts at source 1, so its sub-report k takes
  // the name of source 1 + k. Sub-report 2 is therefore Scenario 3 in WhatIf3.htm. Sources 0 and 5
  // lie just outside its range and must not appear.
  for (int t = 0; t < 6; ++t) {
    manager.AddDataSource({QStringLiteral("a\tb")}, 1);
    manager.SetLastDSColumn(QStringLiteral("Scenario <%1>").arg(t));
  }
  const QString menu = manager.web().Get_HTML_Subreport_Menu(1, 2);
  EXPECT_TRUE(menu.contains(QStringLiteral("<option value=\"WhatIf1.htm\">Scenario &lt;1&gt;</option>")));
  EXPECT_TRUE(
      menu.contains(QStringLiteral("<option value=\"WhatIf3.htm\" selected>Scenario &lt;3&gt;</option>")));
  EXPECT_TRUE(menu.contains(QStringLiteral("<option value=\"WhatIf4.htm\">Scenario &lt;4&gt;</option>")));
  EXPECT_FALSE(menu.contains(QStringLiteral("WhatIf5.htm")));
  // The name itself stays unescaped; escaping is left to the menu that puts it into HTML.
  EXPECT_EQ(manager.GetSubreportName(1, 0), QStringLiteral("Scenario <1>"));
}

TEST_F(Pieces, TemplatesComeFromThePoolElseTheProgram) {
  EXPECT_EQ(manager.web().GetTemplateContents(QStringLiteral("ReportTemplate.htm")),
            Bundle::ReportTemplate());
  EXPECT_EQ(manager.web().GetTemplateContents(QStringLiteral("MasterStyles.css")), Bundle::MasterStyles1());
  EXPECT_TRUE(manager.web().GetTemplateContents(QStringLiteral("nothing.htm")).isEmpty());
  // An empty text stored in the pool still counts as the pool's own template, so the built-in one
  // must not take its place.
  host.fc.SetString(QStringLiteral("ReportTemplate.htm"), QString());
  EXPECT_TRUE(manager.web().GetTemplateContents(QStringLiteral("ReportTemplate.htm")).isEmpty());
  host.fc.SetBoolean(QStringLiteral("Use Horizontal Brackets"), true);
  EXPECT_EQ(ReportGlobals::GetTemplate(QStringLiteral("BracketTemplate.htm"), host.fc),
            Bundle::BracketTemplate_horz());
}

TEST_F(Pieces, TitleAndDateFillTheFirstPlacesOnly) {
  // A fixed clock makes the printed date and time predictable.
  manager.web().clock = [] { return QDateTime(QDate(2026, 3, 19), QTime(21, 5)); };
  // The title itself contains #date#, which must come out as plain text and not be filled in turn.
  host.fc.SetString(QStringLiteral("Web Pool Title"), QStringLiteral("Office <Pool> #date#"));
  // Each place occurs twice, so the result shows that the second one is left as it stands.
  const QString page = QStringLiteral("[#date#][#web_title#][#date#][#web_title#]");
  struct Case {
    bool date, time, title;
    bool hasDate, hasTime;
  } cases[] = {
      {true, true, true, true, true},
      {true, false, false, true, false},
      {false, true, false, false, true},
      {false, false, false, false, false},
  };
  // The expected date and time are formatted with the default locale, so the test does not depend
  // on the machine's language settings.
  const QLocale locale;
  const QString date = locale.toString(QDate(2026, 3, 19), QLocale::ShortFormat).toHtmlEscaped();
  const QString time = locale.toString(QTime(21, 5), QLocale::ShortFormat).toHtmlEscaped();
  for (const Case &c : cases) {
    host.date = c.date;
    host.time = c.time;
    host.webTitle = c.title;
    QString line;
    if (c.hasDate || c.hasTime)
      line = QStringLiteral("<br>(as of ") +
             (c.hasDate && c.hasTime ? date + QStringLiteral(", ") + time
              : c.hasDate            ? date
                                     : time) +
             u')';
    const QString title = c.title ? QStringLiteral("Office &lt;Pool&gt; #date#<p>") : QString();
    // Passing both texts to one arg() call fills the places in a single pass, so nothing inside
    // the first text is taken for a place marker.
    EXPECT_EQ(manager.web().GetTitleAndDateString(page),
              QStringLiteral("[%1][%2][#date#][#web_title#]").arg(line, title));
  }
}
