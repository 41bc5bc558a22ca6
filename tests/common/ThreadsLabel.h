#pragma once

#include "base/WorkerThreads.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

// Only the test programs labelled "threads" run again under ThreadSanitizer, and a label kept by
// hand misses programs that reach worker threads by way of what they test. So kestrova_add_test
// tells each program whether it carries the label (KESTROVA_TEST_LABELLED_THREADS), and a program
// that started work on a worker thread without it fails once its cases have run, saying what to
// add. Started by hand (no variable), a program checks nothing: it may be running a single case.
// `elsewhere` counts the starts made in other runs of the program on its behalf (its death tests).
inline int failUnlabelledThreads(int result, const char *program, std::uint64_t elsewhere = 0) {
  const std::uint64_t started = WorkerThreads::started() + elsewhere;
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

namespace ThreadsLabel {

// A death test (EXPECT_EXIT, tests/common/FreshProcess.h) runs its statement in a new run of the
// program, which ends inside the statement and never reaches the check at the end of main. Such a
// run adds the starts it made to a file that the run which started it names here.
inline constexpr char kChildStartsVariable[] = "KESTROVA_TEST_CHILD_THREAD_STARTS";

inline bool inDeathTest() {
  return !GTEST_FLAG_GET(internal_run_death_test).empty();
}

// Runs as the death test's run ends. A short write to a file opened for appending lands whole, so
// the lines of runs that end side by side never mix.
inline void reportStartsToParent() {
  const std::uint64_t started = WorkerThreads::started();
  const char *file = std::getenv(kChildStartsVariable);
  if (started == 0 || !file || !*file)
    return;
  const int fd = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return;
  char line[32];
  const int length = std::snprintf(line, sizeof line, "%llu\n", static_cast<unsigned long long>(started));
  [[maybe_unused]] const ssize_t written = ::write(fd, line, size_t(length));
  ::close(fd);
}

// Made by a test main once GoogleTest has read its arguments: in a death test's run it has that run
// report its starts at the end; elsewhere it names the file they go to, for started() to add up.
class ChildStarts {
public:
  ChildStarts() {
    if (inDeathTest()) {
      std::atexit(reportStartsToParent);
      return;
    }
    folder_.emplace();
    if (folder_->isValid())
      qputenv(kChildStartsVariable, QFile::encodeName(folder_->filePath(QStringLiteral("starts"))));
  }
  ChildStarts(const ChildStarts &) = delete;
  ChildStarts &operator=(const ChildStarts &) = delete;

  // The starts that the death tests' runs of this program reported.
  std::uint64_t started() const {
    if (!folder_ || !folder_->isValid())
      return 0;
    QFile file(folder_->filePath(QStringLiteral("starts")));
    if (!file.open(QIODevice::ReadOnly))
      return 0;
    std::uint64_t sum = 0;
    while (!file.atEnd())
      sum += file.readLine().trimmed().toULongLong();
    return sum;
  }

private:
  std::optional<QTemporaryDir> folder_;
};

// What a test main returns, once GoogleTest has read its arguments: its cases' result, failed
// where the program started work on worker threads (itself or in its death tests' runs) unlabelled.
inline int runAllTests(const char *program) {
  const ChildStarts children;
  const int result = RUN_ALL_TESTS();
  return failUnlabelledThreads(result, program, children.started());
}

// A thread the test starts itself to run the program's code beside the main thread (a later start
// beside the running program, a caller of the program's own threads): it counts as the program's
// threads do, so the test program must carry the label and runs under ThreadSanitizer.
template <typename Body> std::thread programThread(Body &&body) {
  WorkerThreads::starting();
  return std::thread(std::forward<Body>(body));
}

} // namespace ThreadsLabel
