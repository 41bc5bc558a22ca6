#include "app/SingleInstance.h"

#include "base/InputHold.h"
#include "base/TimeBudget.h"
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
#include <chrono>
#include <memory>
#include <cerrno>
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
    std::thread other([&] {
      result = f();
      done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 60000));
    other.join();
    return result;
  }

  QTemporaryDir dir;
  QString runtime;
  std::pair<QByteArray, QByteArray> saved;
};

TEST_F(Instances, ALaterStartHandsOverItsFilesAsAbsolutePaths) {
  SingleInstance running;
  QSignalSpy requests(&running, &SingleInstance::filesRequested);
  ASSERT_EQ(running.start({}), SingleInstance::Role::First);
  const auto role = onOtherThread([] {
    return SingleInstance().start({QStringLiteral("relative.kvl"), QStringLiteral("/a b/c\nd.kvl")}, 5000);
  });
  EXPECT_EQ(role, SingleInstance::Role::HandedOff);
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0][0].toStringList(),
            QStringList({QDir::current().absoluteFilePath(QStringLiteral("relative.kvl")),
                         QStringLiteral("/a b/c\nd.kvl")}));
  // A start with no file asks the running side to come forward.
  EXPECT_EQ(onOtherThread([] { return SingleInstance().start({}, 5000); }), SingleInstance::Role::HandedOff);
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
      if (!socket.waitForConnected(3000))
        return true;
      socket.write(bytes);
      socket.waitForBytesWritten(3000);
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
  std::atomic<int> answered = -1;
  std::unique_ptr<InputHold> held = std::make_unique<InputHold>();
  // A later start's request, as it sends it.
  std::thread later([&] {
    QByteArray request;
    QDataStream(&request, QIODevice::WriteOnly) << quint32(0x4b535631) << quint32(1)
                                                << QStringLiteral("/pools/later.kvl");
    QLocalSocket socket;
    socket.connectToServer(SingleInstance::socketPath());
    if (socket.waitForConnected(10000)) {
      socket.write(request);
      socket.waitForBytesWritten(10000);
    }
    answered = socket.waitForReadyRead(10000) && socket.bytesAvailable() > 0;
  });
  EXPECT_TRUE(TestWait::until([&] { return answered.load() >= 0; }, "the answer", std::chrono::seconds(10)));
  EXPECT_EQ(answered.load(), 1) << "the later start was not told its files were taken";
  for (int i = 0; i < 50; ++i) {
    TimeBudget(0).tick();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(requests.size(), 0) << "the hand-over was taken inside the work";
  held.reset();
  EXPECT_TRUE(TestWait::until([&] { return requests.size() == 1; }, "the hand-over after the work",
                              std::chrono::seconds(10)));
  later.join();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0][0].toStringList(), QStringList{QStringLiteral("/pools/later.kvl")});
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
    EXPECT_TRUE(probe.waitForConnected(5000));
    EXPECT_TRUE(busy.waitForNewConnection(5000));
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
