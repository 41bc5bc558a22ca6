#include "base/WorkerThreads.h"

#include <atomic>

namespace WorkerThreads {

namespace {
// Only a tally: it orders nothing, and whoever reads it has joined the workers it counts.
std::atomic<std::uint64_t> count{0};
} // namespace

void starting() {
  count.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t started() {
  return count.load(std::memory_order_relaxed);
}

} // namespace WorkerThreads
