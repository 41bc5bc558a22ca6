// The engine against the servers pool managers really use: vsftpd, ProFTPD and Pure-FTPd as the
// distribution ships them, plain and with TLS required on control and data, on 127.0.0.1 and
// ::1. Each case runs the pane's round: list, upload of a small tree with empty files,
// download over the user's files, resume, and an aborted download.
#include "DebianFtpServer.h"
#include "FtpTestSupport.h"
#include "PyFtpServer.h"

#include "ftp/engine/FTPListing.h"
#include "ftp/engine/FTPSocket.h"
#include "ftp/engine/ReplaceFiles.h"
#include "ftp/engine/TransferSocket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <poll.h>

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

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
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("LoggedIn")))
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
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")))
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
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("AbortSuccess")))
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

// A site's pages sent over their old copies, the user's Abort falling while they go up and among
// the renames: every page on the server is whole, its old copy or its new one, and nothing
// temporary stays, nor what a job whose connection broke off left before; a file that only looks
// like such a copy stays.
TEST_P(DebianServer, ReplacedPagesStayWholeWhereverTheAbortFalls) {
  const SiteCopies site(12, 100000);
  site.writeNewer(mine(QStringLiteral("site")));
  // Made by the server, so that its user may write there.
  run([&] { socket.CreateDirectory(home + QStringLiteral("replaced")); });
  const QString folder = remote(QStringLiteral("replaced"));
  const auto job = [&](const QStringList &listed = {}) {
    auto pages = std::make_shared<ReplaceFiles>(home + QStringLiteral("replaced"), listed + site.names);
    for (const QString &name : site.names)
      pages->Add(mine(QStringLiteral("site/") + name), name, false, false);
    return pages;
  };
  const ReplaceAbort points[] = {{"while the third page goes up", QStringLiteral("page2.htm")},
                                 {"while the last goes up", QStringLiteral("page11.htm")},
                                 {"among the renames", {}, 4}};
  for (const ReplaceAbort &at : points) {
    SCOPED_TRACE(at.name);
    site.writeOlder(folder);
    ASSERT_TRUE(abortReplace(socket, recorder, job(), at))
        << (recorder.events.join(QLatin1Char('\n')) + QLatin1Char('\n') + ftp->log()).toStdString();
    EXPECT_EQ(site.faults(folder).join(u' ').toStdString(), "")
        << (recorder.events.join(QLatin1Char('\n')) + QLatin1Char('\n') + ftp->log()).toStdString();
    if (at.placed < 0) {
      EXPECT_EQ(site.newerIn(folder), 0);
    }
  }
  // A copy that a job whose connection broke off left, named by its record: the next job removes
  // it once its pages are in place. A file of the user's named like a copy, which the folder's
  // listing shows (hidden names are asked for), stays.
  const QString left = QStringLiteral(".kestrova-0123456789abcdef-page3.htm");
  const QString users = QStringLiteral(".kestrova-fedcba9876543210-page4.htm");
  writeFile(QDir(folder).filePath(left), "a cut co");
  writeFile(QDir(folder).filePath(users), "the user's");
  recorder.mark();
  run([&] { socket.ListFiles(home + QStringLiteral("replaced"), true); });
  ASSERT_TRUE(recorder.listing);
  QStringList listed;
  for (int i = 0; i < recorder.listing->Count(); ++i)
    listed.append(recorder.listing->Item(i)->Name());
  EXPECT_TRUE(listed.contains(left) && listed.contains(users)) << listed.join(u' ').toStdString();
  const auto sweeping = job(listed);
  sweeping->Sweep({home + QStringLiteral("replaced/") + left});
  run([&] { socket.Perform(sweeping); });
  EXPECT_EQ(site.faults(folder, {users}).join(u' ').toStdString(), "");
  EXPECT_EQ(site.newerIn(folder), site.names.size());
  EXPECT_EQ(readFile(QDir(folder).filePath(users)), QByteArray("the user's"));

  // The next upload in the same session, over the pages just put in place: each takes its
  // page's place again, the way this server allows.
  site.writeOlder(mine(QStringLiteral("again")));
  auto again = std::make_shared<ReplaceFiles>(home + QStringLiteral("replaced"), site.names);
  for (const QString &name : site.names)
    again->Add(mine(QStringLiteral("again/") + name), name, false, false);
  run([&] { socket.Perform(again); });
  EXPECT_EQ(site.faults(folder, {users}).join(u' ').toStdString(), "");
  EXPECT_EQ(site.newerIn(folder), 0);
  EXPECT_TRUE(again->Failures().isEmpty());
  EXPECT_TRUE(again->WrittenInPlace().isEmpty()) << "the server renames over a file";
}

