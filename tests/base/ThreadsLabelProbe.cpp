// A test program that WorkerThreadsTest runs whole, as ctest would: its one case starts work on
// worker threads only in a death test's run of the program, which ends inside the case.
#include "base/Parallel.h"
#include "common/FreshProcess.h"

#include <gtest/gtest.h>

namespace {

TEST(Probe, StartsWorkInAFreshProcessOnly) {
  inFreshProcess([] {
    Parallel::forEach(
        2, [](int) {}, 2);
  });
}

} // namespace
