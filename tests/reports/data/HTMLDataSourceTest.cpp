/*
 * Turns a loaded report table into HTML and checks the text that comes out. Rows go through the
 * marker handling first; CreateHTML then writes the headings, the data rows of the asked range
 * and, if the range reaches it, the totals row in a table of its own. Cell text is escaped, while
 * the tags kept from the markers become links, spans, images or italics. Both tables take their
 * column widths from the report. The checks compare strings, except the last test, which loads the
 * page in a browser.
 */
#include "ReportFixtures.h"
#include "common/HeadlessChromium.h"

#include "reports/data/HTMLDataSource.h"

#include <gtest/gtest.h>

namespace {

const QString kOpen =
    QStringLiteral("<table width=100% border=0 cellpadding=3 cellspacing=0 align=\"center\">");
// Both tables scroll together in one frame when they are wider than the page.
const QString kFrame = QStringLiteral("<div style=\"overflow-x:auto\">");

HTMLDataSource twoColumns(const QStringList &rows, const QString &w1 = "60%", const QString &w2 = "40%") {
  HTMLDataSource table(makeReport({{"Name", 0, 0, w1, true, 0}, {"Score", 1, 1, w2, true, 3}}));
  table.AddContent(rows);
  return table;
}

TEST(HTMLDataSource, WritesTheMainTableAndASeparateTotalsTable) {
  HTMLDataSource table =
      twoColumns({"Entry A#lnk#bracket3.htm\t87", "Entry B\t75", DataSourceClass::kTotalsText + "\t162"});
  // Widths stand in the headings row of the first table and again in the totals row of the second.
  // The two tables are laid out apart, so without the repeated widths their columns need not line
  // up. Alignment 3 of the Score column comes out as align="right", and 0 writes nothing.
  const QString expected =
      kFrame + kOpen +
      "<tr class=\"tableheadings\"><td width=\"60%\">Name</td><td width=\"40%\">Score</td></tr>" +
      "<tr class=\"tablerow\"><td><a href=\"bracket3.htm\">Entry A</a></td><td align=\"right\">87</td></tr>" +
      "<tr class=\"alternaterow\"><td>Entry B</td><td align=\"right\">75</td></tr></table>" + kOpen +
      "<tr><td width=\"60%\">" + DataSourceClass::kTotalsText +
      "</td><td align=\"right\" width=\"40%\">162</td></tr></table></div>";
  EXPECT_EQ(table.CreateHTML(0, -1), expected);
  EXPECT_EQ(table.CreateHTML(0, -1), expected) << "a second call writes the same";

  table.table_is_sortable = true;
  const QString sortable = table.CreateHTML(0, -1);
  const QString prefix = kFrame + "<table class=\"sortable\" id=\"" + table.tableId() + "\" width=100%";
  EXPECT_TRUE(sortable.startsWith(prefix)) << qPrintable(sortable);
  // Counted over the whole output: the one hit is the first table's class, so the table id may not
  // contain the word either.
  EXPECT_EQ(sortable.count("sortable"), 1) << "the totals table is never sortable";

  // Two tables on one page need different ids; a table without rows gets its own as well.
  HTMLDataSource other = twoColumns({});
  EXPECT_NE(other.tableId(), table.tableId());
}

TEST(HTMLDataSource, RowRangesAndTotals) {
  QStringList rows;
  for (int i = 0; i < 11; ++i)
    rows << QString("E%1\t%1").arg(i);
  rows << DataSourceClass::kTotalsText + "\t0";
  HTMLDataSource table = twoColumns(rows);
  struct Case {
    int first, last;
    int dataRows;
    bool totals;
    const char *firstClass;
  };
  // The data rows are 0 to 10 and the totals row is 11. A last row of -1 or beyond the end means
  // up to the end. 11 to 11 gives the totals table without data rows, 0 to 5 stops short of the
  // totals and so writes one table, and a last row before the first gives no rows.
  const Case cases[] = {{0, -1, 11, true, "tablerow"},    {0, 5000, 11, true, "tablerow"},
                        {11, 11, 0, true, nullptr},       {0, 5, 6, false, "tablerow"},
                        {3, 6, 4, false, "alternaterow"}, {8, 2, 0, false, nullptr}};
  for (const Case &c : cases) {
    const QString html = table.CreateHTML(c.first, c.last);
    EXPECT_EQ(html.count("<tr class=\"tablerow\">") + html.count("<tr class=\"alternaterow\">"), c.dataRows)
        << c.first << "-" << c.last;
    EXPECT_EQ(html.count("<table"), c.totals ? 2 : 1) << c.first << "-" << c.last;
    if (c.firstClass) {
      EXPECT_TRUE(html.contains(QString("</tr><tr class=\"%1\">").arg(c.firstClass)));
    }
  }
  // The single row left without content is the headings row.
  HTMLDataSource empty = twoColumns({});
  EXPECT_EQ(empty.CreateHTML(0, -1).count("<tr"), 1);
}

TEST(HTMLDataSource, ParticipantsTextIsEscapedAndOnlyProgramLinksBecomeLinks) {
  struct Case {
    QString field, mustContain, mustNotContain;
  };
  // Text is escaped before \x1f becomes <BR />, or the break itself would turn into text; inside a
  // link target \x1f stays as it is. A javascript: target loses the link and leaves the name,
  // while relative and https targets keep it, with & and quotes written as entities. Image markup
  // behind its marker goes out as given, in front of the text. Italics wrap around the link.
  const Case cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;", "<script>"},
      {"Tom & Jerry <b>", "Tom &amp; Jerry &lt;b&gt;", "<b>"},
      {"\"Tom\" & 'Jerry'", "<td>&quot;Tom&quot; &amp; 'Jerry'</td>", "\"Tom"},
      {"Two\x1flines", "Two<BR />lines", "\x1f"},
      {"Two\x1f<i>lines#cellitalic#", "<i>Two<BR />&lt;i&gt;lines</i>", "\x1f"},
      {"Bob#lnk#x.htm\" onmouseover=\"alert(1)", "href=\"x.htm&quot; onmouseover=&quot;alert(1)\"",
       "\" onmouseover=\""},
      {"Bob#lnk#javascript:alert(1)", "<td>Bob</td>", "href"},
      {"Bob#lnk#https://example.org/b?x=1&y=2", "href=\"https://example.org/b?x=1&amp;y=2\">Bob</a>", "&y"},
      {"Bob#cellitalic##lnk#b7.htm", "<i><a href=\"b7.htm\">Bob</a></i>", "#"},
      {"Bob#lnk#b7.htm?id=7&score=40", "<a href=\"b7.htm?id=7&amp;score=40\">Bob</a>", "&score"},
      {"Bob#lnk#b7.htm\x1fx", "<a href=\"b7.htm\x1fx\">Bob</a>", "<BR />"},
      {"Duke#correct#", "<span class=\"cor\">Duke</span>", "#"},
      {"Duke#strikethru#", "<span class=\"inc\">Duke</span>", "#"},
      {"[+2] #image#<img src=\"up.gif\">", "<td><img src=\"up.gif\">[+2] </td>", "#image#"},
  };
  for (const Case &c : cases) {
    HTMLDataSource table = twoColumns({c.field + "\t1"});
    const QString html = table.CreateHTML(0, -1);
    EXPECT_TRUE(html.contains(c.mustContain)) << qPrintable(c.field) << "\n" << qPrintable(html);
    // Searched in the whole output, so "#" catches a marker left over in any place.
    EXPECT_FALSE(html.contains(c.mustNotContain)) << qPrintable(c.field) << "\n" << qPrintable(html);
  }
  HTMLDataSource headed(makeReport({{"<i>Name</i>", 0, 0, "*"}}));
  EXPECT_TRUE(headed.CreateHTML(0, -1).contains("&lt;i&gt;Name&lt;/i&gt;"));

