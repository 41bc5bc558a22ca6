#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// aiosmtpd on 127.0.0.1 (smtp_server.py) for the test's lifetime: with TLS it requires STARTTLS
// under a CA the script makes for the test; with a user it requires AUTH. The messages it
// accepted are read back with their envelope.
class SmtpTestServer {
public:
  SmtpTestServer(bool tls, const QString &user = {}, const QString &password = {});
  ~SmtpTestServer();
  SmtpTestServer(const SmtpTestServer &) = delete;
  SmtpTestServer &operator=(const SmtpTestServer &) = delete;

  bool ready() const { return port_ > 0; }
  int port() const { return port_; }
  qint64 processId() const { return process_.processId(); }
  QString caFile() const;
  // Reads the server's output up to its next line that is `line` (passing over others), without
  // turning the event loop: the client's events wait meanwhile for the test's next step.
  bool waitForLine(const QByteArray &line, int boundMs = 300000) { return firstOf({line}, boundMs) == line; }
  // The same for the first of several lines; empty when none came. A wait for a line that may
  // never come names the one that says so ("closed": the connection ended first).
  QByteArray firstOf(const QList<QByteArray> &lines, int boundMs = 300000);
  // Lets a message held for a "late" recipient be answered.
  void release();
  // The messages received so far, in order: mail_from, rcpt_tos, login, tls, content.
  QList<QJsonObject> messages() const;
  // Every address named in RCPT TO so far, in order, also those of messages that went no further.
  QStringList recipients() const;

private:
  QTemporaryDir dir_;
  QProcess process_;
  int port_ = 0;
};
