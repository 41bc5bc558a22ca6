#pragma once

#include "WaitUntil.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace ChildProcess {
// A server a test starts ends with the test program, also when the program aborts or is killed
// at its time-out: left running, it would keep ctest waiting on the output it shares until the
// program's time-out. The kernel signals when the thread that started the server ends, so
// servers are started from the test's main thread.
inline void endWithTestProgram(QProcess &process) {
  const pid_t parent = ::getpid();
  process.setChildProcessModifier([parent] {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The program may have ended before the signal was asked for.
    if (::getppid() != parent)
      ::_exit(1);
  });
}

// The first line a server the test started prints once it listens (its port, say). A loaded
// machine starts python and its modules many times slower than an idle one, so the line is
// awaited with the hang bound; a server that cannot start or ends first gives an empty line at
// once.
inline QByteArray firstLine(QProcess &process) {
  const QDeadlineTimer deadline(TestWait::kHangBound);
  if (!process.waitForStarted(int(deadline.remainingTime())))
    return {};
  while (!process.canReadLine())
    if (!process.waitForReadyRead(int(deadline.remainingTime())))
      return {};
  return process.readLine().trimmed();
}

// Whether a tool the test runs (a converter, a browser, a script) ended within the hang bound:
// its end is the event, however long a loaded machine takes to get there.
inline bool finishes(QProcess &process) {
  return process.waitForFinished(TestWait::kHangBoundMs);
}

// A program of ours that a test starts (the program itself, a test program, a death test's run)
// runs under ThreadSanitizer in that build, and its reports fail the test whatever the program's
// end: one that aborts, or exits with the code its test expects, or is never waited for would
// leave a report on an error output nobody reads. So each test program has the sanitizer of the
// programs it starts write to files of its own, named by this variable and the writer's process
// id, and its main fails the case during which one appeared (tests/common/ThreadsLabel.h).
inline constexpr char kThreadSanitizerReportsVariable[] = "KESTROVA_TEST_THREAD_SANITIZER_REPORTS";

// For the programs this one starts from now on; a later log_path wins over the caller's.
inline void sendThreadSanitizerReportsTo(const QByteArray &prefix) {
  QByteArray options = qgetenv("TSAN_OPTIONS");
  if (!options.isEmpty())
    options += ':';
  qputenv("TSAN_OPTIONS", options + "log_path=" + prefix);
  qputenv(kThreadSanitizerReportsVariable, prefix);
}

// The reports that programs this one started have written so far, one file each.
inline QStringList threadSanitizerReportFiles() {
  const QString prefix = qEnvironmentVariable(kThreadSanitizerReportsVariable);
  if (prefix.isEmpty())
    return {};
  const QFileInfo info(prefix);
  QDir folder = info.dir();
  QStringList files;
  for (const QString &name :
       folder.entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files, QDir::Name))
    files << folder.filePath(name);
  return files;
}

// The report of the program with that process id, taken away so that it fails nothing else.
inline QByteArray takeThreadSanitizerReport(qint64 processId) {
  const QString prefix = qEnvironmentVariable(kThreadSanitizerReportsVariable);
  if (prefix.isEmpty() || processId <= 0)
    return {};
  QFile file(prefix + QLatin1Char('.') + QString::number(processId));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const QByteArray report = file.readAll();
  file.remove();
  return report;
}

// `errors` is all that the program wrote to its error output, read once it has ended: the test
// reads it only to explain another failure, and any report there fails the test.
inline ::testing::AssertionResult noThreadSanitizerReport(const QByteArray &errors) {
  if (!errors.contains("ThreadSanitizer:"))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the program's ThreadSanitizer reports:\n" << errors.toStdString();
}

// Ends a program the test started, as the end of a session does, and checks all it wrote to its
// error output that the test has not read, and the reports it wrote to its file.
inline ::testing::AssertionResult endWithoutThreadSanitizerReport(QProcess &program) {
  const qint64 processId = program.processId();
  if (program.state() != QProcess::NotRunning) {
    program.terminate();
    finishes(program);
  }
  return noThreadSanitizerReport(program.readAllStandardError() + takeThreadSanitizerReport(processId));
}
} // namespace ChildProcess
