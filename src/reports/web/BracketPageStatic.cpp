#include "reports/web/BracketPageStatic.h"

#include "document/PoolDocument.h"
#include "model/FileClass.h"
#include "model/Globals.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "model/TeamClass.h"
#include "reports/engine/BuiltInReports.h"
#include "reports/engine/HtmlText.h"
#include "reports/engine/PlaceholderFill.h"
#include "reports/engine/ReportManager.h"

#include <QUrl>

namespace {

constexpr int kLastGame = 67;

// The numbered markers of the bracket template, made once for every page of the run.
QStringList numberedMarkers(const QString &pattern, int first, int last) {
  QStringList out;
  for (int n = first; n <= last; ++n)
    out << pattern.arg(n);
  return out;
}
const QStringList &teamMarkers() {
  static const QStringList markers = numberedMarkers(QStringLiteral("#team_%1#"), 0, 64);
  return markers;
}
const QStringList &pickMarkers() {
  static const QStringList markers = numberedMarkers(QStringLiteral("#pk%1#"), 0, kLastGame);
  return markers;
}
const QStringList &infoMarkers() {
  static const QStringList markers = numberedMarkers(QStringLiteral("#info%1#"), 0, 5);
  return markers;
}
const QStringList &infoLabelMarkers() {
  static const QStringList markers = numberedMarkers(QStringLiteral("#info%1_label#"), 0, 5);
  return markers;
}
const QStringList &regionMarkers() {
  static const QStringList markers = numberedMarkers(QStringLiteral("#region_%1#"), 0, 4);
  return markers;
}

QString marked(const QString &text, bool correct) {
  return (correct ? QStringLiteral("<span class=\"cor\">") : QStringLiteral("<span class=\"inc\">")) + text +
         QStringLiteral("</span>");
}

} // namespace

QString BracketPageStatic::failureMessage() {
  return QStringLiteral("Could not create the 'Bracket' file as it appears to be in use.");
}

QString BracketPageStatic::pageFailureMessage() {
  return QStringLiteral("Could not make the 'Bracket' page from this pool's data.");
}

BracketPageStatic::BracketPageStatic(const PoolDocument &document, const ReportManager &rc) {
  const FileClass &fc = *document.fc();
  const PoolContext &pool = document.pool();
  results_ = pool.poolEntries.value(0).get();
  frameTemplate_ = rc.web().GetTemplateContents(QStringLiteral("ReportTemplate.htm"));
  const bool horizontal = PoolSettings::kUseHorizontalBrackets.get(fc);
  // Line ends and runs of blanks in the bracket template are layout only; they go before any
  // pool text is put in.
  bracketTemplate_ = Globals::Strip_Whitespace(rc.web().GetTemplateContents(
      horizontal ? QStringLiteral("BracketTemplate_horz.htm") : QStringLiteral("BracketTemplate_vert.htm")));
  styles_ = rc.web().GetTemplateContents(PoolSettings::kMasterStylesCss.name()) +
            rc.web().GetTemplateContents(PoolSettings::kBracketStylesCss.name());
  reportMenu_ = rc.web().Get_HTML_Report_Menu(BuiltInReports::kTournamentResults);
  dateLine_ = rc.web().dateLine();
  webTitleLine_ = rc.web().webTitleLine();
  menuOnParticipants_ = !PoolSettings::kBracketLinkOpensInNewWindow.get(fc);
  marks_ = PoolSettings::kWebBktCorrectIncorrect.get(fc);
  includeEmail_ = PoolSettings::kIncludeEmailLinkOnBrackets.get(fc);
  tiebreaker_ = pool.tiebreaker > 0;
  firstFour_ = KestrovaGlobals::UsingFirstFour(fc);
  // The parts name the template's slot markers exactly as the pool stores them; a setting that
  // is not four slots means no First Four.
  if (firstFour_)
    firstFourParts_ = PoolSettings::kFirstFourNextTeamIndexes.get(fc).split(u',');
  for (int r = 0; r < 4; ++r)
    regions_ << HtmlText::escape(document.regionName().value(r));
  // The information fields go by the names the pool gave them.
  for (int n = 2; n <= 6; ++n)
    infoLabels_ << HtmlText::escape(PoolSettings::kEntryFieldName.get(fc, n));
  const bool records = PoolSettings::kWebDisplayTeamRecords.get(fc);
  for (const TeamRef &team : pool.poolTeams) {
    abbrs_ << (team ? HtmlText::escape(team->abbr) : QString());
    eliminated_ << (team && team->eliminated);
  }
  teamTexts_ << QString();
  for (int n = 1; n <= 64; ++n) {
    const TeamRef team = pool.poolTeams.value(n);
    QString text = abbrs_.value(n);
    if (records && team)
      text += QStringLiteral(" (") + HtmlText::escape(team->record) + u')';
    teamTexts_ << text;
  }
  if (pool.poolTeams.size() <= 64)
    setupError_ =
        QStringLiteral("The pool holds %1 teams, not 68.").arg(qMax(0, int(pool.poolTeams.size()) - 1));
}

