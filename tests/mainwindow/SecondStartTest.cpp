#include "PoolFiles.h"
#include "common/ChildProcess.h"
#include "common/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

// Real starts of the program on the X display, with a data and a runtime folder of the test's
// own, so they meet only each other.
class SecondStart : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "the program's windows need the X display";
    runtime = dir.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner));
    for (const char *name : {"Alpha Pool", "Beta Pool"})
      ASSERT_TRUE(PoolFiles::writeEnciphered(pool(name), PoolFiles::documentText(PoolFiles::generate(3))));
  }
  void TearDown() override {
    for (auto &program : programs)
      EXPECT_TRUE(ChildProcess::endWithoutThreadSanitizerReport(*program));
  }

  QString pool(const char *name) const { return dir.filePath(QLatin1String(name) + QStringLiteral(".kvl")); }

  QProcess *start(const QStringList &files) {
    auto program = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program->setProcessEnvironment(env);
    ChildProcess::endWithTestProgram(*program);
    program->start(QStringLiteral(KESTROVA_PROGRAM), files);
    EXPECT_TRUE(program->waitForStarted(int(TestWait::kHangBound.count())));
    programs.push_back(std::move(program));
    return programs.back().get();
  }

  // How many windows on the display carry the title.
  static int windowsTitled(const QString &title) {
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!info.waitForFinished(int(TestWait::kHangBound.count())))
      return -1;
    const QRegularExpression window(QLatin1Char('"') + QRegularExpression::escape(title) +
                                    QStringLiteral("\": \\("));
    return int(QString::fromLocal8Bit(info.readAllStandardOutput()).count(window));
  }

  // A window of the running program comes up; a failure also says when the program ended first.
  static ::testing::AssertionResult waitForWindow(QProcess *program, const QString &title) {
    return TestWait::untilWhileRunning(
        *program, [&] { return windowsTitled(title) > 0; }, "a window titled " + title.toStdString());
  }

  // A start that hands its files over ends by itself, successfully.
  static void expectHandedOver(QProcess *program) {
    ASSERT_TRUE(program->waitForFinished(int(TestWait::kHangBound.count())))
        << "the second start keeps running";
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
  }

  QTemporaryDir dir;
  QString runtime;
  std::vector<std::unique_ptr<QProcess>> programs;
};

TEST_F(SecondStart, HandsItsFilesToTheRunningProgramAndEnds) {
  ASSERT_GE(windowsTitled(QStringLiteral("Alpha Pool")), 0) << "xwininfo is needed to find the windows";
  QProcess *first = start({pool("Alpha Pool")});
  ASSERT_TRUE(waitForWindow(first, QStringLiteral("Alpha Pool")));

  expectHandedOver(start({pool("Beta Pool")}));
  EXPECT_TRUE(waitForWindow(first, QStringLiteral("Beta Pool"))) << "the running program opens the file";
  // The same pool again, and a start with no file: no second window on the pool, no new one.
  expectHandedOver(start({pool("Alpha Pool")}));
  expectHandedOver(start({}));
  EXPECT_EQ(windowsTitled(QStringLiteral("Alpha Pool")), 1);
  EXPECT_EQ(windowsTitled(QStringLiteral("Untitled")), 0);
  EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(SecondStart, TakesOverTheSocketOfAProgramThatDied) {
  QProcess *first = start({pool("Alpha Pool")});
  ASSERT_TRUE(waitForWindow(first, QStringLiteral("Alpha Pool")));
  first->kill();
  ASSERT_TRUE(first->waitForFinished(int(TestWait::kHangBound.count())));
  EXPECT_FALSE(QDir(runtime).entryList(QDir::System | QDir::NoDotAndDotDot).isEmpty())
      << "a killed program leaves its socket behind";

  QProcess *second = start({pool("Beta Pool")});
  ASSERT_TRUE(waitForWindow(second, QStringLiteral("Beta Pool")));
  expectHandedOver(start({pool("Alpha Pool")}));
  EXPECT_TRUE(waitForWindow(second, QStringLiteral("Alpha Pool")));
  EXPECT_EQ(second->state(), QProcess::Running);
}

} // namespace
