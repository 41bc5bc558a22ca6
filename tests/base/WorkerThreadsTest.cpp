#include "base/WorkerThreads.h"
#include "base/Parallel.h"
#include "common/ChildProcess.h"
#include "common/ThreadsLabel.h"
#include "common/WaitUntil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each way base/Parallel puts work on a thread counts every thread it starts, and work it keeps
// on the calling thread counts none: a start left uncounted would let a test program reach
// worker threads unseen by the check of its label.
struct StartCase {
  const char *name;
  int items;
  int most;    // threads at most
  bool nested; // each item runs a forEach of its own, on its own thread
  std::uint64_t started;
};

std::ostream &operator<<(std::ostream &os, const StartCase &c) {
  return os << c.name;
}

class CountedStarts : public ::testing::TestWithParam<StartCase> {};

TEST_P(CountedStarts, EveryThreadStartedIsCountedOnce) {
  const StartCase &c = GetParam();
  const std::function<void(int)> inner = [](int) {};
  const std::function<void(int)> item = [&](int) {
    if (c.nested)
      Parallel::forEach(4, inner, 4);
  };
  const std::uint64_t before = WorkerThreads::started();
  Parallel::forEach(c.items, item, c.most);
  EXPECT_EQ(WorkerThreads::started() - before, c.started);
}

const StartCase kStarts[] = {
    {"OnThreeThreads", 12, 3, false, 3},    {"FewerItemsThanThreads", 2, 8, false, 2},
    {"OnOneThread", 12, 1, false, 0},       {"OneItem", 1, 8, false, 0},
    {"ForEachInsideAnItem", 2, 2, true, 2},
};

INSTANTIATE_TEST_SUITE_P(ForEach, CountedStarts, ::testing::ValuesIn(kStarts),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WorkerThreads, BackgroundWorkIsOneThreadStarted) {
  const std::uint64_t before = WorkerThreads::started();
  Parallel::Background([] {}).wait();
  EXPECT_EQ(WorkerThreads::started() - before, 1u);
}

// What a test program's main makes of its cases' result, by the label ctest says it has and
// whether it started work on a worker thread. Each case runs in a program of its own, so that
// nothing this one has started counts.
struct LabelCase {
  const char *name;
  const char *labelled; // the variable's value; null when it is not set (a run by hand)
  bool startsThreads;
  int casesResult;
  int exitCode;
  bool refused; // says what label to add
};

std::ostream &operator<<(std::ostream &os, const LabelCase &c) {
  return os << c.name;
}

class ThreadsLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(ThreadsLabel, OnlyAProgramThatStartedThreadsUnlabelledFails) {
  const LabelCase &c = GetParam();
  const std::string refusal = "test_probe started work on worker threads (2 times) but is not labelled "
                              "\"threads\": add threads to the LABELS of its kestrova_add_test";
  const std::function<void(int)> nothing = [](int) {};
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (c.labelled)
          qputenv("KESTROVA_TEST_LABELLED_THREADS", c.labelled);
        else
          qunsetenv("KESTROVA_TEST_LABELLED_THREADS");
        if (c.startsThreads)
          Parallel::forEach(2, nothing, 2);
        std::exit(failUnlabelledThreads(c.casesResult, "/build/tests/test_probe"));
      },
      ::testing::ExitedWithCode(c.exitCode),
      c.refused ? ::testing::Matcher<const std::string &>(::testing::HasSubstr(refusal))
                : ::testing::Matcher<const std::string &>(::testing::Not(::testing::HasSubstr(refusal))));
}

