#pragma once

#include "base/InputHold.h"

#include <QElapsedTimer>

#include <optional>

// Long loops on the GUI thread call tick() once per item; it hands the event loop a turn
// only when the budget has run out, so large pools are not slowed by per-item yields.
class TimeBudget {
public:
  explicit TimeBudget(int budgetMs = 40);

  // Returns true when it yielded to the event loop.
  bool tick();
  // True when the budget has run out (without yielding).
  bool due() const;
  void restart();

private:
  QElapsedTimer timer_;
  int budgetMs_;
};

// Per-document guard: while a long operation runs on a pool, commands that would touch the
// same pool check busy() and refuse, and timers skip their turn. The user's input is refused while
// the operation runs (InputHold), so that no click or key changes the pool under it.
class BusyGuard {
public:
  explicit BusyGuard(int &counter) : counter_(counter) {
    ++counter_;
    input_.emplace();
  }
  // The hold's end refuses what input came in its last stretch: a close made then still finds
  // the pool busy.
  ~BusyGuard() {
    input_.reset();
    --counter_;
  }
  BusyGuard(const BusyGuard &) = delete;
  BusyGuard &operator=(const BusyGuard &) = delete;

private:
  int &counter_;
  std::optional<InputHold> input_;
};
