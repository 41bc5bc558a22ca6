// The engine against the servers pool managers really use: vsftpd, ProFTPD and Pure-FTPd as the
// distribution ships them, plain and with TLS required on control and data, on 127.0.0.1 and
// ::1. Each case runs the pane's round: list, upload of a small tree with empty files,
// download over the user's files, resume, and an aborted download.
#include "DebianFtpServer.h"
#include "FtpTestSupport.h"
#include "PyFtpServer.h"

#include "ftp/engine/FTPListing.h"
#include "ftp/engine/FTPSocket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <tuple>

namespace {

using Kind = DebianFtpServer::Kind;
using Mode = std::tuple<Kind, bool /*tls*/, bool /*ipv6*/, bool /*strictShutdown*/>;

QByteArray pattern(qsizetype size, quint32 seed) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i)
    bytes[i] = char(((quint32(i) + seed) * 2654435761u) >> 24);
  return bytes;
}

class DebianServer : public ::testing::TestWithParam<Mode> {
protected:
  DebianServer() : recorder(socket) {}

  // One server per mode for the whole program.
  static DebianFtpServer *server(const Mode &mode, QString &error) {
    auto &slot = servers()[mode];
    if (!slot) {
      auto started = std::make_unique<DebianFtpServer>(DebianFtpServer::Options{
          std::get<0>(mode), std::get<1>(mode), std::get<2>(mode), std::get<3>(mode)});
      error = started->start();
      if (!error.isEmpty())
        return nullptr;
      slot = std::move(started);
    }
    return slot.get();
  }
  static std::map<Mode, std::unique_ptr<DebianFtpServer>> &servers() {
    static std::map<Mode, std::unique_ptr<DebianFtpServer>> running;
    return running;
  }
  static void TearDownTestSuite() { servers().clear(); }

  void SetUp() override {
    ASSERT_TRUE(local.isValid());
    QString error;
    ftp = server(GetParam(), error);
    // A server that cannot be had fails: the round below is what these servers are for.
    ASSERT_NE(ftp, nullptr) << error.toStdString();
    const bool tls = std::get<1>(GetParam());
    socket.SetTimeout(10);
    socket.SetEncoding(QStringConverter::Utf8);
    if (tls) {
      ASSERT_TRUE(QSslSocket::supportsSsl()) << "Qt has no TLS backend";
      socket.SetConnectionType(FTPSocket::kSecureConnection);
      socket.SetCaCertificates(PyFtpServer::caCertificates());
    }
    socket.Login(ftp->host(), ftp->port(), ftp->user(), ftp->password());
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("LoggedIn"), 20000))
        << recorder.events.join(QLatin1Char('\n')).toStdString();
    // Unprivileged, Pure-FTPd cannot lock the user into the root; paths start where it lands.
    run([&] { socket.GetDirectory(); });
    home = socket.CurrentDirectory();
    if (!home.endsWith(QLatin1Char('/')))
      home += QLatin1Char('/');
  }

  // Runs one operation to its OperationCompleted; fails the test on a protocol error.
  void run(const std::function<void()> &start) {
    recorder.mark();
    start();
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted"), 30000))
        << recorder.events.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(recorder.since(QStringLiteral("ProtocolError")).isEmpty())
        << recorder.since(QStringLiteral("ProtocolError")).join(QLatin1Char('\n')).toStdString();
  }
  QString remote(const QString &name) const { return ftp->root() + QLatin1Char('/') + name; }
  QString mine(const QString &name) const { return local.filePath(name); }

  DebianFtpServer *ftp = nullptr;
  QTemporaryDir local;
  FTPSocket socket;
  EventRecorder recorder;
  QString home;
};

