#include "net/Http1Reply.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// What the socket may hold before the reply has parsed it: without a bound it takes in whatever
// the system has buffered, megabytes on a fast link.
constexpr qint64 kReadAhead = 64 * 1024;
// Heads, interim replies and chunk framing may add a sixteenth of the size limit and this much to
// the wire bytes of a reply: ample for any server's chunks, while one-byte chunks, six bytes on the
// wire each, stop long before their body reaches the limit.
constexpr qint64 kFramingAllowance = 64 * 1024;
// As many as Qt's default policy allows.
constexpr int kMaxRedirects = 50;
// No line of a head, chunk size or trailer comes near this; a longer one is not HTTP, and would
// be searched for its end again with every read.
constexpr qsizetype kMaxLine = 64 * 1024;
// Sixteen hex digits could pass what a qint64 holds.
constexpr int kMaxChunkSizeDigits = 15;

bool isDigits(const QByteArray &text, int base = 10) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [base](char c) {
    return (c >= '0' && c <= '9') || (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
  });
}

// The one length that every Content-Length value states, -1 when none is given and nullopt
// when they differ or no count of bytes can reach one (RFC 9112 6.3).
std::optional<qint64> statedLength(const QList<QPair<QByteArray, QByteArray>> &fields) {
  qint64 length = -1;
  for (const auto &[name, value] : fields) {
    if (name.compare("content-length", Qt::CaseInsensitive) != 0)
      continue;
    for (const QByteArray &part : value.split(',')) {
      const QByteArray digits = part.trimmed();
      bool fits = isDigits(digits) && digits.size() <= 18;
      const qint64 stated = fits ? digits.toLongLong(&fits) : 0;
      if (!fits || (length >= 0 && stated != length))
        return std::nullopt;
      length = stated;
    }
  }
  return length;
}

QNetworkReply::NetworkError errorOfStatus(int status) {
  switch (status) {
  case 400:
  case 418:
    return QNetworkReply::ProtocolInvalidOperationError;
  case 401:
    return QNetworkReply::AuthenticationRequiredError;
  case 403:
    return QNetworkReply::ContentAccessDenied;
  case 404:
    return QNetworkReply::ContentNotFoundError;
  case 405:
    return QNetworkReply::ContentOperationNotPermittedError;
  case 407:
    return QNetworkReply::ProxyAuthenticationRequiredError;
  case 409:
    return QNetworkReply::ContentConflictError;
  case 410:
    return QNetworkReply::ContentGoneError;
  case 500:
    return QNetworkReply::InternalServerError;
  case 501:
    return QNetworkReply::OperationNotImplementedError;
  case 503:
    return QNetworkReply::ServiceUnavailableError;
  default:
    return status < 500 ? QNetworkReply::UnknownContentError : QNetworkReply::UnknownServerError;
  }
}

// Failures of the connection as QNetworkReply names them; a failure to reach a proxy that
// forwards plain requests is the proxy's.
QNetworkReply::NetworkError errorOfSocket(QAbstractSocket::SocketError error, bool atProxy) {
  switch (error) {
  case QAbstractSocket::ConnectionRefusedError:
    return atProxy ? QNetworkReply::ProxyConnectionRefusedError : QNetworkReply::ConnectionRefusedError;
  case QAbstractSocket::RemoteHostClosedError:
    return atProxy ? QNetworkReply::ProxyConnectionClosedError : QNetworkReply::RemoteHostClosedError;
  case QAbstractSocket::HostNotFoundError:
    return atProxy ? QNetworkReply::ProxyNotFoundError : QNetworkReply::HostNotFoundError;
  case QAbstractSocket::SocketTimeoutError:
    return atProxy ? QNetworkReply::ProxyTimeoutError : QNetworkReply::TimeoutError;
  case QAbstractSocket::SslHandshakeFailedError:
    return QNetworkReply::SslHandshakeFailedError;
  case QAbstractSocket::ProxyAuthenticationRequiredError:
    return QNetworkReply::ProxyAuthenticationRequiredError;
  case QAbstractSocket::ProxyConnectionRefusedError:
    return QNetworkReply::ProxyConnectionRefusedError;
  case QAbstractSocket::ProxyConnectionClosedError:
    return QNetworkReply::ProxyConnectionClosedError;
  case QAbstractSocket::ProxyConnectionTimeoutError:
    return QNetworkReply::ProxyTimeoutError;
  case QAbstractSocket::ProxyNotFoundError:
    return QNetworkReply::ProxyNotFoundError;
  case QAbstractSocket::ProxyProtocolError:
    return QNetworkReply::UnknownProxyError;
  default:
    return QNetworkReply::UnknownNetworkError;
  }
}

