#pragma once

#include "model/BracketModel.h"
#include "model/EntryClass.h"
#include "model/TeamClass.h"

#include <QList>

class FileClass;
class QCryptographicHash;

// The per-game point tables of one pool, derived from its four scoring options and the
// results entry. The tournament tree is the pool's bracket model: before reading it the
// tables write the results' winners into its winner slots.
class ScoringSystemClass {
public:
  // Builds the tables for a pool: the results entry, the team array, the bracket model and the
  // pool's settings. The team array and bracket are referenced, not copied.
  ScoringSystemClass(EntryRef results, const TeamArray *teams, BracketModel *bracket, const FileClass &store);

  void SetKey(EntryRef results) { Key = std::move(results); }
  void SetTeams(const TeamArray *poolTeams) { teams = poolTeams; }
  // Reads the scoring settings, rebuilds the round map and seed weights and every table.
  // Returns false when a table could not be computed (a results pick outside the team array).
  bool SetPrefs(const FileClass &store);
  // Publishes the results into the bracket and recomputes the tables for the games from
  // `first` to the last; false when a results pick is not a team of the pool.
  bool UpdateScoringParameters(int first);
  // The settings SetPrefs read, into a digest: what is worked out from the tables (scores, an
  // outcome analysis) holds only while they stay as they are.
  void addSettingsTo(QCryptographicHash &digest) const;

  // Games the last recomputation found with a team outside the pool's team array (their upset
  // differential counts 0); a damaged or hostile pool document has them.
  const QList<int> &gamesWithTeamsOutside() const { return gamesWithTeamsOutside_; }
  // One message for all of those games, naming the entries whose picks lie outside the team
  // array. The analysis recomputes the tables for every outcome, so the tables never ask; the
  // caller says it once per full rescoring. Nothing when the last recomputation met none.
  void reportTeamsOutside(const EntryArray &entries) const;

  // Scoring round 0..6 of a game 1..67.
  static int scoringRound(int game);
  // Whether the game is played in this pool (a First Four game may not be).
  bool gamePlayed(int game) const { return bTeam && bTeam->winnerSlot(game) != 0; }
  int numberOfGames() const { return numberOfGames_; }

  EntryRef Key;
  bool prefIncludeUpsetsInScores = false;
  bool prefIncludeUpsetsInTotal = true;
  int prefPayoutPlaces = 0;
  bool prefUseBasicScoring = false;
  bool prefUseDontCountsInPct = true;
  bool prefUseSeedXround = false;
  bool prefUseUpsetPoints = false;
  bool prefUseUpsetSeeds = false;
  QList<int> round_hash;      // by game number: its scoring round
  QList<double> ScoreForGame; // by game number
  QList<double> ScoreForGameScores;
  QList<double> ScoreForGameUpsets;
  QList<double> ScoreSeedXround;
  QList<double> scoringBasic = QList<double>(7, 0.0); // by scoring round
  const TeamArray *teams = nullptr;
  QList<double> Upsets = QList<double>(7, 0.0);
  QList<double> UpsetScoring = QList<double>(7, 0.0);
  QList<double> UpsetSeeds; // by game number
  QList<double> UpsetSeeds_Scoring = QList<double>(7, 0.0);

private:
  bool PickIsUpset(int game) const;
  void Reset_Weighted_SeedXRound(const QList<double> &weights);
  void Set_UpsetSeeds_Scoring();
  double UpsetSeedScore_Buttons(int game);
  // The seed of the team shown in a slot; false when the slot's team is not in the pool.
  bool slotSeed(int slot, int &seed) const;
  double perRound(const QList<double> &values, int round) const;
  // Whether both slots feeding a winner slot show a team.
  bool bothTeamsPlayed(int slot) const;

  BracketModel *bTeam = nullptr;
  int numberOfGames_ = 67;
  QList<int> gamesWithTeamsOutside_;
};
