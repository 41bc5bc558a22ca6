#include "ftp/engine/FTPDataAddress.h"

#include "base/NumberText.h"

#include <QStringList>

namespace FTPDataAddress {

namespace {
// (|||port|): the first character is the delimiter.
qint64 extendedPort(const QString &inside) {
  const QStringList fields = inside.split(inside.at(0));
  const QString portText = fields.size() == 5 ? fields.at(3).trimmed() : QString();
  if (!NumberText::IsNumber(portText))
    return 0;
  return qint64(NumberText::Parse(portText));
}

// (h1,h2,h3,h4,p1,p2)
qint64 classicPort(const QString &inside) {
  const QStringList fields = inside.split(QLatin1Char(','));
  if (fields.size() != 6)
    return 0;
  for (const QString &field : fields) {
    if (!NumberText::IsNumber(field.trimmed()))
      return 0;
  }
  const qint64 p1 = NumberText::ParseInt(fields.at(4).trimmed());
  const qint64 p2 = NumberText::ParseInt(fields.at(5).trimmed());
  if (p1 < 0 || p1 > 255 || p2 < 0 || p2 > 255)
    return 0;
  return p1 * 256 + p2;
}
} // namespace

std::optional<quint16> passivePort(const FTPResponse &reply) {
  const QString message = reply.Message();
  const qsizetype open = message.indexOf(QLatin1Char('('));
  const qsizetype close = open < 0 ? -1 : message.indexOf(QLatin1Char(')'), open);
  if (open < 0 || close < 0 || close < open + 2)
    return std::nullopt;
  const QString inside = message.mid(open + 1, close - open - 1);
  const qint64 port = reply.Code() == 229 ? extendedPort(inside) : classicPort(inside);
  if (port <= 0 || port >= 65536)
    return std::nullopt;
  return quint16(port);
}

bool isIPv6(const QHostAddress &address) {
  bool ipv4 = false;
  address.toIPv4Address(&ipv4);
  return !ipv4;
}

FTPCommandPtr activePortCommand(const QHostAddress &local, quint16 port, bool ipv6) {
  if (ipv6) {
    QHostAddress address = local;
    address.setScopeId(QString());
    return std::make_shared<FTPCommand>(QStringLiteral("EPRT"),
                                        QStringLiteral("|2|%1|%2|").arg(address.toString()).arg(port), true);
  }
  const quint32 address = local.toIPv4Address();
  const QString parameter = QStringLiteral("%1,%2,%3,%4,%5,%6")
                                .arg((address >> 24) & 255)
                                .arg((address >> 16) & 255)
                                .arg((address >> 8) & 255)
                                .arg(address & 255)
                                .arg(port / 256)
                                .arg(port % 256);
  return std::make_shared<FTPCommand>(QStringLiteral("PORT"), parameter, true);
}

} // namespace FTPDataAddress
