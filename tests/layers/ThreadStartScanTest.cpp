/*
 * Tests the thread scan at three levels: the program's own tree against ThreadStarts::kAllowed,
 * single texts through startsIn, and small trees in temporary folders through Violations. Snippet
 * and Tree hold the input and the exact lines expected, and one parameterized test runs each kind.
 * The source texts stand in string literals, which the scan blanks, so they do not count as starts
 * when it reads a file such as this one.
 */
#include "ThreadStartScan.h"
#include "ThreadStarts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Compared as standard strings, which GoogleTest prints as text.
std::vector<std::string> toStd(const QStringList &lines) {
  // Keeps order and duplicates, so comparing the results also checks the order of the lines.
  std::vector<std::string> list;
  for (const QString &line : lines)
    list.push_back(line.toStdString());
  return list;
}

// GoogleTest takes only letters, digits and underscores in a test name, so "a task, a pool"
// becomes a_task__a_pool. Names that differ in punctuation alone would collide. The cast keeps
// std::isalnum defined for a negative char.
std::string caseName(std::string name) {
  for (char &c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)))
      c = '_';
  return name;
}

// Fails for a start outside the list as well as for an entry of the list that no longer applies,
// so code and list have to change together.
TEST(ThreadStarts, TheProgramStartsThreadsOnlyWhereTheListAllowsAndCountsThem) {
  const QStringList problems =
      ThreadStartScan::Violations(QStringLiteral(KESTROVA_SOURCE_DIR), ThreadStarts::kAllowed);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// One text and the starts it holds. Lines count from 1, and a form found twice on a line is
// expected once.
struct Snippet {
  std::string name;
  std::string text;
  std::vector<std::string> starts; // "LINE: FORM"
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of Snippet.
// A failing case then shows its name instead of its contents.
void PrintTo(const Snippet &snippet, std::ostream *out) {
  *out << snippet.name;
}

class ThreadStartsIn : public ::testing::TestWithParam<Snippet> {};

// The lists must be equal, so a start reported too many fails a case just as a missed one does.
TEST_P(ThreadStartsIn, FindsEveryWayToStartAThreadAndNothingElse) {
  EXPECT_EQ(toStd(ThreadStartScan::startsIn(QString::fromStdString(GetParam().text))), GetParam().starts);
}

// In the case of literals before a start, each line loses its thread if the literal is misread:
// "//" would open a comment, '"' a string, and the quote in 1'000 a character literal running to
// the end of the line. The raw string holds )" before its real end )x", and stopping there would
// turn the rest of the line into a comment. The last case holds mentions that must stay silent,
// such as a member pointer to QThread in a class body, which is no base class.
INSTANTIATE_TEST_SUITE_P(
    Snippets, ThreadStartsIn,
    ::testing::Values(Snippet{"a thread made with work",
                              "std::thread worker([] {});\nauto other = std::thread(run);\n",
                              {"1: std::thread", "2: std::thread"}},
                      Snippet{"threads emplaced into a container",
                              "std::vector<std::jthread> threads;\nthreads.emplace_back(slice, 1);\n",
                              {"1: std::jthread"}},
                      Snippet{"another name for the type",
                              "using Worker = std::thread;\nusing std::jthread;\n#define SPAWN std::thread\n",
                              {"1: std::thread", "2: std::jthread", "3: std::thread"}},
                      Snippet{"a task, a pool and a concurrent run",
                              "auto done = std::async(std::launch::async, work);\n"
                              "QThreadPool::globalInstance()->start(task);\n"
                              "#include <QtConcurrent/QtConcurrentRun>\n"
                              "QtConcurrent::run(work);\n",
                              {"1: std::async", "2: QThreadPool", "3: QtConcurrent", "4: QtConcurrent"}},
                      Snippet{"Qt's threads of one's own",
                              "QThread *t = QThread::create(work);\n"
                              "class Worker\n    : public QObject, public QThread {\n};\n"
                              "auto *plain = new QThread;\n"
                              "job->moveToThread(plain);\n"
                              "QThread held;\n",
                              {"1: QThread::create", "3: a QThread subclass", "5: a QThread of its own",
                               "6: moveToThread", "7: a QThread of its own"}},
                      Snippet{"POSIX and parallel algorithms",
                              "pthread_create(&id, nullptr, run, nullptr);\n"
                              "std::for_each(std::execution::par, rows.begin(), rows.end(), score);\n",
                              {"1: pthread_create", "2: std::execution::par"}},
                      Snippet{"a start after literals that look like the start of a comment or a string",
                              "const char *slash = \"//\"; std::thread a(f);\n"
                              "char quote = '\"'; std::thread b(f);\n"
                              "int many = 1'000; std::thread c(f);\n"
                              "auto raw = R\"x()\" // )x\"; std::thread d(f);\n",
                              {"1: std::thread", "2: std::thread", "3: std::thread", "4: std::thread"}},
                      Snippet{"comments and literals that name a start",
                              "// std::thread t(f); QtConcurrent::run(f);\n"
                              "/* std::async(f)\n   QThreadPool */\n"
                              "// a comment that goes on \\\nstd::thread(f)\n"
                              "QString s = QStringLiteral(\"std::thread(f) moveToThread\");\n"
                              "auto raw = R\"(\"std::jthread(f)\" )\";\n"
                              "char c = 'x';\n",
                              {}},
                      Snippet{"threads named without being made",
                              "const unsigned n = std::thread::hardware_concurrency();\n"
                              "std::this_thread::sleep_for(1ms);\n"
                              "const std::thread::id self = std::this_thread::get_id();\n"
                              "std::thread other = ThreadsLabel::programThread(work);\n"
                              "std::thread thread_;\n"
                              "void join(std::thread &t, std::jthread *u);\n"
                              "QThread *owner = QThread::currentThread();\n"
                              "const int cores = QThread::idealThreadCount();\n"
                              "class Pane : public QObject {\n  QThread *home_;\n};\n"
                              "#include <QThread>\n#include <thread>\n",
                              {}}),
    [](const auto &info) { return caseName(info.param.name); });

// Files to write, the allowed list to hold them against and the problems expected. An entry of the
// list gives the file, whether its threads must be counted and a reason, which the scan does not
// read.
struct Tree {
  std::string name;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<ThreadStarts::Allowed> allowed;
  std::vector<std::string> problems;
};

// Overload for Tree, found by GoogleTest in the same way as the one for Snippet.
void PrintTo(const Tree &tree, std::ostream *out) {
  *out << tree.name;
}

class ThreadStartsInTree : public ::testing::TestWithParam<Tree> {};

TEST_P(ThreadStartsInTree, RefusesStartsOutsideTheListAndUncountedOnesInIt) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  // Both folders are made even if a case has files in only one of them; otherwise a line about the
  // missing folder would join the expected problems.
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("src")) &&
              QDir(root.path()).mkpath(QStringLiteral("tests")));
  for (const auto &[name, text] : GetParam().files) {
    const QString path = root.filePath(QString::fromStdString(name));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    // Closed at the end of each round, so the scan finds the complete text on disk.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Guards against a short write, which could remove a start from the text and let a case pass
    // for the wrong reason.
    ASSERT_EQ(file.write(QByteArray::fromStdString(text)), qint64(text.size()));
  }
  EXPECT_EQ(toStd(ThreadStartScan::Violations(root.path(), GetParam().allowed)), GetParam().problems);
}

