#include "net/HttpClient.h"

#include "common/HttpStub.h"
#include "common/TestPaths.h"
#include "store/FileClass.h"

#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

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
  void useProxy(int type, const QString &address, int port) {
    pool.SetInteger(QStringLiteral("Proxy Connection Type"), type);
    pool.SetString(QStringLiteral("HTTP Proxy Address"), address);
    pool.SetInteger(QStringLiteral("HTTP Proxy Port"), port);
  }

  static std::unique_ptr<StubServer> origin_;
  static std::unique_ptr<StubServer> proxy_;
  FileClass pool;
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
  HttpClient client(&pool);
  const HttpResult result = client.getSync(origin_->url(QStringLiteral("/list.txt")), 10000);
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

TEST_F(HttpClientTest, ProxySettingsAreReadAfreshForEachRequest) {
  HttpClient client(&pool);
  useProxy(1, QStringLiteral("127.0.0.1"), proxy_->port());
  EXPECT_TRUE(client.getSync(origin_->url(QStringLiteral("/a")), 10000).body.startsWith("proxy"));
  useProxy(0, QString(), 0);
  EXPECT_TRUE(client.getSync(origin_->url(QStringLiteral("/a")), 10000).body.startsWith("origin"));
}

TEST_F(HttpClientTest, ProxyPortDefaultsTo25) {
  pool.SetInteger(QStringLiteral("Proxy Connection Type"), 1);
  pool.SetString(QStringLiteral("HTTP Proxy Address"), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(HttpClient::proxyFor(&pool).port(), 25);
  EXPECT_EQ(HttpClient::proxyFor(&pool).type(), QNetworkProxy::HttpProxy);
  EXPECT_EQ(HttpClient::proxyFor(nullptr).type(), QNetworkProxy::NoProxy);
}

TEST_F(HttpClientTest, PostSendsEncodedFormFieldsThroughTheProxy) {
  useProxy(1, QStringLiteral("127.0.0.1"), proxy_->port());
  HttpClient client(&pool);
  const HttpResult result =
      client.postFormSync(origin_->url(QStringLiteral("/updateResultsInDB.php")),
                          {{QStringLiteral("resultsName"), QStringLiteral("Pool & Co_FirstFour")},
                           {QStringLiteral("resultsValue"), QStringLiteral("1,2,=3 +")}},
                          10000);
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_TRUE(result.body.startsWith("proxy POST http://127.0.0.1:"));
  EXPECT_TRUE(result.body.endsWith("\nresultsName=Pool%20%26%20Co_FirstFour&resultsValue=1%2C2%2C%3D3%20%2B"))
      << result.body.toStdString();
}

TEST_F(HttpClientTest, ErrorsAndTimeOutsAreReportedNotSuccess) {
  HttpClient client(&pool);
  const HttpResult missing = client.getSync(origin_->url(QStringLiteral("/missing")), 10000);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.status, 404);
  EXPECT_FALSE(missing.error.isEmpty());

  const HttpResult slow = client.getSync(origin_->url(QStringLiteral("/slow")), 300);
  EXPECT_FALSE(slow.ok);
  EXPECT_TRUE(slow.timedOut);

  const HttpResult refused =
      client.getSync(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(TestPaths::freeLocalPort())), 10000);
  EXPECT_FALSE(refused.ok);
  EXPECT_FALSE(refused.error.isEmpty());
}

TEST_F(HttpClientTest, ClientClosedDuringTheWaitEndsItWithAnError) {
  // As when the pool's window closes while a download waits in its event loop.
  auto *client = new HttpClient(&pool);
  QTimer::singleShot(200, client, &QObject::deleteLater);
  const HttpResult result = client->getSync(origin_->url(QStringLiteral("/slow")), 10000);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.timedOut);
  EXPECT_FALSE(result.error.isEmpty());
}

TEST_F(HttpClientTest, UntrustedCertificateIsAnErrorNotAnAnswer) {
  StubServer secure(QStringLiteral("secure"), true);
  ASSERT_TRUE(secure.ready()) << "python3 HTTPS stub (needs openssl) did not start";
  HttpClient client(&pool);
  const HttpResult result = client.getSync(secure.url(QStringLiteral("/results.txt")), 10000);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.body.isEmpty());
  EXPECT_TRUE(result.error.contains(QStringLiteral("SSL"), Qt::CaseInsensitive))
      << result.error.toStdString();
}

TEST_F(HttpClientTest, AsynchronousGetFinishesThroughTheProxy) {
  useProxy(1, QStringLiteral("127.0.0.1"), proxy_->port());
  HttpClient client(&pool);
  std::unique_ptr<QNetworkReply> reply(client.get(origin_->url(QStringLiteral("/async"))));
  QSignalSpy finished(reply.get(), &QNetworkReply::finished);
  ASSERT_TRUE(finished.wait(10000));
  const HttpResult result = HttpClient::resultOf(reply.get());
  EXPECT_TRUE(result.ok);
  EXPECT_TRUE(result.body.startsWith("proxy GET http://127.0.0.1:"));
}

} // namespace