  HTMLDataSource popup = twoColumns({"Bob#lnk#bracket7.htm#win#7\t1"});
  // With features set, the link opens through window.open, and the number after #win# is added to
  // the window's name. They are read when CreateHTML runs, so a later change needs no reload.
  popup.linkPopupFeatures = QStringLiteral("width=1000,height=750,toolbar=no");
  EXPECT_TRUE(
      popup.CreateHTML(0, -1).contains("<a href=\"bracket7.htm\" onclick=\"window.open(this.href,'window7',"
                                       "'width=1000,height=750,toolbar=no');return false;\">"));
  // Only a number names the window; anything else after the marker is dropped with it.
  for (const char *field : {"Bob#lnk#bracket7.htm#win#7');alert(1);//\t1", "Bob#lnk#bracket7.htm#win#\t1"}) {
    HTMLDataSource odd = twoColumns({field});
    odd.linkPopupFeatures = QStringLiteral("width=1");
    const QString html = odd.CreateHTML(0, -1);
    // Even the leading 7 of "7');alert(1);//" is dropped: the whole rest has to be a number, or
    // the name stays plain 'window'.
    EXPECT_TRUE(html.contains("<a href=\"bracket7.htm\" onclick=\"window.open(this.href,'window','width=1')"))
        << html.toStdString();
    EXPECT_FALSE(html.contains("alert")) << field;
  }
  // The features stand in a script string inside an HTML attribute. The browser decodes the
  // attribute first, so ' needs a backslash to stay inside the string, while " and < become
  // entities to stay inside the attribute.
  popup.linkPopupFeatures = QStringLiteral("width=1'\"<,height=");
  EXPECT_TRUE(popup.CreateHTML(0, -1).contains("'width=1\\'&quot;&lt;,height=');return false;\">"));
}