// Both halves matter: the call satisfies an entry that must be counted, and std::thread followed
// by a parenthesis is a start, without which the entry would be reported as unused.
constexpr char kCounted[] = "WorkerThreads::starting();\nworker_ = std::thread(run);\n";

INSTANTIATE_TEST_SUITE_P(
    Trees, ThreadStartsInTree,
    ::testing::Values(
        Tree{"starts outside the list say what to use instead",
             {{"src/net/Fetch.cpp", "QtConcurrent::run(fetch);\n"},
              {"tests/net/FetchTest.cpp", "\nstd::thread t(fetch);\n"},
              {"src/net/notes.txt", "std::thread t(fetch);\n"}},
             {},
             {"src/net/Fetch.cpp:1 starts a thread with QtConcurrent: run the work through base/Parallel "
              "(Parallel::forEach or Parallel::Background), which the ThreadSanitizer label check counts; a "
              "thread of its own calls WorkerThreads::starting and has its file, with the reason, in "
              "tests/layers/ThreadStarts.h",
              "tests/net/FetchTest.cpp:2 starts a thread with std::thread: start it with "
              "ThreadsLabel::programThread (tests/common/ThreadsLabel.h), which the ThreadSanitizer label "
              "check counts"}},
        Tree{"an allowed file that counts its threads",
             {{"src/base/Parallel.cpp", kCounted}, {"tests/common/Sampler.h", "std::thread s(sample);\n"}},
             {{"src/base/Parallel.cpp", true, "the pool"},
              {"tests/common/Sampler.h", false, "no program code"}},
             {}},
        Tree{
            "an allowed file that no longer counts its threads",
            {{"src/base/Parallel.cpp", "// WorkerThreads::starting();\nworker_ = std::thread(run);\n"}},
            {{"src/base/Parallel.cpp", true, "the pool"}},
            {"src/base/Parallel.cpp starts threads for the program's code without calling "
             "WorkerThreads::starting, so the ThreadSanitizer label check misses them: call it once for each "
             "thread started"}},
        Tree{"an allowed file that is gone or starts nothing",
             {{"src/base/Parallel.cpp", kCounted}, {"src/net/Quiet.cpp", "WorkerThreads::starting();\n"}},
             {{"src/base/Parallel.cpp", true, "the pool"},
              {"src/net/Gone.cpp", true, "a download"},
              {"src/net/Quiet.cpp", true, "a download"}},
             {"tests/layers/ThreadStarts.h allows src/net/Gone.cpp, which is not there: take it off the list",
              "tests/layers/ThreadStarts.h allows src/net/Quiet.cpp, which starts no thread: take it off the "
              "list"}}),
    [](const auto &info) { return caseName(info.param.name); });

// A scan handed the wrong folder must not pass by reading nothing.
TEST(ThreadStarts, AFolderWithoutTheProgramsSourcesFails) {
  // The folder exists but has neither src nor tests. Each gets a line, then comes the one for
  // finding no source. The entries of kAllowed are missing here too, but the scan returns before
  // it would report them.
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  const std::string top = empty.path().toStdString();
  EXPECT_EQ(toStd(ThreadStartScan::Violations(empty.path(), ThreadStarts::kAllowed)),
            (std::vector<std::string>{top + "/src is not a folder", top + "/tests is not a folder",
                                      top + " holds no C++ file in src/ or tests/"}));
}

} // namespace
