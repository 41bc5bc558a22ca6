/*
 * Starts the python stub, learns its port from the first line it prints and builds addresses on
 * that port.
 */
#include "common/HttpStub.h"

#include "common/ChildProcess.h"

#include <QList>

StubServer::StubServer(const QString &label, bool tls, const QString &replyFolder) : tls_(tls) {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList arguments{QStringLiteral(KESTROVA_TEST_SOURCE_DIR "/net/http_stub.py"), QStringLiteral("0"),
                        label};
  if (tls)
    arguments << QStringLiteral("tls");
  if (!replyFolder.isEmpty())
    arguments << QStringLiteral("replies=") + replyFolder;
  // Must come before start(), since the modifier runs in the child as it is launched.
  ChildProcess::endWithTestProgram(process_);
  process_.start(QStringLiteral("python3"), arguments);
  const QList<QByteArray> words = ChildProcess::firstLine(process_).split(' ');
  // For example "ready 40123", plus the certificate's path over TLS; an empty line splits into one
  // empty word, so a failed start leaves port 0.
  ready_ = words.size() == (tls ? 3 : 2) && words.at(0) == "ready";
  port_ = ready_ ? words.at(1).toInt() : 0;
  if (ready_ && tls)
    certificate_ = QString::fromLocal8Bit(words.at(2));
}

StubServer::~StubServer() {
  process_.kill();
  process_.waitForFinished(TestWait::kHangBoundMs);
}

QUrl StubServer::url(const QString &path) const {
  return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(tls_ ? "https" : "http").arg(port_).arg(path));
}
