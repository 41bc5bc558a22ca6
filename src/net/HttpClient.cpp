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

namespace {

// Why the client stopped a reply, kept on the reply so that whoever reads its result learns it.
const char *const kStopProperty = "kestrovaStopped";
const char *const kStoppedTime = "time";
const char *const kStoppedSize = "size";
const char *const kStoppedFraming = "framing";
const char *const kLimitProperty = "kestrovaSizeLimit";
constexpr qint64 kReadSlack = 64 * 1024;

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
  return false;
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
  // The signals below come only when Qt hands the reply what it has read. Without a bound on its
  // buffer, Qt keeps parsing a chunked body for as long as bytes are waiting on the socket, so
  // an endless stream of small chunks never reaches the reply and only grows in Qt's own buffer.
  // With a bound, Qt passes the body on in pieces; the bound lies a block past the limit, since
  // Qt may stop short of it, and what it holds must pass the limit for the checks to see it.
  reply->setReadBufferSize(sizeLimit + kReadSlack);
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
  // The declared length stops a reply before its body; the bytes held unread are checked as
  // each block arrives, since the progress signal comes only every so often, and the total
  // (which also counts what a caller has read already) as that signal comes.
  connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
    if (lengthIsAmbiguous(reply)) {
      reply->setProperty(kStopProperty, QByteArray(kStoppedFraming));
      if (!reply->isFinished())
        reply->abort();
      return;
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid())
      tooLarge(length.toLongLong());
  });
  connect(reply, &QNetworkReply::readyRead, reply, [reply, tooLarge] { tooLarge(reply->bytesAvailable()); });
  connect(reply, &QNetworkReply::downloadProgress, reply,
          [tooLarge](qint64 received, qint64) { tooLarge(received); });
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

QNetworkReply *HttpClient::startGet(const QUrl &url, const HttpSettings &settings, int timeoutMs) {
  QNetworkRequest request(url);
  return limited(managerFor(settings)->get(request), timeoutMs, settings.limits.sizeLimitBytes);
}

QNetworkReply *HttpClient::startPost(const QUrl &url, const FormFields &fields, const HttpSettings &settings,
                                     int timeoutMs) {
  QNetworkRequest request(url);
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
  const QByteArray stopped = reply->property(kStopProperty).toByteArray();
  if (stopped == kStoppedTime) {
    result.timedOut = true;
    result.error = QStringLiteral("The request timed out.");
  } else if (stopped == kStoppedSize) {
    // What arrived is only the start of the reply: no caller may take it for the whole.
    result.tooLarge = true;
    result.error = QStringLiteral("The reply is larger than the limit of %1 KB.")
                       .arg(reply->property(kLimitProperty).toLongLong() / 1024);
    return result;
  } else if (stopped == kStoppedFraming) {
    result.error = QStringLiteral("The reply states conflicting or invalid lengths.");
    return result;
  }
  if (!result.error.isEmpty())
    return result;
  // A cut reply must never pass for the whole of one, even to a caller that ignores `ok`.
  if (!failedInTransit(reply->error()))
    result.body = reply->readAll();
  if (reply->error() != QNetworkReply::NoError) {
    result.error = reply->errorString();
  } else if (result.status < 200 || result.status > 299) {
    result.error = QStringLiteral("HTTP status %1").arg(result.status);
  } else {
    result.ok = true;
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
