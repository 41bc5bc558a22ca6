// Every shipped bundle file read with the rules of the code that will read it.
#include "base/BundlePictures.h"
#include "base/BundleText.h"
#include "common/TestPaths.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Runs of spaces to one space, line breaks removed: how the static bracket templates are used.
QString stripWhitespace(QString text) {
  // Line breaks vanish without leaving a space, so "a\nb" becomes "ab", while "a\n  b" keeps one
  // space from its indentation. Tabs are left alone.
  text.remove(QLatin1Char('\r'));
  text.remove(QLatin1Char('\n'));
  return text.replace(QRegularExpression(QStringLiteral(" +")), QStringLiteral(" "));
}

int occurrences(const QString &text, const QString &token) {
  return static_cast<int>(text.count(token));
}

// The team list reader's line-end normalisation and line count, as the pool teams import does it.
QStringList teamListLines(QString text) {
  // A CR LF pair first becomes two CRs and then one, so "a\r\nb" gives two lines. A line end after
  // the last line still yields an extra empty entry, which the team list test has to allow for.
  text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
  text.replace(QLatin1String("\r\r"), QLatin1String("\r"));
  return text.split(QLatin1Char('\r'));
}

} // namespace

TEST(BundleFiles, EveryItemShipsAndIsNotEmpty) {
  for (const QString &name : Bundle::textItemFiles())
    EXPECT_FALSE(TestPaths::resourceText(name).isEmpty()) << name.toStdString();
  for (const QString &name : Bundle::pictureItemFiles()) {
    // Loading through QImage decodes the picture, so a file that exists but is damaged or of an
    // unreadable format fails too.
    const QImage image(TestPaths::resourcesDir() + QLatin1Char('/') + name);
    EXPECT_FALSE(image.isNull()) << name.toStdString();
  }
}

TEST(BundleFiles, ReportTemplateCarriesItsTokensAndTheStyleImport) {
  const QString t = TestPaths::resourceText(QStringLiteral("ReportTemplate.htm"));
  // One occurrence or more is enough here, in contrast to the static bracket templates, whose
  // tokens must stand exactly once.
  for (const char *token : {"#web_title#", "#date#", "#report_title#", "#SortTableScript#", "#report_links#",
                            "#subreport_title#", "#subreport_links#", "#report#"})
    EXPECT_GE(occurrences(t, QLatin1String(token)), 1) << token;
  EXPECT_TRUE(t.contains(QStringLiteral("@import url(\"MasterStyles.css\");")));
}

class StaticBracketTemplate : public ::testing::TestWithParam<const char *> {};

TEST_P(StaticBracketTemplate, EveryFirstOccurrenceTokenStandsOnce) {
  // The tokens are counted in the text as it is after whitespace is stripped, because that is the
  // form in which the templates are used.
  const QString t = stripWhitespace(TestPaths::resourceText(QLatin1String(GetParam())));
  ASSERT_FALSE(t.isEmpty());
  // Exactly one is required: if just the first occurrence is filled, a second would remain visible
  // on the page, and with none the value would be lost. The closing "#" keeps #team_1# from
  // matching #team_10#.
  for (int slot = 1; slot <= 64; ++slot)
    EXPECT_EQ(occurrences(t, QStringLiteral("#team_%1#").arg(slot)), 1) << slot;
  // A knockout of 68 teams takes 67 games, one for each team that goes out, so there are more
  // picks than the 64 slots.
  for (int game = 1; game <= 67; ++game)
    EXPECT_EQ(occurrences(t, QStringLiteral("#pk%1#").arg(game)), 1) << game;
  for (int info = 1; info <= 5; ++info)
    EXPECT_EQ(occurrences(t, QStringLiteral("#info%1#").arg(info)), 1);
  for (const char *token : {"#name#", "#email#", "#score#", "#tiebreaker#"})
    EXPECT_EQ(occurrences(t, QLatin1String(token)), 1) << token;
  // Region names may be repeated in a layout, so these are not held to a single occurrence.
  for (int region = 1; region <= 4; ++region)
    EXPECT_GE(occurrences(t, QStringLiteral("#region_%1#").arg(region)), 1);
}

