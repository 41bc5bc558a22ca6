#include "net/HttpClient.h"

#include "base/Feedback.h"
#include "base/InputHold.h"
#include "base/WorkerThreads.h"
#include "common/HeapInUse.h"
#include "common/HttpStub.h"
#include "common/ScriptedFeedback.h"
#include "common/TestPaths.h"
#include "common/WaitUntil.h"
#include "model/FileClass.h"
#include "net/HttpLimits.h"
#include "net/HttpReply.h"

#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QDeadlineTimer>
#include <QDir>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <iostream>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

class HttpClientTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    origin_ = std::make_unique<StubServer>(QStringLiteral("origin"));
    proxy_ = std::make_unique<StubServer>(QStringLiteral("proxy"));
  }
  static void TearDownTestSuite() {
    origin_.reset();
    proxy_.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(origin_->ready()) << "python3 HTTP stub did not start";
    ASSERT_TRUE(proxy_->ready()) << "python3 proxy stub did not start";
  }
  // The pool's proxy and the application's limits, as the program hands them to its clients.
  HttpSettingsSource settings() const { return HttpClient::settingsOf(&pool, &preferences); }
  void useProxy(int type, const QString &address, int port) {
    pool.SetInteger(QStringLiteral("Proxy Connection Type"), type);
    pool.SetString(QStringLiteral("HTTP Proxy Address"), address);
    pool.SetInteger(QStringLiteral("HTTP Proxy Port"), port);
  }

  static std::unique_ptr<StubServer> origin_;
  static std::unique_ptr<StubServer> proxy_;
  FileClass pool;
  FileClass preferences; // the application's
};
std::unique_ptr<StubServer> HttpClientTest::origin_;
std::unique_ptr<StubServer> HttpClientTest::proxy_;

struct ProxyCase {
  const char *name;
  int type;        // -2: key absent
  bool addressSet; // the proxy's address stored
  bool expectProxy;
  bool expectError = false;
  int port = 0; // 0: the proxy stub's
};

class ProxyRuleTest : public HttpClientTest, public ::testing::WithParamInterface<ProxyCase> {};

