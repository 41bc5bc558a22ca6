#pragma once

#include "model/EntryClass.h"

#include <QString>

#include <array>
#include <functional>

class PoolContext;

// What the outcome analysis reads of one pool document.
struct PossibilitiesPool {
  EntryArray *entries = nullptr; // element 0 is the results entry
  int teamsLeft = 0;
  int payoutPlaces = 5; // "Payout Places"
  // Points a correct pick of `game` earns when `winner` beats `loser`, as the pool's scoring
  // system values it.
  std::function<double(int game, int winner, int loser)> points;
  // Points a correct pick of a decided game earns when its feeding slots hold `upper` and
  // `lower` (0 for an empty slot): a game decided before the games feeding it may be worth
  // more or less in an outcome than in the real score.
  std::function<double(int game, int upper, int lower)> decidedPoints;
  // First-round slots that the First Four winners (games 64 to 67) enter.
  std::array<int, 4> firstFourSlots{6, 22, 34, 50};
};

// Works out, for every entry of a pool, in how many remaining outcomes it finishes in each paid
// place and the best score it can still reach. One instance per pool document: nothing is shared
// between pools.
class Possibilities {
public:
  // Busy: the pool was already busy with long work, so nothing was run or changed.
  enum class Result { Completed, Cancelled, Failed, Busy };

  // Set by a completed run; the pool clears it whenever scores or entries change.
  bool poss_calculated = false;
  // Threads that walk the outcomes (see OutcomeEngine::setThreads): 0 for one per core.
  int threads = 0;

  // Runs the analysis with the progress window and Cancel through Feedback. A completed run
  // leaves the counts and best possible scores in the entries and sorts entries 1 to N by ID; a
  // cancelled or failed one leaves no counts and poss_calculated false.
  Result Get_Possibilities(const PossibilitiesPool &pool);
  // The same on an open pool: its entries, teams left, "Payout Places" and the points its
  // scoring system gives. Refuses a pool that is busy, holds the pool's busy guard, rebuilds its
  // ID map after the entries are sorted and leaves the pool's scoring system and bracket as
  // they were.
  Result Get_Possibilities(PoolContext &pool);

  // The points a correct pick of a game earns when `winner` beats `loser`, as the pool's
  // scoring system values them, worked out on copies of its results and bracket. Throws
  // std::runtime_error when the scoring system cannot value the game.
  static std::function<double(int game, int winner, int loser)> scoringPoints(const PoolContext &pool);
  // The points of a correct pick of a decided game, with its feeding slots holding the given
  // teams, as the pool's scoring system values them. Throws like scoringPoints.
  static std::function<double(int game, int upper, int lower)> decidedScoringPoints(const PoolContext &pool);

  static QString progressLabel(qint64 outcomes, int entries);
  // The progress bar's maximum for a number of teams left: 0 when no window is shown.
  static int progressMaximum(int teamsLeft);
};