const QString &BracketPageStatic::abbrOf(int team, int game) const {
  if (team < 0 || team >= abbrs_.size())
    throw std::out_of_range(
        QStringLiteral("The pick for game %1 names team %2, which the pool does not have.")
            .arg(game)
            .arg(team)
            .toStdString());
  return abbrs_[team];
}

QString BracketPageStatic::pickText(const EntryClass &entry, int game) const {
  const int team = EntryClass::teamOf(entry.picksArray.value(game));
  const QString &text = abbrOf(team, game);
  if (!marks_)
    return text;
  if (results_ && results_->picksArray.value(game) != 0)
    return marked(text, entry.correctPicks.value(game));
  return eliminated_.value(team) ? marked(text, false) : text;
}

QString BracketPageStatic::mailLink(const QString &email) const {
  // No address shown leaves the cell empty, so the page's style sheet can drop the row.
  if (!includeEmail_ || email.isEmpty())
    return {};
  // The address is one URL component: "?" or "&" in it can never add mail headers.
  const QString href = QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(email, "@+"));
  return QStringLiteral("<a href=\"") + HtmlText::escape(href) + QStringLiteral("\">") +
         HtmlText::escape(email) + QStringLiteral("</a>");
}

QString BracketPageStatic::fillBracket(const EntryClass &entry) const {
  PlaceholderFill fill;
  for (int r = 1; r <= 4; ++r)
    fill.every(regionMarkers()[r], regions_[r - 1]);
  if (firstFour_) {
    // A First Four slot's first marker shows the entry's First Four pick; a second marker of
    // the same slot, if the template has one, takes the slot's own team below.
    for (int k = 1; k <= 4; ++k) {
      const int game = 63 + k;
      QString text = abbrOf(EntryClass::teamOf(entry.picksArray.value(game)), game);
      if (text.isEmpty())
        text = QStringLiteral("&nbsp;");
      else if (results_ && results_->picksArray.value(game) != 0)
        text = marked(text, entry.correctPicks.value(game));
      fill.first(QStringLiteral("#team_") + firstFourParts_.value(k - 1) + u'#', text);
    }
  }
  for (int n = 1; n <= 64; ++n)
    fill.first(teamMarkers()[n], teamTexts_[n]);
  for (int game = 0; game <= kLastGame; ++game)
    fill.first(pickMarkers()[game], pickText(entry, game));
  fill.first(QStringLiteral("#name#"), HtmlText::escape(entry.name));
  fill.first(QStringLiteral("#email#"), mailLink(entry.email));
  for (int n = 1; n <= 5; ++n) {
    fill.every(infoLabelMarkers()[n], infoLabels_[n - 1]);
    fill.first(infoMarkers()[n], HtmlText::escape(entry.info.value(n - 1)));
  }
  fill.first(QStringLiteral("#score#"), marks_ ? Globals::Str(entry.score) : QString());
  fill.first(QStringLiteral("#tiebreaker#"),
             tiebreaker_ ? QStringLiteral("Tiebreaker: ") + HtmlText::escape(entry.tie) : QString());
  return fill.apply(bracketTemplate_);
}

QString BracketPageStatic::frame(const EntryClass &entry, const QString &bracket) const {
  PlaceholderFill fill;
  // A bracket page has no sub-reports: their heading would show as the bare marker.
  fill.first(QStringLiteral("#SortTableScript#"), QString())
      .first(QStringLiteral("#subreport_links#"), QString())
      .first(QStringLiteral("#subreport_title#"), QString())
      .every(QStringLiteral("#report_title#"), QStringLiteral("Bracket: ") + HtmlText::escape(entry.name));
  // A page opened in a pop-up window from the standings has no use for the report menu; the
  // results page always keeps it.
  if (!menuOnParticipants_ && entry.ID != 0)
    fill.first(QStringLiteral("#report_links#"), QStringLiteral("&nbsp;"));
  else
    fill.every(QStringLiteral("#report_links#"), reportMenu_);
  fill.first(QStringLiteral("#date#"), dateLine_)
      .first(QStringLiteral("#web_title#"), webTitleLine_)
      .first(QStringLiteral("#report#"), bracket)
      .first(kMasterStylesImport, styles_);
  return fill.apply(frameTemplate_);
}

QString BracketPageStatic::page(const EntryClass &entry, QString *error) const {
  try {
    if (!setupError_.isEmpty())
      throw std::runtime_error(setupError_.toStdString());
    return frame(entry, fillBracket(entry));
  } catch (const std::exception &e) {
    if (error)
      *error = QStringLiteral("%1: %2").arg(entry.name, QString::fromStdString(e.what()));
    return {};
  }
}

QString BracketPageStatic::BuildBracket(const EntryClass &entry) const {
  QString why;
  const QString text = page(entry, &why);
  if (text.isEmpty() && !why.isEmpty())
    KestrovaGlobals::MsgBoxZr(pageFailureMessage(), why);
  return text;
}