const LabelCase kLabels[] = {
    {"UnlabelledWithThreads", "0", true, 0, 1, true},
    // A failed case's exit code is kept.
    {"UnlabelledWithThreadsAndAFailedCase", "0", true, 3, 3, true},
    {"UnlabelledWithoutThreads", "0", false, 0, 0, false},
    {"LabelledWithThreads", "1", true, 0, 0, false},
    {"LabelledWithThreadsAndAFailedCase", "1", true, 3, 3, false},
    {"RunByHandWithThreads", nullptr, true, 0, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Main, ThreadsLabel, ::testing::ValuesIn(kLabels),
                         [](const auto &info) { return std::string(info.param.name); });

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KESTROVA_THREAD_SANITIZER 1
#endif
#endif

// A whole test program run as ctest runs it, on one case: each starts the program's work on a
// worker thread in a way that the end of the program's main does not see by itself (a death
// test's run that ends inside the case, a fork, another program, a thread of the test's own), or
// races there in a run whose end its test does not look at. Each must fail the probe, saying why.
struct ProbeCase {
  const char *testCase;
  const char *labelled;
  bool sanitizerOnly; // a race shows only where ThreadSanitizer runs
  const char *says;   // null: the probe passes and says nothing of either
};

constexpr char kRefusedTwice[] = "test_threads_probe started work on worker threads (2 times) but is not labelled";
constexpr char kReported[] = "wrote a ThreadSanitizer report";

const ProbeCase kProbes[] = {
    {"StartsWorkInAFreshProcess", "0", false, kRefusedTwice},
    {"StartsWorkInAFreshProcess", "1", false, nullptr},
    {"StartsWorkInADeathTestThatAborts", "0", false, kRefusedTwice},
    {"StartsWorkInAForkedDeathTest", "0", false, kRefusedTwice},
    {"StartsWorkInAForkedDeathTestThatAborts", "0", false, kRefusedTwice},
    {"StartsWorkOnATestsOwnThread", "0", false,
     "test_threads_probe started work on worker threads (1 times) but is not labelled"},
    {"StartsWorkInAnotherProgram", "0", false, kRefusedTwice},
    {"RacesInADeathTestThatAborts", "1", true, kReported},
    {"RacesInADeathTestThatFails", "1", true, kReported},
    {"RacesInAForkedDeathTestThatAborts", "1", true, kReported},
    {"RacesInAnotherProgram", "1", true, kReported},
};

TEST(ThreadsLabel, EveryWayATestReachesWorkerThreadsIsSeen) {
  // Side by side: each probe spends most of its time starting sanitized programs.
  std::vector<std::unique_ptr<QProcess>> probes;
  for (const ProbeCase &c : kProbes) {
    auto &probe = probes.emplace_back(std::make_unique<QProcess>());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTROVA_TEST_LABELLED_THREADS"), QLatin1String(c.labelled));
    probe->setProcessEnvironment(env);
    ChildProcess::endWithTestProgram(*probe);
#ifndef KESTROVA_THREAD_SANITIZER
    if (c.sanitizerOnly)
      continue;
#endif
    probe->start(QStringLiteral(KESTROVA_THREADS_PROBE), {QStringLiteral("--gtest_filter=Probe.") + c.testCase});
  }
  for (size_t i = 0; i < probes.size(); ++i) {
    const ProbeCase &c = kProbes[i];
    QProcess &probe = *probes[i];
    if (probe.state() == QProcess::NotRunning && probe.error() == QProcess::UnknownError)
      continue; // not started in this build
    SCOPED_TRACE(std::string(c.testCase) + ", labelled " + c.labelled);
    ASSERT_TRUE(probe.waitForFinished(int(TestWait::kHangBound.count())));
    const QByteArray output = probe.readAllStandardOutput() + probe.readAllStandardError();
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    if (c.says) {
      EXPECT_NE(probe.exitCode(), 0) << output.toStdString();
      EXPECT_TRUE(output.contains(c.says)) << output.toStdString();
    } else {
      EXPECT_EQ(probe.exitCode(), 0) << output.toStdString();
      EXPECT_FALSE(output.contains("but is not labelled")) << output.toStdString();
    }
  }
}

// A program a test starts and ends writes its reports to the error output or, under
// ThreadSanitizer, to its file: either fails the test.
TEST(ChildProcess, AThreadSanitizerReportFailsTheTest) {
  EXPECT_TRUE(ChildProcess::noThreadSanitizerReport("a warning\n"));
  EXPECT_FALSE(ChildProcess::noThreadSanitizerReport("WARNING: ThreadSanitizer: data race (pid=12)\n"));
#ifdef KESTROVA_THREAD_SANITIZER
  QProcess racing;
  ChildProcess::endWithTestProgram(racing);
  racing.start(QStringLiteral(KESTROVA_THREADS_PROBE), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                                        QStringLiteral("--gtest_filter=Probe.DISABLED_RacesAndStays")});
  ASSERT_TRUE(racing.waitForStarted());
  // Its report is written as the race happens; it then says so (after the test framework's own
  // first lines) and runs until it is ended.
  QByteArray said;
  ASSERT_TRUE(TestWait::untilWhileRunning(
      racing,
      [&] {
        said += racing.readAllStandardOutput();
        return said.contains("raced\n");
      },
      "the probe's race"));
  const ::testing::AssertionResult ended = ChildProcess::endWithoutThreadSanitizerReport(racing);
  EXPECT_FALSE(ended);
  EXPECT_THAT(ended.message(), ::testing::HasSubstr("data race"));
#endif
}

} // namespace
