#pragma once

#include "base/WorkerThreads.h"
#include "ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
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

// A run of the program that another started (a death test's run, a forked one, a test program a
// test starts) ends before the check at the end of its starter's main: it adds the starts it made
// to a file that its starter names here.
inline constexpr char kChildStartsVariable[] = "KESTROVA_TEST_CHILD_THREAD_STARTS";

inline bool inDeathTest() {
  return !GTEST_FLAG_GET(internal_run_death_test).empty();
}

} // namespace ThreadsLabel

// The sanitizers' own calls, there only in a sanitized build.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));
extern "C" void __sanitizer_set_report_path(const char *path) __attribute__((weak));

namespace ThreadsLabel::detail {

// What a run reports as it ends, whichever way it ends: its death test may abort, a sanitizer may
// end it, its starter may stop it. A signal handler reads it, so it is plain storage.
struct EndReport {
  char file[4096] = {};     // where the run's starts go; empty in a run nobody started
  char ownFile[4096] = {};  // where this run's own children report, for a run forked off it
  char ownReports[4096] = {};
  std::uint64_t before = 0; // starts a forked run inherited, which its parent counts itself
  std::atomic<std::uint64_t> children{0};
  std::atomic<bool> sent{false};
};
inline EndReport endReport;
inline struct sigaction previousAbort, previousTerm;

inline void copyText(char (&to)[4096], const QByteArray &from) {
  const auto length = std::min<qsizetype>(from.size(), sizeof to - 1);
  std::memcpy(to, from.constData(), size_t(length));
  to[length] = '\0';
}

// Only what a signal handler may call: a short write to a file opened for appending lands whole,
// so the lines of runs that end side by side never mix.
inline void reportStarts() {
  if (endReport.sent.exchange(true) || !endReport.file[0])
    return;
  std::uint64_t started = WorkerThreads::started() - endReport.before + endReport.children.load();
  if (started == 0)
    return;
  char digits[24];
  char *end = digits + sizeof digits;
  char *at = end;
  *--at = '\n';
  for (; started; started /= 10)
    *--at = char('0' + started % 10);
  const int fd = ::open(endReport.file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return;
  [[maybe_unused]] const ssize_t written = ::write(fd, at, size_t(end - at));
  ::close(fd);
}

inline void reportAndResignal(int signal) {
  reportStarts();
  ::sigaction(signal, signal == SIGABRT ? &previousAbort : &previousTerm, nullptr);
  ::raise(signal);
}

// A death test in GoogleTest's "fast" style runs in a fork of this run, which never reaches main's
// end: it reports what it starts itself, and its sanitizer's reports go where its siblings' do.
inline void forked() {
  if (endReport.ownFile[0])
    std::memcpy(endReport.file, endReport.ownFile, sizeof endReport.file);
  endReport.before = WorkerThreads::started();
  endReport.children = 0;
  endReport.sent = false;
  if (__sanitizer_set_report_path && endReport.ownReports[0])
    __sanitizer_set_report_path(endReport.ownReports);
}

inline void reportAtEveryEnd() {
  static bool installed = false;
  if (std::exchange(installed, true))
    return;
  std::atexit(reportStarts);
  std::at_quick_exit(reportStarts);
  if (__sanitizer_set_death_callback)
    __sanitizer_set_death_callback(reportStarts);
  struct sigaction action = {};
  action.sa_handler = reportAndResignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGABRT, &action, &previousAbort);
  ::sigaction(SIGTERM, &action, &previousTerm);
  ::pthread_atfork(nullptr, nullptr, forked);
}

// Fails the case during which a program it started wrote a ThreadSanitizer report, whatever that
// program's end: one that aborts, exits with the code its test expects, or is never waited for.
// It sits before GoogleTest's printer, so the failure shows with its case.
class ChildReportCheck : public ::testing::EmptyTestEventListener {
public:
  void OnTestEnd(const ::testing::TestInfo &) override {
    for (const QString &report : newReports())
      ADD_FAILURE() << "a program this case started wrote a ThreadSanitizer report:\n" << report.toStdString();
  }

