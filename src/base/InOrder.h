#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// Runs what a run told (a worker's steps, a peer's replies, its end) in the order it happened,
// whatever a step's listener does meanwhile. A listener may open a loop of its own (a box, a
// wait), inside which more of the run's news is taken: it waits behind every step still waiting
// from before, which the inner loop runs first, so no later step overtakes an earlier one.
class InOrder {
public:
  using Step = std::function<void()>;

  InOrder();
  // Steps still waiting go with their owner: a listener may delete it in a step, and a loop
  // further out then finds nothing left to run.
  ~InOrder();
  InOrder(const InOrder &) = delete;
  InOrder &operator=(const InOrder &) = delete;

  // Queues `steps` behind those still waiting and runs every waiting step, front first.
  void run(std::vector<Step> steps);

private:
  std::shared_ptr<std::deque<Step>> waiting_;
};
