/*
 * Measures the time since the last yield and, once the budget is spent, gives the event loop one
 * pass.
 */
#include "base/TimeBudget.h"

#include "base/Feedback.h"

#include <QCoreApplication>

TimeBudget::TimeBudget(int budgetMs) : budgetMs_(budgetMs) { timer_.start(); }

bool TimeBudget::due() const { return timer_.elapsed() >= budgetMs_; }

bool TimeBudget::tick() {
  if (!due())
    return false;
  {
    const LoopTurn turn;
    QCoreApplication::processEvents(InputHold::turnFlags());
  }
  // Restarted after the turn, so time spent handling events does not count against the next
  // stretch of work.
  timer_.restart();
  return true;
}

void TimeBudget::restart() { timer_.restart(); }
