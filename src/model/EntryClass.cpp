/*
 * Scores a bracket against the results entry and renders it as one TAB-joined row of the standings
 * table. Scoring clears and refills the score fields and the correctness flags, which the row
 * builder then reads together with the rank, baselines and finish counts, so a row is only as
 * current as the last scoring. Picks keep their sign in storage because a negative one does not
 * count; display and comparison of brackets drop it. The final rounds' cells come from a separate
 * set of functions that first choose the games and then the marks.
 */
#include "model/EntryClass.h"

#include "base/NumberText.h"
#include "model/CellText.h"
#include "model/FileClass.h"
#include "model/FinalFourCells.h"
#include "model/Globals.h"
#include "model/KestrovaGlobals.h"
#include "model/NumberFormat.h"
#include "model/PoolSettings.h"
#include "model/ScoringSystemClass.h"
#include "model/TeamClass.h"

#include <algorithm>
#include <cmath>

EntryClass::EntryClass(int games) {
  scores = QList<double>(7, 0.0);
  picksArray = QList<int>(games + 1, 0);
  correctPicks = QList<bool>(games + 1, false);
}

// Game g must lie within the array, since at() does not tolerate a missing element; shownPick is
// the reader for entries with shorter arrays.
int EntryClass::picks(int g) const {
  return teamOf(picksArray.at(g));
}

int EntryClass::shownPick(int g) const {
  return FinalFourCells::shownTeam(*this, g);
}

void EntryClass::setPicks(int g, int value) {
  picksArray[g] = value;
}

void EntryClass::picksAppend(int value) {
  picksArray.append(value);
}

void EntryClass::ZeroPicksArray() {
  picksArray.fill(0);
}

namespace {

// A text field with its length in front, so that no two different sets of fields join
// into the same text.
void appendField(QString &out, const QString &field) {
  // The fields "ab" and "c" give "2:ab" and "1:c", while "a" and "bc" give "1:a" and "2:bc", so
  // moving text between fields changes the result.
  out += QString::number(field.size());
  out += u':';
  out += field;
  out += QChar(31);
}

} // namespace

QString EntryClass::ToString() const {
  QString out;
  appendField(out, name);
  appendField(out, email);
  appendField(out, tie);
  appendField(out, Globals::boolString(bogus));
  appendField(out, Globals::boolString(quikPik));
  for (const QString &field : info)
    appendField(out, field);
  for (int g = 0; g <= UBoundPicks(); ++g) {
    out += QString::number(picks(g));
    out += u',';
  }
  return out;
}

void EntryClass::PrefetchForScoring(const EntryArray &entries, qsizetype i) {
  // The entry objects a few places ahead first; their arrays once the object has arrived.
  constexpr qsizetype kObjectsAhead = 8;
  // The object at this distance was requested four calls earlier, so reading its array pointers
  // here should seldom wait. It is tested for null because those pointers are read through it.
  constexpr qsizetype kArraysAhead = 4;
  if (i + kObjectsAhead < entries.size())
    __builtin_prefetch(entries[i + kObjectsAhead].get());
  if (i + kArraysAhead < entries.size()) {
    if (const EntryClass *next = entries[i + kArraysAhead].get()) {
      __builtin_prefetch(next->picksArray.constData());
      __builtin_prefetch(next->correctPicks.constData());
      __builtin_prefetch(next->scores.constData());
    }
  }
}

void EntryClass::UpdateScores(const ScoringSystemClass &system) {
  if (!ScoreQuietly(system))
    TellUnscored();
}

void EntryClass::TellUnscored() {
  KestrovaGlobals::MsgBoxZr(QStringLiteral("ERROR: Problem occured when calclulating score"));
}