TEST_P(ProxyRuleTest, OnlyAManualSettingGoesThroughTheProxy) {
  const ProxyCase &c = GetParam();
  if (c.type != -2)
    useProxy(c.type, c.addressSet ? QStringLiteral("127.0.0.1") : QString(),
             c.port ? c.port : proxy_->port());
  else if (c.addressSet) {
    pool.SetString(QStringLiteral("HTTP Proxy Address"), QStringLiteral("127.0.0.1"));
    pool.SetInteger(QStringLiteral("HTTP Proxy Port"), proxy_->port());
  }
  HttpClient client(settings());
  const HttpResult result = client.getSync(origin_->url(QStringLiteral("/list.txt")), TestWait::kHangBoundMs);
  if (c.expectError) {
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(result.body.isEmpty()) << result.body.toStdString(); // never went around the proxy
    return;
  }
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  if (c.expectProxy) {
    // A proxy sees the absolute address of the origin in the request line.
    EXPECT_EQ(result.body.trimmed(), "proxy GET " + origin_->url(QStringLiteral("/list.txt")).toEncoded());
  } else {
    EXPECT_EQ(result.body.trimmed(), QByteArray("origin GET /list.txt"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, ProxyRuleTest,
    ::testing::Values(ProxyCase{"manual", 1, true, true}, ProxyCase{"direct", 0, true, false},
                      ProxyCase{"neverSet", -1, true, false}, ProxyCase{"absent", -2, true, false},
                      ProxyCase{"unknownType", 2, true, false},
                      ProxyCase{"manualWithoutAddress", 1, false, false, true},
                      ProxyCase{"manualPortOutOfRange", 1, true, false, true, 65536 + 80}),
    [](const auto &info) { return std::string(info.param.name); });

// A listener that takes whatever reaches it and hangs up at once: a SOCKS greeting or a TLS
// hello sent its way shows in its count, and the client never waits on an answer.
class SilentListener : public QObject {
public:
  SilentListener() {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *socket = server_.nextPendingConnection()) {
        ++connections;
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          bytes += socket->readAll().size();
          socket->abort();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  quint16 port() const { return server_.serverPort(); }
  int connections = 0;
  qint64 bytes = 0;

private:
  QTcpServer server_;
};

// libcurl takes a scheme it reads before the proxy's address over the type of proxy it is told,
// with one slash as with two and in any letter case; only an HTTP proxy is one the client
// speaks to, and any other is refused before a byte goes out.
TEST_F(HttpClientTest, OnlyAnHttpProxyIsUsedWhateverSchemeItsAddressNames) {
  SilentListener listener;
  ASSERT_NE(listener.port(), 0);
  struct Case {
    const char *address; // "%1": the host, "%2": the port
    bool used;
  };
  const Case cases[] = {
      {"http://%1", true},
      {"HTTP://%1", true},
      {"http:/%1", true},
      {"%1:%2", true},
      {"%1", true},
      {"socks5://%1", false},
      {"socks5h://%1", false},
      {"https://%1", false},
      {"socks4a://%1", false},
      {"socks5:/%1", false},
      {"socks4:/%1", false},
      {"https:/%1", false},
      {"HTTPS://%1", false},
      {"Socks5:/%1:%2", false},
      {"socks:///%1", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.address);
    // An accepted proxy is the stub that answers; a refused one the listener that counts.
    const quint16 port = c.used ? proxy_->port() : listener.port();
    useProxy(1, QString::fromLatin1(c.address).arg(QStringLiteral("127.0.0.1"), QString::number(port)), port);
    const int connections = listener.connections;
    HttpClient client(settings());
    const HttpResult result =
        client.getSync(origin_->url(QStringLiteral("/list.txt")), TestWait::kHangBoundMs);
    QCoreApplication::processEvents();
    if (c.used) {
      EXPECT_TRUE(result.body.startsWith("proxy GET http://127.0.0.1:")) << result.error.toStdString();
    } else {
      EXPECT_FALSE(result.ok);
      EXPECT_TRUE(result.body.isEmpty());
      EXPECT_EQ(result.error.toStdString(), "Only HTTP proxies are supported.");
      EXPECT_EQ(listener.connections, connections) << listener.bytes << " bytes reached the proxy";
    }
  }
}

// An option libcurl refuses (here a proxy user longer than any text it takes) fails the request
// rather than leaving it to run without: the proxy never gets a request without the credentials.
TEST_F(HttpClientTest, AnOptionLibcurlRefusesFailsTheRequest) {
  HttpClient client([] {
    HttpSettings settings;
    settings.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy_->port(),
                                   QString(9000000, u'u'), QStringLiteral("secret"));
    return settings;
  });
  const HttpResult result = client.getSync(origin_->url(QStringLiteral("/headers")), TestWait::kHangBoundMs);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.body.isEmpty()) << result.body.left(80).toStdString();
  EXPECT_TRUE(result.error.startsWith(QStringLiteral("The HTTP client could not be started: ")))
      << result.error.toStdString();
}

TEST_F(HttpClientTest, ProxySettingsAreReadAfreshForEachRequest) {
  HttpClient client(settings());
  useProxy(1, QStringLiteral("127.0.0.1"), proxy_->port());
  EXPECT_TRUE(
      client.getSync(origin_->url(QStringLiteral("/a")), TestWait::kHangBoundMs).body.startsWith("proxy"));
  useProxy(0, QString(), 0);
  EXPECT_TRUE(
      client.getSync(origin_->url(QStringLiteral("/a")), TestWait::kHangBoundMs).body.startsWith("origin"));
}

// The caller's settings decide each request: they are asked for once per request, and what
// they say at that moment (proxy, size limit) applies to it.
TEST_F(HttpClientTest, EachRequestTakesTheCallersSettingsOfThatMoment) {
  int asked = 0;
  HttpSettings current;
  HttpClient client([&] {
    ++asked;
    return current;
  });
  const QUrl url = origin_->url(QStringLiteral("/a"));
  EXPECT_TRUE(client.getSync(url, TestWait::kHangBoundMs).body.startsWith("origin"));
  current.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy_->port());
  EXPECT_TRUE(client.getSync(url, TestWait::kHangBoundMs).body.startsWith("proxy"));
  current.limits.sizeLimitBytes = 4; // below any reply of the stub
  const HttpResult limited = client.getSync(url, TestWait::kHangBoundMs);
  EXPECT_TRUE(limited.tooLarge);
  EXPECT_TRUE(limited.body.isEmpty());
  EXPECT_EQ(asked, 3);
}

// Each request that goes out runs on a thread of its own that hands its reply to the event loop:
// it counts as work on a worker thread, so that a test program that reaches one runs again under
// ThreadSanitizer. A request refused before anything goes out starts none.
TEST_F(HttpClientTest, EachRequestThatGoesOutIsCountedAsAWorkerThread) {
  struct Case {
    const char *what;
    QUrl url;
    bool post;
    QNetworkProxy proxy;
    std::uint64_t started;
  };
  const QUrl origin = origin_->url(QStringLiteral("/a"));
  const Case cases[] = {
      {"get", origin, false, QNetworkProxy(QNetworkProxy::NoProxy), 1},
      {"post", origin, true, QNetworkProxy(QNetworkProxy::NoProxy), 1},
      {"unknown scheme", QUrl(QStringLiteral("ftp://127.0.0.1/a")), false,
       QNetworkProxy(QNetworkProxy::NoProxy), 0},
      {"proxy without an address", origin, false,
       QNetworkProxy(QNetworkProxy::HttpProxy, QString(), proxy_->port()), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HttpClient client([&c] {
      HttpSettings settings;
      settings.proxy = c.proxy;
      return settings;
    });
    const std::uint64_t before = WorkerThreads::started();
    const HttpResult result = c.post ? client.postFormSync(c.url, {{"a", "b"}}, TestWait::kHangBoundMs)
                                     : client.getSync(c.url, TestWait::kHangBoundMs);
    EXPECT_EQ(result.ok, c.started == 1) << result.error.toStdString();
    EXPECT_EQ(WorkerThreads::started() - before, c.started);
  }
}

// A proxy that names a user gets the credentials with each plain request it forwards.
TEST_F(HttpClientTest, ProxyWithAUserGetsItsCredentials) {
  HttpClient client([] {
    HttpSettings settings;
    settings.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy_->port(),
                                   QStringLiteral("pool"), QStringLiteral("s3cret:x"));
    return settings;
  });
  const HttpResult result = client.getSync(origin_->url(QStringLiteral("/headers")), TestWait::kHangBoundMs);
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_TRUE(result.body.startsWith("proxy GET http://127.0.0.1:")) << result.body.toStdString();
  const QByteArray credentials = QByteArray("pool:s3cret:x").toBase64();
  EXPECT_TRUE(result.body.contains("\nProxy-Authorization: Basic " + credentials + "\n"))
      << result.body.toStdString();
}

TEST_F(HttpClientTest, ProxyPortDefaultsToTheHttpProxyPort) {
  pool.SetInteger(QStringLiteral("Proxy Connection Type"), 1);
  pool.SetString(QStringLiteral("HTTP Proxy Address"), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(HttpClient::proxyFor(&pool).port(), 8080);
  EXPECT_EQ(HttpClient::proxyFor(&pool).type(), QNetworkProxy::HttpProxy);
  EXPECT_EQ(HttpClient::proxyFor(nullptr).type(), QNetworkProxy::NoProxy);
}

TEST_F(HttpClientTest, PostSendsEncodedFormFieldsThroughTheProxy) {
  useProxy(1, QStringLiteral("127.0.0.1"), proxy_->port());
  HttpClient client(settings());
  const HttpResult result =
      client.postFormSync(origin_->url(QStringLiteral("/updateResultsInDB.php")),
                          {{QStringLiteral("resultsName"), QStringLiteral("Pool & Co_FirstFour")},
                           {QStringLiteral("resultsValue"), QStringLiteral("1,2,=3 +")}},
                          TestWait::kHangBoundMs);
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_TRUE(result.body.startsWith("proxy POST http://127.0.0.1:"));
  EXPECT_TRUE(result.body.endsWith("\nresultsName=Pool%20%26%20Co_FirstFour&resultsValue=1%2C2%2C%3D3%20%2B"))
      << result.body.toStdString();
}

// A synchronous request waits in a loop of its own while its caller holds a pool by reference:
// the program is held as during work meanwhile, so a timer that fires in that loop (a scheduled
// run) starts nothing and no pool's window closes.
TEST_F(HttpClientTest, ASynchronousRequestHoldsTheProgramWhileItWaits) {
  QTcpServer silent; // takes the connection and never answers
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  HttpClient client(settings());
  bool fired = false;
  bool held = false;
  const auto turn = TestWait::nextTurn([&] {
    fired = true;
    held = InputHold::active();
  });
  const HttpResult result =
      client.getSync(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort())), 1000);
  EXPECT_TRUE(result.timedOut) << result.error.toStdString();
  EXPECT_TRUE(fired) << "the wait ran no loop";
  EXPECT_TRUE(held) << "a timer fired in the wait with nothing held";
  EXPECT_FALSE(InputHold::active());
}

