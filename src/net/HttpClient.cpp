#include "net/HttpClient.h"

#include "model/FileClass.h"
#include "model/PoolSettings.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Why the client stopped a reply, kept on the reply so that whoever reads its result learns it.
const char *const kStopProperty = "kestrovaStopped";
const char *const kStoppedTime = "time";
const char *const kStoppedSize = "size";
const char *const kStoppedFraming = "framing";
const char *const kLimitProperty = "kestrovaSizeLimit";
// How much body Qt may hand over before the client has taken the last of it. Qt holds each piece
// it parsed as an object of its own, one per chunk however short, so this bound, not the size
// limit, decides what an endless stream of one-byte chunks can cost: kept small, the client's
// own copy of the body dominates.
constexpr qint64 kReadAhead = 4 * 1024;

// The body as the client takes it in: read out of the reply as soon as Qt hands it over, so that
// what Qt holds stays within the read-ahead and the body is one block of its own.
class ReplyBody : public QObject {
public:
  explicit ReplyBody(QNetworkReply *reply) : QObject(reply) { setObjectName(QStringLiteral("kestrovaBody")); }
  static ReplyBody *of(const QNetworkReply *reply) {
    return reply->findChild<ReplyBody *>(QStringLiteral("kestrovaBody"), Qt::FindDirectChildrenOnly);
  }
  void take(QNetworkReply *reply) {
    if (reply->isOpen()) // a stopped reply is closed, and what it held is dropped
      data += reply->readAll();
  }
  QByteArray data;
};

// Two different lengths, or one no count of bytes can reach, leave the end of the body unknown
// (RFC 9112 6.3); Qt then reads up to the close and would report whatever came as the whole.
// Qt joins repeated headers with ", ", so every listed value is checked.
bool lengthIsAmbiguous(const QNetworkReply *reply) {
  std::optional<qint64> declared;
  for (const auto &[name, value] : reply->rawHeaderPairs()) {
    if (name.compare("content-length", Qt::CaseInsensitive) != 0)
      continue;
    for (const QByteArray &part : value.split(',')) {
      const QByteArray digits = part.trimmed();
      bool fits = !digits.isEmpty() &&
                  std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
      const qint64 length = fits ? digits.toLongLong(&fits) : 0;
      if (!fits || (declared && *declared != length))
        return true;
      declared = length;
    }
  }
  // A length beside a chunked body: the two disagree on where the body ends (RFC 9112 6.1).
  return declared && reply->hasRawHeader("Transfer-Encoding");
}

// The declared length of a body, if any: what the client compares with what arrived.
std::optional<qint64> declaredLength(const QNetworkReply *reply) {
  const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
  if (!length.isValid())
    return std::nullopt;
  return length.toLongLong();
}

// The client asks for the body as it stands. A coding the server applies anyway is refused
// rather than undone: a small compressed body can unpack to gigabytes.
QByteArray unaskedCoding(const QNetworkReply *reply) {
  const QByteArray coding = reply->rawHeader("Content-Encoding").trimmed().toLower();
  return coding.isEmpty() || coding == "identity" ? QByteArray() : coding;
}

// Qt's text for a failure, whole: some of its texts end where a reason was left empty.
QString failureText(const QNetworkReply *reply) {
  QString text = reply->errorString().trimmed();
  if (text.endsWith(QLatin1Char(':')))
    text += QStringLiteral(" no reason given (error %1)").arg(static_cast<int>(reply->error()));
  return text;
}

// Qt reports an HTTP error status with codes from 100 up, and then the body is the whole error
// page; below 100, and for a broken proxy connection or frame, the transfer itself failed and
// whatever arrived is only a part.
bool failedInTransit(QNetworkReply::NetworkError error) {
  switch (error) {
  case QNetworkReply::NoError:
    return false;
  case QNetworkReply::ProxyConnectionRefusedError:
  case QNetworkReply::ProxyConnectionClosedError:
  case QNetworkReply::ProxyNotFoundError:
  case QNetworkReply::ProxyTimeoutError:
  case QNetworkReply::UnknownProxyError:
  case QNetworkReply::ProtocolFailure:
    return true;
  default:
    return error < 100;
  }
}
} // namespace