bool EntryClass::ScoreQuietly(const ScoringSystemClass &system) {
  // The totals are cleared before any check, so an entry turned away below stands at zero and not
  // at its former score.
  score = upsetsScore = bestScore = 0;
  scores.fill(0.0, 7);
  int decided = 0;
  int correct = 0;
  const EntryClass *key = system.Key.get();
  const TeamArray *teams = system.teams;
  const int games = system.numberOfGames();
  // The loop reads through raw pointers without bounds checks, so each pick array must reach the
  // last game here. The scoring system's own tables are not measured and must reach it too.
  if (!key || !teams || UBoundPicks() < games || key->UBoundPicks() < games || correctPicks.size() <= games)
    return false;
  // Raw pointers: this loop runs for every game of every entry on each rescoring.
  const int *mine = picksArray.constData();
  const int *resultPicks = key->picksArray.constData();
  bool *correctOut = correctPicks.data();
  double *roundScores = scores.data();
  const double *forGame = system.ScoreForGame.constData();
  const double *forRound = system.ScoreForGameScores.constData();
  const double *forUpsets = system.ScoreForGameUpsets.constData();
  const int *roundOf = system.round_hash.constData();
  for (int g = 1; g <= games; ++g) {
    correctOut[g] = false;
    // The result loses its sign but the entry's pick keeps it: a pick of -12 does not match team
    // 12 and earns nothing.
    const int result = teamOf(resultPicks[g]);
    const int raw = mine[g];
    if (result != 0) {
      if (raw == result) {
        correctOut[g] = true;
        score += forGame[g];
        bestScore += forGame[g];
        roundScores[roundOf[g]] += forRound[g];
        upsetsScore += forUpsets[g];
        ++decided;
        ++correct;
      } else if (raw >= 0 || system.prefUseDontCountsInPct) {
        // A game left unpicked (0) counts as a wrong pick, a negative pick only if the preference
        // asks for it. Three correct, one wrong and one negative pick give 3 of 4, or 3 of 5 with
        // the preference.
        ++decided;
      }
      continue;
    }
    // Only a counting pick of a live team in a game this pool plays can still score.
    if (raw <= 0 || !system.gamePlayed(g))
      continue;
    // Team IDs index the team list directly, so an ID beyond it or an empty place ends the
    // scoring; points added up to this game remain.
    if (raw >= teams->size() || !teams->at(raw))
      return false;
    const TeamClass &team = *teams->at(raw);
    if (team.eliminated)
      continue;
    // For an undecided game both preferences may add to the best score: a factor of 2 and a team
    // seeded 5 add 10, and basic scoring adds the game's points on top.
    if (system.prefUseSeedXround)
      bestScore += system.ScoreSeedXround[g] * team.seed;
    if (system.prefUseBasicScoring)
      bestScore += forGame[g];
  }
  correctPicksPct = decided != 0 ? NumberFormat::percent(double(correct) / decided) : QStringLiteral("--");
  return true;
}

// ---- standings row ----

namespace {

const TeamClass *teamAt(const TeamArray &teams, int id) {
  return id >= 0 && id < teams.size() ? teams[id].get() : nullptr;
}

} // namespace

