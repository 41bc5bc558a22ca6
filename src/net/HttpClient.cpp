#include "net/HttpClient.h"

#include "base/Feedback.h"
#include "base/InputHold.h"
#include "model/FileClass.h"
#include "model/PoolSettings.h"
#include "net/HttpReply.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <utility>

namespace {

// Replies name an HTTP error status with codes from 100 up, as Qt's do, and then the body is
// the whole error page; below 100, and for a broken proxy connection or frame, the transfer
// itself failed and whatever arrived is only a part.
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
    : QObject(parent), settings_(std::move(settings)) {}

HttpClient::~HttpClient() = default;

HttpSettingsSource HttpClient::settingsOf(const FileClass *pool, const FileClass *applicationPreferences) {
  return [pool, applicationPreferences] {
    return HttpSettings{proxyFor(pool), HttpLimits::fromSettings(applicationPreferences), {}};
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

QByteArray HttpClient::encodeForm(const FormFields &fields) {
  QByteArray body;
  for (const auto &[name, value] : fields) {
    if (!body.isEmpty())
      body += '&';
    body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
  }
  return body;
}

namespace {
HttpReply::Request requestFor(const QUrl &url, const HttpSettings &settings, int timeoutMs) {
  HttpReply::Request request;
  request.url = url;
  request.proxy = settings.proxy;
  request.sizeLimit = settings.limits.sizeLimitBytes;
  request.timeoutMs = timeoutMs;
  request.caFile = settings.caFile;
  return request;
}
} // namespace

// Replies belong to the client, so that closing a pool ends the requests it started.
QNetworkReply *HttpClient::startGet(const QUrl &url, const HttpSettings &settings, int timeoutMs) {
  return new HttpReply(requestFor(url, settings, timeoutMs), this);
}

QNetworkReply *HttpClient::startPost(const QUrl &url, const FormFields &fields, const HttpSettings &settings,
                                     int timeoutMs) {
  HttpReply::Request request = requestFor(url, settings, timeoutMs);
  request.operation = QNetworkAccessManager::PostOperation;
  request.body = encodeForm(fields);
  return new HttpReply(std::move(request), this);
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
  // A stopped reply is closed, and what it held is dropped.
  const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
  const auto *own = qobject_cast<const HttpReply *>(reply);
  switch (own ? own->stopped() : HttpReply::Stop::None) {
  case HttpReply::Stop::Time:
    result.timedOut = true;
    result.error = QStringLiteral("The request timed out.");
    return result;
  case HttpReply::Stop::Size:
    // What arrived is only the start of the reply: no caller may take it for the whole.
    result.tooLarge = true;
    result.error =
        QStringLiteral("The reply is larger than the limit of %1 KB.").arg(own->sizeLimit() / 1024);
    return result;
  case HttpReply::Stop::Framing:
    result.error = QStringLiteral("The reply states conflicting or invalid lengths.");
    return result;
  case HttpReply::Stop::Fields:
    result.error = QStringLiteral("The reply's header fields are too large.");
    return result;
  case HttpReply::Stop::Coding:
    result.error = QStringLiteral("The reply came encoded as \"%1\", which was not asked for.")
                       .arg(QString::fromLatin1(own->unaskedCoding()));
    return result;
  case HttpReply::Stop::Switch:
    result.error = QStringLiteral("The server switched protocols, which was not asked for.");
    return result;
  case HttpReply::Stop::None:
    break;
  }
  // From here on a failure carries no body: a cut reply must never pass for the whole of one,
  // even to a caller that ignores `ok`.
  const bool errorPage = result.status >= 300;
  if (reply->error() != QNetworkReply::NoError) {
    result.error = reply->errorString();
    // An HTTP error status keeps its page; anything else means the transfer or its content failed.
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
  // The wait runs the event loop, and its caller holds its pool by reference: the user's input
  // is refused meanwhile, and no pool closes. Timers fire in the loop (the reply's own time-out
  // is one, and ends the wait), but whatever one would start or go on with waits for the hold to
  // end (WhenFree): no work starts inside the wait. The reply is watched rather than trusted all
  // the same. The loop sets the work under way aside by itself; the turn says so for the run.
  const InputHold held;
  const QPointer<QNetworkReply> watched(reply);
  QEventLoop loop;
  connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) {
    const LoopTurn turn;
    loop.exec();
  }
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