// Logs in to the server, and has it make the folder "pages" in the login's home (so that its user
// may write there); `home` ends with a slash.
void loginWithPagesFolder(DebianFtpServer &ftp, FTPSocket &socket, EventRecorder &recorder, QString &home) {
  socket.SetTimeout(10);
  socket.Login(ftp.host(), ftp.port(), ftp.user(), ftp.password());
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("LoggedIn")))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  recorder.mark();
  socket.GetDirectory();
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  home = socket.CurrentDirectory();
  if (!home.endsWith(QLatin1Char('/')))
    home += QLatin1Char('/');
  recorder.mark();
  socket.CreateDirectory(home + QStringLiteral("pages"));
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
}

// Pure-FTPd set to refuse writing hidden names (-x, as for every anonymous login) refuses the
// pages' temporary copies: the first page is then written in place, and so is every page after
// it, each with its new content, and the job says why once. A second job goes in place at once.
TEST(DebianServerWithoutDotFiles, GetsEveryPageInPlace) {
  DebianFtpServer ftp({.kind = Kind::PureFtpd, .prohibitDotWrites = true});
  ASSERT_EQ(ftp.start().toStdString(), "");
  QTemporaryDir local;
  ASSERT_TRUE(local.isValid());
  FTPSocket socket;
  EventRecorder recorder(socket);
  QString home;
  ASSERT_NO_FATAL_FAILURE(loginWithPagesFolder(ftp, socket, recorder, home));
  const QString folder = ftp.root() + QStringLiteral("/pages");
  const SiteCopies site(4, 20000);
  site.writeNewer(local.filePath(QStringLiteral("newer")));
  site.writeOlder(local.filePath(QStringLiteral("older")));
  // Into the empty folder, and then over the pages just written.
  for (const char *copies : {"newer", "older"}) {
    SCOPED_TRACE(copies);
    auto pages = std::make_shared<ReplaceFiles>(home + QStringLiteral("pages"), site.names);
    for (const QString &name : site.names)
      pages->Add(local.filePath(QLatin1String(copies) + QLatin1Char('/') + name), name, false, false);
    recorder.mark();
    socket.Perform(pages);
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("QueueCompleted")))
        << recorder.events.join(QLatin1Char('\n')).toStdString();
    QStringList failed;
    for (const auto &[name, reply] : pages->Failures())
      failed << name + QStringLiteral(": ") + reply->Text();
    EXPECT_EQ(failed.join(u' ').toStdString(), "");
    EXPECT_EQ(pages->WrittenInPlace().size(), site.names.size());
    EXPECT_EQ(int(pages->WhyInPlace()), int(ReplaceFiles::InPlaceWhy::TemporaryNamesRefused));
    EXPECT_EQ(site.faults(folder).join(u' ').toStdString(), "");
    EXPECT_EQ(site.newerIn(folder), *copies == 'n' ? site.names.size() : 0);
  }
}

// A page a stopped job may have left cut short goes back whole from its copy with a later job only
// while the server still holds what the stop left, and one written since stays as it is. Pure-FTPd
// refusing hidden names (-x) gets the pages written in place: the page is cut by the user's Abort,
// and the tidy-up records what the server then holds of it. vsftpd renames, so no Abort cuts a page
// there: the page is left as the first part of its copy, as a stop on a server writing in place
// leaves it, with nothing recorded (an earlier version's record, or a stop that could not ask).
class CutPagePutBack : public ::testing::TestWithParam<Kind> {};

