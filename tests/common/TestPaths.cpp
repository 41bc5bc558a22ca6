#include "common/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

namespace TestPaths {

QString outputDir() {
  QString dir = qEnvironmentVariable("KESTROVA_TEST_OUTPUT");
  if (dir.isEmpty())
    dir = QDir::tempPath() + QStringLiteral("/kestrova-test-output");
  QDir().mkpath(dir);
  return dir;
}

QString resourcesDir() {
  return QStringLiteral(KESTROVA_SOURCE_DIR "/resources");
}

QString resourceText(const QString &name) {
  QFile file(resourcesDir() + QLatin1Char('/') + name);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int freeLocalPort() {
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost, 0))
    return 0;
  return server.serverPort();
}

} // namespace TestPaths
