#pragma once

// What the SMTP client tests share: the client's events as spies, a message to send, and the
// parts of a received message (as the test peers record it) the tests look at.
#include "mail/SmtpClient.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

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
        greeted(&client, &SmtpClient::connectionEstablished) {}
  bool wait(int runs = 1, int boundMs = 60000) {
    return QTest::qWaitFor([this, runs] { return finished.count() >= runs; }, boundMs);
  }
  QString failure() const { return failed.isEmpty() ? QString() : failed.first().first().toString(); }
  QSignalSpy sent, finished, refused, failed, greeted;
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

} // namespace smtptest
