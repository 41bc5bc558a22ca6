#pragma once

#include "base/Feedback.h"
#include "base/InputHold.h"

#include <functional>
#include <vector>

// The ways the program is not free for what waits to go on (base/WhenFree), beside a dialog the
// user has up: each case runs `meanwhile` inside its way, and is over once it returns.
namespace NotFree {

struct Way {
  const char *name;
  std::function<void(const std::function<void()> &meanwhile)> during;
};

inline std::vector<Way> ways() {
  return {
      {"work holding the program",
       [](const std::function<void()> &meanwhile) {
         const InputHold held;
         meanwhile();
       }},
      {"a turn handed out beneath running code",
       [](const std::function<void()> &meanwhile) {
         const LoopTurn turn;
         meanwhile();
       }},
  };
}

} // namespace NotFree