QByteArray methodOf(QNetworkAccessManager::Operation operation) {
  switch (operation) {
  case QNetworkAccessManager::HeadOperation:
    return "HEAD";
  case QNetworkAccessManager::PostOperation:
    return "POST";
  default:
    return "GET";
  }
}

int defaultPort(const QUrl &url) {
  return url.scheme() == QLatin1String("https") ? 443 : 80;
}

} // namespace

Http1Reply::Http1Reply(Request request, QObject *parent)
    : QNetworkReply(parent), request_(std::move(request)) {
  setOperation(request_.operation);
  setRequest(QNetworkRequest(request_.url));
  setUrl(request_.url);
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this, [this] { stop(Stop::Time); });
  if (request_.timeoutMs > 0)
    deadline_.start(request_.timeoutMs);
  // Started from the event loop, as Qt's replies are: whoever made the reply connects to its
  // signals first, even when the connection fails at once.
  QMetaObject::invokeMethod(this, &Http1Reply::connectToPeer, Qt::QueuedConnection);
}

// The socket's last signals, sent as it is destroyed with the reply, must not reach a reply that
// is half gone.
Http1Reply::~Http1Reply() {
  if (socket_)
    socket_->disconnect(this);
}

qint64 Http1Reply::bytesAvailable() const {
  return body_.size() + QNetworkReply::bytesAvailable();
}

qint64 Http1Reply::readData(char *data, qint64 maxSize) {
  const qint64 count = std::min<qint64>(maxSize, body_.size());
  if (count == 0)
    return isFinished() ? -1 : 0;
  std::copy_n(body_.constData(), count, data);
  body_.remove(0, count);
  return count;
}

void Http1Reply::abort() {
  if (isFinished())
    return;
  // What a stopped reply held is only part of it.
  body_.clear();
  close();
  finish(OperationCanceledError, tr("Operation canceled"));
}

void Http1Reply::stop(Stop why) {
  if (isFinished())
    return;
  stopped_ = why;
  abort();
}

void Http1Reply::finish(NetworkError error, const QString &text) {
  if (isFinished())
    return;
  deadline_.stop();
  dropSocket();
  if (error != NoError)
    setError(error, text);
  setFinished(true);
  if (this->error() != NoError)
    emit errorOccurred(this->error());
  emit finished();
}

void Http1Reply::dropSocket() {
  if (!socket_)
    return;
  socket_->disconnect(this);
  socket_->abort();
  socket_->deleteLater();
  socket_ = nullptr;
}

void Http1Reply::connectToPeer() {
  if (isFinished())
    return;
  const QUrl &url = request_.url;
  const bool tls = url.scheme() == QLatin1String("https");
  if (!url.isValid() || (!tls && url.scheme() != QLatin1String("http")) || url.host().isEmpty()) {
    finish(ProtocolUnknownError, tr("Protocol \"%1\" is unknown").arg(url.scheme()));
    return;
  }
  // A plain request goes to an HTTP proxy whole, naming its full address; anything else reaches
  // its origin through the socket, which opens a CONNECT tunnel or a SOCKS one by itself.
  const QNetworkProxy &proxy = request_.proxy;
  atProxy_ = !tls && proxy.type() == QNetworkProxy::HttpProxy;
  QAbstractSocket *socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
  socket_ = socket;
  socket->setProxy(atProxy_ ? QNetworkProxy(QNetworkProxy::NoProxy) : proxy);
  socket->setReadBufferSize(kReadAhead);
  connect(socket, &QAbstractSocket::readyRead, this, &Http1Reply::readWire);
  connect(socket, &QAbstractSocket::disconnected, this, &Http1Reply::peerClosed);
  connect(socket, &QAbstractSocket::errorOccurred, this, &Http1Reply::socketFailed);
  const QString host = url.host(QUrl::FullyEncoded);
  const auto port = static_cast<quint16>(url.port(defaultPort(url)));
  if (auto *secure = qobject_cast<QSslSocket *>(socket)) {
    // Verification stays on: a certificate that fails it ends the handshake with an error.
    connect(secure, &QSslSocket::encrypted, this, &Http1Reply::sendRequest);
    secure->connectToHostEncrypted(host, port);
  } else {
    connect(socket, &QAbstractSocket::connected, this, &Http1Reply::sendRequest);
    if (atProxy_)
      socket->connectToHost(proxy.hostName(), proxy.port());
    else
      socket->connectToHost(host, port);
  }
}

