// The engine against an in-process server whose replies each test scripts: exact reply
// orders, refusals, silence, aborts and the data-connection corner cases.
#include "FtpTestSupport.h"

#include "ftp/engine/FTPSocket.h"
#include "ftp/engine/ReplaceFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Handler = ScriptedFtpServer::Handler;

Handler replyWith(const QString &line) {
  return [line](ScriptedFtpServer &s, const QString &) { s.reply(line); };
}

Handler silent() {
  return [](ScriptedFtpServer &, const QString &) {};
}

class ScriptedFtp : public ::testing::Test {
protected:
  ScriptedFtp() : recorder(socket) { socket.SetTimeout(5); }

  void login(const QString &user = QStringLiteral("u")) {
    socket.Login(QStringLiteral("127.0.0.1"), server.port(), user, QStringLiteral("p"));
  }
  void loginOk() {
    login();
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("LoggedIn")))
        << recorder.events.join(QLatin1Char('\n')).toStdString();
    server.commands.clear();
    recorder.mark();
  }
  QString temp(const QString &name) const { return dir.filePath(name); }

  ScriptedFtpServer server;
  FTPSocket socket;
  EventRecorder recorder;
  QTemporaryDir dir;
};

TEST_F(ScriptedFtp, PlainLoginSendsUserPassPwdAndLearnsTheFolder) {
  server.cwd = QStringLiteral("/home/u");
  login();
  // The login counts as a running operation from the start.
  EXPECT_TRUE(socket.IsBusy());
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("LoggedIn")));
  EXPECT_EQ(server.commands,
            (QStringList{QStringLiteral("USER u"), QStringLiteral("PASS p"), QStringLiteral("PWD")}));
  EXPECT_EQ(recorder.since(QStringLiteral("ProgressChange")),
            (QStringList{QStringLiteral("ProgressChange Logging In...|Opening Connection"),
                         QStringLiteral("ProgressChange Logging In...|Sending Username"),
                         QStringLiteral("ProgressChange Logging In...|Sending Password"),
                         QStringLiteral("ProgressChange Logging In...|Getting Directory")}));
  EXPECT_EQ(socket.CurrentDirectory(), QStringLiteral("/home/u"));
  EXPECT_TRUE(socket.IsLoggedIn());
  EXPECT_TRUE(socket.IsIdle());
  EXPECT_EQ(recorder.events.last(), QStringLiteral("OperationCompleted LOGIN"));
}

struct LoginCase {
  const char *name;
  QStringList greeting;
  QMap<QString, Handler> handlers;
  bool secure;
  QString outcome;      // first event that ends the login
  QStringList commands; // what the server received, in order
  QString directory;
};

class LoginVariants : public ScriptedFtp, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginVariants, EndsAsExpected) {
  const LoginCase &c = GetParam();
  server.greeting = c.greeting;
  server.cwd = QStringLiteral("/start");
  for (auto it = c.handlers.begin(); it != c.handlers.end(); ++it)
    server.handlers[it.key()] = it.value();
  socket.SetConnectionType(c.secure ? FTPSocket::kSecureConnection : 0);
  login();
  ASSERT_TRUE(waitUntil([&] {
    return !recorder.since(QStringLiteral("LoggedIn")).isEmpty() ||
           !recorder.since(QStringLiteral("LoginFailed")).isEmpty() ||
           !recorder.since(QStringLiteral("TCPError")).isEmpty();
  })) << c.name;
  const QStringList ends = recorder.since(QStringLiteral("Log")) + recorder.since(QStringLiteral("TCPError"));
  EXPECT_EQ(ends.value(0), c.outcome) << c.name;
  if (!c.directory.isNull()) {
    EXPECT_EQ(socket.CurrentDirectory(), c.directory) << c.name;
  }
  // Once the client has closed the connection, a command it has not sent it never sends.
  socket.Disconnect();
  ASSERT_TRUE(waitUntil([&] { return server.controlClosed(); })) << c.name;
  QStringList received = server.commands;
  received.removeAll(QStringLiteral("QUIT"));
  EXPECT_EQ(received, c.commands) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, LoginVariants,
    ::testing::Values(
        LoginCase{"230 to USER still learns the folder",
                  {QStringLiteral("220 hi")},
                  {{QStringLiteral("USER"), replyWith(QStringLiteral("230 No password needed"))}},
                  false,
                  QStringLiteral("LoggedIn"),
                  {QStringLiteral("USER u"), QStringLiteral("PWD")},
                  QStringLiteral("/start")},
        LoginCase{"120 greeting waits for the 220",
                  {QStringLiteral("120 Wait a moment"), QStringLiteral("220 Ready")},
                  {},
                  false,
                  QStringLiteral("LoggedIn"),
                  {QStringLiteral("USER u"), QStringLiteral("PASS p"), QStringLiteral("PWD")},
                  QStringLiteral("/start")},
        LoginCase{"a refusing greeting sends no USER",
                  {QStringLiteral("530 Go away")},
                  {},
                  false,
                  QStringLiteral("LoginFailed 530 Go away"),
                  {},
                  QString()},
        LoginCase{"421 greeting closes the connection",
                  {QStringLiteral("421 Too many users")},
                  {},
                  false,
                  QStringLiteral("TCPError 102"),
                  {},
                  QString()},
        LoginCase{"wrong password",
                  {QStringLiteral("220 hi")},
                  {{QStringLiteral("PASS"), replyWith(QStringLiteral("530 Login incorrect"))}},
                  false,
                  QStringLiteral("LoginFailed 530 Login incorrect"),
                  {QStringLiteral("USER u"), QStringLiteral("PASS p")},
                  QString()},
        LoginCase{"332 to USER fails",
                  {QStringLiteral("220 hi")},
                  {{QStringLiteral("USER"), replyWith(QStringLiteral("332 Need account"))}},
                  false,
                  QStringLiteral("LoginFailed 332 Need account"),
                  {QStringLiteral("USER u")},
                  QString()},
        LoginCase{"failed PWD falls back to XPWD",
                  {QStringLiteral("220 hi")},
                  {{QStringLiteral("PWD"), replyWith(QStringLiteral("500 Unknown"))},
                   {QStringLiteral("XPWD"), replyWith(QStringLiteral("257 \"/x\" is current"))}},
                  false,
                  QStringLiteral("LoggedIn"),
                  {QStringLiteral("USER u"), QStringLiteral("PASS p"), QStringLiteral("PWD"),
                   QStringLiteral("XPWD")},
                  QStringLiteral("/x")},
        LoginCase{"AUTH refused is not retried in the clear",
                  {QStringLiteral("220 hi")},
                  {{QStringLiteral("AUTH"), replyWith(QStringLiteral("500 No TLS here"))}},
                  true,
                  QStringLiteral("LoginFailed 500 No TLS here"),
                  {QStringLiteral("AUTH TLS")},
                  QString()}),
    [](const ::testing::TestParamInfo<LoginCase> &info) { return std::to_string(info.index); });

TEST_F(ScriptedFtp, CleartextLinesAfterTheTlsGoAheadAreDropped) {
  server.handlers[QStringLiteral("AUTH")] = [](ScriptedFtpServer &s, const QString &) {
    // A reply slipped in behind the 234 would answer PBSZ before TLS even stands.
    s.replyRaw("234 Go ahead\r\n200 Injected\r\n");
  };
  socket.SetConnectionType(FTPSocket::kSecureConnection);
  socket.SetTimeout(1);
  login();
  // This server speaks no TLS: the handshake never ends and the session times out.
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("TimedOut")));
  EXPECT_EQ(recorder.since(QStringLiteral("ProgressChange Logging In...|Securing Connection")).size(), 2)
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(recorder.since(QStringLiteral("LoggedIn")).isEmpty());
  EXPECT_FALSE(socket.IsConnected());
}

TEST_F(ScriptedFtp, SilentServerEndsTheLoginWithATimeOut) {
  server.greeting.clear();
  socket.SetTimeout(1);
  login();
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("TimedOut")));
  EXPECT_FALSE(socket.IsConnected());
  EXPECT_TRUE(recorder.since(QStringLiteral("LoggedIn")).isEmpty());
}

TEST_F(ScriptedFtp, MultiLineRepliesReachTheActionOnce) {
  loginOk();
  server.handlers[QStringLiteral("HELP")] = [](ScriptedFtpServer &s, const QString &) {
    // Two replies' worth of lines in one write, one of them split over a lone LF.
    s.replyRaw("214-Line one\r\n  indented line\r\n214 End\r\n");
  };
  socket.SendCommand(QStringLiteral("HELP"), QString(), QString());
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("CustomSuccess")));
  EXPECT_EQ(recorder.since(QStringLiteral("CustomSuccess")).value(0),
            QStringLiteral("CustomSuccess HELP|214 Line one\r  indented line\rEnd"));
  EXPECT_EQ(recorder.since(QStringLiteral("ProgressChange")).value(0),
            QStringLiteral("ProgressChange Sending Raw Command|HELP"));

  recorder.mark();
  server.handlers[QStringLiteral("NOOP")] = [](ScriptedFtpServer &s, const QString &) {
    s.replyRaw("200 partial");
    QTimer::singleShot(50, &s, [&s] { s.replyRaw(" line\n still\r\n"); });
  };
  socket.SendCommand(QStringLiteral("NOOP"), QString(), QString());
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("CustomSuccess")));
  EXPECT_EQ(recorder.since(QStringLiteral("CustomSuccess")).value(0),
            QStringLiteral("CustomSuccess NOOP|200 partial line\n still"));
}

TEST_F(ScriptedFtp, A421WhileIdleClosesTheConnection) {
  loginOk();
  server.reply(QStringLiteral("421 Shutting down"));
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("TCPError 102")));
  EXPECT_FALSE(socket.IsConnected());
  EXPECT_FALSE(socket.IsLoggedIn());
}

TEST_F(ScriptedFtp, OperationsAreDroppedWhileBusyOrClosed) {
  socket.ListFiles(true);
  EXPECT_TRUE(socket.IsIdle());
  loginOk();
  server.handlers[QStringLiteral("RETR")] = silent();
  server.files[QStringLiteral("a.bin")] = "x";
  socket.DownloadFile(QStringLiteral("a.bin"), temp(QStringLiteral("a.bin")), false, false);
  socket.ListFiles(true);
  ASSERT_TRUE(waitUntil([&] { return server.commands.contains(QStringLiteral("RETR a.bin")); }));
  EXPECT_TRUE(socket.IsBusy());
  // A listing kept for later instead of dropped would go out once the download ends, before
  // anything asked for after it.
  server.reply(QStringLiteral("550 No such file"));
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  socket.SendCommand(QStringLiteral("NOOP"), QString(), QString());
  ASSERT_TRUE(waitUntil([&] {
    return server.commands.contains(QStringLiteral("NOOP")) ||
           !server.commands.filter(QStringLiteral("LIST")).isEmpty();
  }));
  EXPECT_EQ(server.commands.filter(QStringLiteral("LIST")), QStringList());
}

struct Interruption {
  const char *name;
  // What happens while the client still parses a long listing.
  std::function<void(ScriptedFtpServer &, FTPSocket &)> act;
  QString event;
  bool keepsSession; // whether the client still talks to the server afterwards
};

class InterruptedListing : public ScriptedFtp, public ::testing::WithParamInterface<Interruption> {};

// Parsing a long listing yields to the event loop; whatever ends the session meanwhile must not
// leave the engine working on an action it has already let go of.
TEST_P(InterruptedListing, EndsCleanly) {
  loginOk();
  QByteArray listing;
  for (int i = 0; i < 30000; ++i)
    listing += "-rw-r--r-- 1 a b 3 Jan 1 2001 file" + QByteArray::number(i) + "\r\n";
  server.listing = listing;
  const auto act = GetParam().act;
  server.handlers[QStringLiteral("LIST")] = [this, act](ScriptedFtpServer &s, const QString &) {
    s.reply(QStringLiteral("150 Here"));
    s.sendData(s.listing);
    s.reply(QStringLiteral("226 Done"));
    // Late enough for the client to have begun parsing, early enough to land inside it.
    QTimer::singleShot(300, &s, [&s, this, act] {
      recorder.events.append(QStringLiteral("Interrupted"));
      act(s, socket);
    });
  };
  socket.ListFiles(false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("Interrupted")));
  if (!GetParam().event.isEmpty()) {
    ASSERT_TRUE(recorder.waitFor(GetParam().event));
  }
  EXPECT_TRUE(socket.IsIdle());
  // Replies are dealt with in order: once a later command has its answer, or the client has
  // closed the connection, nothing of the listing is still to come.
  if (GetParam().keepsSession) {
    socket.SendCommand(QStringLiteral("NOOP"), QString(), QString());
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("CustomSuccess NOOP")));
    EXPECT_TRUE(socket.IsIdle());
  } else {
    ASSERT_TRUE(waitUntil([&] { return server.controlClosed(); }));
  }
  // A listing finished before the interruption may be reported; none after it.
  const QStringList events = recorder.since();
  const qsizetype interrupted = events.indexOf(QStringLiteral("Interrupted"));
  for (qsizetype i = interrupted; i < events.size(); ++i)
    EXPECT_FALSE(events.at(i).startsWith(QLatin1String("ListReceived"))) << events.at(i).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Events, InterruptedListing,
    ::testing::Values(Interruption{"abort",
                                   [](ScriptedFtpServer &, FTPSocket &socket) { socket.Abort(true); },
                                   QStringLiteral("AbortSuccess"), true},
                      Interruption{"disconnect",
                                   [](ScriptedFtpServer &, FTPSocket &socket) { socket.Disconnect(); },
                                   QString(), false}),
    [](const ::testing::TestParamInfo<Interruption> &info) { return std::string(info.param.name); });

