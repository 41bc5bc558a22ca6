#include "model/ScoringSystemClass.h"

#include "model/BracketModel.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"

#include <QCryptographicHash>
#include <QStringList>

ScoringSystemClass::ScoringSystemClass(EntryRef results, const TeamArray *poolTeams, BracketModel *bracket,
                                       const FileClass &store)
    : bTeam(bracket) {
  SetKey(std::move(results));
  SetTeams(poolTeams);
  numberOfGames_ = BracketModel::kNumberOfGames;
  const qsizetype games = numberOfGames_ + 1;
  ScoreForGame = ScoreForGameScores = ScoreForGameUpsets = ScoreSeedXround = UpsetSeeds =
      QList<double>(games, 0.0);
  round_hash = QList<int>(games, 0);
  SetPrefs(store);
}

int ScoringSystemClass::scoringRound(int game) {
  if (game >= 64)
    return 0;
  if (game <= 32)
    return 1;
  if (game <= 48)
    return 2;
  if (game <= 56)
    return 3;
  if (game <= 60)
    return 4;
  if (game <= 62)
    return 5;
  return 6;
}

double ScoringSystemClass::perRound(const QList<double> &values, int round) const {
  // A hand-edited document may store fewer than seven values; the missing rounds are worth 0.
  return round < values.size() ? values[round] : 0.0;
}

bool ScoringSystemClass::SetPrefs(const FileClass &store) {
  prefUseBasicScoring = PoolSettings::kUsingBasicScoring.get(store);
  prefUseSeedXround = PoolSettings::kUsingSeedXRound.get(store);
  prefUseUpsetPoints = PoolSettings::kUsingUpsetPoints.get(store);
  prefUseUpsetSeeds = PoolSettings::kUsingUpsetSeeds.get(store);
  prefPayoutPlaces = PoolSettings::kPayoutPlaces.get(store);
  prefUseDontCountsInPct = PoolSettings::kIncludeDontCountsInPct.get(store);
  prefIncludeUpsetsInTotal = PoolSettings::kIncludeUpsetsInTotalScore.get(store);
  prefIncludeUpsetsInScores = PoolSettings::kIncludeUpsetsInRoundScores.get(store);
  store.GetArrayDouble(PoolSettings::kScoringBasic, scoringBasic);
  store.GetArrayDouble(PoolSettings::kScoringEveryUpset, UpsetScoring);
  store.GetArrayDouble(PoolSettings::kScoringUpsetSeedDifferential, UpsetSeeds_Scoring);
  QList<double> weights(8, 0.0);
  store.GetArrayDouble(PoolSettings::kScoringSeedXWeights, weights);
  Reset_Weighted_SeedXRound(weights);
  return UpdateScoringParameters(1);
}

void ScoringSystemClass::addSettingsTo(QCryptographicHash &digest) const {
  const auto add = [&digest](const QList<double> &values) {
    const qint64 n = values.size();
    digest.addData(QByteArrayView(reinterpret_cast<const char *>(&n), sizeof n));
    digest.addData(QByteArrayView(reinterpret_cast<const char *>(values.constData()),
                                  values.size() * qsizetype(sizeof(double))));
  };
  const qint32 flags[] = {prefUseBasicScoring,      prefUseSeedXround,        prefUseUpsetPoints,
                          prefUseUpsetSeeds,        prefPayoutPlaces,         prefUseDontCountsInPct,
                          prefIncludeUpsetsInTotal, prefIncludeUpsetsInScores};
  digest.addData(QByteArrayView(reinterpret_cast<const char *>(flags), sizeof flags));
  add(scoringBasic);
  add(UpsetScoring);
  add(UpsetSeeds_Scoring);
  add(ScoreSeedXround);
}

void ScoringSystemClass::Reset_Weighted_SeedXRound(const QList<double> &weights) {
  for (int g = 1; g <= numberOfGames_; ++g) {
    const int r = scoringRound(g);
    ScoreSeedXround[g] = perRound(weights, r);
    round_hash[g] = r;
  }
}

bool ScoringSystemClass::slotSeed(int slot, int &seed) const {
  const int id = EntryClass::teamOf(bTeam->GetTeamID(slot));
  if (!teams || id >= teams->size() || !teams->at(id))
    return false;
  seed = teams->at(id)->seed;
  return true;
}