INSTANTIATE_TEST_SUITE_P(Bundle, StaticBracketTemplate,
                         ::testing::Values("BracketTemplate_horz.htm", "BracketTemplate_vert.htm"));

class ScriptedBracketTemplate : public ::testing::TestWithParam<const char *> {};

TEST_P(ScriptedBracketTemplate, CarriesTheRegionsAndThePlaceTheScriptDrawsInto) {
  const QString t = TestPaths::resourceText(QLatin1String(GetParam()));
  EXPECT_TRUE(t.contains(QStringLiteral("id=\"bracket\"")));
  // The data statements go into the script, never into the template.
  EXPECT_FALSE(t.contains(QStringLiteral("<!-- INIT VARS -->")));
  for (int region = 1; region <= 4; ++region)
    EXPECT_GE(occurrences(t, QStringLiteral("#region_%1#").arg(region)), 1);
}

INSTANTIATE_TEST_SUITE_P(Bundle, ScriptedBracketTemplate,
                         ::testing::Values("BracketJavaTemplate_horz.htm", "BracketJavaTemplate_vert.htm"));

TEST(BundleFiles, BracketScriptTakesItsDataAfterTheArraysAreDeclared) {
  const QString t = TestPaths::resourceText(QStringLiteral("BracketJavaScript.htm"));
  EXPECT_EQ(occurrences(t, QStringLiteral("<!-- INIT VARS -->")), 1);
  const qsizetype marker = t.indexOf(QStringLiteral("<!-- INIT VARS -->"));
  // Both searches run backwards from the marker. The marker is inside a script element when the
  // nearest opening tag comes after the nearest closing tag; with neither present both are -1 and
  // the check fails.
  const qsizetype open = t.lastIndexOf(QStringLiteral("<script"), marker);
  const qsizetype close = t.lastIndexOf(QStringLiteral("</script>"), marker);
  EXPECT_GT(open, close) << "marker outside a script element";
  // The space after each name is part of the search, so "var tm " is not satisfied by "var
  // tm_elim". A declaration after the marker would fail, as the data statements would then run
  // before their arrays exist.
  for (const char *array : {"var tm ", "var rec ", "var tm_elim ", "var key "}) {
    const qsizetype at = t.indexOf(QLatin1String(array));
    EXPECT_TRUE(at >= 0 && at < marker) << array;
  }
}