TEST_F(HttpClientTest, ErrorsAndTimeOutsAreReportedNotSuccess) {
  HttpClient client(settings());
  const HttpResult missing = client.getSync(origin_->url(QStringLiteral("/missing")), TestWait::kHangBoundMs);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.status, 404);
  EXPECT_FALSE(missing.error.isEmpty());

  // The time-out is the point: a server that never answers.
  const HttpResult slow = client.getSync(origin_->url(QStringLiteral("/silent")), 300);
  EXPECT_FALSE(slow.ok);
  EXPECT_TRUE(slow.timedOut);

  const HttpResult refused = client.getSync(
      QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(TestPaths::freeLocalPort())), TestWait::kHangBoundMs);
  EXPECT_FALSE(refused.ok);
  EXPECT_FALSE(refused.error.isEmpty());
}

// The end of a body must be known: a peer that closes early or states its length ambiguously
// gives a failure with no body, never a shorter answer that passes for the whole. Qt itself
// sometimes ends a cut reply without an error, so the client's own count must be what catches
// it: the failure names the bytes that arrived and the bytes announced.
TEST_F(HttpClientTest, CutOrAmbiguouslyFramedRepliesAreFailuresWithoutBody) {
  struct Case {
    const char *path;
    QByteArray body; // empty: a failure
    const char *error = "";
  };
  const QByteArray digits("0123456789");
  const Case cases[] = {
      {"/length/10", digits},
      {"/length/10,10", digits}, // a repeated equal length is still one length
      {"/length/20", {}, "The reply was cut off: 10 of the 20 bytes it announced arrived."},
      // Three of ten rows of a bracket list: "Clear" would delete all ten on the service.
      {"/cut/2177/669", {}, "The reply was cut off: 669 of the 2177 bytes it announced arrived."},
      {"/cut/2177/0", {}, "The reply was cut off: 0 of the 2177 bytes it announced arrived."},
      {"/length/3,10", {}, "The reply states conflicting or invalid lengths."},
      {"/length/10,3", {}, "The reply states conflicting or invalid lengths."},
      {"/length/99999999999999999999", {}, "The reply states conflicting or invalid lengths."},
      {"/length/-1", {}, "The reply states conflicting or invalid lengths."},
      {"/chunked-and-length", {}, "The reply states conflicting or invalid lengths."},
  };
  HttpClient client(settings());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    for (const bool post : {false, true}) {
      const QUrl url = origin_->url(QString::fromLatin1(c.path));
      const HttpResult result = post ? client.postFormSync(url, {{"a", "b"}}, TestWait::kHangBoundMs)
                                     : client.getSync(url, TestWait::kHangBoundMs);
      EXPECT_EQ(result.ok, !c.body.isEmpty()) << result.error.toStdString();
      EXPECT_EQ(result.body, c.body);
      EXPECT_EQ(result.error.isEmpty(), result.ok);
      EXPECT_EQ(result.status, 200) << "the status that came, whatever failed after it";
      if (*c.error) {
        EXPECT_EQ(result.error.toStdString(), c.error);
      }
    }
  }
}

// The address at which the stub sends the first `count` bytes of `reply` and then ends the
// connection, closing it or resetting it.
QUrl cutAt(const StubServer &server, const QByteArray &reply, qsizetype count, bool reset = false) {
  return server.url(QStringLiteral("/cut-at/%1/%2/%3/")
                        .arg(count)
                        .arg(QLatin1String(reset ? "reset" : "close"), QString::fromLatin1(reply.toHex())));
}

// libcurl takes a close anywhere after the status line for the end of the head. A reply cut
// there never came, whatever fields arrived: cut at every byte, closed or reset, plain or over
// TLS (closed with TLS's own end), it is a failure without body; a close inside the head says
// "Connection closed", as a close before any reply does, and leaves no status. Only the whole
// reply is an answer.
TEST_F(HttpClientTest, RepliesCutAtAnyByteAreFailures) {
  const QByteArray head = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n";
  const QByteArray reply = head + "rows";
  StubServer secure(QStringLiteral("secure"), true);
  ASSERT_TRUE(secure.ready()) << "python3 HTTPS stub (needs openssl) did not start";
  for (const StubServer *server : {origin_.get(), &secure}) {
    const bool tls = server == &secure;
    HttpClient client([&] {
      HttpSettings settings;
      settings.caFile = server->certificateFile();
      return settings;
    });
    for (const bool reset : {false, true}) {
      SCOPED_TRACE(std::string(tls ? "TLS" : "plain") + (reset ? ", reset" : ", closed"));
      int wrong = 0;
      for (qsizetype count = 0; count < reply.size(); ++count) {
        const HttpResult result = client.getSync(cutAt(*server, reply, count, reset), TestWait::kHangBoundMs);
        const QString expected =
            count < head.size()
                ? QStringLiteral("Connection closed")
                : QStringLiteral("The reply was cut off: %1 of the 4 bytes it announced arrived.")
                      .arg(count - head.size());
        const bool right = !result.ok && result.body.isEmpty() && !result.timedOut &&
                           (reset ? !result.error.isEmpty() : result.error == expected) &&
                           (reset || count >= head.size() || result.status == 0);
        if (!right && wrong++ < 3) {
          ADD_FAILURE() << "cut after " << count << " bytes: ok " << result.ok << ", status " << result.status
                        << ", " << result.body.size() << " bytes, error \"" << result.error.toStdString()
                        << '"';
        }
      }
      EXPECT_EQ(wrong, 0) << "cuts taken wrong";
      if (!reset) { // a reset may discard what the client has not read yet
        const HttpResult whole = client.getSync(cutAt(*server, reply, reply.size()), TestWait::kHangBoundMs);
        EXPECT_TRUE(whole.ok) << whole.error.toStdString();
        EXPECT_EQ(whole.body, QByteArray("rows"));
      }
    }
  }
}