bool ScoringSystemClass::UpdateScoringParameters(int first) {
  if (!bTeam || !Key || !teams)
    return false;
  for (int g = 1; g <= numberOfGames_; ++g) {
    const int slot = bTeam->winnerSlot(g);
    if (slot != 0) // the placeholder never shows a team
      bTeam->setTeamID(slot, g <= Key->UBoundPicks() ? Key->picks(g) : 0);
  }
  Set_UpsetSeeds_Scoring();
  for (int g = 1; g <= numberOfGames_; ++g)
    ScoreForGame[g] = ScoreForGameScores[g] = ScoreForGameUpsets[g] = 0;
  first = qMax(first, 1);
  for (int g = first; g <= numberOfGames_; ++g) {
    const int round = scoringRound(g);
    double total = 0;
    double upsets = 0;
    if (prefUseSeedXround) {
      const int winner = g <= Key->UBoundPicks() ? Key->picks(g) : 0;
      if (winner >= teams->size() || !teams->at(winner))
        return false;
      total = ScoreSeedXround[g] * teams->at(winner)->seed;
    }
    if (prefUseBasicScoring)
      total += perRound(scoringBasic, round);
    if (prefUseUpsetSeeds)
      upsets += UpsetSeeds[g];
    if (prefUseUpsetPoints && PickIsUpset(g))
      upsets += g <= 63 ? perRound(UpsetScoring, round) : 0.0;
    ScoreForGame[g] = prefIncludeUpsetsInTotal ? total + upsets : total;
    ScoreForGameScores[g] = prefIncludeUpsetsInScores ? total + upsets : total;
    ScoreForGameUpsets[g] = upsets;
  }
  return true;
}

void ScoringSystemClass::Set_UpsetSeeds_Scoring() {
  gamesWithTeamsOutside_.clear();
  for (int g = 1; g <= numberOfGames_; ++g)
    UpsetSeeds[g] = 0;
  for (int g = 1; g <= numberOfGames_; ++g)
    if (bTeam->GetTeamID(bTeam->winnerSlot(g)) != 0)
      UpsetSeeds[g] = UpsetSeedScore_Buttons(g);
}

double ScoringSystemClass::UpsetSeedScore_Buttons(int game) {
  const int w = bTeam->winnerSlot(game);
  int winner = 0, high = 0, low = 0;
  if (!slotSeed(w, winner) || !slotSeed(bTeam->bTeam[w].highSeed, high) ||
      !slotSeed(bTeam->bTeam[w].lowSeed, low)) {
    gamesWithTeamsOutside_.append(game);
    return 0;
  }
  if (!bothTeamsPlayed(w))
    return 0;
  const double factor = perRound(UpsetSeeds_Scoring, scoringRound(game));
  int d = 0;
  if (winner == high && low < winner)
    d = winner - low;
  else if (winner == low && high < winner)
    d = winner - high;
  return d * factor;
}

bool ScoringSystemClass::bothTeamsPlayed(int slot) const {
  // A result entered before its First Four game would otherwise meet the placeholder's seed 0
  // and count as an upset over nobody.
  const BracketSlot &winner = bTeam->bTeam[slot];
  return bTeam->GetTeamID(winner.highSeed) != 0 && bTeam->GetTeamID(winner.lowSeed) != 0;
}

bool ScoringSystemClass::PickIsUpset(int game) const {
  const int w = bTeam->winnerSlot(game);
  int winner = 0, high = 0, low = 0;
  if (!slotSeed(w, winner) || !slotSeed(bTeam->bTeam[w].highSeed, high) ||
      !slotSeed(bTeam->bTeam[w].lowSeed, low) || !bothTeamsPlayed(w))
    return false;
  return (winner == high && low < winner) || (winner == low && high < winner);
}

void ScoringSystemClass::reportTeamsOutside(const EntryArray &entries) const {
  if (gamesWithTeamsOutside_.isEmpty() || !teams)
    return;
  constexpr qsizetype kNamesShown = 10;
  QStringList games, names;
  for (int g : gamesWithTeamsOutside_)
    games.append(QString::number(g));
  qsizetype named = 0;
  for (const EntryRef &entry : entries) {
    if (!entry)
      continue;
    bool outside = false;
    for (int g = 1; g <= entry->UBoundPicks() && !outside; ++g) {
      const int id = EntryClass::teamOf(entry->picks(g));
      outside = id >= teams->size() || !teams->at(id);
    }
    if (outside && named++ < kNamesShown)
      names.append(QStringLiteral("\"%1\"").arg(entry->name));
  }
  if (named > kNamesShown)
    names.append(QStringLiteral("%1 more").arg(named - kNamesShown));
  QString explanation =
      QStringLiteral("Games %1 name teams that are not in this pool's team list; they count no "
                     "upset points.")
          .arg(games.join(QStringLiteral(", ")));
  if (!names.isEmpty())
    explanation +=
        QStringLiteral(" Brackets that pick such teams: %1.").arg(names.join(QStringLiteral(", ")));
  KestrovaGlobals::MsgBoxZr(QStringLiteral("ERROR: Problem in UpsetSeedScore_Buttons method"), explanation);
}