TEST(BundleFiles, ScriptsHaveTheShapeTheirWrappersExpect) {
  const QString bracketScript = TestPaths::resourceText(QStringLiteral("BracketJavaScript.htm"));
  // Leading whitespace is ignored, but the file has to bring its own script element, unlike the
  // sorting script below.
  EXPECT_TRUE(bracketScript.trimmed().startsWith(QStringLiteral("<script")));
  EXPECT_TRUE(bracketScript.contains(QStringLiteral("</script>")));
  // The sorting script is wrapped in a script element by the report engine: it must be bare.
  const QString sortTable = TestPaths::resourceText(QStringLiteral("SortTable.js"));
  EXPECT_FALSE(sortTable.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
  EXPECT_TRUE(sortTable.contains(QStringLiteral("table.sortable")));
}

namespace {
// The declarations of one rule (selector followed by "{"), or empty.
QString rule(const QString &css, const QString &selector) {
  // The selector must begin a line and be followed by its brace, with nothing but whitespace
  // around it. It is escaped so that the dot of ".title" is a literal dot, and "h1.title" does not
  // match. The second capture is the text up to the first closing brace.
  const QRegularExpression re(QStringLiteral("(^|\\n)\\s*") + QRegularExpression::escape(selector) +
                              QStringLiteral("\\s*\\{([^}]*)\\}"));
  const auto m = re.match(css);
  return m.hasMatch() ? m.captured(2) : QString();
}
bool hasColours(const QString &declarations) {
  // "color" has to stand at the start or after a semicolon or whitespace. Otherwise the end of
  // "background-color:" would count as a text colour and a rule with a background alone would
  // pass.
  return declarations.contains(QRegularExpression(QStringLiteral("(^|[;\\s])color\\s*:"))) &&
         declarations.contains(QRegularExpression(QStringLiteral("background-color\\s*:")));
}
} // namespace

TEST(BundleFiles, StyleSheetsHoldTheRulesThatThemesRecolour) {
  const QString master = TestPaths::resourceText(QStringLiteral("MasterStyles1.css"));
  // A selector that is not found gives empty declarations, which hold no colours, so a missing
  // rule fails in the same way as an incomplete one.
  for (const char *selector :
       {".title", ".date", ".tableheadings", "table.sortable a.tableheadings", ".sortcolumn"})
    EXPECT_TRUE(hasColours(rule(master, QLatin1String(selector)))) << selector;
  EXPECT_TRUE(
      hasColours(rule(TestPaths::resourceText(QStringLiteral("BracketStyles1.css")), QStringLiteral("TH"))));
}

TEST(BundleFiles, EveryColourThemeRecordIsUsable) {
  const QString text = TestPaths::resourceText(QStringLiteral("css themes"));
  const QStringList records = text.split(QStringLiteral("Theme Name:"));
  ASSERT_GT(records.size(), 1);
  // Splitting on the heading leaves whatever precedes the first theme in piece 0, so the records
  // start at 1.
  for (qsizetype i = 1; i < records.size(); ++i) {
    const QString &record = records[i];
    // The heading's own colon went with the split, which leaves one for each of the six colour
    // lines. A colon in a theme name would upset this count.
    EXPECT_EQ(record.count(QLatin1Char(':')), 6) << i;
    QString normalised = record;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = normalised.split(QLatin1Char('\n'));
    EXPECT_FALSE(lines.first().trimmed().isEmpty());
    QStringList colours;
    for (qsizetype l = 1; l < lines.size(); ++l)
      if (lines[l].contains(QLatin1Char(':')))
        colours << lines[l].section(QLatin1Char(':'), 1, 1).trimmed();
    ASSERT_EQ(colours.size(), 6) << i;
    for (const QString &c : colours)
      EXPECT_TRUE(QRegularExpression(QStringLiteral("^#[0-9a-fA-F]{6}$")).match(c).hasMatch())
          << c.toStdString();
  }
}

TEST(BundleFiles, SamplePagesImportTheSheetBeingEdited) {
  // The pages must name MasterStyles.css, the key under which the default preferences hold the
  // sheet, and not the bundle's file name MasterStyles1.css.
  for (const char *name : {"SampleReport.html", "SampleBracket.html"})
    EXPECT_TRUE(TestPaths::resourceText(QLatin1String(name))
                    .contains(QStringLiteral("@import url(\"MasterStyles.css\");")))
        << name;
}

class EntryFormTemplate : public ::testing::TestWithParam<const char *> {};

TEST_P(EntryFormTemplate, HoldsWhatTheFormGeneratorReplaces) {
  const QString t = TestPaths::resourceText(QLatin1String(GetParam()));
  // These are plain text markers, so a token renamed in the template without the same change in
  // the generator would stay unreplaced in the finished form.
  for (const char *token : {"#rules#", "#form_input_values#", "#tiebreaker#", "#favtype#", "#submit1type#",
                            "#submit1text#", "#submit2type#", "#teams_and_records#", "#input_fields#",
                            "#error_message#", "#pool_title#", "#script_url#", "#FirstFourVariables#"})
    EXPECT_GE(occurrences(t, QLatin1String(token)), 1) << token;
  EXPECT_TRUE(t.contains(QStringLiteral("name=\"Web_Entry\"")));
  EXPECT_TRUE(t.contains(QStringLiteral("function validEmail()")));
  for (const char *cls : {".fld_bk_clr", ".fld_bk_wht", ".required"})
    EXPECT_TRUE(t.contains(QLatin1String(cls))) << cls;
  // The generated checks run where "error" is in scope and false.
  const qsizetype errorAt = t.indexOf(QStringLiteral("#error_message#"));
  // Takes the declaration nearest before the token. The check after it wants the last "function "
  // to come earlier still, so no new function begins between the declaration and the generated
  // checks.
  const qsizetype declared = t.lastIndexOf(QStringLiteral("var error = false;"), errorAt);
  EXPECT_GE(declared, 0);
  EXPECT_LT(t.lastIndexOf(QStringLiteral("function "), errorAt), declared);
  // The tournament data is assigned into arrays declared before it, inside a script.
  const qsizetype data = t.indexOf(QStringLiteral("#teams_and_records#"));
  for (const char *array : {"var team ", "var rec ", "var seed ", "var regions ", "var userpick "}) {
    const qsizetype at = t.indexOf(QLatin1String(array));
    EXPECT_TRUE(at >= 0 && at < data) << array;
  }
  // The same nearest-tag comparison as for the bracket script: the last opening tag before the
  // data must come after the last closing tag.
  EXPECT_GT(t.lastIndexOf(QStringLiteral("<script"), data), t.lastIndexOf(QStringLiteral("</script>"), data));
  // The input table and the two input blocks sit inside the form.
  const qsizetype formOpen = t.indexOf(QStringLiteral("<form"));
  const qsizetype formClose = t.indexOf(QStringLiteral("</form>"));
  for (const char *token : {"#input_fields#", "#form_input_values#", "#tiebreaker#"}) {
    // The search starts at the form's opening tag, so an occurrence further up the page is passed
    // over. A token missing from there on gives -1 and fails the first comparison.
    const qsizetype at = t.indexOf(QLatin1String(token), formOpen);
    EXPECT_TRUE(at > formOpen && at < formClose) << token;
  }
}

INSTANTIATE_TEST_SUITE_P(Bundle, EntryFormTemplate,
                         ::testing::Values("KV_WebEntryForm_Template_2015_Horz.html",
                                           "KV_WebEntryForm_Template_2015_Vert.html",
                                           "KV_WebEntryForm_Template_2015_Vert_no_submit.html"));

TEST(BundleFiles, MailScriptsWriteTheEntryRecordAndGuardTheirHeaders) {
  const QString asp = TestPaths::resourceText(QStringLiteral("KV_SendMail_WebEntry_Template.asp"));
  const QString php = TestPaths::resourceText(QStringLiteral("PHP_SendMail_WebEntry_Template.php"));
  // ASPscript replaces this token with the host name; without it the chosen mail server would
  // never reach the script.
  EXPECT_GE(occurrences(asp, QStringLiteral("#MailServer#")), 1);
  // Both scripts have to write the same markers, so that an entry record has one shape whichever
  // server type produced it.
  for (const QString &script : {asp, php})
    for (const char *marker : {"JavaName:", "JavaEmail:", "JavaTiebreaker:", "JavaData:", ":END"})
      EXPECT_TRUE(script.contains(QLatin1String(marker))) << marker;
  // Values bound for mail headers lose their line breaks; the recipient is checked.
  EXPECT_TRUE(php.contains(QStringLiteral("kv_header_value")));
  EXPECT_TRUE(php.contains(QStringLiteral("FILTER_VALIDATE_EMAIL")));
  EXPECT_TRUE(asp.contains(QStringLiteral("HeaderValue")));
}

class TipsText : public ::testing::TestWithParam<const char *> {};

TEST_P(TipsText, EveryTipIsStyledText) {
  QString text = TestPaths::resourceText(QLatin1String(GetParam()));
  text.remove(QLatin1Char('\n'));
  // With the line feeds gone, a blank line between tips is two CRs in a row. A file saved with
  // line feeds alone would run together into one piece and fail the count below.
  const QStringList tips = text.split(QStringLiteral("\r\r"), Qt::SkipEmptyParts);
  ASSERT_GE(tips.size(), 3);
  for (const QString &tip : tips) {
    if (tip.trimmed().isEmpty())
      continue;
    // Each tip is parsed as a document of its own, since XML allows a single root element and the
    // whole text holds several. The trim removes stray line ends around the tip.
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(tip.trimmed())) << tip.toStdString();
    EXPECT_EQ(doc.documentElement().tagName(), QStringLiteral("StyledQuestion"));
    EXPECT_FALSE(doc.documentElement().firstChildElement(QStringLiteral("SectionText")).isNull());
  }
}