TEST(HTMLDataSource, ColumnWidthsNormalise) {
  using W = HTMLDataSource::HtmlWidth;
  struct Case {
    const char *widths;
    QList<std::pair<W::Unit, int>> expected;
  };
  // Star columns share what the percents leave: in "40%,3*,2*" the remaining 60 is split 3 to 2,
  // into 36 and 24. A bare * or a blank counts as 1*, and 0, 0% and 0* hide the column. Where 100%
  // is already taken, a star column still gets 1 percent.
  const Case cases[] = {
      {"3*,1*", {{W::Percent, 75}, {W::Percent, 25}}},
      {"40%,3*,2*", {{W::Percent, 40}, {W::Percent, 36}, {W::Percent, 24}}},
      {"120,60", {{W::Pixels, 120}, {W::Pixels, 60}}},
      {"0,1*", {{W::Hidden, 0}, {W::Percent, 100}}},
      // Beside pixel columns star columns take the rest, whatever it is.
      {"1*,200", {{W::Share, 1}, {W::Pixels, 200}}},
      {"40,160,2*,2*", {{W::Pixels, 40}, {W::Pixels, 160}, {W::Share, 2}, {W::Share, 2}}},
      {"20%,160,3*", {{W::Percent, 20}, {W::Pixels, 160}, {W::Share, 3}}},
      {"*, ,0%,0*", {{W::Percent, 50}, {W::Percent, 50}, {W::Hidden, 0}, {W::Hidden, 0}}},
      {"100%,1*", {{W::Percent, 100}, {W::Percent, 1}}},
  };
  for (const Case &c : cases) {
    const auto widths = HTMLDataSource::htmlColumnWidths(c.widths, int(c.expected.size()));
    for (int i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(widths[i].unit, c.expected[i].first) << c.widths << " column " << i;
      EXPECT_EQ(widths[i].value, c.expected[i].second) << c.widths << " column " << i;
    }
  }
  // Hidden columns leave the heading, the rows and the totals alike.
  HTMLDataSource table = twoColumns({"A\t1", DataSourceClass::kTotalsText + "\t2"}, "0", "*");
  const QString html = table.CreateHTML(0, -1);
  EXPECT_FALSE(html.contains("Name"));
  EXPECT_FALSE(html.contains(">A<"));
  EXPECT_FALSE(html.contains(DataSourceClass::kTotalsText));
  EXPECT_TRUE(html.contains("<td align=\"right\" width=\"100%\">2</td>"));
  // A pixel column holds its width as a minimum beside a star column, which writes none; how
  // that lays out is checked in a browser with the published pages.
  HTMLDataSource mixed = twoColumns({"A\t1", DataSourceClass::kTotalsText + "\t2"}, "160", "2*");
  const QString mixedHtml = mixed.CreateHTML(0, -1);
  EXPECT_TRUE(mixedHtml.contains("<td width=\"160\" style=\"min-width:160px\">Name</td><td>Score</td>"))
      << mixedHtml.toStdString();
  EXPECT_TRUE(
      mixedHtml.contains("<td width=\"160\" style=\"min-width:160px\">" + DataSourceClass::kTotalsText))
      << mixedHtml.toStdString();
}

TEST(HTMLDataSource, HostileNamesStayTextInABrowser) {
  // Each of the first three names would leave its own number in window.pwned if it ran: 1 through
  // a failed image, 2 through a script, 3 through a clicked link.
  const QString names[] = {"<img src=x onerror=\"window.pwned=1\">", "</td><script>window.pwned=2</script>",
                           "Bob#lnk#javascript:window.pwned=3", "A & B \"quoted\""};
  QStringList rows;
  for (const QString &name : names)
    rows << name + "\t1";
  HTMLDataSource table = twoColumns(rows);
  table.table_is_sortable = true;
  // The script clicks the links and leaves three parts in data-result: window.pwned or the word
  // safe, the count of first cells in data rows, and the count of script and img elements inside
  // tables. It waits for load, by which time a broken image would have raised its error.
  const QString page =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + table.CreateHTML(0, -1) +
      "<script>window.addEventListener('load', function () {"
      "  document.querySelectorAll('a').forEach(function (a) { a.click(); });"
      "  var cells = Array.prototype.map.call(document.querySelectorAll('tr.tablerow td:first-child,"
      "    tr.alternaterow td:first-child'), function (td) { return td.textContent; });"
      "  document.body.setAttribute('data-result', (window.pwned || 'safe') + '|' + cells.length + '|' +"
      "    document.querySelectorAll('table script, table img').length);"
      "});</script></body></html>";
  // Four names must give four first cells; another count would mean that a name broke up the rows,
  // even if nothing ran.
  EXPECT_EQ(HeadlessChromium::result(HeadlessChromium::renderedDom(page)), "safe|4|0");
}

} // namespace
