#pragma once

// What the SMTP client tests share: the client's events as spies, a message to send, and the
// parts of a received message (as the test peers record it) the tests look at.
#include "common/WaitUntil.h"
#include "mail/SmtpClient.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace smtptest {

inline QStringList strings(const QJsonValue &value) {
  QStringList list;
  for (const QJsonValue &item : value.toArray())
    list.append(item.toString());
  return list;
}

inline QString header(const QJsonObject &mail, const QString &name) {
  for (const QJsonValue &pair : mail.value("headers").toArray())
    if (pair.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
      return pair.toArray().at(1).toString();
  return {};
}

inline QStringList headerNames(const QJsonObject &mail) {
  QStringList names;
  for (const QJsonValue &pair : mail.value("headers").toArray())
    names.append(pair.toArray().at(0).toString().toLower());
  return names;
}

struct Events {
  explicit Events(SmtpClient &client)
      : sent(&client, &SmtpClient::mailSent), finished(&client, &SmtpClient::finished),
        refused(&client, &SmtpClient::serverError), failed(&client, &SmtpClient::error),
        greeted(&client, &SmtpClient::connectionEstablished), stopped(&client, &SmtpClient::stopped) {}
  bool wait(int runs = 1, int boundMs = TestWait::kHangBoundMs) {
    return QTest::qWaitFor([this, runs] { return finished.count() >= runs; }, boundMs);
  }
  QString failure() const { return failed.isEmpty() ? QString() : failed.first().first().toString(); }
  // What the first stopped run said: messages sent, of those handed over.
  std::pair<int, int> stoppedCount() const {
    return stopped.isEmpty() ? std::pair(-1, -1)
                             : std::pair(stopped.first().at(0).toInt(), stopped.first().at(1).toInt());
  }
  QSignalSpy sent, finished, refused, failed, greeted, stopped;
};

inline MailMessage message(const QStringList &to, const QStringList &bcc = {}) {
  MailMessage m;
  m.fromAddress = "pool@kestrova.test";
  m.fromName = "Pool Keeper";
  m.subject = "Standings";
  m.to = to;
  m.bcc = bcc;
  m.body = "Hello all,\nthe standings are in.";
  m.mailer = "Kestrova Application";
  return m;
}

// The attachment the tests send: a web page written into `files`.
constexpr char kStandingsPage[] = "<table><tr><td>Amy &amp; Bob</td></tr></table>";
inline QString writeStandingsPage(const QTemporaryDir &files) {
  const QString page = files.filePath("standings.htm");
  QFile out(page);
  if (!out.open(QIODevice::WriteOnly) || out.write(kStandingsPage) != qint64(sizeof kStandingsPage - 1))
    return {};
  return page;
}

// A run that sent everything it had, after the server's greeting.
inline void expectAllSent(const Events &run) {
  EXPECT_EQ(run.failed.count(), 0) << run.failure().toStdString();
  EXPECT_EQ(run.refused.count(), 0);
  EXPECT_EQ(run.sent.count(), 1);
  EXPECT_TRUE(run.finished.value(0).value(0).toBool());
  ASSERT_EQ(run.greeted.count(), 1);
  EXPECT_TRUE(run.greeted.first().first().toString().startsWith("220"));
}

// message({"amy@x.org", "bob@x.org"}) as received, with the standings page as its last part.
inline void expectToAmyAndBobWithThePage(const QJsonObject &mail) {
  EXPECT_EQ(mail.value("mail_from").toString(), "pool@kestrova.test");
  EXPECT_EQ(strings(mail.value("rcpt_tos")), QStringList({"amy@x.org", "bob@x.org"}));
  EXPECT_EQ(header(mail, "From"), "Pool Keeper <pool@kestrova.test>");
  EXPECT_EQ(header(mail, "To"), "amy@x.org, bob@x.org");
  EXPECT_EQ(header(mail, "Subject"), "Standings");
  EXPECT_EQ(header(mail, "X-Mailer"), "Kestrova Application");
  EXPECT_FALSE(header(mail, "Date").isEmpty());
  const QJsonObject page = mail.value("parts").toArray().last().toObject();
  EXPECT_EQ(page.value("filename").toString(), "standings.htm");
  EXPECT_EQ(page.value("text").toString(), QLatin1String(kStandingsPage));
}

// Blind copies reach the envelope only.
inline void expectBlindCopiesToCarlAndDee(const QJsonObject &mail) {
  EXPECT_EQ(strings(mail.value("rcpt_tos")), QStringList({"carl@x.org", "dee@x.org"}));
  EXPECT_FALSE(headerNames(mail).contains("to"));
  EXPECT_FALSE(headerNames(mail).contains("bcc"));
}

// Sends one message to `to` and checks that it is reported as not sent: refused by the server
// with `refusedCode`, or with 0, as a failed connection.
inline void expectNotSent(const SmtpSettings &settings, const QString &to, int refusedCode) {
  SmtpClient client;
  client.setSettings(settings);
  client.append(message({to}));
  Events run(client);
  client.send();
  ASSERT_TRUE(run.wait());
  EXPECT_EQ(run.sent.count(), 0);
  EXPECT_FALSE(run.finished.first().first().toBool());
  if (refusedCode) {
    ASSERT_EQ(run.refused.count(), 1) << run.failure().toStdString();
    EXPECT_EQ(run.refused.first().at(0).toInt(), refusedCode);
    EXPECT_TRUE(run.refused.first().at(1).toString().startsWith("550"))
        << run.refused.first().at(1).toString().toStdString();
  } else {
    ASSERT_EQ(run.failed.count(), 1);
    EXPECT_FALSE(run.failure().isEmpty());
  }
}

} // namespace smtptest
