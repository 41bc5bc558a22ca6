#include "app/SingleInstance.h"

#include "base/InputHold.h"
#include "base/TimeBudget.h"
#include "base/WhenFree.h"
#include "common/NotFree.h"
#include "common/ThreadsLabel.h"
#include "common/WaitUntil.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The address of a socket at the path, which must fit (the runtime folder's paths are short).
sockaddr_un addressOf(const QString &path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  EXPECT_LT(size_t(name.size()), sizeof address.sun_path);
  std::copy_n(name.begin(), std::min(size_t(name.size()), sizeof address.sun_path - 1), address.sun_path);
  return address;
}

// The hand-over between two starts inside this process: the running side listens in a
// runtime folder of the test's own; the later start runs on a thread of its own, as its
// waits would otherwise hold up the running side's event loop.
class Instances : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    saved = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("XDG_DATA_HOME")};
    runtime = dir.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    setOpenToOthers(false);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
  }
  void TearDown() override {
    qputenv("XDG_RUNTIME_DIR", saved.first);
    qputenv("XDG_DATA_HOME", saved.second);
  }
  void setOpenToOthers(bool open) {
    QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (open)
      p |= QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(runtime, p));
  }

  template <typename F> static auto onOtherThread(F f) {
    std::atomic<bool> done = false;
    decltype(f()) result{};
    std::thread other = ThreadsLabel::programThread([&] {
      result = f();
      done = true;
    });
    EXPECT_TRUE(TestWait::runUntil([&] { return done.load(); }));
    other.join();
    return result;
  }

  QTemporaryDir dir;
  QString runtime;
  std::pair<QByteArray, QByteArray> saved;
};

// A later start's request for one file, as it sends it, from a thread of its own: the running
// side reads it whenever its event loop next turns.
class SentRequest {
public:
  explicit SentRequest(const QString &file) {
    thread_ = ThreadsLabel::programThread([this, file] {
      QByteArray request;
      QDataStream(&request, QIODevice::WriteOnly) << quint32(0x4b535631) << quint32(1) << file;
      QLocalSocket socket;
      socket.connectToServer(SingleInstance::socketPath());
      if (socket.waitForConnected(TestWait::kHangBoundMs)) {
        socket.write(request);
        socket.waitForBytesWritten(TestWait::kHangBoundMs);
      }
      sent_ = true;
      sent_.notify_all();
      // Short: the running side answers at once, held or not, and one that does not fails.
      answered = socket.waitForReadyRead(10000) && socket.bytesAvailable() > 0;
    });
  }
  ~SentRequest() { thread_.join(); }
  SentRequest(const SentRequest &) = delete;
  SentRequest &operator=(const SentRequest &) = delete;

  // Until the request lies in the running side's socket (or could not be sent).
  void waitUntilSent() { sent_.wait(false); }

  // Whether the running side said it took the files; -1 until its answer came or the wait ended.
  std::atomic<int> answered = -1;

private:
  std::atomic<bool> sent_ = false;
  std::thread thread_;
};

TEST_F(Instances, ALaterStartHandsOverItsFilesAsAbsolutePaths) {
  SingleInstance running;
  QSignalSpy requests(&running, &SingleInstance::filesRequested);
  ASSERT_EQ(running.start({}), SingleInstance::Role::First);
  const auto role = onOtherThread([] {
    return SingleInstance().start({QStringLiteral("relative.kvl"), QStringLiteral("/a b/c\nd.kvl")},
                                  TestWait::kHangBoundMs);
  });
  EXPECT_EQ(role, SingleInstance::Role::HandedOff);
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0][0].toStringList(),
            QStringList({QDir::current().absoluteFilePath(QStringLiteral("relative.kvl")),
                         QStringLiteral("/a b/c\nd.kvl")}));
  // A start with no file asks the running side to come forward.
  EXPECT_EQ(onOtherThread([] { return SingleInstance().start({}, TestWait::kHangBoundMs); }),
            SingleInstance::Role::HandedOff);
  ASSERT_EQ(requests.size(), 2);
  EXPECT_TRUE(requests[1][0].toStringList().isEmpty());
}