  // How many reports there were in all, those written after their case ended included.
  int reports() {
    for (const QString &report : newReports())
      std::fprintf(stderr, "[  FAILED  ] a program a case started wrote a ThreadSanitizer report:\n%s\n",
                   qPrintable(report));
    return failed_;
  }

private:
  QStringList newReports() {
    QStringList reports;
    for (const QString &file : ChildProcess::threadSanitizerReportFiles()) {
      if (!seen_.insert(file.toStdString()).second)
        continue;
      QFile in(file);
      reports << (in.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(in.readAll()) : file);
    }
    failed_ += int(reports.size());
    return reports;
  }

  std::set<std::string> seen_;
  int failed_ = 0;
};

} // namespace ThreadsLabel::detail

namespace ThreadsLabel {

// Made by a test main once GoogleTest has read its arguments. A run that another started reports
// its starts as it ends; every run but a death test's names a file of its own for the runs it
// starts, for started() to add up, and has their ThreadSanitizer reports written beside it.
class ChildStarts {
public:
  ChildStarts() {
    detail::copyText(detail::endReport.file, qgetenv(kChildStartsVariable));
    detail::reportAtEveryEnd();
    if (inDeathTest())
      return;
    folder_.emplace();
    if (!folder_->isValid())
      return;
    const QByteArray starts = QFile::encodeName(folder_->filePath(QStringLiteral("starts")));
    const QByteArray reports = QFile::encodeName(folder_->filePath(QStringLiteral("tsan")));
    detail::copyText(detail::endReport.ownFile, starts);
    detail::copyText(detail::endReport.ownReports, reports);
    qputenv(kChildStartsVariable, starts);
    ChildProcess::sendThreadSanitizerReportsTo(reports);
  }
  ChildStarts(const ChildStarts &) = delete;
  ChildStarts &operator=(const ChildStarts &) = delete;

  // The starts that the runs this one started reported.
  std::uint64_t started() const {
    QFile file(QFile::decodeName(detail::endReport.ownFile));
    if (!detail::endReport.ownFile[0] || !file.open(QIODevice::ReadOnly))
      return 0;
    std::uint64_t sum = 0;
    while (!file.atEnd())
      sum += file.readLine().trimmed().toULongLong();
    return sum;
  }

  // A run that another started passes on what its own children started, as it ends.
  void passOn(std::uint64_t children) const {
    detail::endReport.children = children;
  }

private:
  std::optional<QTemporaryDir> folder_;
};

// What a test main returns, once GoogleTest has read its arguments: its cases' result, failed
// where the program started work on worker threads (itself or in the runs it started) unlabelled,
// or where a program it started wrote a ThreadSanitizer report.
inline int runAllTests(const char *program) {
  const ChildStarts children;
  // A fork of a program whose threads run is what GoogleTest advises against, and its runs' ends
  // are the hardest to see: death tests run in a new run of the program unless a case asks.
  if (GTEST_FLAG_GET(death_test_style) == "fast")
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A death test's run leaves the reports of what it starts to the run that started it.
  detail::ChildReportCheck *reports = nullptr;
  if (!inDeathTest()) {
    reports = new detail::ChildReportCheck;
    ::testing::TestEventListeners &listeners = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener *printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(reports);
    if (printer)
      listeners.Append(printer);
  }
  int result = RUN_ALL_TESTS();
  if (reports && reports->reports() > 0 && result == 0)
    result = 1;
  children.passOn(children.started());
  return failUnlabelledThreads(result, program, children.started());
}

// A thread the test starts itself to run the program's code beside the main thread (a later start
// beside the running program, a caller of the program's own threads): it counts as the program's
// threads do, so the test program must carry the label and runs under ThreadSanitizer. It is the
// one way a test starts one (tests/layers/ThreadStarts.h).
template <typename Body> std::thread programThread(Body &&body) {
  WorkerThreads::starting();
  return std::thread(std::forward<Body>(body));
}

} // namespace ThreadsLabel