INSTANTIATE_TEST_SUITE_P(Bundle, TipsText,
                         ::testing::Values("KestrovaTips.txt", "FTPManagerTips.txt", "WebFormHelp.txt"));

TEST(BundleFiles, HelpPagesAreCompletePages) {
  for (const char *name : {"EmailHelp.htm", "ScoringOptions.htm"}) {
    const QString page = TestPaths::resourceText(QLatin1String(name));
    EXPECT_TRUE(page.contains(QStringLiteral("<html"))) << name;
    // Trimming lets the file end in a line break; the check is for a page cut off before its
    // closing tag.
    EXPECT_TRUE(page.trimmed().endsWith(QStringLiteral("</html>"))) << name;
  }
}

TEST(BundleFiles, DefaultPreferencesSplitIntoKeyValueLines) {
  QString text = TestPaths::resourceText(QStringLiteral("DefaultPreferences.txt"));
  text.remove(QLatin1Char('\n'));
  QStringList keys;
  for (const QString &line : text.split(QLatin1Char('\r'), Qt::SkipEmptyParts)) {
    const QStringList fields = line.split(QLatin1Char('\t'));
    // Exactly two fields means that a value can hold no raw tab, and no raw CR either, since that
    // would have split the line. The message shows 60 characters because a value may be an entire
    // style sheet.
    EXPECT_EQ(fields.size(), 2) << line.left(60).toStdString();
    keys << fields.first();
  }
  EXPECT_TRUE(keys.contains(QStringLiteral("MasterStyles.css")));
  EXPECT_TRUE(keys.contains(QStringLiteral("BracketStyles.css")));
  // Through the document store the style sheets come back exactly as the bundle's own.
  const FileClass store(text, false);
  EXPECT_EQ(store.GetString(QStringLiteral("MasterStyles.css"), QString()),
            TestPaths::resourceText(QStringLiteral("MasterStyles1.css")));
  EXPECT_EQ(store.GetString(QStringLiteral("BracketStyles.css"), QString()),
            TestPaths::resourceText(QStringLiteral("BracketStyles1.css")));
  ReportArray reports;
  store.Get_Report_Array(QStringLiteral("Reports"), reports);
  EXPECT_TRUE(reports.isEmpty()); // the report manager then builds the built-in reports
}