TEST_P(CutPagePutBack, GoesBackOnlyWhileTheServerHoldsWhatTheStopLeft) {
  const bool inPlace = GetParam() == Kind::PureFtpd;
  DebianFtpServer ftp({.kind = GetParam(), .prohibitDotWrites = inPlace});
  ASSERT_EQ(ftp.start().toStdString(), "");
  QTemporaryDir local;
  ASSERT_TRUE(local.isValid());
  FTPSocket socket;
  EventRecorder recorder(socket);
  QString home;
  ASSERT_NO_FATAL_FAILURE(loginWithPagesFolder(ftp, socket, recorder, home));
  const QString folder = ftp.root() + QStringLiteral("/pages");
  const SiteCopies site(4, 300000);
  site.writeNewer(local.path());
  site.writeOlder(local.filePath(QStringLiteral("older")));
  for (const CutPageCase &c : cutPageCases()) {
    if (c.recorded && !inPlace)
      continue;
    SCOPED_TRACE(c.name);
    // Sent by the server's user, who may then write over them.
    auto older = std::make_shared<ReplaceFiles>(home + QStringLiteral("pages"), site.names);
    for (const QString &name : site.names)
      older->Add(local.filePath(QStringLiteral("older/") + name), name, false, false);
    recorder.mark();
    socket.Perform(FTPSequencePtr(older));
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("QueueCompleted")));
    ASSERT_EQ(site.faults(folder).join(u' ').toStdString(), "");
    ReplaceFiles::CutFile cut{
        home + QStringLiteral("pages/page2.htm"), local.filePath(QStringLiteral("page2.htm")), {}};
    if (inPlace) {
      auto job = std::make_shared<ReplaceFiles>(home + QStringLiteral("pages"), site.names);
      for (const QString &name : site.names)
        job->Add(local.filePath(name), name, false, false);
      ASSERT_TRUE(
          abortReplace(socket, recorder, job, {"while the third page goes up", QStringLiteral("page2.htm")}))
          << recorder.events.join(QLatin1Char('\n')).toStdString();
      ASSERT_EQ(job->CutFiles().size(), 1);
      cut = job->CutFiles().constFirst();
      EXPECT_FALSE(cut.stamp.isEmpty()) << "the tidy-up recorded nothing of the cut page";
    } else {
      writeFile(QDir(folder).filePath(QStringLiteral("page2.htm")),
                site.newer.at(2).left(site.newer.at(2).size() / 3));
    }
    ASSERT_NO_FATAL_FAILURE(
        expectCutPagePutBack(socket, recorder, cut, QDir(folder).filePath(QStringLiteral("page2.htm")), c));
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, CutPagePutBack, ::testing::Values(Kind::PureFtpd, Kind::Vsftpd),
                         [](const auto &info) { return DebianFtpServer::name(info.param).toStdString(); });

// What the test sees of a transfer as it goes, to place the pane's Cancel in it.
struct Moment {
  enum Kind {
    Progress, // the engine reports a step (text)
    Bytes,    // data has come in or gone out (done)
    Reply,    // a reply was read while the data connection stands (data)
    Secured,  // the data connection's TLS handshake is through on our side (data)
  };
  Kind kind;
  QString text;
  double done = 0;
  QTcpSocket *data = nullptr;
};

struct CancelPoint {
  const char *name;
  bool tlsOnly;
  // True once the cancel is due.
  std::function<bool(const Moment &)> due;
};

// The data connection of the transfer under way, from the TCP connect on.
QTcpSocket *dataConnection(FTPSocket &socket) {
  for (TransferSocket *transfer :
       socket.findChildren<TransferSocket *>(QString(), Qt::FindDirectChildrenOnly)) {
    auto *data = transfer->findChild<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly);
    if (data && data->state() != QAbstractSocket::UnconnectedState)
      return data;
  }
  return nullptr;
}

// Waits, without letting the engine read it, until the server has sent its part of the
// handshake: the cancel then falls while the server waits for our answer.
bool serverWaitsForOurAnswer(QTcpSocket *data) {
  auto *secure = qobject_cast<QSslSocket *>(data);
  if (!secure || secure->isEncrypted())
    return false;
  pollfd waiting{int(data->socketDescriptor()), POLLIN, 0};
  return ::poll(&waiting, 1, TestWait::kHangBoundMs) == 1;
}

