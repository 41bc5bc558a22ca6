/*
 * Checks the entry form a pool generates for the web: its HTML rows, its JavaScript checks, its
 * script addresses and the tournament arrays behind its bracket. A fixture derives one form state
 * from the inherited pool document; a test then alters the state or the document and builds a
 * generator from both. Nearly all expectations compare pieces of the generated text. The last test
 * instead loads the finished page in headless Chromium and reads back what its scripts did.
 */
#include "../../exchange/ExchangeFixture.h"

#include "common/HeadlessChromium.h"
#include "webform/engine/EntryFormPage.h"
#include "webform/engine/EntryFormTournamentData.h"
#include "webform/engine/WebFormState.h"

#include <QRegularExpression>

namespace {

class EntryFormPageTest : public ExchangeFixture {
protected:
  void SetUp() override {
    // The base set-up has to come first, because the state is derived from the inherited document.
    ExchangeFixture::SetUp();
    state = WebFormState::fromPool(doc);
  }
  QString page(int kind = EntryFormPage::OwnForm) {
    return EntryFormPage(doc, state).WebEntryFormContents(kind);
  }
  // Reduces the generated rows to "name:class" strings in page order, so that one list comparison
  // covers which rows exist, their order and their shading. A new page object is built on each
  // call and so sees the state as the test last left it.
  QStringList rowClasses() {
    QStringList out;
    const QString rows = EntryFormPage(doc, state).Get_Input_Fields();
    // The lazy gap pairs a row's class with the first input name after it. A dot does not match a
    // line break here, so both have to stand on one line of the output.
    auto it =
        QRegularExpression(QStringLiteral("<tr class=\"([^\"]*)\">.*?name=\"(\\w+)\"")).globalMatch(rows);
    while (it.hasNext()) {
      const auto m = it.next();
      out << m.captured(2) + QLatin1Char(':') + m.captured(1);
    }
    return out;
  }
  WebFormState state;
};

TEST_F(EntryFormPageTest, RowClassesAlternateAndTheConfirmRowTakesThePreviousOne) {
  struct Case {
    std::array<bool, 7> include;
    bool confirm;
    QStringList expected;
  };
  // Shading counts the rows shown, not the field numbers: with fields 0, 1 and 3, field3 is the
  // third shaded row and gets fld_bk_clr again. The confirm row comes after field1, repeats its
  // class and does not advance the alternation. With no row before it, its class is empty.
  const Case cases[] = {
      {{false, false, false, false, false, false, false}, true, {"confirmEmail:"}},
      {{true, false, false, false, false, false, false},
       true,
       {"field0:fld_bk_clr", "confirmEmail:fld_bk_clr"}},
      {{true, true, false, true, false, false, false},
       true,
       {"field0:fld_bk_clr", "field1:fld_bk_wht", "confirmEmail:fld_bk_wht", "field3:fld_bk_clr"}},
      {{true, true, true, false, false, false, true},
       false,
       {"field0:fld_bk_clr", "field1:fld_bk_wht", "field2:fld_bk_clr", "field6:fld_bk_wht"}},
  };
  for (const Case &c : cases) {
    state.include = c.include;
    state.confirmEmail = c.confirm;
    EXPECT_EQ(rowClasses(), c.expected);
  }
}

TEST_F(EntryFormPageTest, ChecksCoverIncludedRequiredFieldsOnly) {
  // Fields 0 and 2 are both included and required. Field 1 and field 6 are required but left out,
  // and field 3 is included but optional, so none of those three may get a check.
  state.include = {true, false, true, true, false, false, false};
  state.required = {true, true, true, false, false, false, true};
  state.validateEmail = true;
  const QString checks = EntryFormPage(doc, state).Get_Error_Message();
  EXPECT_TRUE(checks.startsWith(QStringLiteral("if (!validEmail()) {error=true;}\r")));
  EXPECT_TRUE(checks.contains(QStringLiteral("document.Web_Entry.field0.value==''")));
  EXPECT_TRUE(checks.contains(QStringLiteral("alert(\"Favorite Team is a required field\")")));
  EXPECT_FALSE(checks.contains(QStringLiteral("field1.value")));
  EXPECT_FALSE(checks.contains(QStringLiteral("field3.value")));
  EXPECT_FALSE(checks.contains(QStringLiteral("field6.value")));
}

TEST_F(EntryFormPageTest, ScriptAddressesFollowMethodAndDatabaseOption) {
  struct Case {
    int method, database, script;
    const char *url;
    const char *dbUrl;
  };
  const Case cases[] = {
      {WebFormState::Moderate, 0, 1, "php/database/SendMail_WebEntry_Secure.php", ""},
      {WebFormState::Moderate, 1, 1, "php/database/insertBracketIntoDB.php", ""},
      {WebFormState::Moderate, 2, 1, "php/database/insertBracketIntoDB.php", "Send Email"},
      {WebFormState::Advanced, 2, 0, "SendMail_WebEntry.asp", "SendMail_WebEntry.asp"},
      {WebFormState::Advanced, 0, 1, "SendMail_WebEntry.php", ""},
  };
  for (const Case &c : cases) {
    state.method = c.method;
    state.database = c.database;
    state.scriptType = c.script;
    const EntryFormPage p(doc, state);
    // Only the end of this address is compared, while the database address below has to match in
    // full, including the cases where it is empty.
    EXPECT_TRUE(p.Get_Script_URL().endsWith(QLatin1String(c.url))) << p.Get_Script_URL().toStdString();
    EXPECT_EQ(p.Get_DB_Script_URL(), QLatin1String(c.dbUrl));
  }
}

TEST_F(EntryFormPageTest, ThePoolManagerKeyNeverReachesThePage) {
  doc.fc()->SetString(QStringLiteral("DB poolMgrKey"), QStringLiteral("SECRET-KEY-123"));
  doc.fc()->SetString(QStringLiteral("DB poolMgrID"), QStringLiteral("77"));
  for (int database : {1, 2}) {
    state.database = database;
    const QString html = page();
    EXPECT_FALSE(html.contains(QStringLiteral("SECRET-KEY-123")));
    // The manager's ID has to be present, which shows that the database fields were written and
    // that the key's absence means something.
    EXPECT_TRUE(html.contains(QStringLiteral("name=\"poolMgrID\" value=\"77\"")));
    EXPECT_FALSE(html.contains(QLatin1Char('#') + QStringLiteral("poolMgr")));
  }
}

TEST_F(EntryFormPageTest, TournamentDataListsTeamsPicksAndLimit) {
  state.fillForm = false;
  // The limit is the number that starts the text, here 48; a text without one, such as "all",
  // gives 0.
  state.limitGamesText = QStringLiteral("48 (first and second round)");
  const QString js = EntryFormTournamentData(doc, state).Get_Teams_Records_Arrays();
  // 68 teams play 67 games, one fewer than the teams, and with filling off each game's pick is
  // written as 0.
  EXPECT_EQ(js.count(QStringLiteral("team[")), 68);
  EXPECT_EQ(js.count(QRegularExpression(QStringLiteral("userpick\\[\\d+\\]=0;"))), 67);
  EXPECT_TRUE(js.contains(QStringLiteral("var limitGamesToIndex = 48;")));
  state.limitGamesText = QStringLiteral("all");
  EXPECT_TRUE(EntryFormTournamentData(doc, state)
                  .Get_Teams_Records_Arrays()
                  .contains(QStringLiteral("var limitGamesToIndex = 0;")));

  // Filled to the results (the pool has the first round decided): first-round winners by ID,
  // later games by the feeding game, in the order 1-32, 64-67, 33-63.
  state.fillForm = true;
  const QString filled = EntryFormTournamentData(doc, state).Get_Teams_Records_Arrays();
  // Collects game numbers in the order written. Positions 0-31 hold games 1-32, so position 32 is
  // game 64; games 64-67 take four places, which puts game 33 at position 36.
  QList<int> order;
  auto it = QRegularExpression(QStringLiteral("userpick\\[(\\d+)\\]=(\\d+);")).globalMatch(filled);
  while (it.hasNext())
    order << it.next().captured(1).toInt();
  ASSERT_EQ(order.size(), 67);
  EXPECT_EQ(order.at(32), 64);
  EXPECT_EQ(order.at(36), 33);
  const int winner1 = doc.results()->picks(1);
  EXPECT_TRUE(filled.contains(QStringLiteral("userpick[1]=%1;").arg(winner1)));
}

TEST_F(EntryFormPageTest, FirstFourStatementsReplaceOnlyTheFirstMarker) {
  doc.fc()->SetString(QStringLiteral("First Four Next Team Indexes"), QStringLiteral(",,,"));
  state.firstFourFlag = false;
  state.firstFourTop = true;
  const QString out =
      EntryFormTournamentData(doc, state)
          .GetFirstFourAttributes(QStringLiteral("#FirstFourVariables#|#FirstFourVariables#"));
  EXPECT_EQ(out, QStringLiteral("usingFirstFour = false; var firstFourStr=\",,,,,\";var "
                                "firstFourDisplayedOnTop=false;|#FirstFourVariables#"));
}

// Participants' and teams' texts arrive as data: a hostile team name, region, field label,
// title and tie text stay text in the page, and the form's checks still run.
TEST_F(EntryFormPageTest, GeneratedFormIsInertToHostileTextAndValidatesInChromium) {
  // Tries several ways out at once: a double quote, a closing script tag, an image whose error
  // handler sets a flag, then a single quote and a trailing backslash that could escape the quote
  // after it.
  const QString attack = QStringLiteral("\"</script><img src=x onerror=\"window.pwned=1\">'\\");
  doc.pool().poolTeams[1]->name = attack;
  doc.pool().poolTeams[1]->record = attack;
  doc.setRegionName(0, attack);
  doc.fc()->SetString(QStringLiteral("Entry Field Name 2"), attack);
  state.title = attack;
  state.tieText = attack;
  state.email = attack;
  state.redirect = attack;
  state.tiebreakerValue = 1;
  // Field 2 carries the hostile label, so it must be shown and required for that label to reach an
  // alert.
  state.include[2] = state.required[2] = true;
  QString html = page();
  ASSERT_FALSE(html.isEmpty());
  // Alerts are recorded instead of shown. The first check stops at the e-mail address; once name
  // and address are filled in, the second stops at field 2 and reports its label. The image count
  // and the bracket's text show whether the markup became elements or stayed text.
  html.replace(
      QStringLiteral("</body>"),
      QStringLiteral("<script>var said=[]; window.alert=function(m){said.push(m);};"
                     "var first=checkForm();"
                     "document.forms['Web_Entry'].field0.value='Ann';"
                     "document.forms['Web_Entry'].field1.value='ann@example.com';"
                     "var second=checkForm();"
                     "document.body.setAttribute('data-result', [String(window.pwned), first, said[0], "
                     "said[1], document.querySelectorAll('img').length, "
                     "document.getElementById('bracket').textContent.indexOf('onerror')>=0].join('|'));"
                     "</script></body>"));
  const QString dom = HeadlessChromium::renderedDom(html);
  ASSERT_FALSE(dom.isEmpty()) << "chromium did not run";
  const QString result = HeadlessChromium::result(dom);
  // "undefined" means the image's handler did not run. The label is expected in escaped form
  // because the result is read from an attribute of the serialized page.
  EXPECT_EQ(result, QStringLiteral("undefined|false|Please enter a valid email address.|%1 is a required "
                                   "field|0|true")
                        .arg(attack.toHtmlEscaped()))
      << result.toStdString();
}

} // namespace
