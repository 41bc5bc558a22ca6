#pragma once

#include "base/InputHold.h"

#include <functional>
#include <memory>
#include <thread>

namespace Parallel {

// Runs work(i) for every i in [0, count) on as many threads as the machine offers, and waits
// on the calling thread, which hands the event loop a turn now and then as a long loop does,
// with the user's input held until the call returns (InputHold). Work items must share nothing
// they write. The first exception a work item throws, or a turn of the event loop throws, is
// thrown here once every thread has stopped; the items not yet begun are then left undone.
void forEach(int count, const std::function<void(int)> &work);
// The same on `threads` threads at most, for work that also waits (on a disk, say): while some
// wait, the others keep the processors busy.
void forEach(int count, const std::function<void(int)> &work, int threads);
// The threads forEach runs on at most: the processors this program may use.
int threads();

// Work done on a thread of its own beside what the caller goes on with; the work may use
// forEach. Its end is waited for by wait(), which turns the event loop as forEach does and
// throws what the work threw, or by the destructor. The user's input is held from the start
// until the work has ended: whatever the caller does meanwhile, no click or key changes what
// the work reads.
class Background {
public:
  explicit Background(std::function<void()> work);
  ~Background();
  Background(const Background &) = delete;
  Background &operator=(const Background &) = delete;

  void wait();

private:
  struct State;
  // Let go only once the thread has been joined.
  InputHold held_;
  std::shared_ptr<State> state_;
  std::thread thread_;
};

} // namespace Parallel
