#pragma once

#include <QByteArray>
#include <QProcess>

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

// A program of ours that a test starts (the program itself, a test program) runs under
// ThreadSanitizer in that build, and reports there what it finds to its error output, which the
// test reads only to explain another failure: any report fails the test. `errors` is all that the
// program wrote there, read once it has ended.
inline ::testing::AssertionResult noThreadSanitizerReport(const QByteArray &errors) {
  if (!errors.contains("ThreadSanitizer:"))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the program's ThreadSanitizer reports:\n" << errors.toStdString();
}

// Ends a program the test started, as the end of a session does, and checks all it wrote to its
// error output that the test has not read.
inline ::testing::AssertionResult endWithoutThreadSanitizerReport(QProcess &program) {
  if (program.state() != QProcess::NotRunning) {
    program.terminate();
    program.waitForFinished(30000);
  }
  return noThreadSanitizerReport(program.readAllStandardError());
}
} // namespace ChildProcess