void Http1Reply::sendRequest() {
  QUrl url = request_.url;
  if (url.path().isEmpty())
    url.setPath(QStringLiteral("/"));
  const QByteArray target =
      atProxy_ ? url.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment)
               : url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
  QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
  if (host.contains(':'))
    host = '[' + host + ']';
  if (url.port() != -1 && url.port() != defaultPort(url))
    host += ':' + QByteArray::number(url.port());
  QByteArray head = methodOf(request_.operation) + ' ' + target + " HTTP/1.1\r\nHost: " + host +
                    "\r\nConnection: close\r\nUser-Agent: Mozilla/5.0\r\n";
  for (const auto &[name, value] : std::as_const(request_.headers))
    head += name + ": " + value + "\r\n";
  if (request_.operation == QNetworkAccessManager::PostOperation)
    head += "Content-Length: " + QByteArray::number(request_.body.size()) + "\r\n";
  if (atProxy_ && !request_.proxy.user().isEmpty()) {
    const QString credentials = request_.proxy.user() + QLatin1Char(':') + request_.proxy.password();
    head += "Proxy-Authorization: Basic " + credentials.toUtf8().toBase64() + "\r\n";
  }
  socket_->write(head + "\r\n" + request_.body);
}

void Http1Reply::readWire() {
  if (!socket_)
    return;
  const QByteArray data = socket_->readAll();
  wireBytes_ += data.size();
  // Whatever the bytes turn out to be, more of them than a whole reply within the limit needs
  // ends the reply: one-byte chunks cost the wire six times their body.
  if (wireBytes_ > request_.sizeLimit + request_.sizeLimit / 16 + kFramingAllowance) {
    stop(Stop::Size);
    return;
  }
  in_ += data;
  const qint64 before = received_;
  parse();
  in_.remove(0, at_);
  at_ = 0;
  if (isFinished())
    return;
  if (received_ > before) {
    emit downloadProgress(received_, length_);
    emit readyRead();
  }
  if (phase_ == Phase::Done)
    finish();
}

void Http1Reply::peerClosed() {
  if (isFinished())
    return;
  readWire(); // what the socket still holds
  if (isFinished() || phase_ == Phase::Done)
    return;
  switch (phase_) {
  case Phase::UntilClose:
    finish(); // the close is the end of a body that stated no length
    return;
  case Phase::Status:
  case Phase::Fields:
    finish(atProxy_ ? ProxyConnectionClosedError : RemoteHostClosedError, tr("Connection closed"));
    return;
  case Phase::Length:
    finish(RemoteHostClosedError,
           tr("The reply was cut off: %1 of the %2 bytes it announced arrived.").arg(received_).arg(length_));
    return;
  default:
    finish(RemoteHostClosedError, tr("The reply was cut off before its last chunk arrived."));
    return;
  }
}

void Http1Reply::socketFailed(QAbstractSocket::SocketError error) {
  if (isFinished() || !socket_)
    return;
  if (error == QAbstractSocket::RemoteHostClosedError) {
    peerClosed();
    return;
  }
  QString text = socket_->errorString();
  if (error == QAbstractSocket::SslHandshakeFailedError)
    text = tr("SSL handshake failed: %1").arg(text);
  finish(errorOfSocket(error, atProxy_), text);
}

