#include "standings/Possibilities.h"

#include "base/Feedback.h"
#include "base/TimeBudget.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolContext.h"
#include "model/PoolSettings.h"
#include "standings/OutcomeEngine.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

// The counts of places 1 to `places` go into elements 1 to `places` of the entry's finish array.
bool finishFits(const EntryClass &e, int places) {
  return places <= 0 || e.finish.size() > places;
}

OutcomeInput makeInput(const PossibilitiesPool &pool) {
  const EntryArray &entries = *pool.entries;
  const EntryClass &results = *entries.at(0);
  OutcomeInput in;
  in.payoutPlaces = pool.payoutPlaces;
  in.points = pool.points;
  in.decidedPoints = pool.decidedPoints;
  for (int g = 1; g <= OutcomeInput::kGames && g <= results.UBoundPicks(); ++g)
    in.result[g] = results.picks(g);
  for (int i = 0; i < 4; ++i) {
    const int slot = pool.firstFourSlots[i], game = 64 + i;
    if (slot >= 1 && slot <= 64 && game <= results.UBoundPicks() && results.picks(game) != 0)
      in.slotTeams[(slot + 1) / 2][(slot - 1) % 2] = results.picks(game);
  }
  for (qsizetype k = 1; k < entries.size(); ++k) {
    if (!entries.at(k))
      throw std::invalid_argument("missing entry");
    const EntryClass &e = *entries.at(k);
    if (!finishFits(e, pool.payoutPlaces))
      throw std::out_of_range("finish counts shorter than the paid places");
    in.addEntry({e.ID, e.quikPik, e.bogus, e.score}, e.picksArray.constData(), int(e.picksArray.size()));
  }
  return in;
}

// A run that did not finish must not leave counts that readers would take as complete.
void clearCounts(const PossibilitiesPool &pool) {
  EntryArray &entries = *pool.entries;
  for (qsizetype k = 1; k < entries.size(); ++k) {
    if (!entries[k])
      continue;
    EntryClass &e = *entries[k];
    for (qsizetype p = 1; p <= pool.payoutPlaces && p < e.finish.size(); ++p)
      e.finish[p] = 0;
    e.bestPossScore = 0;
  }
}

} // namespace

QString Possibilities::progressLabel(qint64 outcomes, int entries) {
  return QStringLiteral("Calculating %1 Possible Outcomes for %2 Brackets...").arg(outcomes).arg(entries);
}

int Possibilities::progressMaximum(int teamsLeft) {
  if (teamsLeft >= 9 && teamsLeft <= 16)
    return 50;
  if (teamsLeft >= 5 && teamsLeft <= 8)
    return 25;
  return 0;
}

Possibilities::Result Possibilities::Get_Possibilities(const PossibilitiesPool &pool) {
  Feedback &fb = Feedback::instance();
  poss_calculated = false;
  bool progressShown = false;
  try {
    if (!pool.entries || pool.entries->isEmpty())
      throw std::invalid_argument("no pool");
    EntryArray &entries = *pool.entries;
    const int n = int(entries.size()) - 1;
    const OutcomeInput input = makeInput(pool);
    OutcomeEngine engine(input);
    OutcomeCounts counts;
    if (pool.teamsLeft > 16) {
      // Too many outcomes to enumerate: nobody has counts.
      counts.places = std::max(0, pool.payoutPlaces);
      counts.finish.assign(size_t(n) * counts.places, 0);
      counts.bestPossScore.assign(n, 0.0);
      counts.completed = true;
    } else {
      if (!engine.feasible())
        throw std::range_error("too many open games");
      const int maximum = progressMaximum(pool.teamsLeft);
      const bool cancellable = maximum == 50;
      const qint64 outcomes = engine.outcomeCount();
      const qint64 step = maximum ? outcomes / maximum : 0;
      if (maximum) {
        fb.progressBegin(progressLabel(outcomes, n), maximum);
        if (cancellable)
          fb.progressOfferCancel();
        progressShown = true;
      }
      int value = 0;
      qint64 lookedAt = 0;
      TimeBudget budget;
      engine.setThreads(threads);
      counts = engine.run([&](qint64 done) {
        // The bar moves after outcomes step + 1, 2 * step + 1, ... (once when the step is 0),
        // however many outcomes each call reports.
        const qint64 reached = !maximum ? 0 : step ? (done - 1) / step : qint64(done > 0);
        while (value < reached) {
          fb.progressSetValue(++value);
          if (cancellable && fb.progressCancelled())
            return false;
        }
        // Reading the clock costs more than placing a small pool's outcome: look every few.
        if (done - lookedAt < 16)
          return true;
        lookedAt = done;
        return !(budget.tick() && cancellable && fb.progressCancelled());
      });
      if (progressShown)
        fb.progressEnd();
      progressShown = false;
    }
    if (!counts.completed) {
      clearCounts(pool);
      return Result::Cancelled;
    }
    // The event loop ran during the walk: counts go back only to the entries they were made for.
    if (entries.size() != n + 1)
      throw std::runtime_error("entries changed during the analysis");
    for (int i = 0; i < n; ++i)
      if (!entries[i + 1] || entries[i + 1]->ID != input.entries[i].id ||
          !finishFits(*entries[i + 1], counts.places))
        throw std::runtime_error("entries changed during the analysis");
    for (int i = 0; i < n; ++i) {
      EntryClass &e = *entries[i + 1];
      for (int p = 1; p <= counts.places; ++p)
        e.finish[p] = counts.finishAt(i, p);
      e.bestPossScore = counts.bestPossScore[i];
    }
    const auto byId = [](const EntryRef &a, const EntryRef &b) { return a->ID < b->ID; };
    if (!std::is_sorted(entries.begin() + 1, entries.end(), byId))
      std::stable_sort(entries.begin() + 1, entries.end(), byId);
    poss_calculated = true;
    return Result::Completed;
  } catch (const std::exception &) {
    if (progressShown)
      fb.progressEnd();
    if (pool.entries && !pool.entries->isEmpty())
      clearCounts(pool);
    fb.notify(QStringLiteral("Handled by Get Possibilities"));
    return Result::Failed;
  }
}

