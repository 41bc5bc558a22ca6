#include "ftp/engine/FTPTls.h"

#include <QSslSocket>

namespace FTPTls {

QSslConfiguration controlConfiguration(const QList<QSslCertificate> &extraAuthorities) {
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  if (!extraAuthorities.isEmpty())
    tls.addCaCertificates(extraAuthorities);
  tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
  // Servers that encrypt data connections often insist that they resume the control
  // connection's TLS session, so the session is kept for them.
  tls.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
  return tls;
}

} // namespace FTPTls