// A line of the head, a chunk's size or the trailer, without its line end; false until the
// whole line arrived, or when it cannot be one.
bool Http1Reply::takeLine(QByteArray &line) {
  const qsizetype end = in_.indexOf('\n', at_);
  if ((end < 0 ? in_.size() : end) - at_ > kMaxLine) {
    finish(ProtocolFailure, tr("The server's reply has a line longer than %1 bytes.").arg(kMaxLine));
    return false;
  }
  if (end < 0)
    return false;
  line = in_.mid(at_, end - at_);
  if (line.endsWith('\r'))
    line.chop(1);
  at_ = end + 1;
  return true;
}

void Http1Reply::takeBody(qint64 most) {
  const qint64 count = std::min<qint64>(most, in_.size() - at_);
  body_.append(in_.constData() + at_, count);
  at_ += count;
  received_ += count;
  remaining_ -= count;
  if (received_ > request_.sizeLimit)
    stop(Stop::Size);
}

void Http1Reply::parse() {
  QByteArray line;
  while (!isFinished() && phase_ != Phase::Done) {
    switch (phase_) {
    case Phase::Status: {
      if (!takeLine(line))
        return;
      // HTTP/1.x, a space, three digits and an optional reason after a space.
      const bool valid = line.startsWith("HTTP/1.") && line.size() >= 12 && line[8] == ' ' &&
                         isDigits(line.mid(9, 3)) && (line.size() == 12 || line[12] == ' ');
      if (!valid) {
        finish(ProtocolFailure, tr("The server's reply is not HTTP."));
        return;
      }
      status_ = line.mid(9, 3).toInt();
      reason_ = line.mid(13).trimmed();
      fields_.clear();
      phase_ = Phase::Fields;
      break;
    }
    case Phase::Fields:
      if (!takeLine(line))
        return;
      if (line.isEmpty())
        headDone();
      else if (!takeField(line))
        finish(ProtocolFailure, tr("The server's reply has an invalid header line."));
      break;
    case Phase::Length:
      takeBody(remaining_);
      if (remaining_ == 0)
        phase_ = Phase::Done;
      else
        return;
      break;
    case Phase::UntilClose:
      takeBody(in_.size() - at_);
      return;
    case Phase::ChunkSize: {
      if (!takeLine(line))
        return;
      // Extensions after ';' are allowed and mean nothing to this client.
      const qsizetype extensions = line.indexOf(';');
      const QByteArray digits = (extensions < 0 ? line : line.left(extensions)).trimmed();
      bool valid = isDigits(digits, 16) && digits.size() <= kMaxChunkSizeDigits;
      const qint64 size = valid ? digits.toLongLong(&valid, 16) : 0;
      if (!valid) {
        stop(Stop::Framing);
        return;
      }
      if (received_ + size > request_.sizeLimit) {
        stop(Stop::Size);
        return;
      }
      remaining_ = size;
      phase_ = size == 0 ? Phase::Trailer : Phase::ChunkData;
      break;
    }
    case Phase::ChunkData:
      takeBody(remaining_);
      if (remaining_ > 0)
        return;
      phase_ = Phase::ChunkEnd;
      break;
    case Phase::ChunkEnd:
      if (!takeLine(line))
        return;
      if (!line.isEmpty()) { // the data ran past the size its line gave
        stop(Stop::Framing);
        return;
      }
      phase_ = Phase::ChunkSize;
      break;
    case Phase::Trailer:
      // Trailer fields are allowed and ignored; the blank line after them ends the body.
      if (!takeLine(line))
        return;
      if (line.isEmpty())
        phase_ = Phase::Done;
      break;
    case Phase::Done:
      return;
    }
  }
}

bool Http1Reply::takeField(const QByteArray &line) {
  if (line.startsWith(' ') || line.startsWith('\t')) { // an obsolete folded continuation
    if (fields_.isEmpty())
      return false;
    fields_.last().second += ' ' + line.trimmed();
    return true;
  }
  const qsizetype colon = line.indexOf(':');
  const QByteArray name = line.left(colon);
  if (colon <= 0 || name.contains(' ') || name.contains('\t'))
    return false;
  fields_.append({name, line.mid(colon + 1).trimmed()});
  return true;
}