TEST_F(ScriptedFtp, ChangeDirectoryToTheCurrentFolderSendsNothing) {
  server.cwd = QStringLiteral("/pub");
  loginOk();
  socket.ChangeDirectory(QStringLiteral("/pub/"));
  EXPECT_EQ(recorder.since(), (QStringList{QStringLiteral("ChangedDirectory /pub/ 0")}));
  socket.ChangeDirectory(QStringLiteral("/site"));
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_EQ(server.commands, (QStringList{QStringLiteral("CWD /site"), QStringLiteral("PWD")}));
  EXPECT_EQ(recorder.since(QStringLiteral("ChangedDirectory")).value(1),
            QStringLiteral("ChangedDirectory /site 0"));
}

struct TransferOrder {
  const char *name;
  bool finalReplyFirst;
};

class FinalReplyOrder : public ScriptedFtp, public ::testing::WithParamInterface<TransferOrder> {};

TEST_P(FinalReplyOrder, TheActionSeesOneFinalReplyWithTheData) {
  loginOk();
  const bool replyFirst = GetParam().finalReplyFirst;
  server.files[QStringLiteral("page.bin")] = QByteArray(300000, 'z');
  server.handlers[QStringLiteral("RETR")] = [replyFirst](ScriptedFtpServer &s, const QString &p) {
    s.reply(QStringLiteral("150 Opening"));
    if (replyFirst) {
      s.reply(QStringLiteral("226 Done"));
      QTimer::singleShot(100, &s, [&s, p] { s.sendData(s.files.value(p)); });
    } else {
      s.sendData(s.files.value(p));
      QTimer::singleShot(100, &s, [&s] { s.reply(QStringLiteral("226 Done")); });
    }
  };
  socket.DownloadFile(QStringLiteral("page.bin"), temp(QStringLiteral("page.bin")), false, false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_EQ(recorder.since(QStringLiteral("FileComplete")).size(), 1);
  EXPECT_EQ(readFile(temp(QStringLiteral("page.bin"))), server.files.value(QStringLiteral("page.bin")));
  EXPECT_EQ(server.commands, (QStringList{QStringLiteral("TYPE I"), QStringLiteral("SIZE page.bin"),
                                          QStringLiteral("PASV"), QStringLiteral("RETR page.bin")}));
  ASSERT_FALSE(recorder.progressTotal.isEmpty());
  EXPECT_EQ(recorder.progressTotal.last(), 300000);
  EXPECT_EQ(recorder.progressDone.last(), 300000);

  // A listing into memory, the same way round.
  recorder.mark();
  server.listing = "-rw-r--r-- 1 a b 3 Jan 1 2001 one\r\n-rw-r--r-- 1 a b 3 Jan 1 2001 two\r\n";
  server.handlers[QStringLiteral("LIST")] = [replyFirst](ScriptedFtpServer &s, const QString &) {
    s.reply(QStringLiteral("150 Here"));
    if (replyFirst) {
      s.reply(QStringLiteral("226 Done"));
      QTimer::singleShot(100, &s, [&s] { s.sendData(s.listing); });
    } else {
      s.sendData(s.listing);
      QTimer::singleShot(100, &s, [&s] { s.reply(QStringLiteral("226 Done")); });
    }
  };
  socket.ListFiles(false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_EQ(recorder.since(QStringLiteral("ListReceived")),
            (QStringList{QStringLiteral("ListReceived / 2 0")}));
}

INSTANTIATE_TEST_SUITE_P(Orders, FinalReplyOrder,
                         ::testing::Values(TransferOrder{"226 first", true},
                                           TransferOrder{"data first", false}));

struct Refusal {
  const char *name;
  QString verb, reply, error;
  QStringList commands;
};

class RefusedPreparation : public ScriptedFtp, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedPreparation, EndsOrGoesOnAsTheReplyDecides) {
  loginOk();
  const Refusal &c = GetParam();
  server.files[QStringLiteral("a.bin")] = "hello";
  for (const QString &verb : c.verb.split(QLatin1Char('|')))
    server.handlers[verb] = replyWith(c.reply);
  socket.DownloadFile(QStringLiteral("a.bin"), temp(QStringLiteral("a.bin")), false, false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted DOWNLOAD")));
  if (c.error.isEmpty()) {
    EXPECT_EQ(recorder.since(QStringLiteral("FileComplete")).size(), 1) << c.name;
    EXPECT_EQ(recorder.progressTotal.value(0, -1), 0) << c.name; // no size known
  } else {
    EXPECT_EQ(recorder.since(QStringLiteral("ProtocolError")), QStringList{c.error}) << c.name;
  }
  EXPECT_EQ(server.commands, c.commands) << c.name;
  EXPECT_TRUE(socket.IsIdle());
}

INSTANTIATE_TEST_SUITE_P(Replies, RefusedPreparation,
                         ::testing::Values(Refusal{"PASV and EPSV refused",
                                                   QStringLiteral("PASV|EPSV"),
                                                   QStringLiteral("500 No passive"),
                                                   QStringLiteral("ProtocolError 500 No passive"),
                                                   {QStringLiteral("TYPE I"), QStringLiteral("SIZE a.bin"),
                                                    QStringLiteral("PASV"), QStringLiteral("EPSV")}},
                                           Refusal{"TYPE refused once",
                                                   QStringLiteral("TYPE"),
                                                   QStringLiteral("504 Not that type"),
                                                   QStringLiteral("ProtocolError 504 Not that type"),
                                                   {QStringLiteral("TYPE I")}},
                                           Refusal{"SIZE refused",
                                                   QStringLiteral("SIZE"),
                                                   QStringLiteral("502 No SIZE"),
                                                   QString(),
                                                   {QStringLiteral("TYPE I"), QStringLiteral("SIZE a.bin"),
                                                    QStringLiteral("PASV"), QStringLiteral("RETR a.bin")}}),
                         [](const ::testing::TestParamInfo<Refusal> &info) {
                           return std::to_string(info.index);
                         });

TEST_F(ScriptedFtp, SilenceDuringAnOperationTimesOut) {
  loginOk();
  socket.SetTimeout(1);
  server.handlers[QStringLiteral("NOOP")] = silent();
  socket.SendCommand(QStringLiteral("NOOP"), QString(), QString());
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("TimedOut")));
  EXPECT_EQ(recorder.since(QStringLiteral("TimedOut")).value(0), QStringLiteral("TimedOut NOOP"));
  EXPECT_FALSE(socket.IsConnected());
  EXPECT_FALSE(socket.IsLoggedIn());
}