namespace {

// A copy of the pool's results, bracket and scoring system on which single games are valued
// without touching the pool.
struct ScoringScratch {
  EntryRef key;
  BracketModel bracket;
  std::unique_ptr<ScoringSystemClass> system;

  explicit ScoringScratch(const PoolContext &pool) {
    if (!pool.fc || pool.poolEntries.isEmpty())
      throw std::runtime_error("no pool document");
    key = std::make_shared<EntryClass>(*pool.poolEntries.at(0));
    bracket = pool.bracket;
    system = std::make_unique<ScoringSystemClass>(key, &pool.poolTeams, &bracket, *pool.fc);
  }

  // The points of `game` won by `winner` with its feeding slots holding `upper` and `lower`.
  double value(int game, int winner, int upper, int lower) {
    const QList<int> saved = key->picksArray;
    key->setPicks(game, winner);
    if (game > 32) {
      key->setPicks(OutcomeInput::feederGame(game, 0), upper);
      key->setPicks(OutcomeInput::feederGame(game, 1), lower);
    }
    const bool ok = system->UpdateScoringParameters(game);
    const double points = ok ? system->ScoreForGame.value(game) : 0.0;
    key->picksArray = saved;
    if (!ok)
      throw std::runtime_error("scoring failed");
    return points;
  }
};

} // namespace

std::function<double(int, int, int)> Possibilities::scoringPoints(const PoolContext &pool) {
  auto scratch = std::make_shared<ScoringScratch>(pool);
  // The game as won by `winner` against `loser`: both stand in its feeding slots.
  return [scratch](int game, int winner, int loser) { return scratch->value(game, winner, winner, loser); };
}

std::function<double(int, int, int)> Possibilities::decidedScoringPoints(const PoolContext &pool) {
  auto scratch = std::make_shared<ScoringScratch>(pool);
  return [scratch](int game, int upper, int lower) {
    return scratch->value(game, scratch->key->picks(game), upper, lower);
  };
}

Possibilities::Result Possibilities::Get_Possibilities(PoolContext &pool) {
  if (pool.busy > 0)
    return Result::Busy;
  BusyGuard busy(pool.busy);
  PossibilitiesPool flat;
  flat.entries = &pool.poolEntries;
  flat.teamsLeft = pool.Teams_Left;
  flat.payoutPlaces = pool.fc ? PoolSettings::kPayoutPlaces.get(*pool.fc) : 5;
  const QList<int> &targets = pool.bracket.firstFour();
  for (int i = 0; i < 4 && i < targets.size(); ++i)
    flat.firstFourSlots[i] = targets[i];
  try {
    flat.points = scoringPoints(pool);
    flat.decidedPoints = decidedScoringPoints(pool);
  } catch (const std::exception &) {
    flat.points = [](int, int, int) -> double { throw std::runtime_error("scoring failed"); };
  }
  const Result result = Get_Possibilities(flat);
  if (result == Result::Completed)
    pool.rebuildIdToIndexMap();
  return result;
}
