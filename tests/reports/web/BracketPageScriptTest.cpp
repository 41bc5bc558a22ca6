// The script bracket page: its data statements, exactly as the page's script reads them, and
// the frame it shares with the report pages.
#include "BracketFixture.h"

#include "base/BundleText.h"
#include "model/FileClass.h"
#include "model/TeamClass.h"
#include "reports/web/BracketPageScript.h"

class ScriptBracketPage : public BracketPoolTest {
protected:
  // With results through round 0, games 1 to 63 have no winner while the First Four games, 64 to
  // 67, do; the key line needs both kinds.
  ScriptBracketPage() : BracketPoolTest(3, 0) {}
  // The statements come as three CRLF-separated lines: team names with their records, winners by
  // game, then elimination flags with the First Four slots.
  QStringList lines() { return BracketPageScript(doc, rc).dataStatements().split(QStringLiteral("\r\n")); }
  TeamClass &team(int t) { return *doc.pool().poolTeams[t]; }
};

TEST_F(ScriptBracketPage, DataStatementsLineByLine) {
  team(1).abbr = QStringLiteral("DUKE");
  team(1).record = QStringLiteral("30-3");
  team(2).eliminated = true;
  const int firstFourWinner = results().picks(64);
  QStringList l = lines();
  ASSERT_EQ(l.size(), 3);
  EXPECT_TRUE(l[0].startsWith(QStringLiteral("tm[1]=\"DUKE\"; rec[1]=\" (30-3)\"; tm[2]=")));
  EXPECT_TRUE(l[0].endsWith(QStringLiteral("\"; ")));
  // Only the First Four is decided: game 1 has no winner yet, game 64 has.
  EXPECT_TRUE(l[1].startsWith(QStringLiteral("key[1]=\"\"; key[2]=\"\"; ")));
  EXPECT_TRUE(l[1].contains(QStringLiteral("key[64]=\"%1\"; ").arg(team(firstFourWinner).abbr)));
  EXPECT_TRUE(l[2].startsWith(QStringLiteral("tm_elim[1]=false; tm_elim[2]=true; ")));
  EXPECT_TRUE(
      l[2].endsWith(QStringLiteral("tm_elim[68]=%1; usingFirstFour = true;var firstFourStr=\",6,22,34,50,\";")
                        .arg(team(68).eliminated ? "true" : "false")));

  // Both settings change the text around the values too: without records the blank before the next
  // tm goes. Three commas in the slot setting gain one at each end, giving five and no slot, so
  // usingFirstFour turns false.
  fc().SetBoolean(QStringLiteral("Web Display Team Records"), false);
  fc().SetString(QStringLiteral("First Four Next Team Indexes"), QStringLiteral(",,,"));
  l = lines();
  EXPECT_TRUE(l[0].startsWith(QStringLiteral("tm[1]=\"DUKE\"; rec[1]=\"\";tm[2]=")));
  EXPECT_TRUE(l[2].endsWith(QStringLiteral("usingFirstFour = false;var firstFourStr=\",,,,,\";")));
}

TEST_F(ScriptBracketPage, PoolTextsCannotLeaveTheirStringOrTheScript) {
  // The written forms are the characters in the page, since raw strings keep backslashes. Hex
  // escapes for angle brackets keep the HTML parser from seeing a closing script tag inside a
  // string, and escaped line ends keep lines() from splitting a name.
  struct Case {
    const char16_t *text;
    const char *written;
  } cases[] = {
      {u"A\"B", R"(A\"B)"},
      {u"back\\slash", R"(back\\slash)"},
      {u"</script><b>", R"(\x3C/script\x3E\x3Cb\x3E)"},
      {u"line\u2028sep\u2029x", R"(line\u2028sep\u2029x)"},
      {u"it's & co\r\n", R"(it\'s \x26 co\x0d\x0a)"},
  };
  for (const Case &c : cases) {
    team(3).abbr = QString::fromUtf16(c.text);
    EXPECT_TRUE(lines()[0].contains(QStringLiteral("tm[3]=\"%1\"; ").arg(QLatin1String(c.written))))
        << c.written;
  }
}

TEST_F(ScriptBracketPage, FrameCarriesScriptDataAndTemplate) {
  useTinyTemplates(QString());
  // #region_2# stands twice to show that both occurrences are filled, from region index 1. #name#
  // stays as it is because one page serves all entries, and the name arrives in the link.
  fc().SetString(QStringLiteral("BracketJavaTemplate_vert.htm"),
                 QStringLiteral("<i>#region_2#|#region_2#|#name#</i>"));
  doc.setRegionName(1, QStringLiteral("West <1>"));
  fc().SetBoolean(QStringLiteral("BracketLink Opens in new Window"), true);
  QString why;
  const QString page = BracketPageScript(doc, rc).page(&why);
  EXPECT_TRUE(why.isEmpty());
  QString script = Bundle::BracketJavaScript();
  script.replace(QStringLiteral("<!-- INIT VARS -->"), BracketPageScript(doc, rc).dataStatements());
  EXPECT_EQ(page, QStringLiteral("<html><head><style>m{}b{}</style>") + script +
                      QStringLiteral("</head><body>[&nbsp;][#report_links#]<h1>Bracket</h1>\n"
                                     "<div><i>West &lt;1&gt;|West &lt;1&gt;|#name#</i></div></body></html>"));
}