TEST_F(ScriptedFtp, ADownloadReplacesTheUsersFileOnlyOnceTheServerConfirmsIt) {
  loginOk();
  QFile mine(temp(QStringLiteral("page.htm")));
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write("the user's page");
  mine.close();
  server.files[QStringLiteral("page.htm")] = QByteArray(300000, 'n');
  // More than one block arrives before the server gives up on the transfer.
  server.handlers[QStringLiteral("RETR")] = [](ScriptedFtpServer &s, const QString &p) {
    s.reply(QStringLiteral("150 Opening"));
    s.sendData(s.files.value(p).left(250000));
    s.reply(QStringLiteral("426 Connection closed; transfer aborted"));
  };
  socket.DownloadFile(QStringLiteral("page.htm"), temp(QStringLiteral("page.htm")), false, false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_EQ(recorder.since(QStringLiteral("ProtocolError 426")).size(), 1)
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(readFile(temp(QStringLiteral("page.htm"))), QByteArray("the user's page"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.htm")});

  recorder.mark();
  server.handlers[QStringLiteral("RETR")] = [](ScriptedFtpServer &s, const QString &p) {
    s.reply(QStringLiteral("150 Opening"));
    s.sendData(s.files.value(p));
    s.reply(QStringLiteral("226 Done"));
  };
  socket.DownloadFile(QStringLiteral("page.htm"), temp(QStringLiteral("page.htm")), false, false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_EQ(recorder.since(QStringLiteral("FileComplete")).size(), 1);
  EXPECT_EQ(readFile(temp(QStringLiteral("page.htm"))), server.files.value(QStringLiteral("page.htm")));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.htm")});
}

TEST_F(ScriptedFtp, AbortWithAndWithoutAWaitingFinalReply) {
  loginOk();
  // Final reply already waiting: the abort completes at once.
  server.files[QStringLiteral("big.bin")] = QByteArray(1000, 'x');
  server.handlers[QStringLiteral("RETR")] = [](ScriptedFtpServer &s, const QString &p) {
    s.reply(QStringLiteral("150 Opening"));
    s.reply(QStringLiteral("226 Done"));
    s.sendData(s.files.value(p), false);
  };
  socket.DownloadFile(QStringLiteral("big.bin"), temp(QStringLiteral("big.bin")), false, false);
  ASSERT_TRUE(waitUntil([&] { return !recorder.progressDone.isEmpty(); }));
  // The data may overtake the 226 sent ahead of it; the abort comes once the client has it.
  ASSERT_TRUE(waitUntil([&] { return server.repliesReadBy(socket); }));
  socket.Abort(true);
  EXPECT_EQ(recorder.since(QStringLiteral("AbortSuccess")).size(), 1)
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(socket.IsIdle());
  EXPECT_TRUE(recorder.since(QStringLiteral("FileComplete")).isEmpty());

  // No final reply yet: the abort completes with the next reply.
  recorder.mark();
  recorder.progressDone.clear();
  server.handlers[QStringLiteral("RETR")] = [](ScriptedFtpServer &s, const QString &p) {
    s.reply(QStringLiteral("150 Opening"));
    s.sendData(s.files.value(p), false);
  };
  socket.DownloadFile(QStringLiteral("big.bin"), temp(QStringLiteral("big2.bin")), false, false);
  ASSERT_TRUE(waitUntil([&] { return !recorder.progressDone.isEmpty(); }));
  socket.Abort(true);
  EXPECT_TRUE(recorder.since(QStringLiteral("AbortSuccess")).isEmpty());
  server.reply(QStringLiteral("426 Connection closed; transfer aborted"));
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("AbortSuccess")));
  EXPECT_TRUE(socket.IsIdle());
  EXPECT_TRUE(recorder.since(QStringLiteral("ProtocolError")).isEmpty());

  recorder.mark();
  socket.Abort(true);
  EXPECT_EQ(recorder.since(), QStringList{QStringLiteral("AbortSuccess")});
}

TEST_F(ScriptedFtp, DataConnectionGoesToTheControlPeerNotToThePasvHost) {
  loginOk();
  server.pasvHost = "10,255,255,1";
  server.files[QStringLiteral("a.bin")] = "payload";
  socket.DownloadFile(QStringLiteral("a.bin"), temp(QStringLiteral("a.bin")), false, false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_EQ(readFile(temp(QStringLiteral("a.bin"))), QByteArray("payload"));
}

TEST_F(ScriptedFtp, NamesWithLineBreaksAreRefused) {
  loginOk();
  socket.DownloadFile(QStringLiteral("a\r\nDELE important"), QString(), false, false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  socket.Rename(QStringLiteral("a"), QStringLiteral("b\nDELE important"));
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted RENAME")));
  EXPECT_EQ(recorder.since(QStringLiteral("ProtocolError")).size(), 2);
  for (const QString &line : server.commands)
    EXPECT_FALSE(line.contains(QLatin1String("DELE"))) << line.toStdString();
  EXPECT_TRUE(socket.IsIdle());
}

TEST_F(ScriptedFtp, LocalFileErrorsFailTheTransfer) {
  loginOk();
  server.files[QStringLiteral("a.bin")] = "payload";
  socket.DownloadFile(QStringLiteral("a.bin"), temp(QStringLiteral("no-such-folder/a.bin")), false, false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted DOWNLOAD")));
  EXPECT_TRUE(recorder.since(QStringLiteral("FileComplete")).isEmpty());
  ASSERT_EQ(recorder.since(QStringLiteral("ProtocolError")).size(), 1);
  EXPECT_TRUE(recorder.lastError->Message().contains(QLatin1String("Could not write the local file")));

  recorder.mark();
  socket.Upload({.localPath = temp(QStringLiteral("missing.bin")), .remotePath = QStringLiteral("/up.bin")});
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted UPLOAD")));
  EXPECT_TRUE(recorder.since(QStringLiteral("FileComplete")).isEmpty());
  ASSERT_EQ(recorder.since(QStringLiteral("ProtocolError")).size(), 1);
  EXPECT_TRUE(recorder.lastError->Message().contains(QLatin1String("Could not read the local file")));
}

// A download replaces its local file once data comes: a refused one leaves the old file alone,
// an empty remote file leaves an empty one.
TEST_F(ScriptedFtp, DownloadsReplaceTheLocalFileOnlyWhenTheTransferRuns) {
  loginOk();
  server.files[QStringLiteral("empty.bin")] = QByteArray();
  server.files[QStringLiteral("full.bin")] = "new contents";
  const struct {
    QString remote;
    bool succeeds;
    QByteArray local;
  } cases[] = {
      {QStringLiteral("missing.bin"), false, "old contents"},
      {QStringLiteral("empty.bin"), true, QByteArray()},
      {QStringLiteral("full.bin"), true, "new contents"},
  };
  for (const auto &c : cases) {
    recorder.mark();
    const QString local = temp(QStringLiteral("local.bin"));
    {
      QFile old(local);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
      old.write("old contents");
    }
    socket.DownloadFile(c.remote, local, false, false);
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted DOWNLOAD")));
    EXPECT_EQ(recorder.since(QStringLiteral("FileComplete")).size(), c.succeeds ? 1 : 0)
        << c.remote.toStdString();
    EXPECT_TRUE(QFileInfo::exists(local)) << c.remote.toStdString();
    EXPECT_EQ(readFile(local), c.local) << c.remote.toStdString();
  }
}

struct Conversion {
  QByteArray local, wire;
};

class TextConversion : public ScriptedFtp, public ::testing::WithParamInterface<int> {};

// Line ends convert the same whatever the piece size, also where a CR LF pair straddles two
// pieces.
TEST_P(TextConversion, LineEndsAcrossPieceBoundaries) {
  const Conversion uploads[] = {
      {"a\r\nb\rc\nd", "a\r\nb\r\nc\r\nd"},
      {"\r\n\r\n", "\r\n\r\n"},
      {"x\r", "x\r\n"},
      {"\n\nend\n", "\r\n\r\nend\r\n"},
  };
  const Conversion downloads[] = {
      {"a\nb\n\nc", "a\r\nb\r\n\r\nc"},
      {"lone\rcr\n", "lone\rcr\r\n"},
      {"\n", "\r\n"},
      {"end\r", "end\r"},
  };
  socket.SetBufferSize(GetParam());
  loginOk();
  int n = 0;
  for (const Conversion &c : uploads) {
    recorder.mark();
    const QString name = QStringLiteral("up%1.txt").arg(n++);
    socket.Upload(
        {.data = c.local, .remotePath = QStringLiteral("/") + name, .customMode = true, .isText = true});
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
    EXPECT_EQ(server.files.value(name), c.wire) << c.local.toStdString();
  }
  for (const Conversion &c : downloads) {
    recorder.mark();
    const QString name = QStringLiteral("down%1.txt").arg(n++);
    server.files[name] = c.wire;
    socket.DownloadFile(name, temp(name), true, true);
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
    EXPECT_EQ(readFile(temp(name)), c.local) << c.wire.toStdString();
  }
  EXPECT_TRUE(server.commands.contains(QStringLiteral("TYPE A")));
}

INSTANTIATE_TEST_SUITE_P(PieceSizes, TextConversion, ::testing::Values(1, 2, 3, 5, 4096));

TEST_F(ScriptedFtp, ResumedDownloadCountsFromTheRestOffset) {
  loginOk();
  server.files[QStringLiteral("r.bin")] = "0123456789";
  QFile part(temp(QStringLiteral("r.bin")));
  ASSERT_TRUE(part.open(QIODevice::WriteOnly));
  part.write("0123");
  part.close();
  int restAt = -1;
  server.handlers[QStringLiteral("REST")] = [&restAt](ScriptedFtpServer &s, const QString &p) {
    restAt = p.toInt();
    s.reply(QStringLiteral("350 Restarting"));
  };
  server.handlers[QStringLiteral("RETR")] = [&restAt](ScriptedFtpServer &s, const QString &p) {
    s.reply(QStringLiteral("150 Opening"));
    s.sendData(s.files.value(p).mid(restAt));
    s.reply(QStringLiteral("226 Done"));
  };
  socket.ResumeDownload(QStringLiteral("r.bin"), temp(QStringLiteral("r.bin")), false, false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_EQ(recorder.since(QStringLiteral("FileComplete")).value(0),
            QStringLiteral("FileComplete r.bin text=0 upload=0 resumed=1"));
  EXPECT_EQ(readFile(temp(QStringLiteral("r.bin"))), QByteArray("0123456789"));
  // Servers refuse REST in their default ASCII type, so the image type goes first.
  EXPECT_EQ(server.commands.mid(0, 4), (QStringList{QStringLiteral("TYPE I"), QStringLiteral("REST 4"),
                                                    QStringLiteral("SIZE r.bin"), QStringLiteral("PASV")}));
  ASSERT_FALSE(recorder.progressDone.isEmpty());
  EXPECT_EQ(recorder.progressDone.last(), 10);
}

TEST_F(ScriptedFtp, StoreFallbackAfterRefusedAppendStartsAtTheRemoteSize) {
  loginOk();
  server.files[QStringLiteral("/log.txt")] = "ABCD";
  server.handlers[QStringLiteral("APPE")] = replyWith(QStringLiteral("502 No APPE"));
  server.handlers[QStringLiteral("SIZE")] = [](ScriptedFtpServer &s, const QString &) {
    s.reply(QStringLiteral("213 4"));
  };
  server.handlers[QStringLiteral("REST")] = replyWith(QStringLiteral("350 Restarting"));
  socket.Upload({.data = QByteArray("ABCDEFGH"),
                 .remotePath = QStringLiteral("/log.txt"),
                 .resume = true,
                 .customMode = true});
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_EQ(recorder.since(QStringLiteral("FileComplete")).size(), 1);
  // The server keeps the first four bytes; only the rest travels with the STOR.
  EXPECT_EQ(server.files.value(QStringLiteral("log.txt")), QByteArray("EFGH"));
  EXPECT_TRUE(server.commands.contains(QStringLiteral("REST 4")));
}

TEST_F(ScriptedFtp, QueueGoesOnAfterAFailedItem) {
  loginOk();
  server.files[QStringLiteral("b.bin")] = "bee";
  auto queue = std::make_shared<FTPQueue>();
  QStringList queueEvents;
  QObject::connect(queue.get(), &FTPQueue::ProtocolError,
                   [&](FTPResponsePtr r) { queueEvents << QStringLiteral("ProtocolError ") + r->Text(); });
  QObject::connect(
      queue.get(), &FTPQueue::FileComplete,
      [&](QString remote, QString, QByteArray, bool, bool, bool, bool) { queueEvents << remote; });
  queue->DownloadFile(QStringLiteral("missing.bin"), temp(QStringLiteral("m.bin")), false, false);
  queue->DownloadFile(QStringLiteral("b.bin"), temp(QStringLiteral("b.bin")), false, false);
  EXPECT_EQ(queue->Count(), 2);
  socket.Perform(FTPSequencePtr(queue));
  EXPECT_EQ(queue->Count(), 1); // the running plain action has left the list
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("QueueCompleted")));
  EXPECT_EQ(recorder.since(QStringLiteral("QueueCompleted")).value(0),
            QStringLiteral("QueueCompleted errors=1"));
  EXPECT_EQ(queueEvents,
            (QStringList{QStringLiteral("ProtocolError 550 No such file"), QStringLiteral("b.bin")}));
  EXPECT_TRUE(recorder.since(QStringLiteral("FileComplete")).isEmpty());
  EXPECT_EQ(readFile(temp(QStringLiteral("b.bin"))), QByteArray("bee"));
  EXPECT_TRUE(socket.IsIdle());

  recorder.mark();
  socket.Perform(FTPSequencePtr(std::make_shared<FTPQueue>()));
  EXPECT_TRUE(socket.IsIdle());
  EXPECT_TRUE(recorder.since().isEmpty());
}

// A small remote tree for the folder jobs: folder -> listing lines.
void serveTree(ScriptedFtpServer &server, const QMap<QString, QByteArray> &tree, QStringList &removed) {
  server.handlers[QStringLiteral("CWD")] = [tree](ScriptedFtpServer &s, const QString &p) {
    const QString target = p.startsWith(QLatin1Char('/')) ? p : s.cwd + QLatin1Char('/') + p;
    if (!tree.contains(target) && target != QLatin1String("/")) {
      s.reply(QStringLiteral("550 No such folder"));
      return;
    }
    s.cwd = target;
    s.reply(QStringLiteral("250 OK"));
  };
  server.handlers[QStringLiteral("LIST")] = [tree](ScriptedFtpServer &s, const QString &) {
    s.reply(QStringLiteral("150 Here"));
    s.sendData(tree.value(s.cwd));
    s.reply(QStringLiteral("226 Done"));
  };
  const Handler remove = [&removed](ScriptedFtpServer &s, const QString &p) {
    removed << p;
    s.reply(QStringLiteral("250 Removed"));
  };
  server.handlers[QStringLiteral("DELE")] = remove;
  server.handlers[QStringLiteral("RMD")] = remove;
}

QStringList withoutDataSetup(const QStringList &commands) {
  QStringList out;
  for (const QString &c : commands) {
    if (!c.startsWith(QLatin1String("TYPE")) && c != QLatin1String("PASV") && c != QLatin1String("QUIT"))
      out << c;
  }
  return out;
}

// What a server does with the renames and removals of a ReplaceFiles job.
struct ReplaceServer {
  const char *name;
  bool renames = true;         // knows RNFR and RNTO
  bool renamesOwnFiles = true; // RNFR of a file that is there is accepted
  bool renamesOverFiles = true;
  bool deletes = true;
  // The commands of two jobs in one session, "@" and "%" for their temporary prefixes; no
  // second job where empty.
  const char *first;
  const char *second;
  const char *inPlace;          // the files the first job wrote in place
  bool keepsCopy;               // the first job's copy of b.htm stays, named
  bool refusesDotNames = false; // STOR of a name that starts with a dot is refused
  // How b.htm alone is treated: "folder" for a folder in its place (neither renamed onto,
  // removed nor written), "noWrite" for a page that can be removed but neither renamed onto nor
  // written; "" like every other file.
  const char *bIs = "";
  const char *failed = "c.htm: 553 Not allowed"; // the first job's failures
  const char *missing = "";                      // the first job's missing files
  // What an earlier session learnt of the server (a Learned()), given to the first job; -1 for
  // nothing.
  int kept = -1;
  // The reply to a STOR of b.htm's temporary copy; empty for the server's usual answer.
  const char *copyOfBRefused = "";
};

// A failing case names its server rather than dumping its bytes.
void PrintTo(const ReplaceServer &server, std::ostream *out) {
  *out << server.name;
}

class ReplaceFilesServer : public ScriptedFtp, public ::testing::WithParamInterface<ReplaceServer> {};

// A ReplaceFiles job sends every temporary copy before any rename, one the server will not take is
// removed again and that file is written in place instead (and does not fail the rest), and each
// file takes its place by the way the server allows: a rename over its old copy, the old copy
// removed first, or written in place where the server cannot rename or refuses the temporary
// names. What the session learnt holds for its next job: no second probe, no rename asked for
// again of a server that refused one; a refusal about one file changes nothing for the next. A
// file whose old copy is gone keeps its only new copy under its temporary name. What an earlier
// session kept is checked again by the session's first job: a server that renames or takes the
// temporary names again gets its files by renames again.
TEST_P(ReplaceFilesServer, PutsEveryFileInPlaceTheWayTheServerAllows) {
  const ReplaceServer kind = GetParam();
  const QString bIs = QLatin1String(kind.bIs);
  loginOk();
  server.files[QStringLiteral("b.htm")] = "old b";
  const Handler store = server.handlers.value(QStringLiteral("STOR"));
  server.handlers[QStringLiteral("STOR")] = [store, kind, bIs](ScriptedFtpServer &s, const QString &p) {
    if (*kind.copyOfBRefused && p.startsWith(QLatin1Char('.')) && p.endsWith(QLatin1String("b.htm")))
      s.reply(QLatin1String(kind.copyOfBRefused));
    else if (p.endsWith(QLatin1String("c.htm")) || (kind.refusesDotNames && p.startsWith(QLatin1Char('.'))))
      s.reply(QStringLiteral("553 Not allowed"));
    else if (!bIs.isEmpty() && p == QLatin1String("b.htm"))
      s.reply(QStringLiteral("550 Not yours"));
    else
      store(s, p);
  };
  const auto there = [](ScriptedFtpServer &s, const QString &p) { return s.files.contains(p.mid(1)); };
  const auto inTheWay = [bIs](const QString &p) { return !bIs.isEmpty() && p == QLatin1String("/b.htm"); };
  QString from;
  server.handlers[QStringLiteral("RNFR")] = [&](ScriptedFtpServer &s, const QString &p) {
    from = p.mid(1);
    s.reply(!kind.renames           ? QStringLiteral("502 Command not implemented.")
            : !there(s, p)          ? QStringLiteral("550 No such file")
            : !kind.renamesOwnFiles ? QStringLiteral("550 Permission denied")
                                    : QStringLiteral("350 Ready"));
  };
  server.handlers[QStringLiteral("RNTO")] = [&](ScriptedFtpServer &s, const QString &p) {
    if (!kind.renames) {
      s.reply(QStringLiteral("502 Command not implemented."));
    } else if ((there(s, p) && !kind.renamesOverFiles) || inTheWay(p)) {
      s.reply(QStringLiteral("550 Cannot create a file when that file already exists."));
    } else if (!s.files.contains(from)) {
      s.reply(QStringLiteral("550 No such file"));
    } else {
      s.files[p.mid(1)] = s.files.take(from);
      s.reply(QStringLiteral("250 Renamed"));
    }
  };
  server.handlers[QStringLiteral("DELE")] = [&](ScriptedFtpServer &s, const QString &p) {
    if (!kind.deletes || (bIs == QLatin1String("folder") && p == QLatin1String("/b.htm"))) {
      s.reply(QStringLiteral("550 Permission denied"));
    } else if (s.files.remove(p.mid(1)) == 0) {
      s.reply(QStringLiteral("550 No such file"));
    } else {
      s.reply(QStringLiteral("250 Deleted"));
    }
  };
  server.handlers[QStringLiteral("MDTM")] = [&](ScriptedFtpServer &s, const QString &p) {
    s.reply(there(s, p) ? QStringLiteral("213 20010101000000") : QStringLiteral("550 No such file"));
  };
  for (const char *name : {"a.htm", "b.htm", "c.htm"})
    writeFile(temp(QLatin1String(name)), QByteArray("new ") + name);
  const auto runJob = [&](const QString &mark) -> std::shared_ptr<ReplaceFiles> {
    server.commands.clear();
    recorder.mark();
    auto job = std::make_shared<ReplaceFiles>(QStringLiteral("/"), QStringList());
    for (const char *name : {"a.htm", "b.htm", "c.htm"})
      job->Add(temp(QLatin1String(name)), QLatin1String(name), false, false);
    if (mark == QLatin1String("@") && kind.kept >= 0)
      job->Assume(kind.kept);
    socket.Perform(FTPSequencePtr(job));
    EXPECT_TRUE(recorder.waitFor(QStringLiteral("QueueCompleted")))
        << recorder.events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(withoutDataSetup(server.commands).join(u'|').toStdString(),
              QString::fromLatin1(mark == QLatin1String("@") ? kind.first : kind.second)
                  .replace(mark, job->TemporaryPrefix())
                  .toStdString());
    return job;
  };
  const auto job = runJob(QStringLiteral("@"));
  QStringList failed;
  for (const auto &[name, reply] : job->Failures())
    failed << name + QStringLiteral(": ") + reply->Text();
  EXPECT_EQ(failed.join(u'|').toStdString(), kind.failed);
  EXPECT_EQ(job->WrittenInPlace().join(u' ').toStdString(), kind.inPlace);
  EXPECT_EQ(job->Missing().join(u' ').toStdString(), kind.missing);
  EXPECT_TRUE(job->PossiblyCut().isEmpty());
  const QString copyOfB = job->TemporaryPrefix() + QStringLiteral("b.htm");
  EXPECT_EQ(job->Unremoved(), kind.keepsCopy ? QStringList{QLatin1Char('/') + copyOfB} : QStringList());
  EXPECT_EQ(server.files.value(QStringLiteral("a.htm")), QByteArray("new a.htm"));
  EXPECT_EQ(server.files.value(QStringLiteral("b.htm")),
            bIs == QLatin1String("folder") || *kind.copyOfBRefused ? QByteArray("old b")
            : bIs.isEmpty()                                        ? QByteArray("new b.htm")
                                                                   : QByteArray());
  if (*kind.missing) {
    // The only new copy stays, for the next login to put in place.
    EXPECT_EQ(server.files.value(copyOfB), QByteArray("new b.htm"));
    EXPECT_EQ(job->Remaining(), QStringList{QLatin1Char('/') + copyOfB});
  } else {
    EXPECT_EQ(job->Remaining(), job->Unremoved());
  }
  EXPECT_TRUE(socket.IsIdle());
  if (*kind.second)
    runJob(QStringLiteral("%"));
}

// A session whose first job checks what an earlier one kept and finds the server renaming and
// taking the temporary names: the first file takes its place before the others go up.
constexpr const char *kRenamesAgain[] = {
    "RNFR /@|STOR @a.htm|RNFR /@a.htm|RNTO /a.htm|STOR @b.htm|STOR @c.htm|DELE /@c.htm|STOR c.htm|MDTM "
    "/@c.htm|RNFR /@b.htm|RNTO /b.htm",
    "STOR %a.htm|STOR %b.htm|STOR %c.htm|DELE /%c.htm|STOR c.htm|MDTM /%c.htm|RNFR /%a.htm|RNTO /a.htm|RNFR "
    "/%b.htm|RNTO /b.htm"};

INSTANTIATE_TEST_SUITE_P(
    Servers, ReplaceFilesServer,
    ::testing::Values(
        ReplaceServer{"RenamesOverFiles", true, true, true, true,
                      "RNFR /@|STOR @a.htm|STOR @b.htm|STOR @c.htm|DELE /@c.htm|STOR c.htm|MDTM /@c.htm|RNFR "
                      "/@a.htm|RNTO /a.htm|RNFR /@b.htm|RNTO /b.htm",
                      "STOR %a.htm|STOR %b.htm|STOR %c.htm|DELE /%c.htm|STOR c.htm|MDTM /%c.htm|RNFR "
                      "/%a.htm|RNTO /a.htm|RNFR /%b.htm|RNTO /b.htm",
                      "", false},
        // The old copy goes first, and the file is missing for a moment, never cut.
        ReplaceServer{"NotOverFiles", true, true, false, true,
                      "RNFR /@|STOR @a.htm|STOR @b.htm|STOR @c.htm|DELE /@c.htm|STOR c.htm|MDTM /@c.htm|RNFR "
                      "/@a.htm|RNTO /a.htm|RNFR /@b.htm|RNTO /b.htm|DELE /b.htm|RNFR /@b.htm|RNTO /b.htm",
                      "STOR %a.htm|STOR %b.htm|STOR %c.htm|DELE /%c.htm|STOR c.htm|MDTM /%c.htm|DELE "
                      "/a.htm|RNFR /%a.htm|RNTO /a.htm|DELE /b.htm|RNFR /%b.htm|RNTO /b.htm",
                      "", false},
        // One question with a name nobody has tells: the files go straight to their places.
        ReplaceServer{"NoRename", false, false, false, true, "RNFR /@|STOR a.htm|STOR b.htm|STOR c.htm",
                      "STOR a.htm|STOR b.htm|STOR c.htm", "a.htm b.htm", false},
        // The first refused rename tells: the copies already sent are written in place.
        ReplaceServer{"RenamesNothingThere", true, false, false, true,
                      "RNFR /@|STOR @a.htm|STOR @b.htm|STOR @c.htm|DELE /@c.htm|STOR c.htm|MDTM /@c.htm|RNFR "
                      "/@a.htm|STOR a.htm|DELE /@a.htm|STOR b.htm|DELE /@b.htm",
                      "STOR a.htm|STOR b.htm|STOR c.htm", "a.htm b.htm", false},
        // The old copy stays: the file is written over it, and the copy the server keeps is named;
        // the next job makes no copy to keep.
        ReplaceServer{
            "NeitherOverFilesNorDeletes", true, true, false, false,
            "RNFR /@|STOR @a.htm|STOR @b.htm|STOR @c.htm|DELE /@c.htm|STOR c.htm|MDTM /@c.htm|RNFR "
            "/@a.htm|RNTO /a.htm|RNFR /@b.htm|RNTO /b.htm|DELE /b.htm|RNFR /@b.htm|RNTO /b.htm|STOR "
            "b.htm|DELE /@b.htm|MDTM /@b.htm",
            "STOR a.htm|STOR b.htm|STOR c.htm", "b.htm", true},
        // The first file's temporary name refused and the file taken under its own: the rest go
        // straight to their places, in this job and the next.
        ReplaceServer{"RefusesTemporaryNames", true, true, true, true,
                      "RNFR /@|STOR @a.htm|DELE /@a.htm|STOR a.htm|MDTM /@a.htm|STOR b.htm|STOR c.htm",
                      "STOR a.htm|STOR b.htm|STOR c.htm", "a.htm b.htm", false, true},
        // A folder in one file's place fails that file alone: the next job still renames.
        ReplaceServer{
            "OneFileInTheWay", true, true, true, true,
            "RNFR /@|STOR @a.htm|STOR @b.htm|STOR @c.htm|DELE /@c.htm|STOR c.htm|MDTM /@c.htm|RNFR "
            "/@a.htm|RNTO /a.htm|RNFR /@b.htm|RNTO /b.htm|DELE /b.htm|RNFR /@b.htm|RNTO /b.htm|STOR "
            "b.htm|DELE /@b.htm",
            "STOR %a.htm|STOR %b.htm|STOR %c.htm|DELE /%c.htm|STOR c.htm|MDTM /%c.htm|RNFR "
            "/%a.htm|RNTO /a.htm|RNFR /%b.htm|RNTO /b.htm|DELE /b.htm|RNFR /%b.htm|RNTO /b.htm|STOR "
            "b.htm|DELE /%b.htm",
            "", false, false, "folder", "b.htm: 550 Not yours|c.htm: 553 Not allowed"},
        // Removed, and then neither renamed onto nor written: the file is missing, and its only
        // new copy stays under its temporary name.
        ReplaceServer{
            "MissingFileKeepsItsCopy", true, true, true, true,
            "RNFR /@|STOR @a.htm|STOR @b.htm|STOR @c.htm|DELE /@c.htm|STOR c.htm|MDTM /@c.htm|RNFR "
            "/@a.htm|RNTO /a.htm|RNFR /@b.htm|RNTO /b.htm|DELE /b.htm|RNFR /@b.htm|RNTO /b.htm|STOR "
            "b.htm",
            "", "", false, false, "noWrite", "b.htm: 550 Not yours|c.htm: 553 Not allowed", "b.htm"},
        // A copy refused for anything but its name (here the server's storage is full) fails that
        // file alone: written in place, it could be cut short.
        ReplaceServer{.name = "OneCopyRefusedForItsSize",
                      .first = "RNFR /@|STOR @a.htm|STOR @b.htm|DELE /@b.htm|MDTM /@b.htm|STOR @c.htm|DELE "
                               "/@c.htm|STOR c.htm|MDTM /@c.htm|RNFR /@a.htm|RNTO /a.htm",
                      .second = "STOR %a.htm|STOR %b.htm|DELE /%b.htm|MDTM /%b.htm|STOR %c.htm|DELE "
                                "/%c.htm|STOR c.htm|MDTM /%c.htm|RNFR /%a.htm|RNTO /a.htm",
                      .inPlace = "",
                      .keepsCopy = false,
                      .failed = "b.htm: 552 Exceeded storage allocation|c.htm: 553 Not allowed",
                      .copyOfBRefused = "552 Exceeded storage allocation"},
        // An earlier session found that the server could not rename; now it can: the first file
        // tries, and the rest follow it.
        ReplaceServer{.name = "RenamesAgain",
                      .first = kRenamesAgain[0],
                      .second = kRenamesAgain[1],
                      .inPlace = "",
                      .keepsCopy = false,
                      .kept = 3},
        // Its first file's copy still refused a rename: the rest go straight to their places.
        ReplaceServer{
            .name = "StillRenamesNothingThere",
            .renamesOwnFiles = false,
            .renamesOverFiles = false,
            .first = "RNFR /@|STOR @a.htm|RNFR /@a.htm|STOR a.htm|DELE /@a.htm|STOR b.htm|STOR c.htm",
            .second = "STOR a.htm|STOR b.htm|STOR c.htm",
            .inPlace = "a.htm b.htm",
            .keepsCopy = false,
            .kept = 3},
        ReplaceServer{.name = "StillCannotRename",
                      .renames = false,
                      .renamesOwnFiles = false,
                      .renamesOverFiles = false,
                      .first = "RNFR /@|STOR a.htm|STOR b.htm|STOR c.htm",
                      .second = "STOR a.htm|STOR b.htm|STOR c.htm",
                      .inPlace = "a.htm b.htm",
                      .keepsCopy = false,
                      .kept = 3},
        // It took no temporary name before; now it does.
        ReplaceServer{.name = "TakesTemporaryNamesAgain",
                      .first = kRenamesAgain[0],
                      .second = kRenamesAgain[1],
                      .inPlace = "",
                      .keepsCopy = false,
                      .kept = 9},
        ReplaceServer{
            .name = "StillRefusesTemporaryNames",
            .first = "RNFR /@|STOR @a.htm|DELE /@a.htm|STOR a.htm|MDTM /@a.htm|STOR b.htm|STOR c.htm",
            .second = "STOR a.htm|STOR b.htm|STOR c.htm",
            .inPlace = "a.htm b.htm",
            .keepsCopy = false,
            .refusesDotNames = true,
            .kept = 9}),
    [](const ::testing::TestParamInfo<ReplaceServer> &info) { return std::string(info.param.name); });

// What a put-back of a file an earlier job left missing (its new copy under a temporary name)
// meets once the file is found still missing.
struct PutBack {
  const char *name;
  const char *rnfr;       // the reply to RNFR of the copy
  const char *rnto;       // the reply to RNTO onto the file
  bool sendsFile;         // the job sends the file anew itself
  const char *unrestored; // what Unrestored() names
  const char *lost;       // what Lost() names
  bool copyKept;          // the copy stays on the server, and MissingCopies() still names it
};

void PrintTo(const PutBack &putBack, std::ostream *out) {
  *out << putBack.name;
}

class PutBackReply : public ScriptedFtp, public ::testing::WithParamInterface<PutBack> {};

// A put-back the server refuses keeps the file's only new copy and the word that the file is
// missing, for a later try; one whose copy has gone says so; a file the job itself put in place
// needs its copy no more.
TEST_P(PutBackReply, KeepsTheCopyUntilTheFileIsInPlace) {
  const PutBack c = GetParam();
  loginOk();
  const QString copy = QStringLiteral(".kestrova-0123456789abcdef-a.htm");
  server.files[copy] = "new a";
  QString renaming;
  server.handlers[QStringLiteral("MDTM")] = [](ScriptedFtpServer &s, const QString &p) {
    s.reply(s.files.contains(p.mid(1)) ? QStringLiteral("213 20010101000000")
                                       : QStringLiteral("550 No such file"));
  };
  server.handlers[QStringLiteral("RNFR")] = [&](ScriptedFtpServer &s, const QString &p) {
    renaming = p.mid(1);
    // The probe's name nobody has is missing on any server.
    s.reply(!s.files.contains(renaming) ? QStringLiteral("550 No such file") : QLatin1String(c.rnfr));
  };
  server.handlers[QStringLiteral("RNTO")] = [&](ScriptedFtpServer &s, const QString &p) {
    if (QLatin1String(c.rnto).startsWith(u'2'))
      s.files[p.mid(1)] = s.files.take(renaming);
    s.reply(QLatin1String(c.rnto));
  };
  server.handlers[QStringLiteral("DELE")] = [](ScriptedFtpServer &s, const QString &p) {
    s.reply(s.files.remove(p.mid(1)) ? QStringLiteral("250 Deleted") : QStringLiteral("550 No such file"));
  };
  if (*c.lost)
    server.files.remove(copy);
  auto job = std::make_shared<ReplaceFiles>(QStringLiteral("/"), QStringList());
  if (c.sendsFile) {
    writeFile(temp(QStringLiteral("a.htm")), "newer a");
    job->Add(temp(QStringLiteral("a.htm")), QStringLiteral("a.htm"), false, false);
  }
  job->Restore({{QStringLiteral("/a.htm"), QLatin1Char('/') + copy}});
  socket.Perform(FTPSequencePtr(job));
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("QueueCompleted")))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(server.commands.mid(0, 2).join(u'|').toStdString(), "MDTM /a.htm|RNFR /" + copy.toStdString());
  EXPECT_EQ(job->Unrestored().join(u' ').toStdString(), c.unrestored);
  EXPECT_EQ(job->Lost().join(u' ').toStdString(), c.lost);
  EXPECT_EQ(job->RestoredCount(), QLatin1String(c.rnto).startsWith(u'2') ? 1 : 0);
  EXPECT_EQ(server.files.contains(copy), c.copyKept);
  QList<std::pair<QString, QString>> record;
  if (c.copyKept)
    record.append({QStringLiteral("/a.htm"), QLatin1Char('/') + copy});
  EXPECT_EQ(job->MissingCopies(), record);
  EXPECT_EQ(server.files.value(QStringLiteral("a.htm"), "(missing)"), c.sendsFile ? QByteArray("newer a")
                                                                      : QLatin1String(c.rnto).startsWith(u'2')
                                                                          ? QByteArray("new a")
                                                                          : QByteArray("(missing)"));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, PutBackReply,
    ::testing::Values(
        PutBack{"Renamed", "350 Ready", "250 Renamed", false, "", "", false},
        PutBack{"RenameRefused", "350 Ready", "550 Permission denied.", false, "a.htm", "", true},
        PutBack{"RenamesNothing", "502 Command not implemented.", "502 Command not implemented.", false,
                "a.htm", "", true},
        PutBack{"CopyGone", "550 No such file", "", false, "", "a.htm", false},
        PutBack{"RenameRefusedFileSentAnew", "350 Ready", "550 Permission denied.", true, "", "", false}),
    [](const ::testing::TestParamInfo<PutBack> &info) { return std::string(info.param.name); });

// A file an earlier job may have left cut short goes up again from the copy kept of it, once the
// server was found to hold a part of that copy, and stays named until its data is whole on the
// server; one with no copy kept is named and not sent.
TEST_F(ScriptedFtp, AFileLeftCutGoesUpFromItsKeptCopy) {
  const struct {
    const char *name;
    const char *stored; // the reply that ends the store of b.htm; empty to take it
    const char *cut;    // what CutFiles() names after the job
  } cases[] = {
      {"taken", "", "/c.htm"},
      {"refused", "550 Permission denied.", "/b.htm /c.htm"},
      {"broken off", "426 Connection closed; transfer aborted.", "/b.htm /c.htm"},
  };
  writeFile(temp(QStringLiteral("kept-b.htm")), "whole b");
  loginOk();
  server.handlers[QStringLiteral("RNFR")] = [](ScriptedFtpServer &s, const QString &) {
    s.reply(QStringLiteral("502 Command not implemented."));
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    server.files.clear();
    server.files[QStringLiteral("b.htm")] = "whole";
    server.handlers[QStringLiteral("STOR")] = [&c](ScriptedFtpServer &s, const QString &p) {
      if (QLatin1String(c.stored).startsWith(QLatin1String("550"))) {
        s.reply(QLatin1String(c.stored));
        return;
      }
      s.reply(QStringLiteral("150 Send it"));
      s.receiveData([&s, &c, p](const QByteArray &data) {
        if (*c.stored) {
          s.files[p] = data.left(3);
          s.reply(QLatin1String(c.stored));
          return;
        }
        s.files[p] = data;
        s.reply(QStringLiteral("226 Stored"));
      });
    };
    server.commands.clear();
    recorder.mark();
    auto job = std::make_shared<ReplaceFiles>(QStringLiteral("/"), QStringList());
    job->Mend({{QStringLiteral("/b.htm"), temp(QStringLiteral("kept-b.htm")), {}},
               {QStringLiteral("/c.htm"), QString(), {}}});
    QStringList writing;
    QObject::connect(job.get(), &ReplaceFiles::Writing, job.get(),
                     [&](const QString &path, const QString &local) { writing << path + u'=' + local; });
    socket.Perform(FTPSequencePtr(job));
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("QueueCompleted")))
        << recorder.events.join(QLatin1Char('\n')).toStdString();
    // The session asks once whether the server renames, and then goes its way.
    EXPECT_EQ(withoutDataSetup(server.commands).join(u'|').toStdString(),
              "SIZE /b.htm|MDTM /b.htm|SIZE b.htm|RETR b.htm|" +
                  (&c == cases ? "RNFR /" + job->TemporaryPrefix().toStdString() + "|" : std::string()) +
                  "STOR b.htm");
    EXPECT_EQ(writing, QStringList{QStringLiteral("/b.htm=") + temp(QStringLiteral("kept-b.htm"))});
    QStringList cut;
    for (const auto &file : job->CutFiles())
      cut << file.path;
    EXPECT_EQ(cut.join(u' ').toStdString(), c.cut);
    if (!*c.stored) {
      EXPECT_EQ(server.files.value(QStringLiteral("b.htm")), QByteArray("whole b"));
    }
  }
}

