/*
 * Runs a Python mail server as a child process and talks to it over pipes and a shared temporary
 * directory. Standard output carries the port and progress lines, standard input releases held
 * replies, and the directory holds the certificate, recipients and messages read back on demand.
 */
#include "SmtpTestServer.h"

#include "common/ChildProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

SmtpTestServer::SmtpTestServer(bool tls, const QString &user, const QString &password) {
  QStringList arguments{QStringLiteral(KESTROVA_TEST_SOURCE_DIR "/mail/smtp_server.py"), dir_.path()};
  if (tls)
    arguments << QStringLiteral("tls");
  if (!user.isEmpty())
    arguments << QStringLiteral("auth") << user << password;
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The system's python carries the packaged aiosmtpd.
  ChildProcess::endWithTestProgram(process_);
  process_.start(QStringLiteral("/usr/bin/python3"), arguments);
  const QList<QByteArray> words = ChildProcess::firstLine(process_).split(' ');
  // Any other first line leaves the port at 0, so ready() stays false.
  if (words.size() == 2 && words.at(0) == "ready")
    port_ = words.at(1).toInt();
}

SmtpTestServer::~SmtpTestServer() {
  // The process must end before the members are destroyed, as that removes the directory it works
  // in.
  process_.kill();
  process_.waitForFinished(TestWait::kHangBoundMs);
}

QByteArray SmtpTestServer::firstOf(const QList<QByteArray> &lines, int boundMs) {
  const QDeadlineTimer deadline(boundMs);
  for (;;) {
    // Drain buffered lines before waiting, since the wait reports only new data. Lines passed over
    // are consumed, so a later call can't find them.
    while (process_.canReadLine())
      if (const QByteArray line = process_.readLine().trimmed(); lines.contains(line))
        return line;
    if (!process_.waitForReadyRead(int(deadline.remainingTime())))
      return {};
  }
}

void SmtpTestServer::release() {
  process_.write("\n");
  process_.waitForBytesWritten(TestWait::kHangBoundMs);
}

QString SmtpTestServer::caFile() const {
  return QDir(dir_.path()).filePath(QStringLiteral("ca.pem"));
}

QStringList SmtpTestServer::recipients() const {
  QFile file(QDir(dir_.path()).filePath(QStringLiteral("recipients")));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QList<QJsonObject> SmtpTestServer::messages() const {
  QList<QJsonObject> found;
  // Numbering starts at 1 and the first gap ends the list: with mail-1 and mail-2 present, opening
  // mail-3 fails and two are returned.
  for (int n = 1;; ++n) {
    QFile file(QDir(dir_.path()).filePath(QStringLiteral("mail-%1.json").arg(n)));
    if (!file.open(QIODevice::ReadOnly))
      return found;
    found.append(QJsonDocument::fromJson(file.readAll()).object());
  }
}