TEST(BundleFiles, ReportListReadsAsItsBlocksSay) {
  QString text = TestPaths::resourceText(QStringLiteral("ReportsList.txt"));
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QStringList lines = text.split(QLatin1Char('\n'));
  ASSERT_GE(lines.size(), 3);
  bool ok = false;
  // The second field of the third line says how many reports follow. ok separates a real number
  // from text, for which toInt also returns 0.
  const int n = lines[2].section(QLatin1Char('\t'), 1, 1).toInt(&ok);
  ASSERT_TRUE(ok);
  // At least five are needed because the first five reports are checked below against fixed data
  // source indexes.
  ASSERT_GE(n, 5);
  // A block is one report line, its column lines and one closing line. A report with two columns
  // takes four lines, so if the first block starts at 3 the next starts at 7.
  int line = 3;
  for (int report = 0; report < n; ++report) {
    // Checked before each read, so a count that is too high ends the test instead of running past
    // the last line.
    ASSERT_LT(line, lines.size());
    const QStringList fields = lines[line++].split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 7) << report;
    EXPECT_TRUE(fields[1] == QLatin1String("True") || fields[1] == QLatin1String("False"));
    const int columns = fields[3].toInt(&ok);
    ASSERT_TRUE(ok);
    if (report <= 4) { // their tables stand at their own data source index
      EXPECT_EQ(fields[4].toInt(), report);
    }
    for (int c = 0; c < columns; ++c) {
      ASSERT_LT(line, lines.size());
      const QStringList col = lines[line++].split(QLatin1Char('\t'));
      ASSERT_EQ(col.size(), 8) << report << "/" << c;
      for (int integer : {3, 4, 6, 7})
        EXPECT_TRUE((col[integer].toInt(&ok), ok)) << col.join(QLatin1Char('|')).toStdString();
    }
    ++line; // the closing line of the block
  }
}

