#include "app/SingleInstance.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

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

TEST_F(Instances, NoSocketInARuntimeFolderOthersCanEnter) {
  setOpenToOthers(true);
  EXPECT_FALSE(SingleInstance::socketPath().startsWith(runtime));
  SingleInstance running;
  running.start({});
  EXPECT_TRUE(QDir(runtime).isEmpty());
}

} // namespace