// Each reply's head is judged on its own. A redirect whose head was cut is not followed, so the
// next reply's fields never join it; a whole redirect leads to a reply that is refused for what
// its own head says.
TEST_F(HttpClientTest, ARedirectWhoseHeadWasCutIsNotFollowed) {
  struct Case {
    const char *target;
    bool whole; // the redirect's head ends
    const char *error;
  };
  const Case cases[] = {
      {"/echo", false, "Connection closed"},
      {"/bomb/gzip", false, "Connection closed"},
      {"/endless-declared", false, "Connection closed"},
      {"/bomb/gzip", true, "The reply came encoded as \"gzip\", which was not asked for."},
      {"/endless-declared", true, "The reply is larger than the limit of 1024 KB."},
  };
  preferences.SetInteger(HttpLimits::kSizeLimitKey, 1024);
  HttpClient client(settings());
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.target) + (c.whole ? ", whole" : ", cut"));
    const QByteArray redirect =
        "HTTP/1.1 302 Found\r\nLocation: " + QByteArray(c.target) + "\r\n" + (c.whole ? "\r\n" : "");
    for (const bool post : {false, true}) {
      const QUrl url = cutAt(*origin_, redirect, redirect.size());
      const HttpResult result = post ? client.postFormSync(url, {{"a", "b"}}, TestWait::kHangBoundMs)
                                     : client.getSync(url, TestWait::kHangBoundMs);
      EXPECT_FALSE(result.ok);
      EXPECT_FALSE(result.timedOut);
      EXPECT_TRUE(result.body.isEmpty()) << result.body.size() << " bytes";
      EXPECT_EQ(result.error.toStdString(), c.error);
    }
  }
}

// A chunked body is whole only once its zero-length last chunk and the blank line that ends its
// trailer arrived; a close anywhere before is a cut, however the bytes fell. Qt alone reported a
// close at a chunk boundary as a whole reply now and then (the database pane then showed 5 of 10
// rows as the whole list), so every case is tried many times through both forms.
TEST_F(HttpClientTest, ChunkedRepliesAreWholeOnlyWithTheirLastChunk) {
  const QByteArray rows = QByteArray("0123456789").repeated(10);
  const QString cut = QStringLiteral("The reply was cut off before its last chunk arrived.");
  const QString invalid = QStringLiteral("The reply states conflicting or invalid lengths.");
  struct Case {
    const char *end;
    QString error; // empty: the whole body arrives
  };
  const Case cases[] = {
      {"whole", {}},        {"ext-trailer", {}}, // extensions and trailer fields are allowed and ignored
      {"boundary", cut},    {"mid-chunk", cut},    {"size-line", cut},
      {"last-chunk", cut}, // the trailer section, even an empty one, ends with a blank line
      {"trailer", cut},     {"bad-size", invalid}, {"overflow-size", invalid},
      {"no-crlf", invalid}, // a chunk's data runs past the size its line gave
  };
  constexpr int kTries = 40;
  HttpClient client(settings());
  for (const Case &c : cases) {
    const QUrl url = origin_->url(QStringLiteral("/chunked/100/10/") + QLatin1String(c.end));
    for (const bool async : {false, true}) {
      SCOPED_TRACE(std::string(c.end) + (async ? " async" : " sync"));
      int wrong = 0;
      int partAsWhole = 0; // the fault that loses data: part of the list passes for all of it
      HttpResult first;    // the first wrong outcome, to show
      for (int i = 0; i < kTries; ++i) {
        HttpResult result;
        if (async) {
          std::unique_ptr<QNetworkReply> reply(client.get(url));
          QSignalSpy finished(reply.get(), &QNetworkReply::finished);
          ASSERT_TRUE(reply->isFinished() || finished.wait(TestWait::kHangBoundMs))
              << "the request never ended";
          result = HttpClient::resultOf(reply.get());
        } else {
          result = client.getSync(url, TestWait::kHangBoundMs);
        }
        const bool right = c.error.isEmpty() ? result.ok && result.body == rows && result.error.isEmpty()
                                             : !result.ok && result.body.isEmpty() && result.error == c.error;
        if (!right && wrong++ == 0)
          first = result;
        partAsWhole += result.ok && result.body.size() < rows.size();
      }
      EXPECT_EQ(wrong, 0) << "wrong in " << wrong << " of " << kTries << " tries, " << partAsWhole
                          << " of them a part taken for the whole; first: ok " << first.ok << ", "
                          << first.body.size() << " bytes, error \"" << first.error.toStdString() << "\"";
    }
  }
}

