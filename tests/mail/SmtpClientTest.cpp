// The SMTP client against aiosmtpd on the loopback: STARTTLS under a test CA with AUTH, the
// envelope, headers, body and attachments as received, texts that try to add headers, and the
// failures that must be reported as failures, a run stopped while the server holds a message;
// against a scripted peer, servers that stop answering and a run cancelled or dropped while the
// server is silent.
#include "mail/SmtpClient.h"
#include "SmtpTestServer.h"
#include "SmtpTestSupport.h"
#include "base/WorkerThreads.h"
#include "common/ChildProcess.h"
#include "common/TestPaths.h"
#include "common/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <cstdint>

#include <memory>
#include <utility>

namespace {

using namespace smtptest;

// smtp_stub.py in one mode for the test's lifetime; its lines say when a client connected and
// when it hung up.
class StubServer {
public:
  // With a hold, the stub's silence ends after that many seconds (see the script).
  explicit StubServer(const char *mode, int holdSeconds = 0) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChildProcess::endWithTestProgram(process_);
    QStringList arguments{QStringLiteral(KESTROVA_TEST_SOURCE_DIR "/mail/smtp_stub.py"), QLatin1String(mode)};
    if (holdSeconds > 0)
      arguments << QString::number(holdSeconds);
    process_.start(QStringLiteral("/usr/bin/python3"), arguments);
    const QList<QByteArray> words = ChildProcess::firstLine(process_).split(' ');
    if (words.size() == 2 && words.at(0) == "ready")
      port_ = words.at(1).toInt();
  }
  ~StubServer() {
    process_.kill();
    process_.waitForFinished(TestWait::kHangBoundMs);
  }
  int port() const { return port_; }
  bool ready() const { return port_ > 0; }
  // Waits for the stub's next line that is `word`, passing over others.
  bool waitFor(const QByteArray &word) { return firstOf({word}) == word; }
  // The first of the stub's next lines that is one of `words`; empty when none came.
  QByteArray firstOf(const QList<QByteArray> &words, int boundMs = TestWait::kHangBoundMs) {
    QByteArray found;
    static_cast<void>(QTest::qWaitFor(
        [&] {
          while (found.isEmpty() && process_.canReadLine())
            if (const QByteArray line = process_.readLine().trimmed(); words.contains(line))
              found = line;
          return !found.isEmpty();
        },
        boundMs));
    return found;
  }

private:
  QProcess process_;
  int port_ = 0;
};

// A time-out for servers that fall silent, short enough to wait for. A loaded machine may take
// longer than that for a reply, so a case that must see replies waits far longer.
constexpr int kShortTimeout = 2;
constexpr int kLongTimeout = 600;
constexpr int kBoundMs = TestWait::kHangBoundMs;

TEST(SmtpClient, SendsOverStartTlsWithAuthEnvelopeHeadersBodyAndAttachments) {
  SmtpTestServer server(true, "keeper", "s3cret pass");
  ASSERT_TRUE(server.ready());
  QTemporaryDir files;
  const QString page = writeStandingsPage(files);
  ASSERT_FALSE(page.isEmpty());

  SmtpClient client;
  client.setSettings({"127.0.0.1", server.port(), "keeper", "s3cret pass", false, server.caFile()});
  MailMessage first = message({"amy@x.org", "bob@x.org"});
  first.attachments = QStringList{page};
  first.html = true;
  first.body = "<p>Standings attached</p>";
  MailMessage second = message({}, {"carl@x.org", "dee@x.org"});
  second.fromName.clear();
  client.append(first);
  client.append(second);
  Events run(client);
  client.send();
  ASSERT_TRUE(run.wait());
  expectAllSent(run);

  const QList<QJsonObject> mails = server.messages();
  ASSERT_EQ(mails.size(), 2);
  const QJsonObject &a = mails[0];
  expectToAmyAndBobWithThePage(a);
  EXPECT_EQ(a.value("login").toString(), "keeper");
  EXPECT_TRUE(a.value("tls").toBool());
  const QJsonArray parts = a.value("parts").toArray();
  ASSERT_EQ(parts.size(), 2);
  EXPECT_EQ(parts[0].toObject().value("type").toString(), "text/html");
  EXPECT_EQ(parts[0].toObject().value("text").toString().trimmed(), "<p>Standings attached</p>");

  const QJsonObject &b = mails[1];
  expectBlindCopiesToCarlAndDee(b);
  EXPECT_EQ(header(b, "From"), "pool@kestrova.test");
  const QJsonArray plain = b.value("parts").toArray();
  ASSERT_EQ(plain.size(), 1);
  EXPECT_EQ(plain[0].toObject().value("type").toString(), "text/plain");
  EXPECT_EQ(plain[0].toObject().value("text").toString().trimmed(), "Hello all,\r\nthe standings are in.");
}