void Http1Reply::headDone() {
  // Interim replies (100 Continue and the like) come before the real one.
  if (status_ < 200) {
    phase_ = Phase::Status;
    return;
  }
  const std::optional<qint64> length = statedLength(fields_);
  QByteArray codings, location;
  for (const auto &[name, value] : std::as_const(fields_)) {
    if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0)
      codings += (codings.isEmpty() ? "" : ", ") + value;
    else if (name.compare("location", Qt::CaseInsensitive) == 0)
      location = value;
  }
  // Two different lengths, or a length beside a transfer coding, leave the end of the body
  // unknown (RFC 9112 6.1, 6.3): the reply is refused rather than read up to the close.
  if (!length || (*length >= 0 && !codings.isEmpty())) {
    stop(Stop::Framing);
    return;
  }
  static const QList<int> kRedirects{301, 302, 303, 307, 308};
  if (kRedirects.contains(status_) && !location.isEmpty()) {
    redirect(location);
    return;
  }
  // Repeated fields are joined as Qt joins them.
  for (const auto &[name, value] : std::as_const(fields_)) {
    const QByteArray before = rawHeader(name);
    setRawHeader(name, before.isEmpty() ? value : before + ", " + value);
  }
  if (*length >= 0)
    setRawHeader("Content-Length", QByteArray::number(*length));
  setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status_);
  setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QString::fromLatin1(reason_));
  if (status_ >= 400) {
    setError(errorOfStatus(status_), tr("Error transferring %1 - server replied: %2")
                                         .arg(request_.url.toString(), QString::fromLatin1(reason_)));
  }
  length_ = *length;
  if (request_.operation == QNetworkAccessManager::HeadOperation || status_ == 204 || status_ == 304) {
    phase_ = Phase::Done;
  } else if (!codings.isEmpty()) {
    // Chunked framing comes last when it is used; any other coding leaves the close as the end.
    phase_ =
        codings.split(',').last().trimmed().toLower() == "chunked" ? Phase::ChunkSize : Phase::UntilClose;
  } else if (length_ > request_.sizeLimit) {
    stop(Stop::Size);
    return;
  } else if (length_ >= 0) {
    remaining_ = length_;
    phase_ = length_ == 0 ? Phase::Done : Phase::Length;
  } else {
    phase_ = Phase::UntilClose;
  }
  emit metaDataChanged();
}

void Http1Reply::redirect(const QByteArray &location) {
  const QUrl target = request_.url.resolved(QUrl::fromEncoded(location));
  if (redirects_ >= kMaxRedirects) {
    finish(TooManyRedirectsError, tr("Too many redirects"));
    return;
  }
  if (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https")) {
    finish(ProtocolUnknownError, tr("Protocol \"%1\" is unknown").arg(target.scheme()));
    return;
  }
  // Never from an encrypted connection to a plain one.
  if (request_.url.scheme() == QLatin1String("https") && target.scheme() == QLatin1String("http")) {
    finish(InsecureRedirectError, tr("Insecure redirect"));
    return;
  }
  ++redirects_;
  // As browsers and Qt do: 303, and 301 or 302 after a POST, fetch the new address with GET.
  const bool post = request_.operation == QNetworkAccessManager::PostOperation;
  if (status_ == 303 || ((status_ == 301 || status_ == 302) && post)) {
    if (request_.operation != QNetworkAccessManager::HeadOperation)
      request_.operation = QNetworkAccessManager::GetOperation;
    request_.body.clear();
    request_.headers.removeIf(
        [](const auto &header) { return header.first.compare("content-type", Qt::CaseInsensitive) == 0; });
    setOperation(request_.operation);
  }
  request_.url = target;
  setUrl(target);
  emit redirected(target);
  if (isFinished())
    return;
  dropSocket();
  in_.clear();
  at_ = 0;
  wireBytes_ = 0;
  phase_ = Phase::Status;
  QMetaObject::invokeMethod(this, &Http1Reply::connectToPeer, Qt::QueuedConnection);
}
