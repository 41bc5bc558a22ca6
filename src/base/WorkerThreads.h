#pragma once

#include <cstdint>

// Every place where the program starts work on a thread of its own tells it here, so that a
// test program can tell whether it ran any: one that did must run again under ThreadSanitizer,
// and its main fails it when it is not labelled for that run (tests/common/ThreadsLabel.h).
// Threads that Qt or a library starts for itself are theirs to check, not counted here.
namespace WorkerThreads {

// Called on the thread that starts the work or on the worker as it begins, once per thread.
void starting();
// How many times work has started on a worker thread in this process so far.
std::uint64_t started();

} // namespace WorkerThreads
