#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>

// The TLS settings of an FTP session's control connection; its data connections take them over.
namespace FTPTls {

// The peer is verified against the system's authorities and the extra ones given (a private
// server's CA), and the TLS session is kept for the data connections.
QSslConfiguration controlConfiguration(const QList<QSslCertificate> &extraAuthorities);

} // namespace FTPTls
