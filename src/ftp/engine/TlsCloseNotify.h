#pragma once

class QSslSocket;

// Answers a server's TLS close_notify on a data connection. Qt's TLS socket stops sending its
// own close_notify once the peer has sent one, yet vsftpd with strict_ssl_write_shutdown waits
// for it and otherwise fails the download or listing with 426. Qt 6 exposes no handle to the
// connection's TLS state, so the handle is taken when Qt creates it: OpenSSL announces every new
// connection state to the holders of an ex_data index.
namespace TlsCloseNotify {

// Opaque TLS connection state; only ever compared and handed back to answer().
using Handle = void *;

// Runs socket->startClientEncryption() and returns the TLS state that it created (nullptr when
// it created none, for instance when Qt has no OpenSSL backend).
Handle startClientEncryption(QSslSocket *socket);

// When the peer has sent close_notify and ours has not gone out, sends it and hands it to the
// network. Does nothing for a state that no longer exists.
void answer(Handle handle, QSslSocket *socket);

} // namespace TlsCloseNotify