TEST_P(DebianServer, ListUploadDownloadAndResume) {
  const QString site = QStringLiteral("site-round");
  const QString tree = mine(QStringLiteral("tree"));
  const QByteArray picture = pattern(300000, 1);
  writeFile(tree + QStringLiteral("/index.htm"), "<html>\n</html>\n");
  writeFile(tree + QStringLiteral("/empty.htm"), QByteArray());
  writeFile(tree + QStringLiteral("/pic.png"), picture);
  writeFile(tree + QStringLiteral("/sub/page.htm"), "deep\n");
  writeFile(tree + QStringLiteral("/sub/none.bin"), QByteArray());
  run([&] {
    socket.Upload(
        {.localPath = tree, .remoteFolder = home, .remotePath = site, .folder = true, .isText = true});
  });
  EXPECT_EQ(recorder.since(QStringLiteral("DirectoryComplete")).size(), 1)
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(readFile(remote(site + QStringLiteral("/index.htm"))), QByteArray("<html>\n</html>\n"));
  EXPECT_EQ(readFile(remote(site + QStringLiteral("/empty.htm"))), QByteArray());
  EXPECT_EQ(readFile(remote(site + QStringLiteral("/pic.png"))), picture);
  EXPECT_EQ(readFile(remote(site + QStringLiteral("/sub/page.htm"))), QByteArray("deep\n"));
  EXPECT_EQ(readFile(remote(site + QStringLiteral("/sub/none.bin"))), QByteArray());

  run([&] { socket.ListFiles(home + site, false); });
  ASSERT_TRUE(recorder.listing);
  const auto visible = recorder.listing->VisibleFiles();
  QStringList names;
  for (int i = 0; i < visible->Count(); ++i)
    names << visible->Item(i)->Name();
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("empty.htm"), QStringLiteral("index.htm"),
                                QStringLiteral("pic.png"), QStringLiteral("sub")}));

  // Downloads replace the user's files, the empty one too.
  writeFile(mine(QStringLiteral("pic.png")), "an older picture");
  writeFile(mine(QStringLiteral("empty.htm")), "an older page");
  run([&] {
    socket.DownloadFile(home + site + QStringLiteral("/pic.png"), mine(QStringLiteral("pic.png")), false,
                        false);
  });
  EXPECT_EQ(readFile(mine(QStringLiteral("pic.png"))), picture);
  run([&] {
    socket.DownloadFile(home + site + QStringLiteral("/empty.htm"), mine(QStringLiteral("empty.htm")), false,
                        false);
  });
  EXPECT_EQ(readFile(mine(QStringLiteral("empty.htm"))), QByteArray());

  writeFile(mine(QStringLiteral("part.png")), picture.left(123457));
  run([&] {
    socket.ResumeDownload(home + site + QStringLiteral("/pic.png"), mine(QStringLiteral("part.png")), false,
                          false);
  });
  EXPECT_EQ(readFile(mine(QStringLiteral("part.png"))), picture);
  EXPECT_EQ(
      QDir(local.path()).entryList(QDir::Files),
      (QStringList{QStringLiteral("empty.htm"), QStringLiteral("part.png"), QStringLiteral("pic.png")}));
}

TEST_P(DebianServer, AbortedDownloadKeepsTheUsersFileAndTheSession) {
  const QByteArray big = pattern(16 << 20, 2);
  writeFile(remote(QStringLiteral("big.bin")), big);
  writeFile(mine(QStringLiteral("big.bin")), "the user's own copy");
  bool aborted = false;
  // The pane's Cancel, pressed while the data is coming in, once some of it has been written.
  QObject::connect(&socket, &FTPSocket::TransferProgress, &socket, [&](double done) {
    if (!aborted && done >= 1 << 20) {
      aborted = true;
      socket.Abort(true);
    }
  });
  recorder.mark();
  socket.DownloadFile(home + QStringLiteral("big.bin"), mine(QStringLiteral("big.bin")), false, false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("AbortSuccess"), 30000))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(aborted);
  EXPECT_TRUE(socket.IsIdle());
  EXPECT_TRUE(recorder.since(QStringLiteral("TimedOut")).isEmpty())
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(readFile(mine(QStringLiteral("big.bin"))), QByteArray("the user's own copy"));
  EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("big.bin")});

  // The session is still in step: a listing and the whole download follow.
  run([&] { socket.ListFiles(home, false); });
  EXPECT_EQ(recorder.since(QStringLiteral("ListReceived")).size(), 1);
  run([&] {
    socket.DownloadFile(home + QStringLiteral("big.bin"), mine(QStringLiteral("big.bin")), false, false);
  });
  EXPECT_TRUE(readFile(mine(QStringLiteral("big.bin"))) == big);
}

// The pane's Cancel, wherever it falls in a download: the user's own file stays as it was, no
// partial file is left beside it, and the session is still in step for the next command.
using CancelledDownload = DebianServer;