TEST_F(Instances, MalformedRequestsAreDroppedUnanswered) {
  SingleInstance running;
  QSignalSpy requests(&running, &SingleInstance::filesRequested);
  ASSERT_EQ(running.start({}), SingleInstance::Role::First);
  auto request = [](quint32 magic, quint32 count, int chop) {
    QByteArray bytes;
    QDataStream(&bytes, QIODevice::WriteOnly) << magic << count << QStringLiteral("/x.kvl");
    bytes.chop(chop);
    return bytes;
  };
  const quint32 magic = 0x4b535631;
  // Another program's bytes, a request cut short, and one that claims too many files.
  for (const QByteArray &bytes :
       {request(0x12345678, 1, 0), request(magic, 1, 3), request(magic, 5000000, 0)}) {
    const bool answered = onOtherThread([bytes] {
      QLocalSocket socket;
      socket.connectToServer(SingleInstance::socketPath());
      if (!socket.waitForConnected(TestWait::kHangBoundMs))
        return true;
      socket.write(bytes);
      socket.waitForBytesWritten(TestWait::kHangBoundMs);
      socket.waitForReadyRead(500);
      return socket.bytesAvailable() > 0;
    });
    EXPECT_FALSE(answered);
  }
  QTest::qWait(50);
  EXPECT_EQ(requests.size(), 0);
}

// A later start that hands its file over while work holds the running program is answered at
// once (it waits a few seconds only, then runs on its own), and its file opens once the work has
// ended: no pool opens inside another's wait, whatever loop turns meanwhile (the work's own turns,
// a question's loop), on the dispatcher the program runs on.
TEST_F(Instances, AHandOverMadeDuringWorkIsTakenAfterIt) {
  ASSERT_TRUE(QByteArray(QAbstractEventDispatcher::instance()->metaObject()->className()).contains("Glib"))
      << "not the dispatcher the program runs on";
  SingleInstance running;
  QSignalSpy requests(&running, &SingleInstance::filesRequested);
  ASSERT_EQ(running.start({}), SingleInstance::Role::First);
  std::unique_ptr<InputHold> held = std::make_unique<InputHold>();
  SentRequest later(QStringLiteral("/pools/later.kvl"));
  EXPECT_TRUE(TestWait::until([&] { return later.answered.load() >= 0; }, "the answer"));
  EXPECT_EQ(later.answered.load(), 1) << "the later start was not told its files were taken";
  for (int i = 0; i < 50; ++i) {
    TimeBudget(0).tick();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(requests.size(), 0) << "the hand-over was taken inside the work";
  held.reset();
  EXPECT_TRUE(TestWait::until([&] { return requests.size() == 1; }, "the hand-over after the work"));
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0][0].toStringList(), QStringList{QStringLiteral("/pools/later.kvl")});
}

// Starts made one after another while work holds the running program open their files in the
// order they were made once the work has ended, each start's own retries notwithstanding: also
// the last one, whose request still lies unread in the socket as the work ends and is taken at
// once, while those taken during the work wait for their next try.
TEST_F(Instances, HandOversMadeDuringWorkOpenInTheOrderMade) {
  SingleInstance running;
  QSignalSpy requests(&running, &SingleInstance::filesRequested);
  ASSERT_EQ(running.start({}), SingleInstance::Role::First);
  std::unique_ptr<InputHold> held = std::make_unique<InputHold>();
  QStringList made;
  // Each waits for its answer in a loop that fires timers, as a question's loop does.
  for (const QString &file :
       {QStringLiteral("/pools/1.kvl"), QStringLiteral("/pools/2.kvl"), QStringLiteral("/pools/3.kvl")}) {
    made.append(file);
    EXPECT_EQ(onOtherThread([file] { return SingleInstance().start({file}, TestWait::kHangBoundMs); }),
              SingleInstance::Role::HandedOff)
        << file.toStdString();
  }
  made.append(QStringLiteral("/pools/4.kvl"));
  SentRequest last(made.back());
  last.waitUntilSent();
  EXPECT_EQ(requests.size(), 0) << "a hand-over was taken inside the work";
  held.reset();
  EXPECT_TRUE(
      TestWait::until([&] { return requests.size() == made.size(); }, "every hand-over after the work"));
  QStringList opened;
  for (const QList<QVariant> &request : std::as_const(requests))
    opened += request[0].toStringList();
  EXPECT_EQ(opened.join(QLatin1Char(' ')).toStdString(), made.join(QLatin1Char(' ')).toStdString());
  EXPECT_TRUE(TestWait::until([&] { return last.answered.load() >= 0; }, "the last start's answer"));
  EXPECT_EQ(last.answered.load(), 1);
}