TEST(SmtpClient, HeaderInjectionAttemptsStayInert) {
  SmtpTestServer server(false);
  ASSERT_TRUE(server.ready());
  SmtpClient client;
  client.setSettings({"127.0.0.1", server.port(), {}, {}, false, {}});
  MailMessage m = message({"amy@x.org"});
  m.subject = "Week 2\r\nBcc: evil@x.org\r\n\r\nInjected body";
  m.fromName = "Keeper\nX-Evil: 1";
  m.mailer = "Kestrova\rReply-To: evil@x.org";
  client.append(m);
  MailMessage badAddress = message({"amy@x.org\r\nRCPT TO:<evil@x.org>"});
  client.append(badAddress);
  Events run(client);
  client.send();
  ASSERT_TRUE(run.wait());

  const QList<QJsonObject> mails = server.messages();
  ASSERT_EQ(mails.size(), 1) << "the message with a broken address is refused before sending";
  EXPECT_EQ(strings(mails[0].value("rcpt_tos")), QStringList({"amy@x.org"}));
  const QStringList names = headerNames(mails[0]);
  for (const char *injected : {"bcc", "x-evil", "reply-to"})
    EXPECT_FALSE(names.contains(QLatin1String(injected))) << injected;
  EXPECT_EQ(header(mails[0], "Subject"), "Week 2  Bcc: evil@x.org    Injected body");
  ASSERT_EQ(run.refused.count(), 1);
  EXPECT_EQ(run.refused.first().at(0).toInt(), 0);
  EXPECT_FALSE(run.refused.first().at(1).toString().contains('\n'));
  EXPECT_EQ(run.sent.count(), 0) << "a run with a refused message is not reported as sent";
  EXPECT_FALSE(run.finished.first().first().toBool());
}

TEST(SmtpClient, FailuresAreReportedAndNeverAsSent) {
  SmtpTestServer tls(true, "keeper", "right");
  SmtpTestServer plain(false);
  ASSERT_TRUE(tls.ready() && plain.ready());
  struct Case {
    const char *what;
    SmtpSettings settings;
    QString to;
    int expectRefusedCode; // 0: a connection failure is expected instead
  } cases[] = {
      {"nothing listens", {"127.0.0.1", TestPaths::freeLocalPort(), {}, {}, false, {}}, "a@x.org", 0},
      {"certificate from an unknown CA",
       {"127.0.0.1", tls.port(), "keeper", "right", true, {}},
       "a@x.org",
       0},
      {"wrong password", {"127.0.0.1", tls.port(), "keeper", "wrong", false, tls.caFile()}, "a@x.org", 0},
      {"credentials on a server without TLS",
       {"127.0.0.1", plain.port(), "keeper", "right", false, {}},
       "a@x.org",
       0},
      {"recipient refused", {"127.0.0.1", plain.port(), {}, {}, false, {}}, "reject-me@x.org", 550},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    expectNotSent(c.settings, c.to, c.expectRefusedCode);
  }
  EXPECT_TRUE(plain.messages().isEmpty());
  EXPECT_TRUE(tls.messages().isEmpty());
}

