/*
 * Builds repeatable random pools and works out their standings by trying every outcome.
 * generatePool draws a complete tournament, copies the decided games into the results entry at
 * index 0, draws the other entries and scores them. bruteForce fills the open games in each
 * possible way, then rescores and places the entries. Both loop over the games in rising order and
 * rely on a feeding game having a lower number than the game it feeds.
 */
#include "StandingsFixture.h"

#include <algorithm>
#include <functional>

namespace {
// Neighbours meet in round 1, and their seeds add up to 17. The order repeats after 16 team IDs,
// so team 17 is a 1 seed again.
constexpr int kSeedOrder[16] = {1, 16, 8, 9, 5, 12, 4, 13, 6, 11, 3, 14, 7, 10, 2, 15};

// The two teams feeding game g under the given results (0 while a feeding game is open).
std::array<int, 2> feedingTeams(const std::array<int, 64> &results, int g) {
  // Round 1 has no feeding games; the teams follow from the number, so game 5 is teams 9 and 10.
  if (g <= 32)
    return {2 * g - 1, 2 * g};
  return {results[OutcomeInput::feederGame(g, 0)], results[OutcomeInput::feederGame(g, 1)]};
}

// Competition places within one pool, counted into finish for places 1..P.
void placePool(const std::vector<int> &members, const std::vector<double> &score, int places,
               std::vector<std::vector<int>> &finish) {
  std::vector<int> order = members;
  std::sort(order.begin(), order.end(), [&](int a, int b) { return score[a] > score[b]; });
  int place = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    // Scores of 90, 90 and 80 get places 1, 1 and 3. With two payout places the 80 is not counted.
    if (i == 0 || score[order[i]] != score[order[i - 1]])
      place = int(i) + 1;
    if (place <= places)
      ++finish[order[i]][place - 1];
  }
}
} // namespace

int ScoringRules::round(int g) {
  if (g <= 32)
    return 1;
  if (g <= 48)
    return 2;
  if (g <= 56)
    return 3;
  if (g <= 60)
    return 4;
  if (g <= 62)
    return 5;
  return g == 63 ? 6 : 0;
}

// d is how far the winner's seed number lies above the loser's, and 0 when the better or an equal
// seed won. With weight 0.5, basic 1, differential 1 and bonus 1, a 12 seed beating a 5 seed earns
// 6 + 1, plus 7 + 1 for the upset: 15.
double ScoringRules::gamePoints(int g, int w, int h, int l) const {
  const int r = round(g);
  double s = seedWeight[r] * w + basic[r];
  int d = 0;
  if (w == h && l < w)
    d = w - l;
  else if (w == l && h < w)
    d = w - h;
  if (includeUpsetsInTotal && d > 0)
    s += d * upsetDiff[r] + (g <= 63 ? upsetBonus[r] : 0);
  return s;
}

double SimulatedPool::scoreAgainst(const std::array<int, 64> &results, const QList<int> &raw) const {
  double total = 0;
  for (int g = 1; g <= 63; ++g) {
    const int r = results[g];
    // A pick that does not count is stored as a negative team ID, so it cannot equal the winner.
    if (r == 0 || raw.at(g) != r)
      continue;
    const auto f = feedingTeams(results, g);
    total += rules.gamePoints(g, seed[r], seed[f[0]], seed[f[1]]);
  }
  return total;
}

// Scores are stored, not computed on reading, so this must run again after a change to picks,
// results or rules.
void SimulatedPool::rescoreAll() {
  std::array<int, 64> results{};
  for (int g = 1; g <= 63; ++g)
    results[g] = entries[0]->picks(g);
  for (qsizetype i = 1; i < entries.size(); ++i)
    entries[i]->score = scoreAgainst(results, entries[i]->picksArray);
}

// The result points at this object's entries and its functions capture this, so the SimulatedPool
// must outlive it and stay where it is.
PossibilitiesPool SimulatedPool::pool(int payoutPlaces) {
  PossibilitiesPool p;
  p.entries = &entries;
  p.teamsLeft = teamsLeft;
  p.payoutPlaces = payoutPlaces;
  p.points = [this](int g, int w, int l) { return points(g, w, l); };
  p.decidedPoints = [this](int g, int upper, int lower) {
    return rules.gamePoints(g, seed[entries[0]->picks(g)], seed[upper], seed[lower]);
  };
  return p;
}