// A hand-over waits on the one hook that every wait of the program goes through: while work holds
// the program or a turn is handed out beneath running code it waits there, behind what waited
// before it, and goes on once the program is free, after that.
TEST_F(Instances, AHandOverWaitsOnTheOneHookBehindWhatWaitedBefore) {
  SingleInstance running;
  ASSERT_EQ(running.start({}), SingleInstance::Role::First);
  QStringList went;
  QObject::connect(&running, &SingleInstance::filesRequested,
                   [&went](const QStringList &files) { went << files; });
  QObject earlier;
  for (const NotFree::Way &c : NotFree::ways()) {
    SCOPED_TRACE(c.name);
    went.clear();
    c.during([&] {
      WhenFree::call(&earlier, {}, [&went] { went << QStringLiteral("earlier"); });
      SentRequest later(QStringLiteral("/pools/later.kvl"));
      EXPECT_TRUE(TestWait::until([&] { return later.answered.load() >= 0; }, "the answer"));
      EXPECT_EQ(later.answered.load(), 1);
      EXPECT_TRUE(went.isEmpty()) << went.join(u' ').toStdString();
      EXPECT_EQ(WhenFree::waiting(), 2) << "the hand-over does not wait on the one hook";
    });
    EXPECT_TRUE(TestWait::until([&] { return went.size() == 2; }, "both once free"));
    EXPECT_EQ(went.join(u' ').toStdString(), "earlier /pools/later.kvl");
  }
}

// What a later start finds at the socket's path decides whether it may take the path over: a
// socket left by a program that ended is taken; the socket of a program that is alive but too
// busy to answer stays that program's, and the later start runs on its own.
TEST_F(Instances, OnlyASocketNobodyListensOnIsTakenOver) {
  const QString path = SingleInstance::socketPath();
  ASSERT_FALSE(path.isEmpty());
  {
    SCOPED_TRACE("left over by a program that ended");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    const sockaddr_un address = addressOf(path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));
    SingleInstance later;
    EXPECT_EQ(later.start({}, 2000), SingleInstance::Role::First);
  }
  {
    SCOPED_TRACE("held by a program too busy to answer");
    QLocalServer busy;
    busy.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(busy.listen(path));
    const auto role = onOtherThread([] { return SingleInstance().start({QStringLiteral("/x.kvl")}, 300); });
    EXPECT_EQ(role, SingleInstance::Role::Alone);
    // The path still leads to the busy program.
    while (QLocalSocket *early = busy.nextPendingConnection())
      delete early;
    QLocalSocket probe;
    probe.connectToServer(path);
    EXPECT_TRUE(probe.waitForConnected(TestWait::kHangBoundMs));
    EXPECT_TRUE(busy.waitForNewConnection(TestWait::kHangBoundMs));
  }
  {
    SCOPED_TRACE("held by a program that accepts nobody in time");
    // A listener whose queue of waiting connections is full: a connect to it neither succeeds
    // nor is refused within the wait, as with a program that is stuck.
    QFile::remove(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    const sockaddr_un address = addressOf(path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 0), 0);
    std::vector<int> waiting;
    bool full = false;
    while (!full && waiting.size() < 64) {
      waiting.push_back(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0));
      ASSERT_GE(waiting.back(), 0);
      full = ::connect(waiting.back(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 &&
             errno == EAGAIN;
    }
    ASSERT_TRUE(full) << "the listener's queue never filled";
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    const auto role = onOtherThread([] { return SingleInstance().start({QStringLiteral("/x.kvl")}, 300); });
    EXPECT_EQ(role, SingleInstance::Role::Alone);
    // The socket at the path is still the stuck program's own.
    struct stat after {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    for (const int w : waiting)
      ::close(w);
    ::close(fd);
  }
}

TEST_F(Instances, NoSocketInARuntimeFolderOthersCanEnter) {
  setOpenToOthers(true);
  EXPECT_FALSE(SingleInstance::socketPath().startsWith(runtime));
  SingleInstance running;
  running.start({});
  EXPECT_TRUE(QDir(runtime).isEmpty());
}

} // namespace