// A file an earlier job may have left cut short, with what the server said of it once that job had
// stopped (its stamp, "3 20260101000000" here) or nothing where it could not be asked: it goes up
// from its kept copy only while the server's size and time are still those, and what the server
// holds is a part of the copy, as a write of it cut short leaves. One written since, or gone, is left
// as it is, no longer named cut; one the server would not let be read stays named, for a later job.
struct CutCheck {
  const char *name;
  const char *stamp; // recorded when the stop was made
  const char *held;  // b.htm on the server; null when it is gone
  const char *size;  // the reply to SIZE /b.htm
  const char *time;  // the reply to MDTM /b.htm
  const char *retr;  // the reply to RETR b.htm where it is refused; empty to send what is held
  bool read;         // RETR went
  bool sent;         // the copy went up in its place
  bool changed;      // named by Changed()
};

void PrintTo(const CutCheck &c, std::ostream *out) {
  *out << c.name;
}

class CutFileCheck : public ScriptedFtp, public ::testing::WithParamInterface<CutCheck> {};

TEST_P(CutFileCheck, AFileLeftCutGoesUpOnlyWhileTheServerHoldsWhatTheStopLeft) {
  const CutCheck &c = GetParam();
  writeFile(temp(QStringLiteral("kept-b.htm")), "whole b");
  loginOk();
  if (c.held)
    server.files[QStringLiteral("b.htm")] = c.held;
  server.handlers[QStringLiteral("SIZE")] = [&c](ScriptedFtpServer &s, const QString &p) {
    s.reply(p == QLatin1String("/b.htm") ? QLatin1String(c.size) : QStringLiteral("550 Not in ASCII mode"));
  };
  server.handlers[QStringLiteral("MDTM")] = [&c](ScriptedFtpServer &s, const QString &) {
    s.reply(QLatin1String(c.time));
  };
  if (*c.retr) {
    server.handlers[QStringLiteral("RETR")] = [&c](ScriptedFtpServer &s, const QString &) {
      s.reply(QLatin1String(c.retr));
    };
  }
  auto job = std::make_shared<ReplaceFiles>(QStringLiteral("/"), QStringList());
  job->Mend({{QStringLiteral("/b.htm"), temp(QStringLiteral("kept-b.htm")), QLatin1String(c.stamp)}});
  socket.Perform(FTPSequencePtr(job));
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("QueueCompleted")))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(server.commands.contains(QStringLiteral("RETR b.htm")), c.read);
  EXPECT_EQ(server.commands.contains(QStringLiteral("STOR b.htm")), c.sent)
      << server.commands.join(u'|').toStdString();
  EXPECT_EQ(server.files.value(QStringLiteral("b.htm"), "(gone)"), c.sent   ? QByteArray("whole b")
                                                                   : c.held ? QByteArray(c.held)
                                                                            : QByteArray("(gone)"));
  EXPECT_EQ(job->Changed(), c.changed ? QStringList{QStringLiteral("b.htm")} : QStringList());
  EXPECT_EQ(job->MendedCount(), c.sent ? 1 : 0);
  QStringList cut;
  for (const auto &file : job->CutFiles())
    cut << file.path + u'=' + file.stamp;
  // Only one that could not be told stays named, with what the stop left of it.
  EXPECT_EQ(cut.join(u' ').toStdString(),
            c.read && !c.sent && !c.changed ? "/b.htm=" + std::string(c.stamp) : "");
}