namespace FinalFourCells {

int shownTeam(const EntryClass &entry, int game) {
  // An entry of an older pool that was not extended has no First Four picks: they show empty.
  return EntryClass::teamOf(entry.picksArray.value(game));
}

Mark mark(const EntryClass &entry, const TeamArray &teams, int game, bool marks) {
  if (!marks)
    return Mark::None;
  // Correctness is tested first, so a team that won this game and was eliminated later still shows
  // as correct here.
  if (entry.correctPicks.value(game))
    return Mark::Correct;
  const TeamClass *team = teamAt(teams, shownTeam(entry, game));
  return team && team->eliminated ? Mark::Eliminated : Mark::None;
}

void append(QString &out, const TeamArray &teams, int team, Mark mark) {
  if (const TeamClass *shown = teamAt(teams, team))
    CellText::append(out, shown->abbr);
  if (mark == Mark::Correct)
    out += QLatin1String("#correct#");
  else if (mark == Mark::Eliminated)
    out += QLatin1String("#strikethru#");
}

// Both layouts return seven games, which keeps the cells that follow in the same columns.
std::array<int, 7> games(const EntryClass &entry, bool compact) {
  if (!compact)
    return {63, 62, 61, 60, 59, 58, 57};
  // Each place is a game whose pick shows the team and whose correctness marks it.
  const auto pick = [&entry](int g) { return shownTeam(entry, g); };
  const int championGame = 63;
  const int champion = pick(championGame);
  // The runner-up is the pick of whichever of games 61 and 62 the champion did not come from: if
  // 62 names the champion, 61 is taken.
  const int runnerUpGame = pick(62) == champion ? 61 : 62;
  const int runnerUp = pick(runnerUpGame);
  auto firstOther = [&](std::initializer_list<int> excluded) {
    // With champion 5, runner-up 9 and picks 5, 7, 9, 3 in games 57 to 60, the third place is game
    // 58 and the fourth game 60. If no other team is found, as in an empty bracket, game 63 stands
    // in, so the caller gets a valid game number.
    for (int g = 57; g <= 62; ++g)
      if (std::find(excluded.begin(), excluded.end(), pick(g)) == excluded.end())
        return g;
    return championGame;
  };
  const int thirdGame = firstOther({champion, runnerUp});
  const int fourthGame = firstOther({champion, runnerUp, pick(thirdGame)});
  return {67, 66, 65, championGame, runnerUpGame, thirdGame, fourthGame};
}

} // namespace FinalFourCells

void EntryClass::appendFinalFourCell(QString &out, const TeamArray &teams, int game, bool marks) const {
  FinalFourCells::append(out, teams, shownPick(game), FinalFourCells::mark(*this, teams, game, marks));
  out += u'\t';
}

// The order of the calls is the column order of the table. Building a row is not read-only: it may
// raise bestScore, and that stays until the next scoring.
QString EntryClass::GetDataSourceStandings(const TeamArray &teams, int teamsLeft, bool possibilities,
                                           bool marks, const QString &linkText, bool compact,
                                           const QString &numberPattern, const MovementImages &images) {
  QString row;
  row.reserve(256);
  auto cell = [&row](const QString &text) {
    row += text;
    row += u'\t';
  };
  // Text typed by participants goes through here to be made inert; the plain cell above writes its
  // text unchanged and suits only the program's own.
  auto participantCell = [&row](const QString &text, bool convertCRs = false) {
    CellText::append(row, text, convertCRs);
    row += u'\t';
  };
  cell(rank);
  cell(GetMovement(images));
  appendNameCell(row, linkText);
  row += u'\t';
  participantCell(email);
  for (const QString &field : info)
    participantCell(field, true);
  if (bestPossScore > bestScore)
    bestScore = bestPossScore;
  auto numberCell = [&](double value) {
    NumberFormat::appendFormatted(row, value, numberPattern);
    row += u'\t';
  };
  numberCell(score);
  numberCell(upsetsScore);
  numberCell(bestScore);
  for (double roundScore : scores)
    numberCell(roundScore);
  for (int g : FinalFourCells::games(*this, compact))
    appendFinalFourCell(row, teams, g, marks);
  participantCell(tie);
  cell(paid ? QStringLiteral("Paid") : QStringLiteral("Not Paid"));
  if (!possibilities)
    return row;
  if (teamsLeft <= 16) {
    // With n teams left, n - 1 games remain, each with two outcomes: 4 teams give 8 outcomes, so 2
    // first places are 25 percent. Below one team the total is 1, which keeps the divisions valid.
    const double total = teamsLeft >= 1 ? std::ldexp(1.0, teamsLeft - 1) : 1.0;
    const int best = GetBestFinish();
    cell(best == 0 ? QStringLiteral("--") : QString::number(best));
    const int first = GetFirstPoss();
    cell(QString::number(first));
    NumberFormat::appendPercent(row, first / total);
    row += u'\t';
    const int money = GetMoneyPoss();
    cell(QString::number(money));
    NumberFormat::appendPercent(row, money / total);
    row += u'\t';
  } else {
    // Five empty cells replace best finish and the two counts with their percentages, so the
    // correct-picks percentage stays in the last column.
    for (int i = 0; i < 5; ++i)
      cell(QString());
  }
  row += correctPicksPct;
  return row;
}