struct TeamListCase {
  const char *file;
  int year;
  int lines;        // 75 (65-team form) or 78 (68-team form)
  bool fullRegions; // every region holds seeds 1 to 16 (the NIT fills only 1 to 8)
};

class TeamList : public ::testing::TestWithParam<TeamListCase> {};

TEST_P(TeamList, ReadsAsAPoolTeamList) {
  const TeamListCase c = GetParam();
  const QString text = TestPaths::resourceText(QLatin1String(c.file));
  ASSERT_TRUE(text.contains(QStringLiteral("Team\tRecord\tSeed\tID\tABBR")));
  // Whatever line ends a reader assumes, the count holds: no blank line, no trailing end.
  const QString lf = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
  const QString cr = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\r"));
  // A line end after the last line is tolerated by the pool's own check, not by the count.
  for (const QString &trailing :
       {text + QStringLiteral("\r\n"), lf + QStringLiteral("\n"), cr + QStringLiteral("\r")})
    EXPECT_TRUE(KestrovaGlobals::Check_Pool_Teams_Content(KestrovaGlobals::FormatPoolTeams(trailing)))
        << c.file;
  for (const QString &variant : {text, lf, cr}) {
    // This has to be an assertion, because the line numbers used further down rely on the count.
    ASSERT_EQ(teamListLines(variant).size(), c.lines) << c.file;
    // And the pool's own team list check accepts it.
    EXPECT_TRUE(KestrovaGlobals::Check_Pool_Teams_Content(KestrovaGlobals::FormatPoolTeams(variant)))
        << c.file;
  }
  const QStringList lines = teamListLines(text);
  // A comma in the fifth line marks the 68-team form: there it lists the slots of the four First
  // Four games.
  const bool firstFour = lines[4].contains(QLatin1Char(','));
  EXPECT_EQ(firstFour, c.lines == 78) << c.file;
  const int teams = c.lines == 78 ? 68 : 65;
  QSet<int> ids;
  QSet<QString> names;
  QMap<int, QSet<int>> seedsByRegion;
  for (int k = 1; k <= teams; ++k) {
    const QStringList f = lines[5 + k].split(QLatin1Char('\t'));
    ASSERT_GE(f.size(), 5) << c.file << " team " << k;
    const int id = f[3].toInt();
    // The ID must equal the team's position, so the list has to be in order without gaps.
    EXPECT_EQ(id, k) << c.file;
    ids.insert(id);
    // A place may be left without a name. Such lines are kept out of the duplicate check, where
    // two empty names would otherwise clash, and out of the seeds as well.
    if (!f[0].isEmpty()) {
      EXPECT_FALSE(names.contains(f[0])) << c.file << " lists " << f[0].toStdString() << " twice";
      names.insert(f[0]);
    }
    if (k <= 64 && !f[0].isEmpty()) {
      EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+-\\d+$")).match(f[1]).hasMatch())
          << c.file << " " << f[1].toStdString();
      // Integer division groups the 64 slots by sixteen: teams 1 to 16 go to region 0, 17 to 32 to
      // region 1, and 64 to region 3. Teams from 65 on have no slot of their own and are not
      // counted.
      seedsByRegion[(k - 1) / 16].insert(f[2].toInt());
    }
  }
  EXPECT_EQ(ids.size(), teams);
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(seedsByRegion[r].size(), c.fullRegions ? 16 : 8) << c.file << " region " << r;
  if (firstFour) {
    const QStringList indexes = lines[4].split(QLatin1Char(','));
    ASSERT_EQ(indexes.size(), 4);
    // Each First Four game's extra team meets the team of the slot its index names, so both
    // carry the same seed.
    for (int k = 0; k < 4; ++k) {
      const int slot = indexes[k].toInt();
      // An index that is not a number converts to 0 and is refused here, before it is used to pick
      // a line.
      ASSERT_TRUE(slot >= 1 && slot <= 64) << c.file;
      const QString slotSeed = lines[5 + slot].split(QLatin1Char('\t')).value(2);
      const QString extraSeed = lines[5 + 65 + k].split(QLatin1Char('\t')).value(2);
      EXPECT_EQ(slotSeed, extraSeed) << c.file << " First Four game " << k + 1;
    }
  }
  // The year is the first of the four closing lines: index 71 of 75 or 74 of 78, directly after
  // the last team.
  EXPECT_EQ(lines[c.lines - 4].toInt(), c.year);
  EXPECT_TRUE(lines[c.lines - 1].contains(QStringLiteral(".txt")));
}