INSTANTIATE_TEST_SUITE_P(
    Servers, CutFileCheck,
    ::testing::Values(CutCheck{"AsTheStopLeftIt", "3 20260101000000", "who", "213 3", "213 20260101000000",
                               "", true, true, false},
                      CutCheck{"WrittenSince", "3 20260101000000", "who", "213 3", "213 20260101000007", "",
                               false, false, true},
                      CutCheck{"WrittenSinceInTheSameSecondAtTheSameSize", "3 20260101000000", "new", "213 3",
                               "213 20260101000000", "", true, false, true},
                      CutCheck{"LargerThanTheCopy", "3 20260101000000", "a much longer page", "213 18",
                               "213 20260101000000", "", false, false, true},
                      CutCheck{"NothingRecordedAndAPartOfTheCopy", "", "whole", "213 5", "213 20260101000000",
                               "", true, true, false},
                      CutCheck{"NothingRecordedAndAnotherPage", "", "newer", "213 5", "213 20260101000000",
                               "", true, false, true},
                      CutCheck{"NothingRecordedOnAServerWithoutSizeOrTime", "", "who", "502 Not implemented",
                               "502 Not implemented", "", true, true, false},
                      CutCheck{"Removed", "3 20260101000000", nullptr, "550 No such file", "550 No such file",
                               "", false, false, true},
                      CutCheck{"GoneAsTheStopLeftIt", "gone", nullptr, "550 No such file", "550 No such file",
                               "", false, true, false},
                      CutCheck{"NothingRecordedAndRemoved", "", nullptr, "550 No such file",
                               "550 No such file", "", false, false, true},
                      CutCheck{"Unreadable", "", "who", "213 3", "213 20260101000000",
                               "425 Can't open data connection.", true, false, false}),
    [](const ::testing::TestParamInfo<CutCheck> &info) { return std::string(info.param.name); });

