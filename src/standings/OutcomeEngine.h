#pragma once

#include "standings/OutcomeInput.h"

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// What one analysis leaves per entry (in the order of OutcomeInput::entries).
struct OutcomeCounts {
  int places = 0;
  std::vector<int> finish;           // places per entry: [entry * places + p - 1] = outcomes in place p
  std::vector<double> bestPossScore; // greatest score in any outcome (0 when no game is open)
  qint64 outcomes = 0;               // outcomes placed
  bool completed = false;            // false when the walk was stopped

  int finishAt(int entry, int place) const { return finish[size_t(entry) * places + place - 1]; }
};

// Counts, for every entry, the outcomes of the open games in which it finishes in each paid
// place within its own pool (main or QuikPik), and its best possible score.
//
// Every open game is enumerated and every decided game keeps its result, whatever order the
// results were entered in, so there are 2^openGames() outcomes. The walk is depth first with
// the earliest open game outermost, each game taking the side from its lower-numbered feeder
// first. Scores are running totals along the walk; places come from a partial selection of the
// leading scores, never a full sort; entries that cannot reach a paid place in any outcome are
// left out of the walk altogether. On several threads each walks whole subtrees below the first
// open games with work arrays of its own, and their counts are added up once all are done.
class OutcomeEngine {
public:
  static constexpr int kMaxOpenGames = 15;

  // Called on the calling thread with the number of outcomes placed so far: after each one when
  // the walk runs there, every few milliseconds and once at the end when threads walk it.
  // Returning false stops the walk.
  using OutcomeHook = std::function<bool(qint64 done)>;
  // Called per outcome with the winner's team ID of games 1 to 63 (for checking the order).
  using OutcomeObserver = std::function<void(const std::array<int, 64> &winners)>;

  explicit OutcomeEngine(const OutcomeInput &input);

  int openGames() const { return int(open_.size()); }
  qint64 outcomeCount() const { return qint64(1) << open_.size(); }
  // False when the bracket has more open games than the analysis covers.
  bool feasible() const { return open_.size() <= size_t(kMaxOpenGames); }
  // Entries that take part in the walk after the ones that can never be paid were dropped.
  int walkedEntries() const { return walked_; }

  void setObserver(OutcomeObserver observer) { observer_ = std::move(observer); }
  // Threads that walk the outcomes: 1 walks them on the calling thread alone; 0 takes one per
  // processor core for walks big enough to gain from them. Whatever the number, the counts are
  // the same, the hook is called on the calling thread and a set observer walks on one thread.
  void setThreads(int threads) { threads_ = threads; }
  // Whether the walk may use the processor's 256-bit integer vectors where it has them. On by
  // default; the portable path counts the same.
  static void setWideVectors(bool allowed);
  OutcomeCounts run(const OutcomeHook &hook = {});

  struct OpenGame {
    int game = 0;
    std::array<int, 2> feeder{-1, -1}; // index of an open feeding game, or -1
    std::array<int, 2> team{-1, -1};   // compact team of a fixed side, or -1
    std::uint64_t possible = 0;        // compact teams that can win it
    std::array<std::uint64_t, 2> sidePossible{};
  };

  // A decided game fed by an open one: its winner stays, but what a correct pick of it earns
  // may follow the team that reaches it from the open side (upset points).
  struct DecidedGame {
    int game = 0;
    int winner = 0;                    // team ID
    std::array<int, 2> feeder{-1, -1}; // index of an open feeding game, or -1
    std::array<int, 2> team{0, 0};     // team ID of a fixed side
    std::vector<double> delta;         // [upper][lower] by compact team (0 for a fixed side):
                                       // points in the outcome minus points in the real score
  };

private:
  friend struct OutcomeWalk;

  void buildBracket();
  void buildPoints();
  void buildDecidedPoints();
  // Scores every outcome in full: used when some decided game's points follow the outcome.
  void runWithDecidedGames(OutcomeCounts &out, const std::vector<double> &base, const OutcomeHook &hook);
  void scoreBounds(int entry, double &maxSum, double &minSum) const;
  int compactPick(int entry, int j) const;
  int workersFor(int walked) const;

  const OutcomeInput &input_;
  std::vector<OpenGame> open_;
  std::vector<DecidedGame> decided_; // only those whose points can change
  std::vector<int> teamOf_;          // compact index -> team ID
  std::vector<double> pts_;          // [j][winner][loser], compact teams
  int teams_ = 0;
  int walked_ = 0;
  OutcomeObserver observer_;
  int threads_ = 0;
};