TEST(SmtpClient, BodyGoesAsCrLfLinesWithinTheLineLimitAndEveryMessageHasItsOwnId) {
  SmtpTestServer server(false);
  ASSERT_TRUE(server.ready());
  SmtpClient client;
  client.setSettings({"127.0.0.1", server.port(), {}, {}, false, {}});
  const QString body =
      "Hello all,\nthe standings are in.\r\n\nAmy \u00fcber alles " + QString(200, 'x') + " end\rlast";
  for (bool html : {false, true}) {
    MailMessage m = message({"amy@x.org"});
    m.body = body;
    m.html = html;
    client.append(m);
  }
  Events run(client);
  client.send();
  ASSERT_TRUE(run.wait());
  ASSERT_EQ(run.sent.count(), 1);

  const QList<QJsonObject> mails = server.messages();
  ASSERT_EQ(mails.size(), 2);
  const QRegularExpression id("^<[0-9a-f]{32}@kestrova\\.test>$");
  for (const QJsonObject &mail : mails) {
    const QString content = mail.value("content").toString();
    const QString text = content.mid(content.indexOf("\r\n\r\n") + 4);
    EXPECT_FALSE(text.contains("=0A") || text.contains("=0D")) << text.toStdString();
    EXPECT_EQ(text.count('\n'), text.count("\r\n")) << "no bare line feed";
    for (const QString &line : text.split("\r\n"))
      EXPECT_LE(line.size(), 76) << line.toStdString();
    QString decoded = mail.value("parts").toArray().at(0).toObject().value("text").toString();
    decoded.replace("\r\n", "\n");
    EXPECT_EQ(decoded.trimmed().toStdString(),
              QString(body).replace("\r\n", "\n").replace('\r', '\n').toStdString());
    EXPECT_TRUE(id.match(header(mail, "Message-ID")).hasMatch()) << header(mail, "Message-ID").toStdString();
  }
  EXPECT_NE(header(mails[0], "Message-ID"), header(mails[1], "Message-ID"));
}