// A page an earlier job left missing is put back only from a copy of that very page, beside it:
// a copy of another page, or of the page in another folder, is no page's to take (a record of
// them is damaged) and stays as it is.
TEST_F(ScriptedFtp, APutBackRenamesOnlyACopyOfThatPageBesideIt) {
  loginOk();
  const QString copy = QStringLiteral(".kestrova-0123456789abcdef-");
  server.files[copy + QStringLiteral("b.htm")] = "new b";
  server.files[QStringLiteral("sub/") + copy + QStringLiteral("c.htm")] = "new c in sub";
  QString from;
  server.handlers[QStringLiteral("MDTM")] = [](ScriptedFtpServer &s, const QString &p) {
    s.reply(s.files.contains(p.mid(1)) ? QStringLiteral("213 20010101000000")
                                       : QStringLiteral("550 No such file"));
  };
  server.handlers[QStringLiteral("RNFR")] = [&from](ScriptedFtpServer &s, const QString &p) {
    from = p.mid(1);
    s.reply(s.files.contains(from) ? QStringLiteral("350 Ready") : QStringLiteral("550 No such file"));
  };
  server.handlers[QStringLiteral("RNTO")] = [&from](ScriptedFtpServer &s, const QString &p) {
    s.files[p.mid(1)] = s.files.take(from);
    s.reply(QStringLiteral("250 Renamed"));
  };
  auto job = std::make_shared<ReplaceFiles>(QStringLiteral("/"), QStringList());
  job->Restore({{QStringLiteral("/a.htm"), QLatin1Char('/') + copy + QStringLiteral("b.htm")},
                {QStringLiteral("/c.htm"), QStringLiteral("/sub/") + copy + QStringLiteral("c.htm")},
                {QStringLiteral("/b.htm"), QLatin1Char('/') + copy + QStringLiteral("b.htm")}});
  socket.Perform(FTPSequencePtr(job));
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("QueueCompleted")))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(withoutDataSetup(server.commands).join(u'|').toStdString(),
            "MDTM /b.htm|RNFR /" + copy.toStdString() + "b.htm|RNTO /b.htm");
  EXPECT_EQ(job->RestoredCount(), 1);
  EXPECT_EQ(QStringList(server.files.keys()).join(u' ').toStdString(),
            "b.htm sub/" + copy.toStdString() + "c.htm");
}

const QMap<QString, QByteArray> kTree{
    {QStringLiteral("/a"), "drwxr-xr-x 2 u g 0 Jan 1 2001 .\r\n"
                           "-rw-r--r-- 1 u g 3 Jan 1 2001 f1\r\n"
                           "drwxr-xr-x 2 u g 0 Jan 1 2001 b\r\n"
                           "lrwxrwxrwx 1 u g 3 Jan 1 2001 link -> /elsewhere\r\n"
                           "-rw-r--r-- 1 u g 3 Jan 1 2001 f2\r\n"},
    {QStringLiteral("/a/b"), "-rw-r--r-- 1 u g 3 Jan 1 2001 g\r\n"},
};

TEST_F(ScriptedFtp, DeleteDirectoryEmptiesEachFolderDepthFirst) {
  QStringList removed;
  serveTree(server, kTree, removed);
  loginOk();
  socket.Delete(QStringLiteral("/a"), true);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_EQ(recorder.since(QStringLiteral("DeleteSuccess")),
            QStringList{QStringLiteral("DeleteSuccess /a 1")});
  // The link goes as a file: its target is not entered.
  EXPECT_EQ(withoutDataSetup(server.commands),
            (QStringList{QStringLiteral("PWD"), QStringLiteral("CWD /a"), QStringLiteral("PWD"),
                         QStringLiteral("LIST"), QStringLiteral("DELE /a/f1"), QStringLiteral("PWD"),
                         QStringLiteral("CWD /a/b"), QStringLiteral("PWD"), QStringLiteral("LIST"),
                         QStringLiteral("DELE /a/b/g"), QStringLiteral("RMD /a/b"), QStringLiteral("CWD /a"),
                         QStringLiteral("PWD"), QStringLiteral("DELE /a/link"), QStringLiteral("DELE /a/f2"),
                         QStringLiteral("RMD /a"), QStringLiteral("CWD /"), QStringLiteral("PWD")}));
  EXPECT_EQ(socket.CurrentDirectory(), QStringLiteral("/"));
}

TEST_F(ScriptedFtp, AFailureStopsTheWholeTreeAndReturnsToTheStart) {
  QStringList removed;
  serveTree(server, kTree, removed);
  server.handlers[QStringLiteral("DELE")] = [&removed](ScriptedFtpServer &s, const QString &p) {
    if (p == QLatin1String("/a/b/g")) {
      s.reply(QStringLiteral("550 Permission denied"));
      return;
    }
    removed << p;
    s.reply(QStringLiteral("250 Removed"));
  };
  loginOk();
  socket.Delete(QStringLiteral("/a"), true);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_EQ(recorder.since(QStringLiteral("ProtocolError")),
            QStringList{QStringLiteral("ProtocolError 550 Permission denied")});
  EXPECT_TRUE(recorder.since(QStringLiteral("DeleteSuccess")).isEmpty());
  // The step already taken up when the failure came still runs; nothing after it.
  EXPECT_EQ(removed, (QStringList{QStringLiteral("/a/f1"), QStringLiteral("/a/b")}));
  EXPECT_FALSE(server.commands.contains(QStringLiteral("RMD /a")));
  EXPECT_EQ(socket.CurrentDirectory(), QStringLiteral("/"));
  EXPECT_TRUE(socket.IsIdle());
}

TEST_F(ScriptedFtp, DownloadDirectoryRefusesNamesThatLeaveTheLocalFolder) {
  QStringList removed;
  const QMap<QString, QByteArray> tree{{QStringLiteral("/d"),
                                        "-rw-r--r-- 1 u g 3 Jan 1 2001 ok.bin\r\n"
                                        "drwxr-xr-x 2 u g 0 Jan 1 2001 ..\r\n"
                                        "-rw-r--r-- 1 u g 3 Jan 1 2001 ../hidden-evil.bin\r\n"
                                        "-rw-r--r-- 1 u g 3 Jan 1 2001 x/../../evil.bin\r\n"}};
  serveTree(server, tree, removed);
  server.files[QStringLiteral("ok.bin")] = "fine";
  loginOk();
  const QString target = temp(QStringLiteral("inside/target"));
  socket.DownloadDirectory(QStringLiteral("/d"), target, false, false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  ASSERT_EQ(recorder.since(QStringLiteral("ProtocolError")).size(), 1);
  EXPECT_TRUE(recorder.lastError->Message().contains(QLatin1String("x/../../evil.bin")));
  EXPECT_TRUE(QFileInfo(target).isDir());
  EXPECT_FALSE(QFileInfo::exists(temp(QStringLiteral("inside/evil.bin"))));
  for (const QString &line : server.commands)
    EXPECT_FALSE(line.contains(QLatin1String("evil"))) << line.toStdString();
}

TEST_F(ScriptedFtp, UploadOfAnEmptyFolderMakesEntersAndLeavesIt) {
  server.handlers[QStringLiteral("MKD")] = [](ScriptedFtpServer &s, const QString &p) {
    s.reply(QStringLiteral("257 \"%1\" created").arg(p));
  };
  server.handlers[QStringLiteral("CWD")] = [](ScriptedFtpServer &s, const QString &p) {
    s.cwd = p;
    s.reply(QStringLiteral("250 OK"));
  };
  loginOk();
  QDir().mkpath(temp(QStringLiteral("empty")));
  // A named pipe is no file to send: opening it would wait for a writer for ever.
  ASSERT_EQ(::mkfifo(QFile::encodeName(temp(QStringLiteral("empty/pipe"))).constData(), 0600), 0);
  socket.Upload({.localPath = temp(QStringLiteral("empty")),
                 .remoteFolder = QStringLiteral("/"),
                 .remotePath = QStringLiteral("New Folder"),
                 .folder = true,
                 .isText = true});
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_EQ(recorder.since(QStringLiteral("DirectoryComplete")),
            QStringList{QStringLiteral("DirectoryComplete /New Folder 1")});
  EXPECT_EQ(server.commands, (QStringList{QStringLiteral("PWD"), QStringLiteral("MKD /New Folder"),
                                          QStringLiteral("CWD /New Folder"), QStringLiteral("PWD"),
                                          QStringLiteral("CWD /"), QStringLiteral("PWD")}));
}

TEST_F(ScriptedFtp, AbortThatKeepsTheQueueGoesOnWithTheNextItem) {
  loginOk();
  server.files[QStringLiteral("slow.bin")] = "never";
  server.files[QStringLiteral("b.bin")] = "bee";
  server.handlers[QStringLiteral("RETR")] = [](ScriptedFtpServer &s, const QString &p) {
    if (p == QLatin1String("slow.bin")) {
      s.reply(QStringLiteral("150 Opening"));
      return; // and then nothing until the test speaks
    }
    s.reply(QStringLiteral("150 Opening"));
    s.sendData(s.files.value(p));
    s.reply(QStringLiteral("226 Done"));
  };
  auto queue = std::make_shared<FTPQueue>();
  queue->DownloadFile(QStringLiteral("slow.bin"), temp(QStringLiteral("slow.bin")), false, false);
  queue->DownloadFile(QStringLiteral("b.bin"), temp(QStringLiteral("b.bin")), false, false);
  socket.Perform(FTPSequencePtr(queue));
  ASSERT_TRUE(waitUntil([&] { return server.commands.contains(QStringLiteral("RETR slow.bin")); }));
  // The abort comes once the transfer has begun: the client has the 150.
  ASSERT_TRUE(waitUntil([&] { return server.repliesReadBy(socket); }));
  socket.Abort(false);
  server.reply(QStringLiteral("426 Transfer aborted"));
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("QueueCompleted")));
  EXPECT_EQ(recorder.since(QStringLiteral("AbortSuccess")).size(), 1);
  EXPECT_EQ(recorder.since(QStringLiteral("QueueCompleted")).value(0),
            QStringLiteral("QueueCompleted errors=1"));
  EXPECT_EQ(readFile(temp(QStringLiteral("b.bin"))), QByteArray("bee"));
  EXPECT_TRUE(socket.IsIdle());
}

// An abort that catches a rename between its two commands: a server that accepted RNFR waits
// for RNTO and (as ProFTPD does) refuses every other command until it comes, so the name is
// given back to itself; a refused RNFR leaves nothing to give back.
TEST_F(ScriptedFtp, AnAbortBetweenRnfrAndRntoLeavesTheServerInStep) {
  const struct {
    const char *rnfr;
    QStringList commands;
  } cases[] = {
      {"350 Ready for RNTO", {QStringLiteral("RNFR a"), QStringLiteral("RNTO a"), QStringLiteral("DELE x")}},
      {"550 No such file", {QStringLiteral("RNFR a"), QStringLiteral("DELE x")}}};
  loginOk();
  bool renaming = false;
  server.handlers[QStringLiteral("RNFR")] = silent();
  server.handlers[QStringLiteral("RNTO")] = [&renaming](ScriptedFtpServer &s, const QString &) {
    renaming = false;
    s.reply(QStringLiteral("250 Renamed"));
  };
  server.handlers[QStringLiteral("DELE")] = [&renaming](ScriptedFtpServer &s, const QString &) {
    s.reply(renaming ? QStringLiteral("501 Bad sequence of commands") : QStringLiteral("250 Deleted"));
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.rnfr);
    server.commands.clear();
    recorder.mark();
    socket.Rename(QStringLiteral("a"), QStringLiteral("b"));
    ASSERT_TRUE(waitUntil([&] { return server.commands.contains(QStringLiteral("RNFR a")); }));
    socket.Abort(true);
    renaming = QByteArray(c.rnfr).startsWith("350");
    server.reply(QLatin1String(c.rnfr));
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("AbortSuccess")))
        << recorder.events.join(QLatin1Char('\n')).toStdString();
    socket.Delete(QStringLiteral("x"), false);
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted DELETE")))
        << recorder.events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(recorder.since(QStringLiteral("DeleteSuccess")).size(), 1)
        << recorder.events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(server.commands, c.commands);
  }
}

// A queue whose abort drops it: what a handler of AbortSuccess starts on the freed connection
// (an upload removing what it left) runs to its end.
TEST_F(ScriptedFtp, WorkStartedAsAnAbortEndsRunsToItsEnd) {
  loginOk();
  server.handlers[QStringLiteral("DELE")] = silent();
  auto dropped = std::make_shared<FTPQueue>();
  dropped->Delete(QStringLiteral("a"), false);
  dropped->Delete(QStringLiteral("b"), false);
  auto next = std::make_shared<FTPQueue>();
  next->SendCommand(QStringLiteral("NOOP"), QString(), QString());
  QObject::connect(&socket, &FTPSocket::AbortSuccess, &socket, [&] { socket.Perform(FTPSequencePtr(next)); });
  socket.Perform(FTPSequencePtr(dropped));
  ASSERT_TRUE(waitUntil([&] { return server.commands.contains(QStringLiteral("DELE a")); }));
  socket.Abort(true);
  server.reply(QStringLiteral("250 Deleted"));
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("AbortSuccess")))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(socket.CurrentSequence(), next) << "the abort's end dropped the work started at it";
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("QueueCompleted")))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(socket.IsIdle());
  EXPECT_EQ(server.commands, (QStringList{QStringLiteral("DELE a"), QStringLiteral("NOOP")}));
}

