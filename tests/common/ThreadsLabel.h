#pragma once

#include "base/WorkerThreads.h"

#include <QtGlobal>

#include <cstdio>
#include <cstring>

// Only the test programs labelled "threads" run again under ThreadSanitizer, and a label kept by
// hand misses programs that reach worker threads by way of what they test. So kestrova_add_test
// tells each program whether it carries the label (KESTROVA_TEST_LABELLED_THREADS), and a program
// that started work on a worker thread without it fails once its cases have run, saying what to
// add. Started by hand (no variable), a program checks nothing: it may be running a single case.
inline int failUnlabelledThreads(int result, const char *program) {
  const std::uint64_t started = WorkerThreads::started();
  if (started == 0 || qgetenv("KESTROVA_TEST_LABELLED_THREADS") != "0")
    return result;
  const char *slash = std::strrchr(program, '/');
  std::fprintf(stderr,
               "[  FAILED  ] %s started work on worker threads (%llu times) but is not labelled "
               "\"threads\": add threads to the LABELS of its kestrova_add_test, so that the "
               "ThreadSanitizer build runs it too.\n",
               slash ? slash + 1 : program, static_cast<unsigned long long>(started));
  std::fflush(stderr);
  return result != 0 ? result : 1;
}