TEST(SmtpClient, AServerThatStopsAnsweringEndsTheRunWithinTheTimeOut) {
  struct Case {
    const char *mode; // where the stub falls silent
    bool sent;
  } cases[] = {{"greeting", false}, {"data", false}, {"quit", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    StubServer stub(c.mode);
    ASSERT_TRUE(stub.ready());
    SmtpClient client;
    SmtpSettings settings{"127.0.0.1", stub.port(), {}, {}, false, {}};
    // The client hangs up after QUIT without waiting for any time-out: the replies before it
    // may take as long as the machine makes them.
    settings.timeoutSeconds = c.sent ? kLongTimeout : kShortTimeout;
    client.setSettings(settings);
    client.append(message({"amy@x.org"}));
    Events run(client);
    client.send();
    ASSERT_TRUE(run.wait(1, kBoundMs));
    EXPECT_EQ(run.finished.first().first().toBool(), c.sent);
    EXPECT_EQ(run.sent.count(), c.sent ? 1 : 0);
    EXPECT_EQ(run.failed.count(), c.sent ? 0 : 1);
    EXPECT_FALSE(client.sending());
    EXPECT_TRUE(stub.waitFor("closed"));
  }
}

// Silence costs the client one time-out, and the reply to QUIT none. Each stub holds its silence
// for longer than the client may wait and then hangs up itself: a client that waited for it (a
// second time-out on QUIT after a silent reply, or the reply to QUIT after an accepted message)
// is still there when the stub lets go. The hold leaves a client that goes at its time-out most
// of a time-out more, which a loaded machine does not use up, and one that waits twice none.
TEST(SmtpClient, SilenceCostsOneTimeOutAndTheReplyToQuitNone) {
  struct Case {
    const char *mode; // where the stub falls silent
    int timeoutSeconds;
    int holdSeconds; // past one time-out, short of two
    int messages;
    bool sent;
    bool saysQuit; // the client says QUIT to a server that accepted everything
  } cases[] = {
      {"rcpt", 15, 29, 1, false, false},
      {"data", 15, 29, 1, false, false},
      // The connection is left over after the first message and cleaned up after the run.
      {"data", 15, 29, 2, false, false},
      {"quit", kLongTimeout, 30, 1, true, true},
      {"quit", kLongTimeout, 30, 2, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " after " + std::to_string(c.messages) + " message(s)");
    StubServer stub(c.mode, c.holdSeconds);
    ASSERT_TRUE(stub.ready());
    SmtpClient client;
    SmtpSettings settings{"127.0.0.1", stub.port(), {}, {}, false, {}};
    settings.timeoutSeconds = c.timeoutSeconds;
    client.setSettings(settings);
    for (int i = 0; i < c.messages; ++i)
      client.append(message({"amy@x.org"}));
    Events run(client);
    client.send();
    ASSERT_TRUE(stub.waitFor("connected"));
    if (c.saysQuit) {
      EXPECT_EQ(stub.firstOf({"quit", "closed", "released"}), "quit") << "QUIT is said before hanging up";
    }
    EXPECT_EQ(stub.firstOf({"closed", "released"}), "closed")
        << "the client waited on a silent server past its time-out";
    ASSERT_TRUE(run.wait(1, kBoundMs));
    EXPECT_EQ(run.sent.count(), c.sent ? 1 : 0);
    EXPECT_EQ(run.failed.count(), c.sent ? 0 : 1);
    EXPECT_EQ(run.finished.first().first().toBool(), c.sent);
  }
}

TEST(SmtpClient, CancelAndClosingHangUpOnASilentServer) {
  StubServer stub("rcpt");
  SmtpTestServer server(false);
  ASSERT_TRUE(stub.ready() && server.ready());
  // Only hanging up can end these runs within the bound: the time-out is far beyond it.
  SmtpSettings silent{"127.0.0.1", stub.port(), {}, {}, false, {}};
  silent.timeoutSeconds = kLongTimeout;

  SmtpClient client;
  client.setSettings(silent);
  client.append(message({"amy@x.org"}));
  Events run(client);
  client.send();
  ASSERT_TRUE(stub.waitFor("silent"));
  client.close();
  ASSERT_TRUE(run.wait(1, kBoundMs));
  EXPECT_FALSE(run.finished.first().first().toBool());
  // The user who stopped it hears what went, and no failure.
  EXPECT_EQ(run.failed.count(), 0) << run.failure().toStdString();
  EXPECT_EQ(run.stoppedCount(), std::pair(0, 1));
  EXPECT_TRUE(stub.waitFor("closed"));
  // The next send goes out at once.
  client.setSettings({"127.0.0.1", server.port(), {}, {}, false, {}});
  client.append(message({"bob@x.org"}));
  client.send();
  ASSERT_TRUE(run.wait(2, kBoundMs));
  EXPECT_TRUE(run.finished.last().first().toBool());
  EXPECT_EQ(server.messages().size(), 1);

  // A pool closed during a run drops its client.
  auto closing = std::make_unique<SmtpClient>();
  closing->setSettings(silent);
  closing->append(message({"amy@x.org"}));
  closing->send();
  ASSERT_TRUE(stub.waitFor("silent"));
  closing.reset();
  EXPECT_TRUE(stub.waitFor("closed"));
}

// A stop starts no message more, and hangs up on none that the server may hold whole: that one
// gets its answer, so that the count of what went is the server's own. The stop comes from this
// thread while the worker waits on the server, with nothing the worker told taken since the send
// (the loop has not turned): under ThreadSanitizer a stop that reads the run's state without the
// worker's lock is reported here.
TEST(SmtpClient, AStopSendsNothingMoreAndCountsWhatTheServerTook) {
  SmtpTestServer server(false);
  ASSERT_TRUE(server.ready());
  SmtpClient client;
  client.setSettings({"127.0.0.1", server.port(), {}, {}, false, {}});
  for (const char *to : {"amy@x.org", "late@x.org", "bob@x.org", "carl@x.org"})
    client.append(message({QLatin1String(to)}));
  Events run(client);
  client.send();
  ASSERT_EQ(server.firstOf({"holding", "closed"}).toStdString(), "holding");
  client.close();
  EXPECT_TRUE(client.stopping());
  EXPECT_EQ(client.queued(), 0);
  server.release();
  ASSERT_TRUE(run.wait(1, kBoundMs));
  EXPECT_EQ(run.stopped.count(), 1);
  EXPECT_EQ(run.stoppedCount(), std::pair(2, 4));
  EXPECT_EQ(run.failed.count() + run.sent.count(), 0) << run.failure().toStdString();
  EXPECT_FALSE(run.finished.first().first().toBool());
  const QList<QJsonObject> mails = server.messages();
  ASSERT_EQ(mails.size(), 2);
  EXPECT_EQ(strings(mails[1].value("rcpt_tos")), QStringList({"late@x.org"}));
  // A message started after the stop could never go whole, but the server would have been given
  // its envelope.
  EXPECT_EQ(server.recipients().join(u' ').toStdString(), "amy@x.org late@x.org")
      << "a message started after the stop";

  // The next send is counted afresh.
  client.append(message({"dee@x.org"}));
  client.send();
  ASSERT_TRUE(run.wait(2, kBoundMs));
  EXPECT_EQ(run.sent.count(), 1);
  EXPECT_EQ(client.handed(), 1);
  EXPECT_EQ(client.accepted(), 1);
}

// A listener that opens a loop of its own (a box) on a refusal: the server answers the held
// message and the run ends inside it, while what the run told before (a message taken) still
// waits. Everything comes in the order it happened: the stop counts what the server took, and a
// send made while the stop winds down is counted afresh.
TEST(SmtpClient, AListenerThatOpensALoopTakesTheRunsEventsInOrder) {
  SmtpTestServer server(false);
  ASSERT_TRUE(server.ready());
  SmtpClient client;
  client.setSettings({"127.0.0.1", server.port(), {}, {}, false, {}});
  for (const char *to : {"reject@x.org", "amy@x.org", "late@x.org", "bob@x.org"})
    client.append(message({QLatin1String(to)}));
  Events run(client);
  QStringList told;
  QObject::connect(&client, &SmtpClient::messageAccepted,
                   [&](int sent, int handed) { told << QStringLiteral("%1 of %2").arg(sent).arg(handed); });
  QObject::connect(&client, &SmtpClient::stopped, [&](int sent, int handed) {
    told << QStringLiteral("stopped %1 of %2").arg(sent).arg(handed);
  });
  QObject::connect(&client, &SmtpClient::serverError, [&](int code, const QString &) {
    told << QStringLiteral("refused %1").arg(code);
    server.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.finished.count() >= 2; }, kBoundMs));
  });
  client.send();
  // Nothing the worker told has been taken yet: the loop has not turned. (The refusal ended a
  // connection.)
  ASSERT_TRUE(server.waitForLine("holding"));
  client.close();
  client.append(message({"dee@x.org"}));
  client.send();
  ASSERT_TRUE(run.wait(2, kBoundMs));
  EXPECT_EQ(told.join(u'|').toStdString(), "refused 550|1 of 4|2 of 4|stopped 2 of 4|1 of 1");
  EXPECT_EQ(run.stoppedCount(), std::pair(2, 4));
  EXPECT_EQ(run.sent.count(), 1);
  EXPECT_EQ(client.accepted(), 1);
  EXPECT_EQ(client.handed(), 1);
  EXPECT_EQ(server.messages().size(), 3);
}

