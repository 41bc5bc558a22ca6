// The SMTP client against exim, a real MTA as the distribution ships it: plain, STARTTLS and
// TLS from the first byte under a test CA, AUTH PLAIN and LOGIN, and the message as exim
// delivers it; logins and certificates exim must refuse are reported as failures.
#include "EximServer.h"
#include "SmtpTestSupport.h"

#include "mail/SmtpClient.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace smtptest;
using Port = EximServer::Port;

class EximTest : public ::testing::Test {
protected:
  // One server for the whole program.
  static void SetUpTestSuite() {
    server_ = std::make_unique<EximServer>();
    error_ = server_->start();
  }
  static void TearDownTestSuite() { server_.reset(); }
  // A server that cannot be had fails: these cases are what it is for.
  void SetUp() override { ASSERT_TRUE(error_.isEmpty()) << error_.toStdString(); }

  static SmtpSettings settings(Port port, const QString &user, const QString &password, bool trustTestCa) {
    SmtpSettings s{"127.0.0.1", server_->port(port),        user,
                   password,    port == Port::TlsOnConnect, trustTestCa ? server_->caFile() : QString()};
    s.implicitTlsPort = server_->port(Port::TlsOnConnect);
    // Far beyond any reply on the loopback; a client that waits on the wrong thing fails soon.
    s.timeoutSeconds = 10;
    return s;
  }

  static inline std::unique_ptr<EximServer> server_;
  static inline QString error_;
};

// The text of a message past its header, as delivered.
QString bodyOf(const QJsonObject &mail) {
  const QString content = mail.value("content").toString();
  return content.mid(content.indexOf("\n\n") + 2);
}

TEST_F(EximTest, EveryPortDeliversTheMessagesAsSentWithTheirTlsAndLogin) {
  QTemporaryDir files;
  const QString page = writeStandingsPage(files);
  ASSERT_FALSE(page.isEmpty());
  const QString body =
      "Hello all,\nthe standings are in.\r\n\nAmy \u00fcber alles " + QString(200, 'x') + " end\rlast";
  const QRegularExpression id("^<[0-9a-f]{32}@kestrova\\.test>$");

  struct Case {
    const char *what;
    Port port;
    const char *auth; // the mechanism exim offers there; empty: no login
  } cases[] = {
      {"plain", Port::Plain, ""},
      {"STARTTLS, AUTH PLAIN", Port::StartTls, "plain"},
      {"STARTTLS, AUTH LOGIN", Port::StartTlsLogin, "login"},
      {"TLS from the first byte, AUTH PLAIN", Port::TlsOnConnect, "plain"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const bool login = *c.auth != '\0';
    SmtpClient client;
    client.setSettings(settings(c.port, login ? EximServer::user() : QString(),
                                login ? EximServer::password() : QString(), true));
    MailMessage first = message({"amy@x.org", "bob@x.org"});
    first.body = body;
    first.attachments = QStringList{page};
    client.append(first);
    client.append(message({}, {"carl@x.org", "dee@x.org"}));
    const qsizetype before = server_->accepted();
    Events run(client);
    client.send();
    ASSERT_TRUE(run.wait());
    expectAllSent(run);

    const QList<QJsonObject> mails = server_->delivered(before + 2).mid(before);
    ASSERT_EQ(mails.size(), 2) << server_->logs().toStdString();
    const QJsonObject &a = mails[0];
    expectToAmyAndBobWithThePage(a);
    EXPECT_EQ(a.value("auth").toString(), QLatin1String(c.auth));
    EXPECT_EQ(a.value("login").toString(), login ? EximServer::user() : QString());
    EXPECT_EQ(a.value("tls").toBool(), c.port != Port::Plain);
    EXPECT_TRUE(id.match(header(a, "Message-ID")).hasMatch()) << header(a, "Message-ID").toStdString();

    // The body in quoted-printable lines of at most 76 characters, line ends as line breaks.
    const QString text = bodyOf(a);
    EXPECT_FALSE(text.contains("=0A") || text.contains("=0D")) << text.toStdString();
    for (const QString &line : text.split('\n'))
      EXPECT_LE(line.size(), 76) << line.toStdString();
    const QJsonArray parts = a.value("parts").toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].toObject().value("type").toString(), "text/plain");
    EXPECT_EQ(parts[0].toObject().value("text").toString().replace("\r\n", "\n").trimmed().toStdString(),
              QString(body).replace("\r\n", "\n").replace('\r', '\n').toStdString());

    const QJsonObject &b = mails[1];
    expectBlindCopiesToCarlAndDee(b);
    EXPECT_TRUE(id.match(header(b, "Message-ID")).hasMatch());
    EXPECT_NE(header(a, "Message-ID"), header(b, "Message-ID"));
  }
}

TEST_F(EximTest, RefusedLoginsCertificatesAndRecipientsAreReportedAndNeverAsSent) {
  const QString user = EximServer::user(), password = EximServer::password();
  struct Case {
    const char *what;
    SmtpSettings settings;
    const char *to;
    int expectRefusedCode; // 0: a connection failure is expected instead
  } cases[] = {
      {"wrong password, AUTH PLAIN", settings(Port::StartTls, user, "wrong", true), "a@x.org", 0},
      {"wrong password, AUTH LOGIN", settings(Port::StartTlsLogin, user, "wrong", true), "a@x.org", 0},
      {"STARTTLS certificate from an unknown CA", settings(Port::StartTls, user, password, false), "a@x.org",
       0},
      {"TLS-on-connect certificate from an unknown CA", settings(Port::TlsOnConnect, user, password, false),
       "a@x.org", 0},
      {"credentials where no TLS is offered", settings(Port::Plain, user, password, true), "a@x.org", 0},
      {"no login where one is required", settings(Port::StartTls, {}, {}, true), "a@x.org", 550},
      {"recipient refused", settings(Port::Plain, {}, {}, true), "reject-me@x.org", 550},
  };
  const qsizetype before = server_->accepted();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    expectNotSent(c.settings, QString::fromLatin1(c.to), c.expectRefusedCode);
  }
  EXPECT_EQ(server_->accepted(), before) << server_->logs().toStdString();
}

} // namespace
