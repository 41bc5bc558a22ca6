#include "SessionManagerPeer.h"

#include "common/WaitUntil.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

int gToManager = -1;
int gFromManager = -1;

// The manager's first line, waited for with the hang bound: a manager that cannot start, or
// ends, gives what it said at once.
std::string firstLine(int from) {
  const QDeadlineTimer deadline(TestWait::kHangBound);
  std::string line;
  char c = 0;
  for (;;) {
    pollfd ready{from, POLLIN, 0};
    if (::poll(&ready, 1, int(deadline.remainingTime())) <= 0 || ::read(from, &c, 1) != 1 || c == '\n')
      return line;
    line += c;
  }
}

} // namespace

std::string SessionManagerPeer::startBeforeApplication(const char *program) {
  // The cookies the manager writes and the program reads, in a folder of this run's own.
  static QTemporaryDir folder;
  if (!folder.isValid())
    return "no temporary folder for the session's cookies";
  qputenv("ICEAUTHORITY", folder.filePath(QStringLiteral("ICEauthority")).toLocal8Bit());
  int toManager[2], fromManager[2];
  if (::pipe2(toManager, O_CLOEXEC) != 0 || ::pipe2(fromManager, O_CLOEXEC) != 0)
    return "no pipes for the session manager";
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0)
    return "the session manager could not be started";
  if (child == 0) {
    // It ends with the test program, however that ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
      ::_exit(1);
    ::dup2(toManager[0], STDIN_FILENO);
    ::dup2(fromManager[1], STDOUT_FILENO);
    ::execl(program, program, static_cast<char *>(nullptr));
    ::_exit(127);
  }
  ::close(toManager[0]);
  ::close(fromManager[1]);
  gToManager = toManager[1];
  gFromManager = fromManager[0];
  const std::string ready = firstLine(gFromManager);
  if (ready.rfind("ready ", 0) != 0)
    return std::string("the session manager did not start: ") + (ready.empty() ? "it said nothing" : ready);
  qputenv("SESSION_MANAGER", QByteArray::fromStdString(ready.substr(6)));
  return {};
}

SessionManagerPeer &SessionManagerPeer::instance() {
  static SessionManagerPeer peer;
  return peer;
}

SessionManagerPeer::SessionManagerPeer()
    : notifier_(std::make_unique<QSocketNotifier>(gFromManager, QSocketNotifier::Read)) {
  ::fcntl(gFromManager, F_SETFL, ::fcntl(gFromManager, F_GETFL) | O_NONBLOCK);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { read(); });
}

void SessionManagerPeer::read() {
  char buffer[1024];
  for (;;) {
    const ssize_t got = ::read(gFromManager, buffer, sizeof buffer);
    if (got == 0) {
      ended_ = true;
      notifier_->setEnabled(false);
    }
    if (got <= 0)
      break;
    partial_.append(buffer, got);
  }
  for (qsizetype end = partial_.indexOf('\n'); end >= 0; end = partial_.indexOf('\n')) {
    said_.append(partial_.left(end));
    partial_.remove(0, end + 1);
    if (step_ && said_.last().startsWith(awaited_))
      std::exchange(step_, {})();
  }
}

void SessionManagerPeer::whenSaid(const QByteArray &prefix, std::function<void()> step) {
  awaited_ = prefix;
  step_ = std::move(step);
}

void SessionManagerPeer::send(const QByteArray &line) {
  const QByteArray whole = line + '\n';
  for (qsizetype sent = 0; sent < whole.size();) {
    const ssize_t put = ::write(gToManager, whole.constData() + sent, size_t(whole.size() - sent));
    if (put <= 0) {
      ADD_FAILURE() << "the session manager takes no more lines";
      return;
    }
    sent += put;
  }
}

QList<QByteArray> SessionManagerPeer::takeUntil(const QByteArray &last) {
  const auto arrived = [&] {
    for (qsizetype i = 0; i < said_.size(); ++i)
      if (said_[i].startsWith(last))
        return i;
    return qsizetype(-1);
  };
  if (!TestWait::runUntil([&] { return arrived() >= 0 || ended_; }))
    ADD_FAILURE() << "the session manager never said " << last.toStdString();
  const qsizetype at = arrived();
  if (at < 0)
    return takeSaid();
  const QList<QByteArray> taken = said_.mid(0, at + 1);
  said_.remove(0, at + 1);
  return taken;
}

QList<QByteArray> SessionManagerPeer::takeSaid() {
  read();
  return std::exchange(said_, {});
}
