// The scripts that ship in the bundle, run in headless Chromium inside pages made the way the
// report engine and the entry form generator make them.
#include "common/HeadlessChromium.h"
#include "common/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using HeadlessChromium::renderedDom;
using HeadlessChromium::renderedUrl;
using HeadlessChromium::result;

} // namespace

TEST(BundlePages, SortTableSortsNumbersAndReverses) {
  // The headings are plain text here; the a.tableheadings links come from the script and must
  // exist by the time this page's own handler runs. Link 1 is the Score column. The handler skips
  // the heading row, and leaves both orders in data-result, split by "|".
  const QString html =
      QStringLiteral(
          "<!DOCTYPE html><html><head><script>%1</script></head><body>"
          "<table class=\"sortable\"><tr><th>Name</th><th>Score</th></tr>"
          "<tr><td>Ann</td><td>12</td></tr><tr><td>Bob</td><td>101</td></tr><tr><td>Cy</td><td>9</td></tr></"
          "table>"
          "<script>document.addEventListener('DOMContentLoaded', function () {"
          "  var link = document.querySelectorAll('a.tableheadings')[1];"
          "  var names = function () { return Array.prototype.slice.call(document.querySelectorAll('tr'), 1)"
          "    .map(function (r) { return r.cells[0].textContent; }).join(','); };"
          "  link.click(); var first = names(); link.click();"
          "  document.body.setAttribute('data-result', first + '|' + names());"
          "});</script></body></html>")
          .arg(TestPaths::resourceText(QStringLiteral("SortTable.js")));
  // By number the scores run 9, 12, 101, which is Cy, Ann, Bob; compared as text, 101 would come
  // first. The second click turns the order round.
  EXPECT_EQ(result(renderedDom(html)), QStringLiteral("Cy,Ann,Bob|Bob,Ann,Cy"));
}

TEST(BundlePages, BracketScriptDrawsTheEntryOfItsQuery) {
  QString vars;
  // The script's arrays count from 1, so index 0 stays unset.
  for (int i = 1; i <= 68; ++i)
    vars += QStringLiteral("tm[%1]=\"Team %1\"; rec[%1]=\" (20-10)\"; ").arg(i);
  vars += QStringLiteral("\r\n");
  // Only game 1 has a result, so no other pick can be marked as correct.
  for (int g = 1; g <= 67; ++g)
    vars += QStringLiteral("key[%1]=\"%2\"; ").arg(g).arg(g == 1 ? QStringLiteral("Team 2") : QString());
  vars += QStringLiteral("\r\n");
  // Team 1 lost game 1 to Team 2 and is the only one knocked out, in step with the key above.
  for (int i = 1; i <= 68; ++i)
    vars += QStringLiteral("tm_elim[%1]=%2; ").arg(i).arg(i == 1 ? "true" : "false");
  vars += QStringLiteral("usingFirstFour = false;var firstFourStr=\",,,,,\";");
  QString script = TestPaths::resourceText(QStringLiteral("BracketJavaScript.htm"));
  script.replace(QStringLiteral("<!-- INIT VARS -->"), vars);
  QString body = TestPaths::resourceText(QStringLiteral("BracketJavaTemplate_vert.htm"));
  for (int r = 1; r <= 4; ++r)
    body.replace(QStringLiteral("#region_%1#").arg(r), QStringLiteral("REGION %1").arg(r));
  // Both texts go in with one arg call. Chained calls would search the script just inserted for
  // the next place marker, and a "%2" inside it would be replaced too.
  const QString html =
      QStringLiteral("<!DOCTYPE html><html><head>%1</head><body>%2</body></html>").arg(script, body);
  // The page has to be a real file, because the script reads the entry from the query of its
  // address.
  QTemporaryDir dir;
  QFile page(dir.filePath(QStringLiteral("Bracket.htm")));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write(html.toUtf8());
  // Closed before the browser opens it, so that the whole page is on disk.
  page.close();
  // Every game to the second feeder: game 1 to team 2, the final to team 64.
  const QString dom =
      renderedUrl(QStringLiteral("file://") + page.fileName() +
                  QStringLiteral("?picks=AAFFFFFFFFFFFFFFFE&name=Pat%20O%27Neil&email=&score=12"
                                 "&picksNotMade=000000000000000000"));
  // A field of 64 teams plays 63 games, one lost by each team but the winner; the arrays above
  // have room for 67.
  EXPECT_EQ(dom.count(QRegularExpression(QStringLiteral("id=\"pk\\d+\""))), 63);
  // The name arrives percent-encoded in the query, and must show with its space and apostrophe
  // restored.
  EXPECT_TRUE(dom.contains(QStringLiteral("id=\"name\">Pat O'Neil</td>")));
  // The pick of game 1 matches its key and so gets the "cor" mark; the final has an empty key, and
  // its pick stands without one.
  EXPECT_TRUE(dom.contains(QStringLiteral("id=\"pk1\" rowspan=\"2\"><span class=\"cor\">Team 2</span>")));
  EXPECT_TRUE(dom.contains(QStringLiteral("id=\"pk63\">Team 64</td>")));
  EXPECT_TRUE(dom.contains(QStringLiteral("<caption>REGION 3</caption>")));
}