// Redirects are followed as Qt's default policy follows them (a 303, and a 301 or 302 after a
// POST, fetch the new address with GET), interim replies are skipped, a reply that has no body by
// its status ends with its head, whatever length it states, and a head that is not HTTP fails.
TEST_F(HttpClientTest, RedirectsInterimRepliesAndOddHeadsAreReadAsHttpSays) {
  struct Case {
    const char *path;
    bool post;
    const char *body; // nullptr: a failure
    const char *error = "";
  };
  const Case cases[] = {
      {"/redirect/301/echo", false, "origin GET /echo\n"},
      {"/redirect/301/echo", true, "origin GET /echo\n"},
      {"/redirect/302/echo", true, "origin GET /echo\n"},
      {"/redirect/303/echo", true, "origin GET /echo\n"},
      {"/redirect/307/echo", true, "origin POST /echo\na=b"},
      {"/redirect/308/echo", true, "origin POST /echo\na=b"},
      {"/redirect/302/redirect/307/echo", false, "origin GET /echo\n"},
      // The header fields' bound holds for each reply, not for the redirects together.
      {"/padded-redirect/100/padded-redirect/100/padded-redirect/100/echo", false, "origin GET /echo\n"},
      {"/loop", false, nullptr, "Too many redirects"},
      {"/interim", false, "ok"},
      {"/interim", true, "ok"},
      {"/nobody/204", false, ""}, // the stub holds the connection: waiting for 10 bytes would time out
      {"/nobody/304", false, nullptr, "HTTP status 304"},
      {"/te/gzip", false, nullptr, "The reply came encoded as \"gzip\", which was not asked for."},
      {"/longline", false, nullptr, "The reply's header fields are too large."},
  };
  HttpClient client(settings());
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.post ? " POST" : " GET"));
    const QUrl url = origin_->url(QString::fromLatin1(c.path));
    const HttpResult result = c.post ? client.postFormSync(url, {{"a", "b"}}, TestWait::kHangBoundMs)
                                     : client.getSync(url, TestWait::kHangBoundMs);
    EXPECT_EQ(result.ok, c.body != nullptr) << result.error.toStdString();
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.body, QByteArray(c.body ? c.body : ""));
    EXPECT_EQ(result.error.toStdString(), c.error);
  }
}

// A body packed small that unpacks to gigabytes never gets unpacked: the client asks for none,
// and a reply that comes packed all the same is a failure that says why and carries no body.
TEST_F(HttpClientTest, PackedRepliesThatWereNotAskedForAreRefusedWhole) {
  HttpClient client(settings());
  for (const char *coding : {"gzip", "deflate"}) {
    SCOPED_TRACE(coding);
    const HttpResult result =
        client.getSync(origin_->url(QStringLiteral("/bomb/") + coding), TestWait::kHangBoundMs);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.tooLarge);
    EXPECT_TRUE(result.body.isEmpty()) << result.body.size();
    EXPECT_EQ(result.error, QStringLiteral("The reply came encoded as \"%1\", which was not asked for.")
                                .arg(QLatin1String(coding)));
  }
  // The request itself says so.
  const HttpResult echoed = client.getSync(origin_->url(QStringLiteral("/headers")), TestWait::kHangBoundMs);
  ASSERT_TRUE(echoed.ok) << echoed.error.toStdString();
  EXPECT_TRUE(echoed.body.contains("\nAccept-Encoding: identity\n")) << echoed.body.toStdString();
}

// Heads that are not quite HTTP are refused, and nothing that merely looks odd is: a long but
// valid chunk size, and a body in small chunks that their framing takes past the size limit
// while the body stays within it. A redirect that cannot be followed says why.
TEST_F(HttpClientTest, HeadsThatAreNotQuiteHttpAreRefused) {
  struct Case {
    const char *path;
    const char *body;       // nullptr: a failure
    const char *error = ""; // part of the failure's text
  };
  const QByteArray inSmallChunks = QByteArray("0123456789").repeated(95232);
  const Case cases[] = {
      {"/odd/nul-status", nullptr},
      {"/odd/nul-field", nullptr},
      {"/odd/status000", nullptr}, // not an interim reply
      {"/odd/status099", nullptr},
      {"/odd/stray101", nullptr, "The server switched protocols, which was not asked for."},
      {"/odd/version-x", nullptr},
      {"/odd/bad-location", nullptr, "redirect target"},
      {"/odd/ftp-location", nullptr, "Protocol \"ftp\" is unknown"},
      {"/odd/chunk16", "ok"},
      {"/chunked/952320/16/whole", inSmallChunks.constData()}, // 930 KB under a limit of 1,024 KB
  };
  preferences.SetInteger(HttpLimits::kSizeLimitKey, 1024);
  HttpClient client(settings());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    const HttpResult result =
        client.getSync(origin_->url(QString::fromLatin1(c.path)), TestWait::kHangBoundMs);
    EXPECT_EQ(result.ok, c.body != nullptr) << result.error.toStdString();
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.body, QByteArray(c.body ? c.body : ""));
    EXPECT_EQ(result.error.isEmpty(), result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(QLatin1String(c.error))) << result.error.toStdString();
    EXPECT_FALSE(result.error.contains(QLatin1String("\"http\" is unknown"))) << result.error.toStdString();
  }
}

TEST_F(HttpClientTest, ClientClosedDuringTheWaitEndsItWithAnError) {
  // As when the pool's window closes while a download waits in its event loop.
  // The client goes in the wait's first turn; the stub answers long after, which ends the wait
  // only where closing the client does not.
  auto *client = new HttpClient(settings());
  QTimer::singleShot(0, client, &QObject::deleteLater);
  const HttpResult result = client->getSync(origin_->url(QStringLiteral("/slow")), TestWait::kHangBoundMs);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.timedOut);
  EXPECT_FALSE(result.error.isEmpty());
}

TEST_F(HttpClientTest, UntrustedCertificateIsAnErrorNotAnAnswer) {
  StubServer secure(QStringLiteral("secure"), true);
  ASSERT_TRUE(secure.ready()) << "python3 HTTPS stub (needs openssl) did not start";
  HttpClient client(settings());
  const HttpResult result =
      client.getSync(secure.url(QStringLiteral("/results.txt")), TestWait::kHangBoundMs);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.body.isEmpty());
  EXPECT_TRUE(result.error.contains(QStringLiteral("SSL"), Qt::CaseInsensitive))
      << result.error.toStdString();
}

TEST_F(HttpClientTest, AsynchronousGetFinishesThroughTheProxy) {
  useProxy(1, QStringLiteral("127.0.0.1"), proxy_->port());
  HttpClient client(settings());
  std::unique_ptr<QNetworkReply> reply(client.get(origin_->url(QStringLiteral("/async"))));
  QSignalSpy finished(reply.get(), &QNetworkReply::finished);
  ASSERT_TRUE(finished.wait(TestWait::kHangBoundMs));
  const HttpResult result = HttpClient::resultOf(reply.get());
  EXPECT_TRUE(result.ok);
  EXPECT_TRUE(result.body.startsWith("proxy GET http://127.0.0.1:"));
}

// ---------------------------------------------------------------------------------------
// Limits of a request

