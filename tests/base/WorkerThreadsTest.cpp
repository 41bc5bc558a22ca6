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
#include <string>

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

// A whole test program whose one case starts work on worker threads only inside a death test
// (tests/common/FreshProcess.h): that run of the program ends inside the case and never reaches
// the check at the end of main, and its starts count for the program all the same.
TEST(ThreadsLabel, StartsInADeathTestsRunCountForTheProgram) {
  const struct {
    const char *labelled;
    int exitCode;
    bool refused;
  } cases[] = {{"0", 1, true}, {"1", 0, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string("labelled ") + c.labelled);
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTROVA_TEST_LABELLED_THREADS"), QLatin1String(c.labelled));
    probe.setProcessEnvironment(env);
    ChildProcess::endWithTestProgram(probe);
    probe.start(QStringLiteral(KESTROVA_THREADS_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(int(TestWait::kHangBound.count())));
    const QByteArray errors = probe.readAllStandardError();
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), c.exitCode) << errors.toStdString();
    EXPECT_EQ(
        errors.contains("test_threads_probe started work on worker threads (2 times) but is not labelled"),
        c.refused)
        << errors.toStdString();
    EXPECT_TRUE(ChildProcess::noThreadSanitizerReport(errors));
  }
}

} // namespace
