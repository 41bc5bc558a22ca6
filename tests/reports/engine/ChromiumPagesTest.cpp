/*
 * Drives written web report pages in a real browser and checks what their scripts do. SetUp writes
 * the pages into the site folder; a test then plants a script in a copy of one of them, renders
 * the copy and searches the dumped DOM. The script reports back through data attributes on the
 * body or by navigating, in which case the dump is of the page it reached.
 */
#include "WebSiteFixture.h"

#include "ChromiumDom.h"

using namespace ChromiumDom;

namespace {

class ChromiumPages : public WebSiteTest {
protected:
  void SetUp() override {
    WebSiteTest::SetUp();
    // The program's own template and style sheet, as a pool without copies of its own has.
    host.fc.DeletePref(QStringLiteral("ReportTemplate.htm"));
    host.fc.DeletePref(QStringLiteral("MasterStyles.css"));
    // A fatal failure here ends SetUp and keeps the test body from running against pages that were
    // not written.
    ASSERT_TRUE(manager.web().CreateWebReport(site.path(), 0, 1000, 0));
    for (int k : {0, 1})
      ASSERT_TRUE(manager.web().CreateWebReport(site.path(), 1, 1000, k));
    ASSERT_TRUE(manager.web().CreateWebReport(site.path(), 3, 1000, 0));
  }
};

} // namespace

TEST_F(ChromiumPages, SortableTableSortsByTheClickedHeading) {
  // The second heading is clicked but the first column is read, so the names show how whole rows
  // moved. Row 0 holds the headings, hence the loops from 1, and rows is a live collection, so the
  // second loop sees the new order.
  const QString path = withVisitor(
      site.path(), QStringLiteral("Week1.htm"), QStringLiteral("check.htm"),
      QStringLiteral("var links = document.querySelectorAll('table.sortable a.tableheadings');"
                     "document.body.setAttribute('data-headings', links.length);"
                     "links[1].click();"
                     "var rows = document.querySelector('table.sortable').rows, names = [];"
                     "for (var i = 1; i < rows.length; i++) names.push(rows[i].cells[0].textContent);"
                     "document.body.setAttribute('data-ascending', names.join('|'));"
                     "links[1].click(); names = [];"
                     "for (var i = 1; i < rows.length; i++) names.push(rows[i].cells[0].textContent);"
                     "document.body.setAttribute('data-descending', names.join('|'));"));
  const QString dom = renderedDom(path);
  EXPECT_TRUE(dom.contains(QStringLiteral("data-headings=\"2\""))) << dom.left(400).toStdString();
  // Ann, Cy, Bob is not alphabetical, so a sort by the names themselves would fail here.
  EXPECT_TRUE(dom.contains(QStringLiteral("data-ascending=\"Ann|Cy|Bob &lt;x&gt;\"")));
  EXPECT_TRUE(dom.contains(QStringLiteral("data-descending=\"Bob &lt;x&gt;|Cy|Ann\"")));
  // The escaped participant's name stays text: no element was made of it.
  EXPECT_FALSE(dom.contains(QStringLiteral("<x>")));
}

TEST_F(ChromiumPages, ReportMenuAndSubreportMenuOpenTheChosenPages) {
  // Setting selectedIndex from a script fires no change event, so the visitor sends one itself to
  // set off the menu.
  const QString toWhatIf =
      withVisitor(site.path(), QStringLiteral("Week1.htm"), QStringLiteral("menu.htm"),
                  QStringLiteral("var s = document.querySelector('select[name=SelectReport]');"
                                 "for (var i = 0; i < s.options.length; i++) if (s.options[i].value == "
                                 "'WhatIf1.htm') s.selectedIndex = i;"
                                 "s.dispatchEvent(new Event('change'));"));
  QString dom = renderedDom(toWhatIf);
  EXPECT_TRUE(dom.contains(QStringLiteral(">What-Ifs<"))) << dom.left(600).toStdString();
  EXPECT_TRUE(dom.contains(QStringLiteral("QuikPik What-Ifs")));

  const QString toScenario =
      withVisitor(site.path(), QStringLiteral("WhatIf1.htm"), QStringLiteral("submenu.htm"),
                  QStringLiteral("var s = document.querySelectorAll('select[name=SelectReport]')[1];"
                                 "s.selectedIndex = 1; s.dispatchEvent(new Event('change'));"));
  dom = renderedDom(toScenario);
  // Setting selectedIndex changes the choice but not the selected attribute in the markup, so
  // finding it on this option shows that the other page was loaded.
  EXPECT_TRUE(dom.contains(QStringLiteral("<option value=\"WhatIf2.htm\" selected=\"\">B wins</option>")))
      << dom.toStdString();

  const QString toNotes =
      withVisitor(site.path(), QStringLiteral("WhatIf2.htm"), QStringLiteral("notes.htm"),
                  QStringLiteral("var s = document.querySelector('select[name=SelectReport]');"
                                 "s.selectedIndex = 3; s.dispatchEvent(new Event('change'));"));
  dom = renderedDom(toNotes);
  EXPECT_TRUE(dom.contains(QStringLiteral("<p>Rules: #report# and #date# stay.</p>")));
}
