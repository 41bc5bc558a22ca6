#pragma once

#include "base/TimeBudget.h"

#include <QCoreApplication>

#include <functional>

namespace LoopTurns {

// Runs `handler` in a turn of the event loop that running work hands out, as a time-budgeted
// yield does: a posted call, for a turn taken while input is held fires no timer.
inline void inATurn(const std::function<void()> &handler) {
  bool ran = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
        handler();
        ran = true;
      },
      Qt::QueuedConnection);
  TimeBudget budget(0);
  while (!ran)
    budget.tick();
}

} // namespace LoopTurns