namespace {
// An entry form template filled the way the form generator fills it, with the test's script.
QString entryForm(const char *templateName, const QString &testScript) {
  QString page = TestPaths::resourceText(QLatin1String(templateName));
  QString data;
  // Seeds in bracket order for one region of 16: each neighbouring pair meets in the first round
  // and adds up to 17. The list repeats for each region, so team 18 has index 17 % 16 = 1 and is a
  // 16 seed. Teams 65 to 68 lie outside the regions and are set to 16.
  const int seeds[] = {1, 16, 8, 9, 5, 12, 4, 13, 6, 11, 3, 14, 7, 10, 2, 15};
  for (int i = 1; i <= 68; ++i)
    data += QStringLiteral("team[%1]=\"Team %1\"; rec[%1]=\"(20-10)\"; seed[%1]=\"(%2)\";\n")
                .arg(i)
                .arg(i <= 64 ? seeds[(i - 1) % 16] : 16);
  // Regions count from 0, unlike the teams and picks, which count from 1.
  for (int r = 0; r < 4; ++r)
    data += QStringLiteral("regions[%1]=\"REGION %1\";\n").arg(r);
  // Zero stands for a game not picked yet, which is what the submission case looks for.
  for (int g = 1; g <= 67; ++g)
    data += QStringLiteral("userpick[%1]=0;\n").arg(g);
  data += QStringLiteral("var limitGamesToIndex = 63;\n");
  page.replace(QStringLiteral("#teams_and_records#"), data);
  page.replace(
      QStringLiteral("#FirstFourVariables#"),
      QStringLiteral(
          "usingFirstFour = false; var firstFourStr=\",6,22,34,50,\";var firstFourDisplayedOnTop=false;"));
  page.replace(QStringLiteral("#input_fields#"),
               QStringLiteral(
                   "<tr class=\"fld_bk_clr\"><td>Name</td><td><input name=\"field0\" value=\"Pat\"></td></tr>"
                   "<tr class=\"fld_bk_wht\"><td>Email</td><td><input name=\"field1\" "
                   "value=\"pat@example.org\"></td></tr>"));
  page.replace(QStringLiteral("#error_message#"), QStringLiteral("if (!validEmail()) { error = true; }"));
  // These tokens play no part in the cases; they are emptied so that no raw "#...#" text is left
  // in the page.
  for (const char *token :
       {"#rules#", "#form_input_values#", "#tiebreaker#", "#submit1text#", "#pool_title#", "#script_url#"})
    page.replace(QLatin1String(token), QString());
  for (const char *token : {"#favtype#", "#submit1type#", "#submit2type#"})
    page.replace(QLatin1String(token), QStringLiteral("button"));
  // The test's script waits for the load event, when the page's own functions and form fields are
  // all there to be used.
  page.replace(QStringLiteral("</body>"),
               QStringLiteral("<script>window.addEventListener('load', function () {") + testScript +
                   QStringLiteral("});</script></body>"));
  return page;
}
} // namespace

TEST(BundlePages, EntryFormPicksFavoritesAndBuildsTheSubmission) {
  // The calls build on each other: pickFavorites fills the picks, checkForm must accept the form,
  // and only then is the picks field read. It lists 67 games, but only the first 63 have to be
  // picked.
  const QString page =
      entryForm("KV_WebEntryForm_Template_2015_Vert.html",
                QStringLiteral("pickFavorites();"
                               "var f = document.forms['Web_Entry'];"
                               "var ok = checkForm();"
                               "var picks = f.elements['picks'].value.split(',');"
                               "document.body.setAttribute('data-result', ok + '|' + picks.length + '|' +"
                               "  picks.slice(0, 63).every(function (p) { return p !== '0'; }) + '|' + "
                               "picks[0] + '|' + validEmail());"));
  // Favourites pick the better seed everywhere; team 1 (a 1 seed) wins its first game.
  EXPECT_EQ(result(renderedDom(page)), QStringLiteral("true|67|true|1|true"));
}

TEST(BundlePages, FormWithoutSubmissionShowsTheEntryRecordToCopy) {
  // The record is read as the user would copy it: each value sits between its label and ":END". If
  // the picks are missing, the script reports 0 instead of throwing, so data-result is still set
  // and the failure shows which part was absent.
  const QString page = entryForm(
      "KV_WebEntryForm_Template_2015_Vert_no_submit.html",
      QStringLiteral(
          "pickFavorites(); showRecord();"
          "var text = document.getElementById('record').value;"
          "var data = /JavaData:([0-9,]*):END/.exec(text);"
          "document.body.setAttribute('data-result', (text.indexOf('JavaName:Pat:END') >= 0) + '|' +"
          "  (text.indexOf('JavaEmail:pat@example.org:END') >= 0) + '|' + (data ? data[1].split(',').length "
          ": 0));"));
  EXPECT_EQ(result(renderedDom(page)), QStringLiteral("true|true|67"));
}
