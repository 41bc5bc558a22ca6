#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <climits>
#include <memory>

class FileClass;
class ScoringSystemClass;
class TeamClass;
using TeamRef = std::shared_ptr<TeamClass>;
using TeamArray = QList<TeamRef>;

// The picture mark-up shown after a rise or a fall in the standings; one pair per pool.
struct MovementImages {
  QString up;
  QString down;

  // The pool settings' defaults: pictures that ship with the program and go into the web site
  // folder beside the pages, so a published page fetches nothing from another host.
  static QString defaultUp();
  static QString defaultDown();
  // The bundle pictures the defaults show.
  static QStringList pictures() { return {QStringLiteral("arrow_up.png"), QStringLiteral("arrow_down.png")}; }

  // The pool's pair. The outside addresses that earlier versions showed as the defaults (and
  // that the baselines window stored as they were shown) count as unset; a manager's own
  // mark-up is kept.
  static MovementImages read(const FileClass &fc);
};

// One bracket of the pool: a participant's picks for every game, the participant's details
// and flags, and what scoring, ranking and outcome counting write into it. Arrays count from
// 0, but games, paid places and baselines count from 1: element 0 carries nothing.
class EntryClass {
public:
  // The number of games a new entry's pick arrays cover (element 0 plus one per game).
  static constexpr int kDefaultGames = 67;

  explicit EntryClass(int games = kDefaultGames);

  QStringList base{QString()}; // rank text at each movement baseline, from 1 on
  double bestPossScore = 0;    // highest score in any remaining outcome
  double bestScore = 0;        // best score still reachable
  bool bogus = false;          // not ranked
  QList<bool> correctPicks;    // per game: the pick matches the result
  QString correctPicksPct;     // display text
  QString email;
  QList<int> finish = QList<int>(6, 0); // per paid place: outcomes finishing there
  int ID = 0;
  QStringList info = QStringList(5); // five further information fields
  QString name;
  bool paid = false;
  QList<int> picksArray; // team ID per game; negative = a pick that does not count
  bool quikPik = false;
  QString rank;
  double score = 0;
  QList<double> scores; // per scoring round 0..6
  QString tie;          // tiebreaker guess as typed (the actual value on the results entry)
  double upsetsScore = 0;

  // The team a stored pick names, whether it counts or not. The lowest integer has no
  // positive counterpart: it names the highest, which is no team either.
  static int teamOf(int stored) { return stored >= 0 ? stored : stored == INT_MIN ? INT_MAX : -stored; }
  // The picked team of game g, whether the pick counts or not.
  int picks(int g) const;
  // Stores the value exactly, sign included.
  void setPicks(int g, int value);
  void picksAppend(int value);
  int UBoundPicks() const { return static_cast<int>(picksArray.size()) - 1; }
  void ZeroPicksArray();

  // The entry's identity for finding duplicates. Every field is delimited, so different
  // brackets never give the same text; the sign of a pick does not count.
  QString ToString() const;

  // Scores the entry against the results held by the scoring system.
  void UpdateScores(const ScoringSystemClass &system);
  // The same without a word: false where scoring found the entry, the results or a pick unfit
  // (and left the entry part-scored), which UpdateScores tells the user with TellUnscored.
  bool ScoreQuietly(const ScoringSystemClass &system);
  static void TellUnscored();
  // Scoring a large pool waits on memory more than it computes: a loop over `entries` that
  // calls this before scoring entry i finds the next entries' arrays already in the cache.
  static void PrefetchForScoring(const QList<std::shared_ptr<EntryClass>> &entries, qsizetype i);

  // The standings row: 34 cells joined by TAB (28 and an empty last cell without the
  // possibilities columns). Participants' texts can never add cells or cell markers.
  QString GetDataSourceStandings(const TeamArray &teams, int teamsLeft, bool possibilities, bool marks,
                                 const QString &linkText, bool compact, const QString &numberPattern,
                                 const MovementImages &images = {});
  // The third cell of that row: the name, in italics on the results row, and its link.
  void appendNameCell(QString &row, const QString &linkText) const;
  QString GetMovement(const MovementImages &images = {}) const;
  QString GetNewFinalFourFormat(const TeamArray &teams, bool marks) const;
  int GetBestFinish() const;
  int GetFirstPoss() const;
  int GetMoneyPoss() const;
  // Drops what an outcome analysis left (the finish counts and the best possible score): they
  // hold only for the results, picks and scores the analysis was run on.
  void forgetOutcomes();

private:
  // The picked team of game g for display; 0 for a game the entry has no element for.
  int shownPick(int g) const;
  void appendFinalFourCell(QString &out, const TeamArray &teams, int game, bool marks) const;
  void appendNewFinalFourFormat(QString &out, const TeamArray &teams, bool marks) const;
};

// Entries are shared by reference between the pool, its work arrays and its windows.
using EntryRef = std::shared_ptr<EntryClass>;
using EntryArray = QList<EntryRef>;