INSTANTIATE_TEST_SUITE_P(
    Bundle, TeamList,
    ::testing::Values(TeamListCase{"Teams_2014_Men.tms", 2014, 75, true},
                      TeamListCase{"Teams_2014_Men_FF.tms", 2014, 78, true},
                      TeamListCase{"Teams_2014_Men_NIT.tms", 2014, 75, false},
                      TeamListCase{"Teams_2014_Women.tms", 2014, 75, true},
                      TeamListCase{"Teams_2013_Men.tms", 2013, 75, true},
                      TeamListCase{"Teams_2013_Men_FF.tms", 2013, 78, true},
                      TeamListCase{"Teams_2013_Men_NIT.tms", 2013, 75, false},
                      TeamListCase{"Teams_2013_Women.tms", 2013, 75, true},
                      TeamListCase{"Teams_2012_Men.tms", 2012, 75, true},
                      TeamListCase{"Teams_2012_Men_FF.tms", 2012, 78, true},
                      TeamListCase{"Teams_2012_Men_NIT.tms", 2012, 75, false},
                      TeamListCase{"Teams_2012_Women.tms", 2012, 75, true},
                      TeamListCase{"Teams_2011_Men.tms", 2011, 75, true},
                      TeamListCase{"Teams_2011_Men_FF.tms", 2011, 78, true},
                      TeamListCase{"Teams_2011_Men_NIT.tms", 2011, 75, false},
                      TeamListCase{"Teams_2011_Women.tms", 2011, 75, true},
                      TeamListCase{"Teams_2010_Men.tms", 2010, 75, true},
                      TeamListCase{"Teams_2009_Men.tms", 2009, 75, true},
                      TeamListCase{"Teams_2008_Men.tms", 2008, 75, true},
                      TeamListCase{"Teams_2007_Men.tms", 2007, 75, true},
                      TeamListCase{"Teams_2006_Men.tms", 2006, 75, true}),
    [](const ::testing::TestParamInfo<TeamListCase> &info) {
      // Test names may hold letters, digits and underscores but no dot, so the extension is cut
      // off: Teams_2014_Men.tms runs as Teams_2014_Men.
      return QString::fromLatin1(info.param.file).section(QLatin1Char('.'), 0, 0).toStdString();
    });

TEST(BundleFiles, TheWizardRowsReachEveryTeamListOnce) {
  ASSERT_EQ(Bundle::teamListRowCount(), 21);
  // Collects the addresses of the texts, not their contents, so two rows wired to the same
  // accessor show up as one entry. This relies on accessor returning a reference to a lasting
  // string.
  QSet<const QString *> seen;
  for (int row = 0; row < 21; ++row) {
    const Bundle::TeamListRow *r = Bundle::teamListRow(row);
    ASSERT_NE(r, nullptr);
    const QString &text = r->accessor();
    EXPECT_FALSE(text.isEmpty()) << r->rowText;
    seen.insert(&text);
  }
  EXPECT_EQ(seen.size(), 21);
  EXPECT_STREQ(Bundle::teamListRow(0)->rowText, "2014 Teams - Men");
  EXPECT_STREQ(Bundle::teamListRow(20)->rowText, "2006 Teams - Men");
  // The row just past the end and a negative one must both give a null pointer, so a caller can
  // pass a list selection that is out of range and test the result.
  EXPECT_EQ(Bundle::teamListRow(21), nullptr);
  EXPECT_EQ(Bundle::teamListRow(-1), nullptr);
}