// The cancel points around a transfer's start, for downloads and uploads alike. The first reply
// read while the data connection stands is the 150: the transfer command goes only once it does.
const CancelPoint kAroundTheStart[] = {
    {"right after the 150 reply", false, [](const Moment &m) { return m.kind == Moment::Reply; }},
    {"in the data connection's handshake, the server's part unanswered", true,
     [](const Moment &m) { return m.kind == Moment::Reply && serverWaitsForOurAnswer(m.data); }},
    {"as the data connection's handshake completes", true,
     [](const Moment &m) { return m.kind == Moment::Secured; }},
};

class CancelledTransfer : public DebianServer {
protected:
  // Starts a transfer and presses Cancel where the point says; true once the engine has ended the
  // transfer one way or another. The abort's own events are in the recorder.
  bool cancelAt(const CancelPoint &point, const std::function<void()> &start) {
    bool cancelled = false;
    const auto offer = [&](const Moment &moment) {
      if (!cancelled && point.due(moment)) {
        cancelled = true;
        socket.Abort(true);
      }
    };
    QPointer<QTcpSocket> watched;
    QSslSocket *control = socket.findChild<QSslSocket *>(QString(), Qt::FindDirectChildrenOnly);
    std::vector<QMetaObject::Connection> connections = {
        QObject::connect(&socket, &FTPSocket::ProgressChange, &socket,
                         [&](const QString &, const QString &text) {
                           offer({Moment::Progress, text});
                         }),
        QObject::connect(&socket, &FTPSocket::TransferProgress, &socket,
                         [&](double done) {
                           offer({Moment::Bytes, QString(), done});
                         }),
    };
    // Connected after the engine's own handler: the reply has been dealt with.
    connections.push_back(QObject::connect(control, &QSslSocket::readyRead, &socket, [&] {
      QTcpSocket *data = dataConnection(socket);
      if (!data)
        return;
      auto *secure = qobject_cast<QSslSocket *>(data);
      if (data != watched && secure)
        connections.push_back(QObject::connect(secure, &QSslSocket::encrypted, &socket, [&, secure] {
          offer({Moment::Secured, {}, 0, secure});
        }));
      watched = data;
      if (data->state() == QAbstractSocket::ConnectedState)
        offer({Moment::Reply, {}, 0, data});
    }));
    recorder.mark();
    start();
    // A transfer the cancel missed ends by itself; a server that stops answering, by the time-out.
    const bool ended = waitUntil([&] {
      for (const char *end : {"AbortSuccess", "TCPError", "TimedOut", "OperationCompleted"})
        if (!recorder.since(QLatin1String(end)).isEmpty())
          return true;
      return false;
    });
    // The aborted connection may still finish its handshake after this.
    for (const QMetaObject::Connection &connection : connections)
      QObject::disconnect(connection);
    EXPECT_TRUE(cancelled) << "the cancel never came";
    return ended;
  }

  std::string trail() const {
    return (recorder.events.join(QLatin1Char('\n')) + QLatin1Char('\n') + ftp->log()).toStdString();
  }

  // The abort went through, and the session is still in step for the next command.
  void expectSessionKept() {
    ASSERT_EQ(recorder.since(QStringLiteral("AbortSuccess")).size(), 1) << trail();
    EXPECT_TRUE(socket.IsIdle());
    run([&] { socket.ListFiles(home, false); });
    ASSERT_EQ(recorder.since(QStringLiteral("ListReceived")).size(), 1) << trail();
  }

  bool tls() const { return std::get<1>(GetParam()); }
};

// The pane's Cancel, wherever it falls in a download: the user's own file stays as it was, no
// partial file is left beside it, and the session is still in step for the next command. A TLS
// server whose data connection is cut in its handshake ends the whole session (vsftpd and
// Pure-FTPd do).
using CancelledDownload = CancelledTransfer;