TEST_F(ScriptedFtp, LoginAgainQuitsTheOldSessionFirst) {
  loginOk();
  server.files[QStringLiteral("a.bin")] = "x";
  socket.DownloadFile(QStringLiteral("a.bin"), temp(QStringLiteral("a.bin")), false, false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_EQ(readFile(temp(QStringLiteral("a.bin"))), QByteArray("x"));

  socket.Disconnect();
  EXPECT_FALSE(socket.IsLoggedIn());
  ASSERT_TRUE(waitUntil([&] { return server.commands.contains(QStringLiteral("QUIT")); }));
  recorder.mark();
  ScriptedFtpServer second;
  socket.Login(QStringLiteral("127.0.0.1"), second.port(), QString(), QString());
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("LoggedIn")));
  EXPECT_EQ(second.commands.value(0), QStringLiteral("USER anonymous"));
  EXPECT_EQ(second.commands.value(1), QStringLiteral("PASS ") + FTPSocket::AnonymousPassword());
  EXPECT_TRUE(socket.IsLoggedIn());
}

TEST_F(ScriptedFtp, ActiveModeAcceptsOnlyTheServersAddress) {
  socket.SetUsePassive(false);
  loginOk();
  auto port = std::make_shared<quint16>(0);
  server.handlers[QStringLiteral("PORT")] = [port](ScriptedFtpServer &s, const QString &p) {
    const QStringList fields = p.split(QLatin1Char(','));
    *port = quint16(fields.value(4).toInt() * 256 + fields.value(5).toInt());
    s.reply(QStringLiteral("200 PORT ok"));
  };
  server.handlers[QStringLiteral("RETR")] = [port](ScriptedFtpServer &s, const QString &) {
    s.reply(QStringLiteral("150 Opening"));
    // Another local address gets there first; the engine must turn it away.
    QTcpSocket intruder;
    intruder.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0);
    intruder.connectToHost(QHostAddress::LocalHost, *port);
    if (intruder.waitForConnected(TestWait::kHangBoundMs)) {
      intruder.write("EVIL");
      intruder.waitForBytesWritten(TestWait::kHangBoundMs);
    }
    QTcpSocket data;
    data.connectToHost(QHostAddress::LocalHost, *port);
    if (data.waitForConnected(TestWait::kHangBoundMs)) {
      data.write("genuine");
      data.waitForBytesWritten(TestWait::kHangBoundMs);
      data.disconnectFromHost();
    }
    s.reply(QStringLiteral("226 Done"));
  };
  socket.DownloadFile(QStringLiteral("a.bin"), temp(QStringLiteral("a.bin")), true, false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_TRUE(
      server.commands.contains(QStringLiteral("PORT 127,0,0,1,%1,%2").arg(*port / 256).arg(*port % 256)));
  EXPECT_EQ(readFile(temp(QStringLiteral("a.bin"))), QByteArray("genuine"));
}

TEST_F(ScriptedFtp, OwnerSettingsOutliveEachLogin) {
  socket.SetEncoding(std::nullopt);
  EXPECT_EQ(socket.Encoding(), QStringConverter::Latin1);
  socket.SetTimeout(0);
  socket.SetBufferSize(4096);
  socket.SetUsePassive(false);
  login();
  EXPECT_EQ(socket.Timeout(), 30);
  EXPECT_EQ(socket.BufferSize(), 4096);
  EXPECT_FALSE(socket.UsePassive());
  socket.SetTimeout(60);
  socket.Disconnect();
  login();
  EXPECT_EQ(socket.Timeout(), 60);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("LoggedIn")));
}

// ---- Data connection setup ----

struct DataSetupCase {
  const char *name;
  Handler pasv;
  Handler epsv;
  QString outcome; // first event after the listing was asked for
};

class DataSetup : public ScriptedFtp, public ::testing::WithParamInterface<DataSetupCase> {};

// Without a standing data connection the LIST would leave the server waiting for one.
TEST_P(DataSetup, TheDataCommandGoesOnlyOverAStandingConnection) {
  const DataSetupCase &c = GetParam();
  server.listing = "-rw-r--r-- 1 a b 3 Jan 1 2001 one\r\n";
  server.handlers[QStringLiteral("PASV")] = c.pasv;
  if (c.epsv)
    server.handlers[QStringLiteral("EPSV")] = c.epsv;
  loginOk();
  socket.ListFiles(false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted LIST")))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  const QStringList ends =
      recorder.since(QStringLiteral("ListReceived")) + recorder.since(QStringLiteral("ProtocolError"));
  EXPECT_TRUE(ends.value(0).startsWith(c.outcome)) << ends.value(0).toStdString();
  EXPECT_EQ(server.commands.contains(QStringLiteral("LIST")), c.outcome.startsWith(QLatin1String("List")));
  EXPECT_TRUE(socket.IsConnected());
  if (!c.outcome.startsWith(QLatin1String("List")))
    return;
  // Once PASV has failed, the session asks for EPSV straight away.
  server.commands.clear();
  recorder.mark();
  socket.ListFiles(false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("ListReceived")));
  EXPECT_EQ(server.commands, (QStringList{QStringLiteral("EPSV"), QStringLiteral("LIST")}));
}

quint16 closedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

QString pasvWithBlanks(quint16 port) {
  return QStringLiteral("227 Entering Passive Mode ( 127, 0, 0, 1, %1 ,%2 )").arg(port / 256).arg(port % 256);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, DataSetup,
    ::testing::Values(
        DataSetupCase{"PasvRefused", replyWith(QStringLiteral("500 Use EPSV")), nullptr,
                      QStringLiteral("ListReceived / 1")},
        DataSetupCase{"PasvUnreadable", replyWith(QStringLiteral("227 Entering Passive Mode (::1,5,6)")),
                      nullptr, QStringLiteral("ListReceived / 1")},
        DataSetupCase{"BothRefused", replyWith(QStringLiteral("500 No")),
                      replyWith(QStringLiteral("502 No EPSV")), QStringLiteral("ProtocolError 502 No EPSV")},
        DataSetupCase{"EpsvWithoutPort", replyWith(QStringLiteral("500 No")),
                      replyWith(QStringLiteral("229 Entering Extended Passive Mode")),
                      QStringLiteral("ProtocolError The server named no usable data port")},
        DataSetupCase{
            "NobodyListens", replyWith(QStringLiteral("500 No")),
            replyWith(QStringLiteral("229 Entering Extended Passive Mode (|||%1|)").arg(closedPort())),
            QStringLiteral("ProtocolError Could not open the data connection")},
        // Blanks around the numbers are read past: the client tries the port they name.
        DataSetupCase{
            "EpsvPortWithBlanks", replyWith(QStringLiteral("500 No")),
            replyWith(QStringLiteral("229 Entering Extended Passive Mode (||| %1 |)").arg(closedPort())),
            QStringLiteral("ProtocolError Could not open the data connection")},
        DataSetupCase{"PasvNumbersWithBlanks", replyWith(pasvWithBlanks(closedPort())), nullptr,
                      QStringLiteral("ProtocolError Could not open the data connection")}),
    [](const ::testing::TestParamInfo<DataSetupCase> &info) { return std::string(info.param.name); });

// ---- Abort ----

// Transfers are answered with 150 and then nothing until the client aborts; ABOR gets abor,
// and with dropsRest whatever came with it is lost.
void stallTransfers(ScriptedFtpServer &server, const QByteArray &abor, bool dropsRest) {
  const Handler stall = [](ScriptedFtpServer &s, const QString &) { s.reply(QStringLiteral("150 Opening")); };
  server.handlers[QStringLiteral("RETR")] = stall;
  server.handlers[QStringLiteral("STOR")] = stall;
  server.handlers[QStringLiteral("ABOR")] = [abor, dropsRest](ScriptedFtpServer &s, const QString &) {
    if (dropsRest)
      s.dropUnhandledCommands();
    s.replyRaw(abor);
  };
}

struct AbortCase {
  const char *name;
  bool resume;
  QString stallAt;   // the command whose reply is outstanding at the abort
  QString owedReply; // what the server sends after the abort, besides its ABOR handler
  QStringList commandsAfterAbort;
  // What the server answers ABOR with, the end of the aborted transfer first.
  QByteArray abor = "426 Transfer aborted\r\n226 ABOR successful\r\n";
  bool dropsWhatFollowsAbor = false;
};

class AbortedTransfer : public ScriptedFtp, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(AbortedTransfer, LeavesTheSessionInStep) {
  loginOk();
  server.files[QStringLiteral("big.bin")] = "0123456789";
  server.handlers[QStringLiteral("REST")] = replyWith(QStringLiteral("350 Restarting"));
  // Both replies in one segment: the second must not wait for bytes that never come.
  stallTransfers(server, GetParam().abor, GetParam().dropsWhatFollowsAbor);
  QFile part(temp(QStringLiteral("big.bin")));
  ASSERT_TRUE(part.open(QIODevice::WriteOnly));
  part.write("0123");
  part.close();
  const AbortCase &c = GetParam();
  if (c.stallAt.startsWith(QLatin1String("SIZE")))
    server.handlers[QStringLiteral("SIZE")] = silent();
  if (c.resume)
    socket.ResumeDownload(QStringLiteral("big.bin"), temp(QStringLiteral("big.bin")), false, false);
  else
    socket.DownloadFile(QStringLiteral("big.bin"), temp(QStringLiteral("big.bin")), false, false);
  ASSERT_TRUE(waitUntil([&] { return server.commands.contains(c.stallAt); }));
  // The abort comes once the client has whatever the stalled command was answered with so far.
  ASSERT_TRUE(waitUntil([&] { return server.repliesReadBy(socket); }));
  const qsizetype sent = server.commands.size();
  socket.Abort(true);
  if (!c.owedReply.isEmpty())
    server.reply(c.owedReply);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("AbortSuccess")));
  EXPECT_EQ(recorder.since(QStringLiteral("AbortSuccess")).size(), 1);
  EXPECT_EQ(server.commands.mid(sent), GetParam().commandsAfterAbort);

  recorder.mark();
  server.listing = "-rw-r--r-- 1 a b 3 Jan 1 2001 one\r\n";
  socket.ListFiles(false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_EQ(recorder.since(QStringLiteral("ListReceived")).value(0), QStringLiteral("ListReceived / 1 0"))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, AbortedTransfer,
    ::testing::Values(AbortCase{"Download",
                                false,
                                QStringLiteral("RETR big.bin"),
                                QString(),
                                {QStringLiteral("ABOR"), QStringLiteral("NOOP")}},
                      // Pure-FTPd, when the data connection broke before it read ABOR: in the clear the
                      // transfer ends with a second preliminary reply, over TLS with none; only ABOR gets a
                      // final reply.
                      AbortCase{"DownloadEndedByASecondPreliminaryReply",
                                false,
                                QStringLiteral("RETR big.bin"),
                                QString(),
                                {QStringLiteral("ABOR"), QStringLiteral("NOOP")},
                                "150 0.004 seconds (measured here), 31.94 Mbytes per second\r\n"
                                "226 Since you see this ABOR must've succeeded\r\n"},
                      // Pure-FTPd, when it reads ABOR while still sending.
                      AbortCase{"DownloadAbortedWhileTheServerSends",
                                false,
                                QStringLiteral("RETR big.bin"),
                                QString(),
                                {QStringLiteral("ABOR"), QStringLiteral("NOOP")},
                                "426 ABORT\r\n226 Aborted\r\n",
                                true},
                      AbortCase{"DownloadNeverAnswered",
                                false,
                                QStringLiteral("RETR big.bin"),
                                QString(),
                                {QStringLiteral("ABOR"), QStringLiteral("NOOP")},
                                "226 Since you see this ABOR must've succeeded\r\n"},
                      // The server holds the offset and would start the next transfer there.
                      AbortCase{"ResumeBeforeItsTransfer",
                                true,
                                QStringLiteral("SIZE big.bin"),
                                QStringLiteral("213 10"),
                                {QStringLiteral("REST 0")}}),
    [](const ::testing::TestParamInfo<AbortCase> &info) { return std::string(info.param.name); });