QString MovementImages::defaultUp() {
  return PoolSettings::kReportUPImageURLV2.defaultText();
}

QString MovementImages::defaultDown() {
  return PoolSettings::kReportDOWNImageURLV2.defaultText();
}

MovementImages MovementImages::read(const FileClass &fc) {
  // The comparison is exact: a stored text differing from the former default by a single character
  // is kept as it is.
  const auto setting = [&fc](const TextSetting &setting, const QString &formerDefault) {
    const QString value = setting.get(fc);
    return value == formerDefault ? setting.defaultText() : value;
  };
  MovementImages images;
  images.up = setting(PoolSettings::kReportUPImageURLV2,
                      QStringLiteral("<img src=\"https://images.kestrova.net/arrows/up_g.gif\">"));
  images.down = setting(PoolSettings::kReportDOWNImageURLV2,
                        QStringLiteral("<img src=\"https://images.kestrova.net/arrows/down_r.gif\">"));
  return images;
}

// The marker and the link must follow the name, as only the name is made inert. No TAB is written;
// the caller closes the cell.
void EntryClass::appendNameCell(QString &row, const QString &linkText) const {
  CellText::append(row, name);
  if (bogus)
    row += QLatin1String("#cellitalic#");
  row += linkText;
}

QString EntryClass::GetMovement(const MovementImages &images) const {
  // Element 0 is unused, so n is the number of baselines, and a movement needs two of them.
  const qsizetype n = base.size() - 1;
  if (n < 2)
    return QStringLiteral("--");
  // An entry added after a baseline, or not ranked at it, has "--" there: no place to move from.
  const QString &before = base[n - 1];
  const QString &now = base[n];
  if (!NumberText::IsNumber(before) || !NumberText::IsNumber(now))
    return QStringLiteral("--");
  // A smaller rank is a better one, so from 7 to 4 gives 3, shown as "[+3]" with the up picture;
  // from 4 to 7 gives "[-3]", the minus coming from the number itself.
  const double d = std::trunc(NumberText::Parse(before) - NumberText::Parse(now));
  if (!std::isfinite(d))
    return QStringLiteral("--");
  if (d == 0)
    return QStringLiteral("n/c");
  const QString amount = QString::number(d, 'f', 0);
  QString movement =
      (d > 0 ? QStringLiteral("[+") : QStringLiteral("[")) + amount + QStringLiteral("] #image#");
  CellText::appendMarkup(movement, d > 0 ? images.up : images.down);
  return movement;
}

QString EntryClass::GetNewFinalFourFormat(const TeamArray &teams, bool marks) const {
  QString out;
  appendNewFinalFourFormat(out, teams, marks);
  return out;
}

void EntryClass::appendNewFinalFourFormat(QString &out, const TeamArray &teams, bool marks) const {
  // Uses the compact choice of games; each cell ends in a TAB, the last one included.
  for (int g : FinalFourCells::games(*this, true))
    appendFinalFourCell(out, teams, g, marks);
}

// The lowest paid place with any outcome; 0 means no outcome reaches a paid place, which the row
// shows as "--".
int EntryClass::GetBestFinish() const {
  for (qsizetype p = 1; p < finish.size(); ++p)
    if (finish[p] != 0)
      return int(p);
  return 0;
}

int EntryClass::GetFirstPoss() const {
  return finish.value(1);
}

// The best possible score has to go as well, or the next standings row would lift bestScore to the
// outdated value. The finish list keeps its length.
void EntryClass::forgetOutcomes() {
  for (qsizetype p = 1; p < finish.size(); ++p)
    finish[p] = 0;
  bestPossScore = 0;
}

// Adds the outcomes of all paid places, first included: counts of 2 for first and 1 for second
// give 3.
int EntryClass::GetMoneyPoss() const {
  int sum = 0;
  for (qsizetype p = 1; p < finish.size(); ++p)
    sum += finish[p];
  return sum;
}
