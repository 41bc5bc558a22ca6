/*
 * Writes the pool's bracket data as JavaScript statements for the entry form page.
 * Get_Teams_Records_Arrays joins the team and region lines, the picks and the pick limit into one
 * block, and GetFirstFourAttributes works separately on the page text. Inconsistent teams or picks
 * throw, and EntryFormPage::WebEntryFormContents catches that, so no half-filled page comes out.
 */
#include "webform/engine/EntryFormTournamentData.h"

#include "base/NumberText.h"
#include "document/PoolDocument.h"
#include "model/BracketModel.h"
#include "model/PoolSettings.h"
#include "reports/engine/HtmlText.h"
#include "webform/engine/WebFormState.h"

#include <stdexcept>

namespace {
constexpr int kTeams = BracketModel::kNumberOfTeams;
constexpr int kGames = BracketModel::kNumberOfGames;
const QString kEol = QStringLiteral("\n");
} // namespace

EntryFormTournamentData::EntryFormTournamentData(const PoolDocument &doc, const WebFormState &state)
    : m_doc(doc), m_state(state) {}

// The template shows names through innerHTML-decoding, so they travel HTML-escaped inside the
// JavaScript string: a name stays text whatever it holds.
QString EntryFormTournamentData::teamLines() const {
  const TeamArray &teams = m_doc.pool().poolTeams;
  // Teams are read from index 1 to kTeams, so the array needs at least kTeams + 1 entries.
  if (teams.size() <= kTeams)
    throw std::out_of_range("pool teams");
  QString out;
  for (int i = 1; i <= kTeams; ++i) {
    const TeamClass &t = *teams.at(i);
    const QString seed = QStringLiteral("seed[%1]=\"(%2)\";").arg(i).arg(t.seed);
    // A slot without a name still gets all three statements, so the script's arrays have no gaps.
    if (t.name.isEmpty()) {
      out += QStringLiteral("team[%1]=\"&nbsp;\"; rec[%1]=\"\"; ").arg(i) + seed + kEol;
      continue;
    }
    // Name and record go in through one arg call, so a percent sign in the name cannot take the
    // record's place.
    out += QStringLiteral("team[%1]=\"%2\"; rec[%1]=\"(%3)\"; ")
               .arg(i)
               .arg(HtmlText::jsString(HtmlText::escape(t.name)),
                    HtmlText::jsString(HtmlText::escape(t.record))) +
           seed + kEol;
  }
  // Capitals come before escaping, which keeps entities such as &amp; in lower case.
  for (int r = 0; r < 4; ++r)
    out += QStringLiteral("regions[%1]=\"%2\";")
               .arg(r)
               .arg(HtmlText::jsString(HtmlText::escape(m_doc.regionName().value(r).toUpper()))) +
           kEol;
  return out;
}

// Turns a pick, which is an index into the pool's teams, into that team's ID.
int EntryFormTournamentData::teamId(int index) const {
  const TeamArray &teams = m_doc.pool().poolTeams;
  if (index < 0 || index >= teams.size())
    throw std::out_of_range("pick names no team");
  return teams.at(index)->ID;
}

QString EntryFormTournamentData::pickLines() const {
  auto line = [](int g, int value) { return QStringLiteral("userpick[%1]=%2;").arg(g).arg(value) + kEol; };
  QString out;
  if (!m_state.fillForm) {
    for (int g = 1; g <= kGames; ++g)
      out += line(g, 0);
    return out;
  }
  const EntryRef results = m_doc.results();
  if (!results)
    throw std::runtime_error("no results entry");
  // All IDs are collected first because games 33 to 63 are compared with the games that feed them.
  int u[kGames + 1] = {};
  for (int g = 1; g <= kGames; ++g)
    u[g] = teamId(results->picks(g));
  for (int g = 1; g <= 32; ++g)
    out += line(g, u[g]);
  for (int g = 64; g <= kGames; ++g)
    out += line(g, u[g]);
  for (int g = 33; g <= 63; ++g) {
    // Games f - 1 and f feed game g: 1 and 2 for game 33, 61 and 62 for game 63. The line holds
    // the feeding game's number, not a team. With u[1] = 5, u[2] = 9 and u[33] = 9, userpick[33]
    // is 2. An ID of 0 stays 0, meaning no pick.
    const int f = 2 * (g - 32);
    out += line(g, u[g] == 0 ? 0 : (u[g] == u[f - 1] ? f - 1 : f));
  }
  return out;
}

QString EntryFormTournamentData::Get_Teams_Records_Arrays() const {
  const int limit = static_cast<int>(NumberText::Parse(m_state.limitGamesText));
  return teamLines() + pickLines() + QStringLiteral("var limitGamesToIndex = %1;").arg(limit) + kEol;
}

QString EntryFormTournamentData::GetFirstFourAttributes(const QString &page) const {
  const QString list = PoolSettings::kFirstFourNextTeamIndexes.get(*m_doc.fc());
  const bool on = m_state.firstFourFlag;
  const QString statements =
      QStringLiteral("usingFirstFour = %1; var firstFourStr=\",%2,\";var firstFourDisplayedOnTop=%3;")
          .arg(on ? QStringLiteral("true") : QStringLiteral("false"), HtmlText::jsString(list),
               on && m_state.firstFourTop ? QStringLiteral("true") : QStringLiteral("false"));
  QString out = page;
  const qsizetype at = out.indexOf(QStringLiteral("#FirstFourVariables#"));
  // 20 is the length of the token, so both must change together. A page without it is returned
  // unchanged.
  if (at >= 0)
    out.replace(at, 20, statements);
  return out;
}
