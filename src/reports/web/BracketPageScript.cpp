/*
 * Builds the one web page whose script draws a bracket, by filling markers from the inside out.
 * dataStatements() turns the pool's teams, results and First Four slots into script assignments;
 * page() puts them into the bundled script, fills the bracket template separately, then sets both
 * into the report frame. Each call reads the pool afresh. A team the pool lacks raises an
 * exception, which page() turns into the empty text and a reason.
 */
#include "reports/web/BracketPageScript.h"

#include "base/BundleText.h"
#include "document/PoolDocument.h"
#include "model/BracketModel.h"
#include "model/FileClass.h"
#include "model/Globals.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "model/TeamClass.h"
#include "reports/engine/BuiltInReports.h"
#include "reports/engine/HtmlText.h"
#include "reports/engine/PlaceholderFill.h"
#include "reports/engine/ReportManager.h"

#include <stdexcept>

namespace {

const QString kInitVars = QStringLiteral("<!-- INIT VARS -->");
constexpr int kTeams = BracketModel::kNumberOfTeams;
constexpr int kGames = BracketModel::kNumberOfGames;

} // namespace

// Both are held by reference, so the document and the report manager must outlive this object.
BracketPageScript::BracketPageScript(const PoolDocument &document, const ReportManager &rc)
    : doc_(document), rc_(rc) {}

QString BracketPageScript::dataStatements() const {
  const FileClass &fc = *doc_.fc();
  const TeamArray &teams = doc_.pool().poolTeams;
  const EntryRef results = doc_.pool().poolEntries.value(0);
  const bool records = PoolSettings::kWebDisplayTeamRecords.get(fc);
  // Slot 0 passes the range check because a game without a winner looks it up; if that slot is
  // null the lookup throws. A direct caller of dataStatements() gets the exception itself.
  auto team = [&](int index) -> const TeamClass & {
    if (index < 0 || index >= teams.size() || !teams[index])
      throw std::out_of_range(QStringLiteral("The pool has no team %1.").arg(index).toStdString());
    return *teams[index];
  };
  QString names, keys, eliminated;
  for (int t = 1; t <= kTeams; ++t) {
    // The number goes in before the abbreviation: each arg() replaces the lowest place marker it
    // finds, so a "%1" inside pool text put in first would be taken for one.
    names += QStringLiteral("tm[%1]=\"%2\"; ").arg(t).arg(HtmlText::jsString(team(t).abbr));
    if (records)
      names += QStringLiteral("rec[%1]=\" (%2)\"; ").arg(t).arg(HtmlText::jsString(team(t).record));
    else
      names += QStringLiteral("rec[%1]=\"\";").arg(t);
  }
  for (int g = 1; g <= kGames; ++g) {
    // Entry 0 holds the results. Without it every game falls back to team 0, so each key is still
    // assigned.
    const int winner = results ? EntryClass::teamOf(results->picksArray.value(g)) : 0;
    keys += QStringLiteral("key[%1]=\"%2\"; ").arg(g).arg(HtmlText::jsString(team(winner).abbr));
  }
  for (int t = 1; t <= kTeams; ++t)
    eliminated += QStringLiteral("tm_elim[%1]=%2; ").arg(t).arg(Globals::boolString(team(t).eliminated));
  eliminated += KestrovaGlobals::UsingFirstFour(fc) ? QStringLiteral("usingFirstFour = true;")
                                                    : QStringLiteral("usingFirstFour = false;");
  // The added outer commas delimit every slot alike: "1,17,33,49" becomes ",1,17,33,49,", where a
  // search for ",1," cannot match inside 17.
  eliminated += QStringLiteral("var firstFourStr=\",%1,\";")
                    .arg(HtmlText::jsString(PoolSettings::kFirstFourNextTeamIndexes.get(fc)));
  return names + QStringLiteral("\r\n") + keys + QStringLiteral("\r\n") + eliminated;
}

QString BracketPageScript::page(QString *error) const {
  try {
    const FileClass &fc = *doc_.fc();
    // The data go into the script before it enters the page, so no pool text is ever searched
    // for a marker.
    QString script = Bundle::BracketJavaScript();
    const QString data = dataStatements();
    const bool scriptHasMarker = script.contains(kInitVars);
    if (scriptHasMarker)
      script = PlaceholderFill().first(kInitVars, data).apply(script);

    const bool horizontal = PoolSettings::kUseHorizontalBrackets.get(fc);
    PlaceholderFill bracketFill;
    for (int r = 1; r <= 4; ++r)
      bracketFill.every(QStringLiteral("#region_%1#").arg(r),
                        HtmlText::escape(doc_.regionName().value(r - 1)));
    // The script labels the information fields of the link with the names the pool gave them.
    for (int n = 1; n <= 5; ++n)
      bracketFill.every(QStringLiteral("#info%1_label#").arg(n),
                        HtmlText::escape(PoolSettings::kEntryFieldName.get(fc, n + 1)));
    // The marker numbers are shifted against their sources: #region_1# takes region name 0, while
    // #info1_label# takes entry field 2 and #info5_label# field 6.
    const QString bracket = bracketFill.apply(
        rc_.web().GetTemplateContents(horizontal ? QStringLiteral("BracketJavaTemplate_horz.htm")
                                                 : QStringLiteral("BracketJavaTemplate_vert.htm")));

    PlaceholderFill fill;
    fill.first(QStringLiteral("#SortTableScript#"), script)
        .first(QStringLiteral("#subreport_links#"), QString())
        // A bracket page has no sub-reports: their heading would show as the bare marker.
        .first(QStringLiteral("#subreport_title#"), QString())
        .every(QStringLiteral("#report_title#"), QStringLiteral("Bracket"));
    if (PoolSettings::kBracketLinkOpensInNewWindow.get(fc))
      fill.first(QStringLiteral("#report_links#"), QStringLiteral("&nbsp;"));
    else
      fill.every(QStringLiteral("#report_links#"),
                 rc_.web().Get_HTML_Report_Menu(BuiltInReports::kTournamentResults));
    fill.first(QStringLiteral("#date#"), rc_.web().dateLine())
        .first(QStringLiteral("#web_title#"), rc_.web().webTitleLine());
    // The flag was taken before the script was filled, since filling uses the marker up. Only a
    // script without the marker leaves the data to be placed in the frame here.
    if (!scriptHasMarker)
      fill.first(kInitVars, data);
    fill.first(QStringLiteral("#report#"), bracket)
        .first(kMasterStylesImport,
               rc_.web().GetTemplateContents(PoolSettings::kMasterStylesCss.name()) +
                   rc_.web().GetTemplateContents(PoolSettings::kBracketStylesCss.name()));
    return fill.apply(rc_.web().GetTemplateContents(QStringLiteral("ReportTemplate.htm")));
  } catch (const std::exception &e) {
    if (error)
      *error = QString::fromStdString(e.what());
    return {};
  }
}
