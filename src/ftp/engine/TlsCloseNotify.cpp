#include "ftp/engine/TlsCloseNotify.h"

#include <QByteArray>
#include <QSslSocket>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <cerrno>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace {

// The states created on this thread while a capture runs; Qt creates a socket's state on the
// socket's own thread, and other threads may create theirs at the same time.
thread_local std::vector<SSL *> *capturing = nullptr;

// Captured states that still exist: a handle whose state Qt has freed is never touched.
std::mutex liveLock;
std::unordered_set<const void *> &live() {
  static std::unordered_set<const void *> states;
  return states;
}

void stateCreated(void *parent, void *, CRYPTO_EX_DATA *, int, long, void *) {
  if (capturing)
    capturing->push_back(static_cast<SSL *>(parent));
}

void stateFreed(void *parent, void *, CRYPTO_EX_DATA *, int, long, void *) {
  const std::lock_guard<std::mutex> guard(liveLock);
  live().erase(parent);
}

bool watching() {
  static const int index =
      CRYPTO_get_ex_new_index(CRYPTO_EX_INDEX_SSL, 0, nullptr, stateCreated, nullptr, stateFreed);
  return index >= 0;
}

} // namespace

namespace TlsCloseNotify {

Handle startClientEncryption(QSslSocket *socket) {
  if (!watching()) {
    socket->startClientEncryption();
    return nullptr;
  }
  std::vector<SSL *> created;
  capturing = &created;
  socket->startClientEncryption();
  capturing = nullptr;
  if (created.size() != 1)
    return nullptr;
  const std::lock_guard<std::mutex> guard(liveLock);
  live().insert(created.front());
  return created.front();
}

void answer(Handle handle, QSslSocket *socket) {
  // Everything Qt has encrypted must be on its way first, or the alert would overtake it.
  if (!handle || socket->encryptedBytesToWrite() > 0)
    return;
  QByteArray alert;
  {
    const std::lock_guard<std::mutex> guard(liveLock);
    if (!live().count(handle))
      return;
    auto *ssl = static_cast<SSL *>(handle);
    if (SSL_get_shutdown(ssl) != SSL_RECEIVED_SHUTDOWN)
      return;
    if (SSL_shutdown(ssl) < 0) {
      ERR_clear_error();
      return;
    }
    // The alert lands in the memory buffer beneath Qt's socket, which Qt's flush no longer
    // empties once the peer has shut down: it is taken out and sent straight on the connection.
    BIO *out = SSL_get_wbio(ssl);
    alert.resize(qsizetype(BIO_ctrl_pending(out)));
    if (alert.isEmpty() || BIO_read(out, alert.data(), int(alert.size())) != int(alert.size()))
      return;
  }
  const qintptr descriptor = socket->socketDescriptor();
  qsizetype sent = 0;
  while (descriptor >= 0 && sent < alert.size()) {
    const ssize_t got = ::send(int(descriptor), alert.constData() + sent, size_t(alert.size() - sent),
                               MSG_NOSIGNAL | MSG_DONTWAIT);
    if (got < 0 && errno == EINTR)
      continue;
    // A full send buffer under a finished download means the connection is gone anyway.
    if (got <= 0)
      return;
    sent += got;
  }
}

} // namespace TlsCloseNotify
