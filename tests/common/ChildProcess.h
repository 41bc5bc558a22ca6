#pragma once

#include <QProcess>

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
} // namespace ChildProcess