// A listener of a run's end (its stop, or all sent) that opens a loop of its own while a send
// made meanwhile starts the next run: inside the loop the run's end is told whole, finished()
// included, before anything of the next run, and the next run's news comes behind it.
TEST(SmtpClient, ARunsEndComesWholeBeforeTheNextRunsNewsWhateverItsListenerDoes) {
  struct Case {
    const char *what;
    bool stop;
    const char *told;
  } cases[] = {
      {"a stop", true, "greeted|1 of 3|2 of 3|stopped 2 of 3|finished false|greeted|1 of 1|sent|finished true"},
      {"all sent", false, "greeted|1 of 4|2 of 4|3 of 4|sent|finished true|greeted|4 of 4|sent|finished true"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SmtpTestServer server(false);
    ASSERT_TRUE(server.ready());
    SmtpClient client;
    client.setSettings({"127.0.0.1", server.port(), {}, {}, false, {}});
    for (const char *to : {"amy@x.org", "late@x.org", "bob@x.org"})
      client.append(message({QLatin1String(to)}));
    QStringList told;
    bool looped = false;
    // The first run's end opens the loop; it ends once the next run has ended too.
    const auto loop = [&] {
      if (std::exchange(looped, true))
        return;
      EXPECT_TRUE(QTest::qWaitFor([&] { return !client.sending(); }, kBoundMs));
    };
    QObject::connect(&client, &SmtpClient::connectionEstablished, [&] { told << QStringLiteral("greeted"); });
    QObject::connect(&client, &SmtpClient::messageAccepted,
                     [&](int sent, int handed) { told << QStringLiteral("%1 of %2").arg(sent).arg(handed); });
    QObject::connect(&client, &SmtpClient::stopped, [&](int sent, int handed) {
      told << QStringLiteral("stopped %1 of %2").arg(sent).arg(handed);
      loop();
    });
    QObject::connect(&client, &SmtpClient::mailSent, [&] {
      told << QStringLiteral("sent");
      loop();
    });
    QObject::connect(&client, &SmtpClient::finished,
                     [&](bool all) { told << (all ? QStringLiteral("finished true") : QStringLiteral("finished false")); });
    client.send();
    ASSERT_TRUE(server.waitForLine("holding"));
    if (c.stop)
      client.close();
    client.append(message({"dee@x.org"}));
    client.send();
    server.release();
    ASSERT_TRUE(TestWait::until([&] { return told.count() >= 9 && !client.sending(); }, "both runs' ends"));
    EXPECT_TRUE(looped);
    EXPECT_EQ(told.join(u'|').toStdString(), c.told);
  }
}

// A page's attachment that is gone when its message goes ends the run with its name.
TEST(SmtpClient, AnAttachmentGoneFromUnderItsMessageEndsTheRunSayingWhich) {
  SmtpTestServer server(false);
  ASSERT_TRUE(server.ready());
  QTemporaryDir files;
  SmtpClient client;
  client.setSettings({"127.0.0.1", server.port(), {}, {}, false, {}});
  MailMessage first = message({"amy@x.org"});
  first.attachments = QStringList{files.filePath("bracket7.htm")};
  client.append(first);
  client.append(message({"bob@x.org"}));
  Events run(client);
  client.send();
  ASSERT_TRUE(run.wait(1, kBoundMs));
  EXPECT_EQ(run.failure(), "The attachment could not be read: bracket7.htm");
  EXPECT_TRUE(server.messages().isEmpty());
}

// A test program that aborts takes its servers with it: left running, they would keep ctest
// waiting until the program's time-out.
TEST(SmtpTestServerDeathTest, EndsWithTheProgramThatStartedIt) {
  // The dying run writes where this one reads: a fork of this run, which shares its folder.
  const auto style = qScopeGuard(
      [was = std::string(GTEST_FLAG_GET(death_test_style))] { GTEST_FLAG_SET(death_test_style, was); });
  GTEST_FLAG_SET(death_test_style, "fast");
  QTemporaryDir dir;
  const QString record = dir.filePath("server");
  EXPECT_DEATH(
      {
        SmtpTestServer server(false);
        QFile out(record);
        if (server.ready() && out.open(QIODevice::WriteOnly))
          out.write(QByteArray::number(server.port()) + ' ' + QByteArray::number(server.processId()));
        out.close();
        std::abort();
      },
      "");
  QFile in(record);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QList<QByteArray> words = in.readAll().split(' ');
  ASSERT_EQ(words.size(), 2);
  const bool ended = QTest::qWaitFor(
      [port = words[0].toUShort()] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        probe.waitForConnected(5000);
        return probe.error() == QAbstractSocket::ConnectionRefusedError;
      },
      TestWait::kHangBoundMs);
  if (!ended)
    ::kill(static_cast<pid_t>(words[1].toLongLong()), SIGKILL);
  EXPECT_TRUE(ended);
}