HttpClient::HttpClient(HttpSettingsSource settings, QObject *parent)
    : QObject(parent), settings_(std::move(settings)), manager_(new QNetworkAccessManager(this)) {}

HttpClient::~HttpClient() = default;

HttpSettingsSource HttpClient::settingsOf(const FileClass *pool, const FileClass *applicationPreferences) {
  return [pool, applicationPreferences] {
    return HttpSettings{proxyFor(pool), HttpLimits::fromSettings(applicationPreferences)};
  };
}

QNetworkProxy HttpClient::proxyFor(const FileClass *pool) {
  // Only an explicit manual setting uses a proxy; anything else goes directly, and the
  // environment's proxy variables never decide for the pool.
  if (!pool || PoolSettings::kProxyConnectionType.get(*pool) != 1)
    return QNetworkProxy(QNetworkProxy::NoProxy);
  // A manual setting without an address, or with a port no proxy can listen on, still names a
  // proxy: the request then fails with an error instead of quietly bypassing it.
  const int port = PoolSettings::kHTTPProxyPort.get(*pool);
  return QNetworkProxy(QNetworkProxy::HttpProxy, PoolSettings::kHTTPProxyAddress.get(*pool),
                       static_cast<quint16>(port > 0 && port <= 65535 ? port : 0));
}

QNetworkAccessManager *HttpClient::managerFor(const HttpSettings &settings) {
  manager_->setProxy(settings.proxy);
  return manager_;
}

QByteArray HttpClient::encodeForm(const FormFields &fields) {
  QByteArray body;
  for (const auto &[name, value] : fields) {
    if (!body.isEmpty())
      body += '&';
    body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
  }
  return body;
}

QNetworkReply *HttpClient::limited(QNetworkReply *reply, int timeoutMs, qint64 sizeLimit) {
  reply->setProperty(kLimitProperty, sizeLimit);
  auto *body = new ReplyBody(reply);
  // The signals below come only when Qt hands the reply what it has read. Without a bound on its
  // buffer, Qt keeps parsing a chunked body for as long as bytes are waiting on the socket, so
  // an endless stream of small chunks never reaches the reply and only grows in Qt's own buffer.
  reply->setReadBufferSize(kReadAhead);
  // Qt passes the bound on only to a request it has started, and a post starts from a call Qt
  // queues when the reply is made. Set again from a call queued behind that one, the bound
  // follows the request to Qt's network thread straight away instead of once the body has gone
  // out, when an endless reply may already be streaming in.
  QMetaObject::invokeMethod(
      reply, [reply] { reply->setReadBufferSize(reply->readBufferSize()); }, Qt::QueuedConnection);
  const auto tooLarge = [reply, sizeLimit](qint64 bytes) {
    if (bytes <= sizeLimit)
      return;
    // Marked even when the last block finished the reply: its body is still too long.
    reply->setProperty(kStopProperty, QByteArray(kStoppedSize));
    if (!reply->isFinished())
      reply->abort();
  };
  // The declared length stops a reply before its body; the body is taken in and checked as each
  // block arrives.
  connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
    if (lengthIsAmbiguous(reply)) {
      reply->setProperty(kStopProperty, QByteArray(kStoppedFraming));
      if (!reply->isFinished())
        reply->abort();
      return;
    }
    if (const std::optional<qint64> length = declaredLength(reply))
      tooLarge(*length);
  });
  connect(reply, &QNetworkReply::readyRead, body, [reply, body, tooLarge] {
    body->take(reply);
    tooLarge(body->data.size());
  });
  auto *deadline = new QTimer(reply);
  deadline->setSingleShot(true);
  connect(deadline, &QTimer::timeout, reply, [reply] {
    if (reply->isFinished())
      return;
    reply->setProperty(kStopProperty, QByteArray(kStoppedTime));
    reply->abort();
  });
  connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
  if (!reply->isFinished())
    deadline->start(timeoutMs);
  return reply;
}

namespace {
QNetworkRequest requestFor(const QUrl &url) {
  QNetworkRequest request(url);
  // Set here, the header also keeps Qt from unpacking a compressed body on its own.
  request.setRawHeader("Accept-Encoding", "identity");
  return request;
}
} // namespace