SimulatedPool generatePool(std::uint32_t seedValue, const PoolOptions &o) {
  // The draws share one generator, so adding or reordering a draw changes what follows it for the
  // same seed.
  std::mt19937 rng(seedValue);
  std::uniform_real_distribution<double> unit(0, 1);
  SimulatedPool pool;
  for (int id = 1; id <= 64; ++id)
    pool.seed[id] = kSeedOrder[(id - 1) % 16];
  if (o.fractional)
    pool.rules.basic = {0, 1.1, 2.25, 3.3, 4.7, 7.1, 10.3};
  if (o.upsets) {
    pool.rules.seedWeight = {0, 0.5, 1, 1, 1.5, 2, 2};
    pool.rules.upsetBonus = {0, 1, 1, 2, 2, 3, 3};
    pool.rules.upsetDiff = {0, 1, 1, 1, 1, 1, 1};
  }
  // A bracket decided game by game, the better seed more often.
  auto pickBracket = [&](std::array<int, 64> &out, double favour) {
    for (int g = 1; g <= 63; ++g) {
      const auto f = feedingTeams(out, g);
      // Seed 1 beats seed 16 with 16/17, about 0.94, at favour 1. At favour 0.5, half of the
      // chance is an even toss and the figure is about 0.72.
      const double a = 17 - pool.seed[f[0]], b = 17 - pool.seed[f[1]];
      const double firstWins = favour * a / (a + b) + (1 - favour) * 0.5;
      out[g] = unit(rng) < firstWins ? f[0] : f[1];
    }
  };
  pickBracket(pool.fullResult, 1.0);

  // Decided games: in round order the first 64 - teamsLeft; out of order, some of them are
  // swapped for later games.
  const int decidedCount = std::clamp(64 - o.teamsLeft, 0, 63);
  std::vector<int> decided;
  for (int g = 1; g <= decidedCount; ++g)
    decided.push_back(g);
  // Needs a decided and an open game, or one of the two ranges below would be empty, which the
  // distributions do not allow.
  if (o.decideOutOfOrder && decidedCount > 0 && decidedCount < 63) {
    std::uniform_int_distribution<int> lateGame(decidedCount + 1, 63);
    std::uniform_int_distribution<int> earlyIdx(std::max(0, decidedCount - 16), decidedCount - 1);
    for (int swaps = 0; swaps < 2; ++swaps)
      decided[earlyIdx(rng)] = lateGame(rng);
  }
  auto results = std::make_shared<EntryClass>();
  results->name = QStringLiteral("The Results");
  for (int g : decided)
    results->setPicks(g, pool.fullResult[g]);
  pool.entries.append(results);
  pool.teamsLeft = o.teamsLeft;

  for (int i = 1; i <= o.entries; ++i) {
    auto e = std::make_shared<EntryClass>();
    e->ID = 1000 + int(rng() % 30000) * 65536 + i; // unique (i < 65536), not in pool order
    e->name = QStringLiteral("Entry %1").arg(i);
    e->quikPik = unit(rng) < o.quikPikShare;
    e->bogus = unit(rng) < o.bogusShare;
    std::array<int, 64> mine{};
    pickBracket(mine, 0.5);
    for (int g = 1; g <= 63; ++g) {
      int t = mine[g];
      if (o.scoreSpread > 0 && int(rng() % 100) < o.scoreSpread)
        t = pool.fullResult[g];
      if (unit(rng) < o.dontCountShare)
        t = -t;
      else if (unit(rng) < 0.01)
        t = 0;
      e->setPicks(g, t);
    }
    pool.entries.append(e);
  }
  pool.rescoreAll();
  return pool;
}

ReferenceCounts bruteForce(const SimulatedPool &pool, int places) {
  const EntryArray &entries = pool.entries;
  const int n = int(entries.size()) - 1;
  std::array<int, 64> real{};
  std::vector<int> open;
  for (int g = 1; g <= 63; ++g) {
    real[g] = entries[0]->picks(g);
    if (real[g] == 0)
      open.push_back(g);
  }
  ReferenceCounts out;
  out.finish.assign(n + 1, std::vector<int>(std::max(places, 0), 0));
  out.best.assign(n + 1, 0.0);
  std::vector<int> mainPool, qpPool;
  for (int i = 1; i <= n; ++i)
    (entries[i]->quikPik ? qpPool : mainPool).push_back(i);
  std::vector<double> score(n + 1);
  // Sixteen teams left means 15 open games and 32,768 outcomes; one more open game doubles the
  // work.
  const qint64 count = qint64(1) << open.size();
  for (qint64 mask = 0; mask < count; ++mask) {
    std::array<int, 64> r = real;
    for (size_t j = 0; j < open.size(); ++j) {
      const int g = open[j];
      // Bit j of the mask picks one of the two feeding teams of open[j]. The list is in rising
      // order, so a feeding game that was open has its winner in r by now.
      r[g] = feedingTeams(r, g)[(mask >> j) & 1];
    }
    for (int i = 1; i <= n; ++i) {
      // A bogus entry is placed with a score of 0, not left out.
      score[i] = entries[i]->bogus ? 0.0 : pool.scoreAgainst(r, entries[i]->picksArray);
      if (!open.empty())
        out.best[i] = std::max(out.best[i], score[i]);
    }
    placePool(mainPool, score, places, out.finish);
    placePool(qpPool, score, places, out.finish);
  }
  out.outcomes = count;
  return out;
}
