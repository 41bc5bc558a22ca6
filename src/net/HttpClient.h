#pragma once

#include "model/PoolSettings.h"
#include "net/HttpLimits.h"
#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;
class FileClass;

using FormFields = QList<QPair<QString, QString>>;

struct HttpResult {
  bool ok = false; // a reply with a 2xx status arrived
  bool timedOut = false;
  bool tooLarge = false; // the reply passed the size limit; its body is dropped
  int status = 0;        // HTTP status, 0 when none arrived
  QByteArray body;       // empty unless the reply arrived whole (an error page counts)
  QString error;         // why it failed; empty on success
};

// What one request takes from the settings: the pool's proxy and the program's limits.
struct HttpSettings {
  QNetworkProxy proxy = QNetworkProxy(QNetworkProxy::NoProxy);
  HttpLimits limits;
  // Certificates to trust instead of the system's (a test's own CA); empty for the system's.
  QString caFile;
};
// Asked once for each request, so a changed setting applies to the next one.
using HttpSettingsSource = std::function<HttpSettings()>;

// The one place every HTTP request of the program goes through. It applies the proxy its
// caller's settings name for each request, keeps TLS verification on and reports every error;
// a reply whose end is unknown or missing (a cut, conflicting lengths) is never an answer.
// Every request ends by itself: it is stopped at its time-out and once its reply passes the
// size limit of those settings.
class HttpClient : public QObject {
  Q_OBJECT
public:
  explicit HttpClient(HttpSettingsSource settings, QObject *parent = nullptr);
  ~HttpClient() override;

  // The settings of a pool (its proxy; without one, requests go directly) and of the
  // application preferences (the limits; without them, the defaults), read for each request.
  static HttpSettingsSource settingsOf(const FileClass *pool, const FileClass *applicationPreferences);

  // The proxy that a request of this pool uses right now.
  // The port of a manual proxy setting that names none: the usual HTTP proxy port.
  static constexpr int kDefaultProxyPort = PoolSettings::kHTTPProxyPort.defaultValue;
  static QNetworkProxy proxyFor(const FileClass *pool);

  // Synchronous forms, with the caller's time-out.
  HttpResult getSync(const QUrl &url, int timeoutMs);
  HttpResult postFormSync(const QUrl &url, const FormFields &fields, int timeoutMs);

  // Asynchronous forms, with the time-out of the settings: the reply belongs to the caller
  // (deleteLater it when finished); a stopped reply finishes with an error like any other.
  // The client takes the body in as it arrives: read the outcome with resultOf.
  QNetworkReply *get(const QUrl &url);
  QNetworkReply *postForm(const QUrl &url, const FormFields &fields);

  // application/x-www-form-urlencoded body; every name and value is percent-encoded.
  static QByteArray encodeForm(const FormFields &fields);
  // The outcome of a finished reply, including why the client stopped it.
  static HttpResult resultOf(QNetworkReply *reply);

private:
  QNetworkReply *startGet(const QUrl &url, const HttpSettings &settings, int timeoutMs);
  QNetworkReply *startPost(const QUrl &url, const FormFields &fields, const HttpSettings &settings,
                           int timeoutMs);
  HttpResult waitFor(QNetworkReply *reply);

  HttpSettingsSource settings_;
};