QNetworkReply *HttpClient::startGet(const QUrl &url, const HttpSettings &settings, int timeoutMs) {
  const QNetworkRequest request = requestFor(url);
  return limited(managerFor(settings)->get(request), timeoutMs, settings.limits.sizeLimitBytes);
}

QNetworkReply *HttpClient::startPost(const QUrl &url, const FormFields &fields, const HttpSettings &settings,
                                     int timeoutMs) {
  QNetworkRequest request = requestFor(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader,
                    QByteArrayLiteral("application/x-www-form-urlencoded"));
  return limited(managerFor(settings)->post(request, encodeForm(fields)), timeoutMs,
                 settings.limits.sizeLimitBytes);
}

QNetworkReply *HttpClient::get(const QUrl &url) {
  const HttpSettings settings = settings_();
  return startGet(url, settings, settings.limits.timeoutMs);
}

QNetworkReply *HttpClient::postForm(const QUrl &url, const FormFields &fields) {
  const HttpSettings settings = settings_();
  return startPost(url, fields, settings, settings.limits.timeoutMs);
}

HttpResult HttpClient::resultOf(QNetworkReply *reply) {
  HttpResult result;
  result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  QByteArray body;
  if (ReplyBody *taken = ReplyBody::of(reply)) {
    taken->take(reply);
    body = std::exchange(taken->data, {});
  } else {
    body = reply->readAll();
  }
  const QByteArray stopped = reply->property(kStopProperty).toByteArray();
  if (stopped == kStoppedTime) {
    result.timedOut = true;
    result.error = QStringLiteral("The request timed out.");
    return result;
  }
  if (stopped == kStoppedSize) {
    // What arrived is only the start of the reply: no caller may take it for the whole.
    result.tooLarge = true;
    result.error = QStringLiteral("The reply is larger than the limit of %1 KB.")
                       .arg(reply->property(kLimitProperty).toLongLong() / 1024);
    return result;
  }
  if (stopped == kStoppedFraming) {
    result.error = QStringLiteral("The reply states conflicting or invalid lengths.");
    return result;
  }
  // From here on a failure carries no body: a cut reply must never pass for the whole of one,
  // even to a caller that ignores `ok`.
  if (const QByteArray coding = unaskedCoding(reply); !coding.isEmpty()) {
    result.error = QStringLiteral("The reply came encoded as \"%1\", which was not asked for.")
                       .arg(QString::fromLatin1(coding.left(40)));
    return result;
  }
  // Qt may end a reply whose peer closed early as if it had come whole; only the count tells.
  if (const std::optional<qint64> length = declaredLength(reply); length && *length != body.size()) {
    result.error = QStringLiteral("The reply was cut off: %1 of the %2 bytes it announced arrived.")
                       .arg(body.size())
                       .arg(*length);
    return result;
  }
  const bool errorPage = result.status >= 300;
  if (reply->error() != QNetworkReply::NoError) {
    result.error = failureText(reply);
    // Qt reports an HTTP error status with codes from 100 up, and then the body is the whole
    // error page; anything else means the transfer or its content failed.
    if (errorPage && !failedInTransit(reply->error()))
      result.body = body;
  } else if (result.status < 200 || result.status > 299) {
    result.error = QStringLiteral("HTTP status %1").arg(result.status);
    result.body = body;
  } else {
    result.ok = true;
    result.body = body;
  }
  return result;
}

HttpResult HttpClient::waitFor(QNetworkReply *reply) {
  // The wait runs the event loop, so the user may close the pool, and with it this client and
  // its replies, before the answer arrives: the reply is watched rather than trusted. The
  // reply's own time-out ends the wait otherwise.
  const QPointer<QNetworkReply> watched(reply);
  QEventLoop loop;
  connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
  if (!reply->isFinished())
    loop.exec();
  if (!watched) {
    HttpResult stopped;
    stopped.error = QStringLiteral("The request was stopped.");
    return stopped;
  }
  HttpResult result = resultOf(reply);
  reply->deleteLater();
  return result;
}

HttpResult HttpClient::getSync(const QUrl &url, int timeoutMs) {
  return waitFor(startGet(url, settings_(), timeoutMs));
}

HttpResult HttpClient::postFormSync(const QUrl &url, const FormFields &fields, int timeoutMs) {
  return waitFor(startPost(url, fields, settings_(), timeoutMs));
}