TEST_P(CancelledDownload, KeepsTheUsersFileAndTheSessionWhereverTheCancelFalls) {
  constexpr qsizetype kSize = 4 << 20;
  const QByteArray big = pattern(kSize, 5);
  writeFile(remote(QStringLiteral("big.bin")), big);
  const QByteArray own("the user's own copy");
  struct Point {
    const char *name;
    // Answers true once the cancel is due, given the progress text or the bytes received.
    std::function<bool(const QString &progress, double done)> due;
  };
  const Point points[] = {
      {"before the first data byte",
       [](const QString &progress, double) { return progress.startsWith(QLatin1String("Transferring")); }},
      {"after the first bytes", [](const QString &, double done) { return done > 0; }},
      {"half way", [](const QString &, double done) { return done >= kSize / 2; }},
      {"near the end", [](const QString &, double done) { return done >= kSize - (128 << 10); }},
      {"with all the data in", [](const QString &, double done) { return done >= kSize; }},
  };
  for (const Point &point : points) {
    SCOPED_TRACE(point.name);
    writeFile(mine(QStringLiteral("big.bin")), own);
    bool aborted = false;
    const auto cancel = [&](const QString &progress, double done) {
      if (!aborted && point.due(progress, done)) {
        aborted = true;
        socket.Abort(true);
      }
    };
    const QMetaObject::Connection onText =
        QObject::connect(&socket, &FTPSocket::ProgressChange, &socket,
                         [&](const QString &, const QString &progress) { cancel(progress, 0); });
    const QMetaObject::Connection onBytes = QObject::connect(&socket, &FTPSocket::TransferProgress, &socket,
                                                             [&](double done) { cancel(QString(), done); });
    recorder.mark();
    socket.DownloadFile(home + QStringLiteral("big.bin"), mine(QStringLiteral("big.bin")), false, false);
    const bool ended = waitUntil([&] {
      return !recorder.since(QStringLiteral("AbortSuccess")).isEmpty() ||
             !recorder.since(QStringLiteral("TCPError")).isEmpty() ||
             !recorder.since(QStringLiteral("TimedOut")).isEmpty();
    });
    QObject::disconnect(onText);
    QObject::disconnect(onBytes);
    const std::string trail =
        (recorder.events.join(QLatin1Char('\n')) + QLatin1Char('\n') + ftp->log()).toStdString();
    ASSERT_TRUE(ended) << trail;
    EXPECT_TRUE(aborted);
    ASSERT_EQ(recorder.since(QStringLiteral("AbortSuccess")).size(), 1) << trail;
    EXPECT_TRUE(socket.IsIdle());
    EXPECT_EQ(readFile(mine(QStringLiteral("big.bin"))), own);
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("big.bin")});
    run([&] { socket.ListFiles(home, false); });
    ASSERT_EQ(recorder.since(QStringLiteral("ListReceived")).size(), 1) << trail;
  }
  run([&] {
    socket.DownloadFile(home + QStringLiteral("big.bin"), mine(QStringLiteral("big.bin")), false, false);
  });
  EXPECT_TRUE(readFile(mine(QStringLiteral("big.bin"))) == big);
}

// vsftpd told to end every TLS data connection with close_notify in both directions: a
// download, a listing (also the one under a folder delete) ends only once the client has
// answered the server's close_notify, an upload only on the client's own.
using StrictTlsShutdown = DebianServer;

TEST_P(StrictTlsShutdown, ListDownloadUploadAndDeleteFolder) {
  const QString folder = QStringLiteral("strict");
  const QByteArray page = pattern(200000, 3);
  writeFile(remote(folder + QStringLiteral("/page.bin")), page);
  writeFile(remote(folder + QStringLiteral("/sub/deep.htm")), "deep\n");

  run([&] { socket.ListFiles(home + folder, false); });
  ASSERT_TRUE(recorder.listing);
  const auto visible = recorder.listing->VisibleFiles();
  QStringList names;
  for (int i = 0; i < visible->Count(); ++i)
    names << visible->Item(i)->Name();
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("page.bin"), QStringLiteral("sub")}));

  run([&] {
    socket.DownloadFile(home + folder + QStringLiteral("/page.bin"), mine(QStringLiteral("page.bin")), false,
                        false);
  });
  EXPECT_EQ(readFile(mine(QStringLiteral("page.bin"))), page);

  const QByteArray upload = pattern(150000, 4);
  writeFile(mine(QStringLiteral("up.bin")), upload);
  run([&] {
    socket.Upload({.localPath = mine(QStringLiteral("up.bin")),
                   .remoteFolder = home + folder,
                   .remotePath = QStringLiteral("up.bin"),
                   .folder = false,
                   .isText = false});
  });
  EXPECT_EQ(readFile(remote(folder + QStringLiteral("/up.bin"))), upload);

  run([&] { socket.Delete(home + folder, true); });
  EXPECT_TRUE(recorder.since(QStringLiteral("DeleteSuccess"))
                  .contains(QStringLiteral("DeleteSuccess %1 1").arg(home + folder)))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(QFileInfo::exists(remote(folder)));
}

std::string modeName(const ::testing::TestParamInfo<Mode> &info) {
  const auto [kind, tls, ipv6, strictShutdown] = info.param;
  return (DebianFtpServer::name(kind) + (tls ? QStringLiteral("Tls") : QStringLiteral("Plain")) +
          (ipv6 ? QStringLiteral("Ipv6") : QStringLiteral("Ipv4")) +
          (strictShutdown ? QStringLiteral("StrictShutdown") : QString()))
      .toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, DebianServer,
                         ::testing::Combine(::testing::Values(Kind::Vsftpd, Kind::ProFtpd, Kind::PureFtpd),
                                            ::testing::Bool(), ::testing::Bool(), ::testing::Values(false)),
                         modeName);

INSTANTIATE_TEST_SUITE_P(Servers, CancelledDownload,
                         ::testing::Values(Mode{Kind::ProFtpd, true, false, false},
                                           Mode{Kind::ProFtpd, false, false, false},
                                           Mode{Kind::Vsftpd, true, false, false},
                                           Mode{Kind::PureFtpd, true, false, false}),
                         modeName);

INSTANTIATE_TEST_SUITE_P(Servers, StrictTlsShutdown, ::testing::Values(Mode{Kind::Vsftpd, true, false, true}),
                         modeName);

} // namespace