// Each run is a thread of its own that posts its events to the client: it counts as work on a
// worker thread, so that a test program that reaches one runs again under ThreadSanitizer. A send
// with nothing queued starts none, and one made during a run starts the next run when it ends.
TEST(SmtpClient, EachRunIsCountedAsAWorkerThread) {
  struct Case {
    const char *what;
    int queuedBeforeSend;
    bool sendAgainDuringTheRun;
    int runs;
    std::uint64_t started;
  };
  const Case cases[] = {
      {"nothing queued", 0, false, 0, 0},
      {"one run", 1, false, 1, 1},
      {"a second send during the run", 1, true, 2, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SmtpClient client;
    // Nothing listens: each run ends as soon as its connection is refused.
    client.setSettings({"127.0.0.1", TestPaths::freeLocalPort(), {}, {}, false, {}});
    for (int i = 0; i < c.queuedBeforeSend; ++i)
      client.append(message({"a@x.org"}));
    Events run(client);
    const std::uint64_t before = WorkerThreads::started();
    client.send();
    if (c.sendAgainDuringTheRun) {
      client.append(message({"b@x.org"}));
      client.send();
    }
    // The client is busy from the send to the end of its last run, so the wait ends with it
    // however many runs there were.
    EXPECT_TRUE(TestWait::until([&] { return !client.sending(); }, "the runs' end"));
    EXPECT_EQ(run.finished.count(), c.runs);
    EXPECT_EQ(WorkerThreads::started() - before, c.started);
  }
}

TEST(SmtpClient, AnEmptyQueueSendsAndReportsNothing) {
  SmtpClient client;
  Events run(client);
  const std::uint64_t before = WorkerThreads::started();
  client.send();
  // No run started, so nothing is left to report later.
  EXPECT_EQ(WorkerThreads::started(), before);
  QCoreApplication::processEvents();
  EXPECT_EQ(run.finished.count() + run.sent.count() + run.failed.count(), 0);
  EXPECT_FALSE(client.sending());
}

} // namespace
