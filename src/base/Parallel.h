#pragma once

#include <functional>

namespace Parallel {

// Runs work(i) for every i in [0, count) on as many threads as the machine offers, and waits
// on the calling thread, which hands the event loop a turn now and then as a long loop does.
// Work items must share nothing they write. The first exception a work item throws is thrown
// here once every thread has stopped; the items not yet begun are then left undone.
void forEach(int count, const std::function<void(int)> &work);
// The same on `threads` threads at most, for work that also waits (on a disk, say): while some
// wait, the others keep the processors busy.
void forEach(int count, const std::function<void(int)> &work, int threads);
// The threads forEach runs on at most: the processors this program may use.
int threads();

} // namespace Parallel