// A server goes on writing the data until it has read ABOR; a TLS server whose write fails
// then (ProFTPD) may end the whole session. A cancelled download must leave the server's
// writes succeeding until the server itself ends the data connection.
TEST_F(ScriptedFtp, ACancelledDownloadLeavesTheServersWritesUnbrokenUntilItCloses) {
  // The drain lasts at most half the reply time-out, which cuts off a server that would send a
  // whole file before it reads ABOR: the server's close is the event awaited here, so only a
  // hang may reach the bound, and a loaded machine's slow writes do not.
  socket.SetTimeout(int(std::chrono::duration_cast<std::chrono::seconds>(TestWait::kHangBound).count()));
  loginOk();
  writeFile(temp(QStringLiteral("big.bin")), "the user's own copy");
  int descriptor = -1;
  server.handlers[QStringLiteral("RETR")] = [&](ScriptedFtpServer &s, const QString &) {
    s.reply(QStringLiteral("150 Opening"));
    QTcpSocket *data = s.dataConnection();
    if (!data)
      return;
    // A descriptor of our own keeps the connection whatever Qt does with its socket.
    descriptor = fcntl(int(data->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    data->write(QByteArray(64 << 10, 'x'));
  };
  qint64 sentAfterAbort = 0;
  int failure = 0;
  std::unique_ptr<QSocketNotifier> writer;
  server.handlers[QStringLiteral("ABOR")] = [&](ScriptedFtpServer &, const QString &) {
    // What a server still sends after the client's Cancel and before it acts on ABOR: a
    // megabyte more.
    writer = std::make_unique<QSocketNotifier>(qintptr(descriptor), QSocketNotifier::Write);
    QObject::connect(writer.get(), &QSocketNotifier::activated, [&] {
      const QByteArray chunk(16 << 10, 'y');
      const ssize_t sent =
          ::send(descriptor, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        failure = errno;
      else if (sent > 0)
        sentAfterAbort += sent;
      if (failure != 0 || sentAfterAbort >= (1 << 20)) {
        writer->setEnabled(false);
        ::close(descriptor);
        descriptor = -1;
        server.replyRaw("426 Transfer aborted\r\n226 ABOR successful\r\n");
      }
    });
  };
  bool aborted = false;
  QObject::connect(&socket, &FTPSocket::TransferProgress, &socket, [&] {
    if (!aborted) {
      aborted = true;
      socket.Abort(true);
    }
  });
  socket.DownloadFile(QStringLiteral("big.bin"), temp(QStringLiteral("big.bin")), false, false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("AbortSuccess")))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(failure, 0) << "the server's write failed after " << sentAfterAbort
                        << " bytes: " << std::strerror(failure);
  EXPECT_EQ(sentAfterAbort, 1 << 20);
  EXPECT_EQ(readFile(temp(QStringLiteral("big.bin"))), QByteArray("the user's own copy"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("big.bin")});

  recorder.mark();
  server.listing = "-rw-r--r-- 1 a b 3 Jan 1 2001 one\r\n";
  socket.ListFiles(false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_EQ(recorder.since(QStringLiteral("ListReceived")).value(0), QStringLiteral("ListReceived / 1 0"))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  if (descriptor >= 0)
    ::close(descriptor);
}

// A cancelled transfer reaches the server as ABOR before its data connection ends, so the server
// learns of the abort from the command rather than from a connection that breaks under it. The
// server sees both at once, so the order is the one in which they arrived.
struct AborOrderCase {
  const char *name;
  bool upload;
};

class AborOrder : public ScriptedFtp, public ::testing::WithParamInterface<AborOrderCase> {};

TEST_P(AborOrder, AborReachesTheServerBeforeTheDataConnectionEnds) {
  loginOk();
  server.files[QStringLiteral("big.bin")] = QByteArray(64 << 10, 'x');
  writeFile(temp(QStringLiteral("up.bin")), QByteArray(64 << 10, 'y'));
  bool watching = false;
  // The download is under way once the client has its first bytes. The upload is not answered
  // yet, so nothing has come on its data connection, and the client's system has not yet seen
  // STOR acknowledged: a small write behind an unacknowledged one may wait there (Nagle).
  server.handlers[QStringLiteral("RETR")] = [&](ScriptedFtpServer &s, const QString &) {
    s.reply(QStringLiteral("150 Opening"));
    if (QTcpSocket *data = s.dataConnection())
      data->write(s.files.value(QStringLiteral("big.bin")));
    watching = s.watchArrivals();
  };
  server.handlers[QStringLiteral("STOR")] = [&](ScriptedFtpServer &s, const QString &) {
    s.dataConnection();
    watching = s.watchArrivals();
  };
  server.handlers[QStringLiteral("ABOR")] = replyWith(QStringLiteral("226 ABOR successful"));
  if (GetParam().upload)
    socket.Upload({.localPath = temp(QStringLiteral("up.bin")), .remotePath = QStringLiteral("/up.bin")});
  else
    socket.DownloadFile(QStringLiteral("big.bin"), temp(QStringLiteral("big.bin")), false, false);
  ASSERT_TRUE(waitUntil([&] { return watching && (GetParam().upload || !recorder.progressDone.isEmpty()); }))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  socket.Abort(true);
  EXPECT_EQ(server.arrivals().join(QLatin1Char(' ')).toStdString(), "control data");
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("AbortSuccess")));
  EXPECT_EQ(server.commands.mid(server.commands.indexOf(QStringLiteral("ABOR"))),
            (QStringList{QStringLiteral("ABOR"), QStringLiteral("NOOP")}));
}

INSTANTIATE_TEST_SUITE_P(Transfers, AborOrder,
                         ::testing::Values(AborOrderCase{"DownloadUnderWay", false},
                                           AborOrderCase{"UploadNotYetAnswered", true}),
                         [](const ::testing::TestParamInfo<AborOrderCase> &info) {
                           return std::string(info.param.name);
                         });

TEST_F(ScriptedFtp, AnAbortedRestartOffsetDoesNotReachTheNextUpload) {
  loginOk();
  server.files[QStringLiteral("r.bin")] = "0123456789";
  server.handlers[QStringLiteral("TYPE")] = silent();
  QFile part(temp(QStringLiteral("r.bin")));
  ASSERT_TRUE(part.open(QIODevice::WriteOnly));
  part.write("0123");
  part.close();
  // The offset waits behind TYPE I when the abort comes.
  socket.ResumeDownload(QStringLiteral("r.bin"), temp(QStringLiteral("r.bin")), false, false);
  ASSERT_TRUE(waitUntil([&] { return server.commands.contains(QStringLiteral("TYPE I")); }));
  socket.Abort(true);
  EXPECT_TRUE(socket.IsBusy()); // the server still owes the TYPE reply
  server.handlers[QStringLiteral("TYPE")] = replyWith(QStringLiteral("200 Type set"));
  server.reply(QStringLiteral("200 Type set"));
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("AbortSuccess")));

  server.commands.clear();
  socket.Upload(
      {.data = QByteArray("ABCDEFGH"), .remotePath = QStringLiteral("/up.bin"), .customMode = true});
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_EQ(recorder.since(QStringLiteral("FileComplete")).size(), 1);
  EXPECT_EQ(server.files.value(QStringLiteral("up.bin")), QByteArray("ABCDEFGH"));
  for (const QString &command : server.commands)
    EXPECT_FALSE(command.startsWith(QLatin1String("REST"))) << command.toStdString();
}

TEST_F(ScriptedFtp, AbortWaitsForTheOwedPortReplyAndRefusesRequestsMeanwhile) {
  socket.SetUsePassive(false);
  loginOk();
  server.handlers[QStringLiteral("PORT")] = silent();
  socket.DownloadFile(QStringLiteral("a.bin"), temp(QStringLiteral("a.bin")), true, false);
  ASSERT_TRUE(waitUntil([&] { return !server.commands.filter(QStringLiteral("PORT")).isEmpty(); }));
  socket.Abort(true);
  socket.ListFiles(false);
  EXPECT_EQ(recorder.since(QStringLiteral("ProtocolError")),
            QStringList{QStringLiteral(
                "ProtocolError Not sent: the server has not yet answered the aborted operation")});
  EXPECT_TRUE(socket.IsBusy());
  server.reply(QStringLiteral("200 PORT ok"));
  // Well before the five-second reply time-out.
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("AbortSuccess"), 2000));
  EXPECT_TRUE(socket.IsIdle());
  EXPECT_FALSE(server.commands.contains(QStringLiteral("LIST")));
  EXPECT_FALSE(server.commands.contains(QStringLiteral("ABOR"))); // no transfer had begun

  socket.SetUsePassive(true);
  recorder.mark();
  socket.GetDirectory();
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_EQ(recorder.since(QStringLiteral("GotDirectory")).value(0), QStringLiteral("GotDirectory /"));
}

TEST_F(ScriptedFtp, AnAbortTheServerNeverAnswersEndsTheSession) {
  loginOk();
  socket.SetTimeout(1);
  server.handlers[QStringLiteral("DELE")] = silent();
  socket.Delete(QStringLiteral("/a.htm"), false);
  ASSERT_TRUE(waitUntil([&] { return server.commands.contains(QStringLiteral("DELE /a.htm")); }));
  socket.Abort(true);
  // Its late reply would answer whatever came next: the session cannot go on.
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("TimedOut")));
  EXPECT_TRUE(recorder.since(QStringLiteral("AbortSuccess")).isEmpty());
  EXPECT_FALSE(socket.IsConnected());
}

TEST_F(ScriptedFtp, AQueueRerunAfterAnAbortDeletesAndStoresEachFile) {
  loginOk();
  // The first DELE is answered late: after 300 ms, or just before the next command's reply,
  // whichever comes first.
  auto held = std::make_shared<int>(0); // 0 before the first DELE, 1 while held, 2 after
  const auto release = [held](ScriptedFtpServer &s) {
    if (*held == 1)
      s.reply(QStringLiteral("250 Deleted"));
    *held = 2;
  };
  server.handlers[QStringLiteral("DELE")] = [held, release](ScriptedFtpServer &s, const QString &p) {
    s.files.remove(p.mid(1));
    if (*held == 0) {
      *held = 1;
      QTimer::singleShot(300, &s, [&s, release] { release(s); });
      return;
    }
    release(s);
    s.reply(QStringLiteral("250 Deleted"));
  };
  const QStringList names{QStringLiteral("a.htm"), QStringLiteral("b.htm"), QStringLiteral("c.htm")};
  const auto makeQueue = [&] {
    auto queue = std::make_shared<FTPQueue>();
    for (const QString &name : names) {
      server.files[name] = "old";
      queue->Delete(QLatin1Char('/') + name, false);
      queue->Upload({.data = QByteArray("new ") + name.toLatin1(),
                     .remotePath = QLatin1Char('/') + name,
                     .customMode = true});
    }
    return queue;
  };
  socket.Perform(FTPSequencePtr(makeQueue()));
  ASSERT_TRUE(waitUntil([&] { return server.commands.contains(QStringLiteral("DELE /a.htm")); }));
  socket.Abort(true);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("AbortSuccess")));

  recorder.mark();
  socket.Perform(FTPSequencePtr(makeQueue()));
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("QueueCompleted")));
  EXPECT_EQ(recorder.since(QStringLiteral("QueueCompleted")).value(0),
            QStringLiteral("QueueCompleted errors=0"));
  for (const QString &name : names)
    EXPECT_EQ(server.files.value(name), QByteArray("new ") + name.toLatin1()) << name.toStdString();
}

// ---- Hostile replies ----

struct FloodCase {
  const char *name;
  QStringList greeting;
  QString error;
};

class Flood : public ScriptedFtp, public ::testing::WithParamInterface<FloodCase> {};

TEST_P(Flood, EndsTheSessionWithAClearError) {
  server.greeting = GetParam().greeting;
  login();
  ASSERT_TRUE(waitUntil([&] {
    return !recorder.since(QStringLiteral("TCPError")).isEmpty() ||
           !recorder.since(QStringLiteral("TimedOut")).isEmpty();
  }));
  EXPECT_EQ(recorder.since(QStringLiteral("TCPError")).value(0),
            QStringLiteral("TCPError %1").arg(FTPSocket::kReplyTooLong));
  EXPECT_TRUE(socket.LastErrorString().startsWith(GetParam().error))
      << socket.LastErrorString().toStdString();
  EXPECT_FALSE(socket.IsConnected());
}

QStringList continuationLines() {
  QStringList lines;
  for (int i = 0; i < 20000; ++i)
    lines << QStringLiteral("220-") + QString(100, QLatin1Char('x'));
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, Flood,
    ::testing::Values(FloodCase{"EndlessContinuation", continuationLines(),
                                QStringLiteral("The server sent a reply longer than")},
                      FloodCase{"LongLine",
                                {QString(200 * 1024, QLatin1Char('2'))},
                                QStringLiteral("The server sent a reply line longer than")}),
    [](const ::testing::TestParamInfo<FloodCase> &info) { return std::string(info.param.name); });

TEST_F(ScriptedFtp, AnOverlongListingLineFailsTheListingOnly) {
  loginOk();
  server.listing = "-rw-r--r-- 1 a b 3 Jan 1 2001 one\r\n" + QByteArray(200 * 1024, 'y') + "\r\n";
  socket.ListFiles(false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_EQ(recorder.since(QStringLiteral("ProtocolError")),
            QStringList{QStringLiteral("ProtocolError The server sent a listing line longer than %1 bytes")
                            .arg(FTPSocket::kMaxListingLine)});
  EXPECT_TRUE(recorder.since(QStringLiteral("ListReceived")).isEmpty());
  recorder.mark();
  socket.GetDirectory();
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_EQ(recorder.since(QStringLiteral("GotDirectory")).value(0), QStringLiteral("GotDirectory /"));
}

} // namespace
