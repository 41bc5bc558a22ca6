#include "base/InOrder.h"

#include <utility>

InOrder::InOrder() : waiting_(std::make_shared<std::deque<Step>>()) {}

InOrder::~InOrder() {
  waiting_->clear();
}

void InOrder::run(std::vector<Step> steps) {
  // The queue is held here, not through this object, which a step may delete.
  const std::shared_ptr<std::deque<Step>> waiting = waiting_;
  for (Step &step : steps)
    waiting->push_back(std::move(step));
  while (!waiting->empty()) {
    const Step step = std::move(waiting->front());
    waiting->pop_front();
    step();
  }
}