// Qt keeps every chunk it parsed as an object of its own: one-byte chunks cost it a hundred times
// their size. What the request holds while an endless stream of them comes in stays within a
// few times the size limit. Under ThreadSanitizer, the thousands of pieces handed from the
// transfer's thread to the reply's are what shows a hand-over it cannot follow.
TEST_F(HttpClientTest, EndlessOneByteChunksHoldLittleMoreThanTheLimit) {
  constexpr int kLimitKB = 1024;
  preferences.SetInteger(HttpLimits::kSizeLimitKey, kLimitKB);
  preferences.SetInteger(HttpLimits::kTimeoutKey, 600); // only the size limit may end it
  HttpClient client(settings());
  const qint64 before = heapInUse();
  ASSERT_GE(before, 0) << "the heap's size cannot be read";
  qint64 most = 0;
  std::unique_ptr<QNetworkReply> reply(client.get(origin_->url(QStringLiteral("/chunked-endless"))));
  const auto sample = [&] { most = std::max(most, heapInUse() - before); };
  QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), sample);
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, sample);
  sampler.start(5);
  QSignalSpy finished(reply.get(), &QNetworkReply::finished);
  ASSERT_TRUE(finished.wait(TestWait::kHangBoundMs)) << "the request never ended";
  sample();
  const HttpResult result = HttpClient::resultOf(reply.get());
  EXPECT_TRUE(result.tooLarge) << result.error.toStdString();
  EXPECT_TRUE(result.body.isEmpty());
  EXPECT_LE(most, 6 * kLimitKB * 1024) << "held at most " << most / 1024 << " KB";
  std::cout << "held at most " << most / 1024 << " KB for a limit of " << kLimitKB << " KB\n";
}

// Header lines by the ten thousand, from the origin or from a proxy answering CONNECT, are
// refused as soon as the head passes what any server sends: long before the time-out, whatever
// the lines repeat, and in little memory, however small each line is. What the program holds
// meanwhile stays far below what the lines would cost kept one by one.
TEST_F(HttpClientTest, OversizedHeadsAreRefusedWithinTheTimeOutInLittleMemory) {
  constexpr qint64 kMostHeld = 16 << 20;
  struct Case {
    const char *url; // a path at the origin, or an address through the proxy
    bool viaProxy = false;
  };
  const Case cases[] = {
      {"/lines/30000/same"},
      {"/lines/100000/distinct"},
      {"/lines/100000/cookie"},
      {"/lines/10000000/tiny"}, // 40 MB of four-byte lines
      {"/longline"},            // one line longer than any server's
      {"/chunked/100/100/endless-trailer"},
      {"https://endless.invalid/list.txt", true},
  };
  preferences.SetInteger(HttpLimits::kTimeoutKey, 60);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.url);
    useProxy(c.viaProxy ? 1 : 0, QStringLiteral("127.0.0.1"), proxy_->port());
    HttpClient client(settings());
    const QUrl url = c.viaProxy ? QUrl(QString::fromLatin1(c.url)) : origin_->url(QString::fromLatin1(c.url));
    const qint64 before = heapInUse();
    ASSERT_GE(before, 0) << "the heap's size cannot be read";
    qint64 most = 0;
    std::unique_ptr<QNetworkReply> reply(client.get(url));
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { most = std::max(most, heapInUse() - before); });
    sampler.start(2);
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    ASSERT_TRUE(finished.wait(TestWait::kHangBoundMs)) << "the request never ended";
    const HttpResult result = HttpClient::resultOf(reply.get());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.timedOut) << "refused only at the time-out";
    EXPECT_TRUE(result.body.isEmpty());
    if (c.viaProxy)
      EXPECT_FALSE(result.error.isEmpty());
    else
      EXPECT_EQ(result.error.toStdString(), "The reply's header fields are too large.");
    EXPECT_LE(most, kMostHeld) << "held " << most / 1024 << " KB";
    std::cout << c.url << ": held at most " << most / 1024 << " KB\n";
  }
}

// A CONNECT through the proxy opens a tunnel to the origin, whose certificate is verified as it
// would be directly. Only the proxy knows the origin's name, so an answer from it came through.
TEST_F(HttpClientTest, TlsThroughTheProxysTunnelIsStillVerified) {
  StubServer secure(QStringLiteral("secure"), true);
  ASSERT_TRUE(secure.ready()) << "python3 HTTPS stub (needs openssl) did not start";
  useProxy(1, QStringLiteral("127.0.0.1"), proxy_->port());
  HttpClient client(settings());
  const HttpResult result =
      client.getSync(QUrl(QStringLiteral("https://tunnel.invalid:%1/results.txt").arg(secure.port())),
                     TestWait::kHangBoundMs);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.body.isEmpty());
  EXPECT_TRUE(result.error.contains(QStringLiteral("SSL"), Qt::CaseInsensitive))
      << result.error.toStdString();
}

TEST(HttpLimitsTest, SettingsOutsideSaneBoundsFallBackToTheDefaults) {
  struct Case {
    int timeoutSeconds; // 0: key absent
    int sizeKB;
    int expectTimeoutMs;
    qint64 expectSizeBytes;
  };
  const int defaultMs = HttpLimits::kDefaultTimeoutSeconds * 1000;
  const qint64 defaultBytes = qint64(HttpLimits::kDefaultSizeLimitKB) * 1024;
  const Case cases[] = {
      {0, 0, defaultMs, defaultBytes},
      {5, 64, 5000, 64 * 1024},
      {3600, 1024 * 1024, 3600000, 1LL << 30},
      {-1, -1, defaultMs, defaultBytes},
      {3601, 1024 * 1024 + 1, defaultMs, defaultBytes},
      {INT_MAX, INT_MAX, defaultMs, defaultBytes},
  };
  EXPECT_EQ(HttpLimits::fromSettings(nullptr).timeoutMs, defaultMs);
  EXPECT_EQ(HttpLimits::fromSettings(nullptr).sizeLimitBytes, defaultBytes);
  for (const Case &c : cases) {
    FileClass preferences;
    if (c.timeoutSeconds)
      preferences.SetInteger(HttpLimits::kTimeoutKey, c.timeoutSeconds);
    if (c.sizeKB)
      preferences.SetInteger(HttpLimits::kSizeLimitKey, c.sizeKB);
    const HttpLimits limits = HttpLimits::fromSettings(&preferences);
    EXPECT_EQ(limits.timeoutMs, c.expectTimeoutMs) << c.timeoutSeconds;
    EXPECT_EQ(limits.sizeLimitBytes, c.expectSizeBytes) << c.sizeKB;
  }
}