TEST_P(CancelledDownload, KeepsTheUsersFileAndTheSessionWhereverTheCancelFalls) {
  constexpr qsizetype kSize = 4 << 20;
  const QByteArray big = pattern(kSize, 5);
  writeFile(remote(QStringLiteral("big.bin")), big);
  const QByteArray own("the user's own copy");
  std::vector<CancelPoint> points = {
      {"before the first data byte", false,
       [](const Moment &m) {
         return m.kind == Moment::Progress && m.text.startsWith(QLatin1String("Transferring"));
       }},
  };
  points.insert(points.end(), std::begin(kAroundTheStart), std::end(kAroundTheStart));
  const auto received = [](double at) {
    return [at](const Moment &m) { return m.kind == Moment::Bytes && m.done >= at; };
  };
  points.push_back({"after the first bytes", false, received(1)});
  points.push_back({"half way", false, received(kSize / 2)});
  points.push_back({"near the end", false, received(kSize - (128 << 10))});
  points.push_back({"with all the data in", false, received(kSize)});
  for (const CancelPoint &point : points) {
    if (point.tlsOnly && !tls())
      continue;
    SCOPED_TRACE(point.name);
    writeFile(mine(QStringLiteral("big.bin")), own);
    ASSERT_TRUE(cancelAt(point, [&] {
      socket.DownloadFile(home + QStringLiteral("big.bin"), mine(QStringLiteral("big.bin")), false, false);
    })) << trail();
    EXPECT_EQ(readFile(mine(QStringLiteral("big.bin"))), own);
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("big.bin")});
    ASSERT_NO_FATAL_FAILURE(expectSessionKept());
  }
  run([&] {
    socket.DownloadFile(home + QStringLiteral("big.bin"), mine(QStringLiteral("big.bin")), false, false);
  });
  EXPECT_TRUE(readFile(mine(QStringLiteral("big.bin"))) == big);
}

// The same for an upload: the user's file is only read, and the session stays in step.
using CancelledUpload = CancelledTransfer;

TEST_P(CancelledUpload, KeepsTheSessionWhereverTheCancelFalls) {
  constexpr qsizetype kSize = 4 << 20;
  const QByteArray big = pattern(kSize, 6);
  writeFile(mine(QStringLiteral("up.bin")), big);
  std::vector<CancelPoint> points(std::begin(kAroundTheStart), std::end(kAroundTheStart));
  points.push_back({"after the first bytes", false, [](const Moment &m) { return m.kind == Moment::Bytes; }});
  points.push_back(
      {"half way", false, [](const Moment &m) { return m.kind == Moment::Bytes && m.done >= kSize / 2; }});
  const UploadRequest upload{.localPath = mine(QStringLiteral("up.bin")),
                             .remoteFolder = home,
                             .remotePath = QStringLiteral("up.bin"),
                             .folder = false,
                             .isText = false};
  for (const CancelPoint &point : points) {
    if (point.tlsOnly && !tls())
      continue;
    SCOPED_TRACE(point.name);
    ASSERT_TRUE(cancelAt(point, [&] { socket.Upload(upload); })) << trail();
    EXPECT_EQ(readFile(mine(QStringLiteral("up.bin"))), big);
    ASSERT_NO_FATAL_FAILURE(expectSessionKept());
  }
  run([&] { socket.Upload(upload); });
  EXPECT_TRUE(readFile(remote(QStringLiteral("up.bin"))) == big);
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

const auto kCancelModes =
    ::testing::Values(Mode{Kind::ProFtpd, true, false, false}, Mode{Kind::ProFtpd, false, false, false},
                      Mode{Kind::Vsftpd, true, false, false}, Mode{Kind::PureFtpd, true, false, false});
INSTANTIATE_TEST_SUITE_P(Servers, CancelledDownload, kCancelModes, modeName);
INSTANTIATE_TEST_SUITE_P(Servers, CancelledUpload, kCancelModes, modeName);

INSTANTIATE_TEST_SUITE_P(Servers, StrictTlsShutdown, ::testing::Values(Mode{Kind::Vsftpd, true, false, true}),
                         modeName);

} // namespace
