#pragma once

#include "base/InputHold.h"
#include "common/ScriptedFeedback.h"
#include "document/PoolDocument.h"

#include <gtest/gtest.h>

#include <functional>

// Whether long work held its pool for all of its run: at each step of its progress, between which
// it hands the event loop its turns, the pool was busy (so that commands and timers leave it
// alone) and the user's input was held. Work that showed no progress fails as well.
inline ::testing::AssertionResult heldAtEveryStep(ScriptedFeedback &feedback, const PoolDocument &doc,
                                                  const std::function<void()> &work) {
  int steps = 0, free = 0, inputFree = 0;
  feedback.whileProgressing = [&](int) {
    ++steps;
    free += doc.busy() ? 0 : 1;
    inputFree += InputHold::active() ? 0 : 1;
  };
  work();
  feedback.whileProgressing = nullptr;
  if (steps > 0 && free == 0 && inputFree == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "of " << steps << " steps of the work, " << free << " found the pool free and " << inputFree
         << " let the user's input through";
}