enum class Form { Async, Sync };
enum class Method { Get, Post };
enum class Outcome { Ok, TimedOut, TooLarge };

struct LimitCase {
  const char *name;
  const char *path;
  Form form;
  Method method;
  Outcome outcome;
};

class RequestLimitTest : public HttpClientTest, public ::testing::WithParamInterface<LimitCase> {
protected:
  static constexpr int kLimitKB = 64;
  static constexpr qint64 kLimit = kLimitKB * 1024;
};

// A server that never answers or never stops answering ends the request with an error that
// says which limit it hit, and the body held while it runs stays within the size limit.
TEST_P(RequestLimitTest, EveryRequestEndsWithinItsLimits) {
  const LimitCase &c = GetParam();
  // Short where the time-out is the point. A body that ends is waited for with the hang bound,
  // so a slow machine never turns a size case into a time-out; an endless one has a time-out
  // that is not long, so that a size guard that failed would not hold it for long.
  const bool silent = c.outcome == Outcome::TimedOut;
  const bool endless = QByteArray(c.path).contains("endless");
  // One-byte chunks cost the client a parse each: reaching the limit through them takes several
  // seconds under the sanitizers on a loaded machine, so they get the time-out a slow link would.
  const bool chunked = QByteArray(c.path).contains("chunked");
  const int hangBoundSeconds =
      int(std::chrono::duration_cast<std::chrono::seconds>(TestWait::kHangBound).count());
  const int timeoutSeconds = silent ? 1 : !endless ? hangBoundSeconds : chunked ? 120 : 10;
  preferences.SetInteger(HttpLimits::kTimeoutKey, timeoutSeconds);
  preferences.SetInteger(HttpLimits::kSizeLimitKey, kLimitKB);
  HttpClient client(settings());
  const QUrl url = origin_->url(QString::fromLatin1(c.path));
  const FormFields fields{{QStringLiteral("filename"), QStringLiteral("pool")}};
  HttpResult result;
  qint64 mostHeld = 0;
  if (c.form == Form::Sync) {
    // The synchronous forms take the caller's time-out.
    const int timeoutMs = silent ? 2000 : timeoutSeconds * 1000;
    result = c.method == Method::Get ? client.getSync(url, timeoutMs)
                                     : client.postFormSync(url, fields, timeoutMs);
  } else {
    std::unique_ptr<QNetworkReply> reply(c.method == Method::Get ? client.get(url)
                                                                 : client.postForm(url, fields));
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                     [&, r = reply.get()] { mostHeld = std::max(mostHeld, r->bytesAvailable()); });
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    ASSERT_TRUE(reply->isFinished() || finished.wait(TestWait::kHangBoundMs)) << "the request never ended";
    result = HttpClient::resultOf(reply.get());
  }
  // One block may pass the limit before it is seen; an unguarded endless body reaches hundreds
  // of megabytes within the time-out.
  EXPECT_LE(mostHeld, kLimit + (1 << 20));
  EXPECT_LE(result.body.size(), kLimit);
  switch (c.outcome) {
  case Outcome::Ok:
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.body.size(), kLimit);
    break;
  case Outcome::TimedOut:
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.error, QStringLiteral("The request timed out."));
    break;
  case Outcome::TooLarge:
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(result.tooLarge);
    EXPECT_TRUE(result.body.isEmpty());
    EXPECT_EQ(result.error, QStringLiteral("The reply is larger than the limit of 64 KB."));
    break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Peers, RequestLimitTest,
    ::testing::Values(
        LimitCase{"silentAsyncGet", "/silent", Form::Async, Method::Get, Outcome::TimedOut},
        LimitCase{"silentAsyncPost", "/silent", Form::Async, Method::Post, Outcome::TimedOut},
        LimitCase{"silentSyncPost", "/silent", Form::Sync, Method::Post, Outcome::TimedOut},
        LimitCase{"endlessAsyncGet", "/endless", Form::Async, Method::Get, Outcome::TooLarge},
        LimitCase{"endlessAsyncPost", "/endless", Form::Async, Method::Post, Outcome::TooLarge},
        LimitCase{"endlessSyncGet", "/endless", Form::Sync, Method::Get, Outcome::TooLarge},
        LimitCase{"endlessSyncPost", "/endless", Form::Sync, Method::Post, Outcome::TooLarge},
        LimitCase{"endlessChunkedAsyncGet", "/chunked-endless", Form::Async, Method::Get, Outcome::TooLarge},
        LimitCase{"endlessChunkedAsyncPost", "/chunked-endless", Form::Async, Method::Post,
                  Outcome::TooLarge},
        LimitCase{"endlessChunkedSyncPost", "/chunked-endless", Form::Sync, Method::Post, Outcome::TooLarge},
        LimitCase{"declaredTooLong", "/endless-declared", Form::Async, Method::Get, Outcome::TooLarge},
        LimitCase{"exactlyTheLimit", "/bytes/65536", Form::Sync, Method::Get, Outcome::Ok},
        LimitCase{"exactlyTheLimitUnstated", "/bytes/65536?unstated", Form::Async, Method::Get, Outcome::Ok},
        LimitCase{"oneByteOver", "/bytes/65537", Form::Sync, Method::Get, Outcome::TooLarge},
        LimitCase{"oneByteOverUnstated", "/bytes/65537?unstated", Form::Async, Method::Get,
                  Outcome::TooLarge},
        LimitCase{"exactlyTheLimitChunked", "/chunked/65536/4096/whole", Form::Async, Method::Get,
                  Outcome::Ok},
        LimitCase{"oneByteOverChunked", "/chunked/65537/4096/whole", Form::Sync, Method::Get,
                  Outcome::TooLarge},
        // Small chunks cost the wire several times their body; only the body counts.
        LimitCase{"exactlyTheLimitInOneByteChunks", "/chunked/65536/1/whole", Form::Sync, Method::Post,
                  Outcome::Ok}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

// A wait for a reply runs the event loop beneath its caller: a handler that runs in it is not
// the caller's, and a scheduled run that waits answers no question of another command's.
TEST_F(HttpClientTest, AHandlerInTheWaitIsNotAnsweredByTheRunThatWaits) {
  ScriptedFeedback user;
  int othersAnswer = -1;
  UnattendedRun run;
  queueAnotherCommandsQuestion(othersAnswer);
  HttpClient client(settings());
  const HttpResult result = client.getSync(origin_->url(QStringLiteral("/list.txt")), TestWait::kHangBoundMs);
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_EQ(othersAnswer, Feedback::kAction) << "the run answered another command's question";
  EXPECT_EQ(user.questions.size(), 1);
  EXPECT_TRUE(run.said().isEmpty()) << run.said().join(u'\n').toStdString();
}

namespace {

// A peer the case scripts byte by byte on the loopback, and a reply to it. A listener may delete
// the reply: whatever is left of it goes with the case.
class HttpReplyOrder : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server_.listen(QHostAddress::LocalHost));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      peer = server_.nextPendingConnection();
      QObject::connect(peer, &QTcpSocket::readyRead, [this] { asked_ += peer->readAll(); });
    });
  }
  void TearDown() override { delete reply.data(); }
  // The reply, once its request has reached the peer.
  ::testing::AssertionResult ask() {
    HttpReply::Request request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()));
    request.sizeLimit = 1 << 20;
    reply = new HttpReply(request, nullptr);
    return TestWait::until([this] { return asked_.contains("\r\n\r\n"); }, "the request");
  }

  QPointer<HttpReply> reply;
  QTcpSocket *peer = nullptr;

