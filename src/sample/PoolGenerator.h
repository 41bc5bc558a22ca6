#pragma once

#include "model/BracketModel.h"
#include "model/EntryClass.h"
#include "model/ReportClass.h"
#include "model/TeamClass.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <utility>

class FileClass;

// What a generated pool holds.
struct PoolSpec {
  quint32 seed = 2015;
  int entries = 500;
  // Results are entered up to and including this round: -1 none, 0 the First Four, 1 the
  // round of 64 ... 6 the final.
  int resultsThroughRound = 1;
  double quikPikShare = 0.15;
  double bogusShare = 0.03;
  double paidShare = 0.8;
  // Share of picks stored as don't-count picks (negative team IDs).
  double dontCountShare = 0.005;
  int reports = 12;
};

struct GeneratedPool {
  TeamArray teams;             // element 0 the placeholder, teams 1 to 68
  QStringList regionNames;     // four regions and "FINAL FOUR"
  EntryArray entries;          // element 0 "The Results", participants from 1
  QList<int> firstFourTargets; // first-round slot each First Four winner enters
  ReportArray reports;
  int nextId = -1; // the last entry ID handed out
};

// A seeded generator of realistic pools for tests and benchmarks: the same seed always gives
// the same pool. Brackets are valid: every pick is one of the two teams that can meet in that
// game given the bracket's earlier picks.
class PoolGenerator {
public:
  static constexpr int kGames = BracketModel::kNumberOfGames;
  static constexpr int kTeams = BracketModel::kNumberOfTeams;

  explicit PoolGenerator(quint32 seed) : rng_(seed) {}

  static QList<int> DefaultFirstFourTargets() { return {6, 22, 34, 50}; }
  // The scoring round of a game: 0 the First Four (64-67), 1 games 1-32 ... 6 game 63.
  static int RoundOfGame(int game);
  // The two teams that can play game `game` given the picks of the earlier games (signs of
  // don't-count picks ignored); 0 where an earlier game has no pick yet.
  static std::pair<int, int> Contenders(const QList<int> &picks, int game,
                                        const QList<int> &firstFourTargets);
  // True when every non-zero pick is one of its game's two contenders.
  static bool IsValidBracket(const QList<int> &picks, const QList<int> &firstFourTargets);

  GeneratedPool Generate(const PoolSpec &spec);
  TeamArray Teams();
  static QStringList RegionNames();
  // "The Results" with winners up to the given round; losers are marked eliminated in `teams`.
  EntryRef Results(TeamArray &teams, const QList<int> &targets, int throughRound);
  EntryRef RandomEntry(int id, const TeamArray &teams, const QList<int> &targets, const PoolSpec &spec);
  ReportArray Reports(int count);

  // Writes the pool as a pool document's store: teams, regions, entries, reports and the
  // settings a document carries.
  static void Store(const GeneratedPool &pool, FileClass &fc);
  // The whole pool document's key/value text.
  static QString DocumentText(const GeneratedPool &pool);
  // Saves the pool as an enciphered pool document file, as saving a pool does.
  static bool WriteDocumentFile(const GeneratedPool &pool, const QString &path);

private:
  // A winner between two teams, favouring the better seed.
  int playGame(int a, int b, const TeamArray &teams);
  QString personName();
  QString pick(const QStringList &list);

  QRandomGenerator rng_;
};