private:
  QTcpServer server_;
  QByteArray asked_;
};

// The threads of this process, as the system lists them.
QStringList threadsOfThisProcess() {
  return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// Waits, with the event loop left alone, until every thread that was not among `before` has
// ended: a reply's worker has then told everything, and nothing of it has been taken yet.
bool threadsEndedSince(const QStringList &before) {
  const QDeadlineTimer bound(TestWait::kHangBound);
  for (;;) {
    const QStringList now = threadsOfThisProcess();
    if (std::all_of(now.cbegin(), now.cend(), [&](const QString &thread) { return before.contains(thread); }))
      return true;
    if (bound.hasExpired())
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

} // namespace

// A listener that opens a loop of its own while the body comes (a box, a wait): the rest of the
// body and the reply's end come inside it, behind what still waits from before, so the part that
// came first is read first and the reply ends last. The peer, scripted here, sends the rest only
// from inside the loop.
TEST_F(HttpReplyOrder, ALoopOpenedByAListenerTakesTheRestBehindWhatStillWaits) {
  ASSERT_TRUE(ask());
  QStringList told;
  QObject::connect(reply, &QNetworkReply::downloadProgress, [&](qint64 received, qint64) {
    told << QStringLiteral("progress %1").arg(received);
    if (received != 5)
      return;
    peer->write("world");
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, TestWait::kHangBoundMs));
  });
  QObject::connect(reply, &QNetworkReply::readyRead,
                   [&] { told << QStringLiteral("read ") + QString::fromLatin1(reply->readAll()); });
  QObject::connect(reply, &QNetworkReply::finished, [&] { told << QStringLiteral("finished"); });
  peer->write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello");
  ASSERT_TRUE(TestWait::until([&] { return reply->isFinished(); }, "the reply's end"));
  QString read;
  for (const QString &step : std::as_const(told))
    if (step.startsWith(QLatin1String("read ")))
      read += step.mid(5);
  EXPECT_EQ(read.toStdString(), "helloworld");
  EXPECT_EQ(told.value(told.size() - 1).toStdString(), "finished") << told.join(u'|').toStdString();
  EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
}

// A listener that deletes the reply as it reads the body, in the batch of news that also carries
// the reply's end (the worker has ended before the loop turns): the end goes with the reply, and
// nothing runs on it once it is gone.
TEST_F(HttpReplyOrder, AListenerThatDeletesTheReplyInTheBatchThatCarriesItsEndTakesTheEndWithIt) {
  const QStringList before = threadsOfThisProcess();
  ASSERT_TRUE(ask());
  QString read;
  int finished = 0;
  QObject::connect(reply, &QNetworkReply::finished, [&] { ++finished; });
  QObject::connect(reply, &QNetworkReply::readyRead, [&] {
    read += QString::fromLatin1(reply->readAll());
    delete reply.data();
  });
  peer->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
  ASSERT_TRUE(peer->waitForBytesWritten(TestWait::kHangBoundMs));
  ASSERT_TRUE(threadsEndedSince(before)) << "the reply's worker did not end";
  ASSERT_TRUE(TestWait::until([&] { return reply.isNull(); }, "the listener's delete"));
  EXPECT_EQ(read.toStdString(), "hello");
  EXPECT_EQ(finished, 0);
}

// A listener that aborts the reply as its body comes: the reply ends there and then, and nothing
// of it that still waited (the body's readyRead) comes after its end.
TEST_F(HttpReplyOrder, AReplyAbortedByAListenerTellsNothingAfterItsEnd) {
  ASSERT_TRUE(ask());
  QStringList told;
  QObject::connect(reply, &QNetworkReply::downloadProgress, [&](qint64 received, qint64) {
    told << QStringLiteral("progress %1").arg(received);
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::readyRead,
                   [&] { told << QStringLiteral("read ") + QString::fromLatin1(reply->readAll()); });
  QObject::connect(reply, &QNetworkReply::finished, [&] { told << QStringLiteral("finished"); });
  peer->write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello");
  ASSERT_TRUE(TestWait::until([&] { return reply->isFinished(); }, "the reply's end"));
  ASSERT_FALSE(told.isEmpty());
  EXPECT_TRUE(told.first().startsWith(QLatin1String("progress "))) << told.first().toStdString();
  EXPECT_EQ(told.mid(1).join(u'|').toStdString(), "finished");
  EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
  EXPECT_EQ(reply->bytesAvailable(), 0);
}
