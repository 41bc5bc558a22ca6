#include "net/HttpReply.h"

#include "base/WorkerThreads.h"
#include "net/CurlGlobal.h"

#include <curl/curl.h>

#include <QByteArrayView>
#include <QFile>
#include <QHostAddress>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

// As many as Qt's default policy allows.
constexpr long kMaxRedirects = 50;
// The header fields of one request's replies (interim ones, the reply, its trailer fields).
// libcurl refuses heads of more than 300 KB, but stores the trailer fields after a chunked body
// without counting them, so an endless trailer would fill the memory; below its bound, the
// client says the same of both. Each redirect starts afresh, as libcurl's own count does.
constexpr qint64 kMaxFieldBytes = 256 * 1024;
// The options below came with libcurl 7.87 (CURLOPT_QUICK_EXIT; CURLOPT_PROTOCOLS_STR with 7.85).
constexpr unsigned kMinimumCurl = 0x075700;
constexpr const char *kMinimumCurlText = "7.87";

// What one head of the exchange says, as far as the client cares. Each field line is looked at
// once and kept only when it frames the body, codes it or redirects.
struct Head {
  int status = 0;
  QByteArray reason;
  qint64 length = -1; // the one length every Content-Length value states, -1 when none
  bool lengthInvalid = false;
  bool transferCoded = false; // a Transfer-Encoding field came
  bool chunked = false;       // the last transfer coding named is chunked
  QByteArray coding;          // the first coding that is neither identity nor chunked
  QByteArray location;

  bool redirects() const { return status >= 300 && status < 400 && !location.isEmpty(); }
};

bool isDigits(QByteArrayView text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "HTTP/1.1 200 OK" or "HTTP/2 200": libcurl has checked the line before it hands it on.
void takeStatusLine(QByteArrayView line, Head &head) {
  const qsizetype space = line.indexOf(' ');
  if (space < 0 || line.size() < space + 4 || !isDigits(line.sliced(space + 1, 3)))
    return;
  head.status = line.sliced(space + 1, 3).toInt();
  head.reason = line.sliced(space + 4).trimmed().toByteArray();
}

// Two different lengths, or one that no count of bytes can reach, leave the end of the body
// unknown (RFC 9112 6.3); libcurl would take the first number of a list and read up to the
// close past one too large for it.
void takeLength(QByteArrayView value, Head &head) {
  for (const QByteArray &part : value.toByteArray().split(',')) {
    const QByteArray digits = part.trimmed();
    bool fits = isDigits(digits) && digits.size() <= 18;
    const qint64 stated = fits ? digits.toLongLong(&fits) : 0;
    if (!fits || (head.length >= 0 && stated != head.length)) {
      head.lengthInvalid = true;
      return;
    }
    head.length = stated;
  }
}

void takeCodings(QByteArrayView value, bool transfer, Head &head) {
  for (const QByteArray &part : value.toByteArray().split(',')) {
    const QByteArray coding = part.trimmed().toLower();
    if (coding.isEmpty())
      continue;
    if (transfer)
      head.chunked = coding == "chunked";
    if (head.coding.isEmpty() && coding != "identity" && coding != "chunked")
      head.coding = coding.left(40);
  }
  head.transferCoded = head.transferCoded || transfer;
}

void takeField(QByteArrayView line, Head &head) {
  const qsizetype colon = line.indexOf(':');
  if (colon <= 0)
    return;
  const QByteArrayView name = line.first(colon);
  const QByteArrayView value = line.sliced(colon + 1).trimmed();
  if (name.compare("content-length", Qt::CaseInsensitive) == 0)
    takeLength(value, head);
  else if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0)
    takeCodings(value, true, head);
  else if (name.compare("content-encoding", Qt::CaseInsensitive) == 0)
    takeCodings(value, false, head);
  else if (name.compare("location", Qt::CaseInsensitive) == 0)
    head.location = value.toByteArray();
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

bool isTlsFailure(CURLcode code) {
  switch (code) {
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_SSL_CERTPROBLEM:
  case CURLE_SSL_CIPHER:
  case CURLE_SSL_CACERT_BADFILE:
  case CURLE_SSL_ISSUER_ERROR:
  case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
  case CURLE_SSL_INVALIDCERTSTATUS:
  case CURLE_SSL_CRL_BADFILE:
  case CURLE_SSL_ENGINE_NOTFOUND:
  case CURLE_SSL_ENGINE_SETFAILED:
  case CURLE_SSL_ENGINE_INITFAILED:
  case CURLE_SSL_SHUTDOWN_FAILED:
    return true;
  default:
    return false;
  }
}

bool viaProxy(const HttpReply::Request &request) {
  return request.proxy.type() == QNetworkProxy::HttpProxy;
}

// The proxy's address as libcurl is given it: an IPv6 address in brackets.
QByteArray proxyText(const HttpReply::Request &request) {
  QString host = request.proxy.hostName();
  if (QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol)
    host = QLatin1Char('[') + host + QLatin1Char(']');
  return host.toUtf8();
}

// libcurl takes a scheme it reads in the proxy's address over the type of proxy it is told, and
// reads one in "socks5:/host" as much as in "socks5://host": the address is parsed here by
// libcurl's own URL parser, as libcurl parses it, and an address without a scheme is HTTP, as
// libcurl guesses it. An address it cannot parse is left for libcurl to refuse.
bool namesAnotherProxyScheme(const QByteArray &proxy) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
  if (!url)
    return false;
  if (curl_url_set(url.get(), CURLUPART_URL, proxy.constData(),
                   CURLU_NON_SUPPORT_SCHEME | CURLU_GUESS_SCHEME) != CURLUE_OK)
    return false;
  char *scheme = nullptr;
  if (curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || !scheme)
    return false;
  const bool http = qstricmp(scheme, "http") == 0;
  curl_free(scheme);
  return !http;
}

} // namespace

// How the exchange ended, carried from the worker to the reply.
struct HttpOutcome {
  CURLcode code = CURLE_OK;
  QString text; // libcurl's reason
  int osError = 0;
  long connectCode = 0; // the proxy's answer to CONNECT
  int status = 0;       // of the latest reply, interim ones included; 0 when none came whole
  HttpReply::Stop stop = HttpReply::Stop::None;
  Head last; // the latest head of a reply that was not an interim one
  qint64 received = 0;
  QUrl url; // where the latest request went
};

// What the reply shares with its worker. The request and the call are set before the worker
// starts and only read afterwards; the rest is guarded by the mutex. All the worker hands over
// (the body, the outcome) waits here under that mutex, and the call it posts carries nothing but
// the name of the reply's method: a call built on the worker (a lambda, a member pointer) would
// be carried to the reply under Qt's own lock alone, which ThreadSanitizer cannot see.
struct HttpTransfer {
  HttpReply::Request request;
  std::atomic_bool cancel = false;
  std::function<void()> announce; // asks the reply, on its thread, to take what came

  std::mutex mutex;
  CURLM *multi = nullptr;
  QByteArray arrived;                 // body the reply has not taken yet
  std::optional<HttpOutcome> outcome; // how the exchange ended, once it has
  bool announced = false;             // a call to take them is on its way

  struct Taken {
    QByteArray arrived;
    std::optional<HttpOutcome> outcome;
  };

  void stop() {
    cancel = true;
    const std::lock_guard lock(mutex);
    if (multi)
      curl_multi_wakeup(multi);
  }
  void deliver(const char *data, size_t size) {
    const std::lock_guard lock(mutex);
    arrived.append(data, static_cast<qsizetype>(size));
    announceOnce();
  }
  void end(HttpOutcome ended) {
    const std::lock_guard lock(mutex);
    outcome = std::move(ended);
    announceOnce();
  }
  Taken take() {
    const std::lock_guard lock(mutex);
    announced = false;
    return {std::exchange(arrived, {}), std::exchange(outcome, std::nullopt)};
  }

private:
  // However small the pieces, one call at a time is on its way. Called with the mutex held.
  void announceOnce() {
    if (!std::exchange(announced, true))
      announce();
  }
};

namespace {

// The worker's view of one exchange while libcurl runs it.
struct Exchange {
  HttpTransfer *transfer = nullptr;
  bool headStarts = true; // the next line is a status line
  bool inBody = false;    // the final reply's head has ended: what follows are trailer fields
  bool headCut = false;   // a head was cut off before the blank line that ends it
  qint64 fieldBytes = 0;  // of the current request's replies
  Head head;
  HttpOutcome outcome;

  bool stop(HttpReply::Stop why) {
    outcome.stop = why;
    return false;
  }
  // libcurl is about to send a request: the first, or the next after a redirect. A redirect
  // whose head never ended is not followed: libcurl takes a close as the end of a head, and its
  // fields may be any part of what the server meant to send.
  bool requestStarts() {
    if (!headStarts) {
      headCut = true;
      return false;
    }
    fieldBytes = 0;
    return true;
  }
  // Whether the head of the latest reply never ended, though libcurl took the exchange as done.
  bool lastHeadCut(CURLcode code) const {
    return headCut || (!headStarts && (code == CURLE_OK || code == CURLE_PARTIAL_FILE));
  }
  // Whether the exchange may go on after this head.
  bool headEnded() {
    const int status = head.status;
    // Nothing asked for an upgrade: what follows a 101 is not HTTP.
    if (status == 101)
      return stop(HttpReply::Stop::Switch);
    if (status < 200) // interim replies come before the real one
      return true;
    outcome.last = head;
    // A length beside a transfer coding leaves the end of the body unknown (RFC 9112 6.1).
    if (head.lengthInvalid || (head.length >= 0 && head.transferCoded))
      return stop(HttpReply::Stop::Framing);
    if (head.redirects()) // libcurl follows it and reads no body of it
      return true;
    inBody = true;
    // The client asks for the body as it stands. A coding the server applies anyway is refused
    // rather than undone: a small compressed body can unpack to gigabytes.
    if (!head.coding.isEmpty())
      return stop(HttpReply::Stop::Coding);
    const bool bodyless = status == 204 || status == 304;
    if (!bodyless && head.length > transfer->request.sizeLimit)
      return stop(HttpReply::Stop::Size);
    return true;
  }
};

size_t onHeader(char *data, size_t size, size_t count, void *user) {
  auto *exchange = static_cast<Exchange *>(user);
  const size_t bytes = size * count;
  if (exchange->transfer->cancel)
    return 0;
  exchange->fieldBytes += static_cast<qint64>(bytes);
  if (exchange->fieldBytes > kMaxFieldBytes) {
    exchange->stop(HttpReply::Stop::Fields);
    return 0;
  }
  if (exchange->inBody) // trailer fields mean nothing to the client
    return bytes;
  QByteArrayView line(data, static_cast<qsizetype>(bytes));
  while (line.endsWith('\n') || line.endsWith('\r'))
    line.chop(1);
  if (std::exchange(exchange->headStarts, false)) {
    exchange->head = Head();
    takeStatusLine(line, exchange->head);
    return bytes;
  }
  if (line.isEmpty()) {
    exchange->headStarts = true;
    return exchange->headEnded() ? bytes : 0;
  }
  takeField(line, exchange->head);
  return bytes;
}

int onRequest(void *user, char *, char *, int, int) {
  auto *exchange = static_cast<Exchange *>(user);
  if (exchange->transfer->cancel)
    return CURL_PREREQFUNC_ABORT;
  return exchange->requestStarts() ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

size_t onBody(char *data, size_t size, size_t count, void *user) {
  auto *exchange = static_cast<Exchange *>(user);
  const size_t bytes = size * count;
  if (exchange->transfer->cancel)
    return 0;
  if (exchange->outcome.received + static_cast<qint64>(bytes) > exchange->transfer->request.sizeLimit) {
    exchange->stop(HttpReply::Stop::Size);
    return 0;
  }
  exchange->outcome.received += static_cast<qint64>(bytes);
  exchange->transfer->deliver(data, bytes);
  return bytes;
}

// The curl objects of one exchange, released together.
struct Handles {
  CURL *easy = curl_easy_init();
  CURLM *multi = curl_multi_init();
  curl_slist *headers = nullptr;
  ~Handles() {
    if (multi && easy)
      curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
  }
};

// The options of one exchange; the texts they name are copied by libcurl. Gives the first
// libcurl refused: a request never runs without one of them.
CURLcode setOptions(CURL *curl, const HttpReply::Request &request, Exchange &exchange, curl_slist *headers,
                    char *errorText) {
  CURLcode refused = CURLE_OK;
  const auto set = [&](CURLoption option, auto value) {
    const CURLcode code = curl_easy_setopt(curl, option, value);
    if (refused == CURLE_OK)
      refused = code;
  };
  set(CURLOPT_URL, request.url.toEncoded(QUrl::RemoveFragment).constData());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, kMaxRedirects);
  // One request per connection: a server that closes after each reply without saying so would
  // otherwise cost a retry for every redirect, and libcurl gives up after five.
  set(CURLOPT_FORBID_REUSE, 1L);
  // Never from an encrypted connection to a plain one.
  const bool tls = request.url.scheme() == QLatin1String("https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, tls ? "https" : "http,https");
  set(CURLOPT_NOSIGNAL, 1L);
  if (request.timeoutMs > 0)
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
  // A stopped request does not wait for a name lookup that is still under way.
  set(CURLOPT_QUICK_EXIT, 1L);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.caFile.isEmpty())
    set(CURLOPT_CAINFO, QFile::encodeName(request.caFile).constData());
  set(CURLOPT_HTTP09_ALLOWED, 0L);
  // Chunked framing is undone; nothing else is, so a packed body is never unpacked.
  set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
  set(CURLOPT_USERAGENT, "Mozilla/5.0");
  set(CURLOPT_HTTPHEADER, headers);
  // Only the pool's setting decides on a proxy: an empty one ignores the environment's variables,
  // and an empty exception list sends every address through a proxy that is set.
  if (viaProxy(request)) {
    set(CURLOPT_PROXY, proxyText(request).constData());
    set(CURLOPT_PROXYPORT, static_cast<long>(request.proxy.port()));
    set(CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
    set(CURLOPT_NOPROXY, "");
    if (!request.proxy.user().isEmpty()) {
      set(CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
      set(CURLOPT_PROXYUSERNAME, request.proxy.user().toUtf8().constData());
      set(CURLOPT_PROXYPASSWORD, request.proxy.password().toUtf8().constData());
    }
    // The proxy's own answer to CONNECT is libcurl's to read; the head callback sees the origin's.
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  } else {
    set(CURLOPT_PROXY, "");
  }
  if (request.operation == QNetworkAccessManager::PostOperation) {
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    set(CURLOPT_COPYPOSTFIELDS, request.body.constData());
  }
  set(CURLOPT_HEADERFUNCTION, onHeader);
  set(CURLOPT_HEADERDATA, &exchange);
  set(CURLOPT_WRITEFUNCTION, onBody);
  set(CURLOPT_WRITEDATA, &exchange);
  set(CURLOPT_PREREQFUNCTION, onRequest);
  set(CURLOPT_PREREQDATA, &exchange);
  set(CURLOPT_ERRORBUFFER, errorText);
  return refused;
}

// Runs the exchange on libcurl's multi interface, whose wait the reply can wake to stop it.
// Gives what the interface itself said; the exchange's own result goes to `code`.
CURLMcode perform(HttpTransfer &transfer, Handles &handles, CURLcode &code) {
  CURLMcode multi = curl_multi_add_handle(handles.multi, handles.easy);
  if (multi == CURLM_OK) {
    const std::lock_guard lock(transfer.mutex);
    transfer.multi = handles.multi;
  }
  int running = 1;
  while (multi == CURLM_OK && !transfer.cancel) {
    multi = curl_multi_perform(handles.multi, &running);
    if (multi != CURLM_OK || running == 0)
      break;
    multi = curl_multi_poll(handles.multi, nullptr, 0, 1000, nullptr);
  }
  {
    const std::lock_guard lock(transfer.mutex);
    transfer.multi = nullptr;
  }
  code = CURLE_ABORTED_BY_CALLBACK; // stopped before it ended
  int queued = 0;
  while (CURLMsg *message = curl_multi_info_read(handles.multi, &queued))
    if (message->msg == CURLMSG_DONE)
      code = message->data.result;
  return multi;
}

HttpOutcome run(HttpTransfer &transfer) {
  Handles handles;
  Exchange exchange;
  exchange.transfer = &transfer;
  HttpOutcome &outcome = exchange.outcome;
  // The client itself failed, not the exchange: the request ends with the reason.
  const auto failed = [&outcome](const QString &reason) {
    outcome.code = CURLE_FAILED_INIT;
    outcome.text = reason;
    return outcome;
  };
  // The library may be older than the headers the program was built with.
  const curl_version_info_data *curl = curl_version_info(CURLVERSION_NOW);
  if (curl->version_num < kMinimumCurl) {
    return failed(QStringLiteral("The HTTP client needs libcurl %1 or newer; this is %2.")
                      .arg(QLatin1String(kMinimumCurlText), QLatin1String(curl->version)));
  }
  if (!handles.easy || !handles.multi)
    return failed(QStringLiteral("The HTTP client could not be started."));
  // Nothing unpacks a coded body, so none is asked for; a form is short enough to go without
  // waiting for a 100 Continue.
  handles.headers = curl_slist_append(handles.headers, "Accept-Encoding: identity");
  handles.headers = curl_slist_append(handles.headers, "Expect:");
  char errorText[CURL_ERROR_SIZE] = {};
  if (const CURLcode refused =
          setOptions(handles.easy, transfer.request, exchange, handles.headers, errorText);
      refused != CURLE_OK) {
    return failed(QStringLiteral("The HTTP client could not be started: %1")
                      .arg(QString::fromUtf8(curl_easy_strerror(refused))));
  }
  if (const CURLMcode multi = perform(transfer, handles, outcome.code); multi != CURLM_OK)
    return failed(
        QStringLiteral("The HTTP client failed: %1").arg(QString::fromUtf8(curl_multi_strerror(multi))));
  outcome.text = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(outcome.code)).trimmed();
  long number = 0;
  curl_easy_getinfo(handles.easy, CURLINFO_OS_ERRNO, &number);
  outcome.osError = static_cast<int>(number);
  curl_easy_getinfo(handles.easy, CURLINFO_HTTP_CONNECTCODE, &outcome.connectCode);
  number = 0;
  curl_easy_getinfo(handles.easy, CURLINFO_RESPONSE_CODE, &number);
  outcome.status = static_cast<int>(number);
  char *url = nullptr;
  if (curl_easy_getinfo(handles.easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url)
    outcome.url = QUrl::fromEncoded(QByteArray(url));
  if (outcome.stop == HttpReply::Stop::None) {
    if (exchange.lastHeadCut(outcome.code)) {
      // libcurl takes a close inside a head for its end. Whatever the fields said, the reply
      // never came whole: as good as none.
      outcome.code = CURLE_GOT_NOTHING;
    } else if (outcome.code == CURLE_OPERATION_TIMEDOUT) {
      outcome.stop = HttpReply::Stop::Time;
    } else if (outcome.code == CURLE_RECV_ERROR && exchange.inBody && outcome.last.chunked &&
               outcome.osError == 0) {
      // Not the connection but the chunks' framing failed: a size line that is no number or too
      // long for one, or data that runs past the size its line gave.
      outcome.stop = HttpReply::Stop::Framing;
    } else if (outcome.code == CURLE_WEIRD_SERVER_REPLY &&
               outcome.text.startsWith(QLatin1String("Invalid Content-Length"))) {
      // libcurl refuses a negative or non-numeric length before the head callback sees it.
      outcome.stop = HttpReply::Stop::Framing;
    } else if (outcome.code == CURLE_OUT_OF_MEMORY && !exchange.inBody) {
      // libcurl's answer to a single header line of more than CURL_MAX_HTTP_HEADER bytes.
      outcome.stop = HttpReply::Stop::Fields;
    }
  }
  // No reply came whole, though an interim one or a status line may have: none has a status.
  if (outcome.code == CURLE_GOT_NOTHING)
    outcome.status = 0;
  return outcome;
}

} // namespace

HttpReply::HttpReply(Request request, QObject *parent) : QNetworkReply(parent), request_(std::move(request)) {
  // On the thread that makes the reply, before its worker starts.
  CurlGlobal::start();
  setOperation(request_.operation);
  setRequest(QNetworkRequest(request_.url));
  setUrl(request_.url);
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  // Started from the event loop, as Qt's replies are: whoever made the reply connects to its
  // signals first, even when the request fails at once.
  QMetaObject::invokeMethod(this, &HttpReply::start, Qt::QueuedConnection);
}

// The worker posts to this reply until it ends, so it ends first.
HttpReply::~HttpReply() {
  endWorker();
}

void HttpReply::endWorker() {
  if (transfer_)
    transfer_->stop();
  if (worker_.joinable())
    worker_.join();
}

qint64 HttpReply::bytesAvailable() const {
  return body_.size() + QNetworkReply::bytesAvailable();
}

qint64 HttpReply::readData(char *data, qint64 maxSize) {
  const qint64 count = std::min<qint64>(maxSize, body_.size());
  if (count == 0)
    return isFinished() ? -1 : 0;
  std::copy_n(body_.constData(), count, data);
  body_.remove(0, count);
  return count;
}

void HttpReply::abort() {
  if (isFinished())
    return;
  if (transfer_)
    transfer_->stop();
  // What a stopped reply held is only part of it.
  body_.clear();
  close();
  complete(OperationCanceledError, tr("Operation canceled"));
}

void HttpReply::complete(NetworkError error, const QString &text) {
  if (isFinished())
    return;
  if (error != NoError)
    setError(error, text);
  setFinished(true);
  if (this->error() != NoError)
    emit errorOccurred(this->error());
  emit finished();
}

void HttpReply::start() {
  if (isFinished())
    return;
  const QUrl &url = request_.url;
  const bool tls = url.scheme() == QLatin1String("https");
  if (!url.isValid() || (!tls && url.scheme() != QLatin1String("http")) || url.host().isEmpty()) {
    complete(ProtocolUnknownError, tr("Protocol \"%1\" is unknown").arg(url.scheme()));
    return;
  }
  // A proxy that is set but names no address or port fails the request rather than being
  // bypassed quietly.
  switch (request_.proxy.type()) {
  case QNetworkProxy::NoProxy:
  case QNetworkProxy::DefaultProxy:
    break;
  case QNetworkProxy::HttpProxy:
    if (request_.proxy.hostName().isEmpty()) {
      complete(ProxyNotFoundError, tr("The proxy setting names no address."));
      return;
    }
    if (namesAnotherProxyScheme(proxyText(request_))) {
      complete(UnknownProxyError, tr("Only HTTP proxies are supported."));
      return;
    }
    if (request_.proxy.port() == 0) {
      complete(ProxyConnectionRefusedError, tr("The proxy setting names no valid port."));
      return;
    }
    break;
  default:
    complete(UnknownProxyError, tr("Only HTTP proxies are supported."));
    return;
  }
  transfer_ = std::make_shared<HttpTransfer>();
  transfer_->request = request_;
  // The worker posts to this reply, which outlives it: the destructor waits for it. Only the
  // method's name crosses (see HttpTransfer).
  transfer_->announce = [this] { QMetaObject::invokeMethod(this, "takeTransfer", Qt::QueuedConnection); };
  WorkerThreads::starting();
  worker_ = std::thread([transfer = transfer_] {
    HttpOutcome outcome = run(*transfer);
    if (!transfer->cancel)
      transfer->end(std::move(outcome));
  });
}

void HttpReply::takeTransfer() {
  if (isFinished() || !transfer_)
    return;
  HttpTransfer::Taken taken = transfer_->take();
  // Each signal is a step of its own: a listener may open a loop of its own, inside which what
  // comes next is taken behind what still waits, or delete the reply, whose steps go with it. A
  // listener may also abort the reply, which ends it there and then: nothing that still waits
  // comes after its finished().
  std::vector<InOrder::Step> steps;
  if (!taken.arrived.isEmpty()) {
    steps.push_back([this, arrived = std::move(taken.arrived)] {
      if (isFinished())
        return;
      body_ += arrived;
      received_ += arrived.size();
      emit downloadProgress(received_, -1);
    });
    steps.push_back([this] {
      if (!isFinished())
        emit readyRead();
    });
  }
  // The outcome comes after the last of the body, in the same take as it or a later one.
  if (taken.outcome)
    steps.push_back([this, outcome = std::move(*taken.outcome)] { finish(outcome); });
  told_.run(std::move(steps));
}

namespace {
// Texts as Qt's own replies give them, with the reason the system or libcurl named.
std::pair<QNetworkReply::NetworkError, QString> failureOf(const HttpOutcome &outcome,
                                                          const HttpReply::Request &request) {
  const bool proxy = viaProxy(request);
  const QString system = outcome.osError ? qt_error_string(outcome.osError) : outcome.text;
  if (proxy && outcome.connectCode >= 300) {
    return {outcome.connectCode == 407 ? QNetworkReply::ProxyAuthenticationRequiredError
                                       : QNetworkReply::UnknownProxyError,
            outcome.text};
  }
  if (isTlsFailure(outcome.code))
    return {QNetworkReply::SslHandshakeFailedError,
            HttpReply::tr("SSL handshake failed: %1").arg(outcome.text)};
  switch (outcome.code) {
  case CURLE_COULDNT_RESOLVE_PROXY:
    return {QNetworkReply::ProxyNotFoundError, outcome.text};
  case CURLE_COULDNT_RESOLVE_HOST:
    return {QNetworkReply::HostNotFoundError,
            HttpReply::tr("Host %1 not found")
                .arg(outcome.url.host().isEmpty() ? request.url.host() : outcome.url.host())};
  case CURLE_COULDNT_CONNECT:
    return {proxy ? QNetworkReply::ProxyConnectionRefusedError : QNetworkReply::ConnectionRefusedError,
            system};
  case CURLE_GOT_NOTHING:
    return {proxy ? QNetworkReply::ProxyConnectionClosedError : QNetworkReply::RemoteHostClosedError,
            HttpReply::tr("Connection closed")};
  case CURLE_SEND_ERROR:
  case CURLE_RECV_ERROR:
    return {outcome.osError ? QNetworkReply::RemoteHostClosedError : QNetworkReply::ProtocolFailure, system};
  case CURLE_PARTIAL_FILE:
    if (outcome.last.length >= 0) {
      return {QNetworkReply::RemoteHostClosedError,
              HttpReply::tr("The reply was cut off: %1 of the %2 bytes it announced arrived.")
                  .arg(outcome.received)
                  .arg(outcome.last.length)};
    }
    return {QNetworkReply::RemoteHostClosedError,
            outcome.last.chunked ? HttpReply::tr("The reply was cut off before its last chunk arrived.")
                                 : outcome.text};
  case CURLE_TOO_MANY_REDIRECTS:
    return {QNetworkReply::TooManyRedirectsError, HttpReply::tr("Too many redirects")};
  case CURLE_UNSUPPORTED_PROTOCOL:
    if (outcome.last.redirects()) {
      const QUrl target = outcome.url.resolved(QUrl::fromEncoded(outcome.last.location));
      if (target.scheme() == QLatin1String("http") && request.url.scheme() == QLatin1String("https"))
        return {QNetworkReply::InsecureRedirectError, HttpReply::tr("Insecure redirect")};
      return {QNetworkReply::ProtocolUnknownError,
              HttpReply::tr("Protocol \"%1\" is unknown").arg(target.scheme())};
    }
    return {QNetworkReply::ProtocolFailure, outcome.text};
  case CURLE_WEIRD_SERVER_REPLY:
  case CURLE_URL_MALFORMAT:
    return {QNetworkReply::ProtocolFailure, outcome.text};
  default:
    return {QNetworkReply::UnknownNetworkError, outcome.text};
  }
}
} // namespace

void HttpReply::finish(const HttpOutcome &outcome) {
  if (isFinished())
    return;
  endWorker();
  if (outcome.url.isValid() && outcome.url != url())
    setUrl(outcome.url);
  if (outcome.status > 0) {
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, outcome.status);
    if (outcome.status == outcome.last.status)
      setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QString::fromLatin1(outcome.last.reason));
  }
  if (outcome.stop != Stop::None) {
    stopped_ = outcome.stop;
    coding_ = outcome.last.coding;
    body_.clear();
    close();
    complete(OperationCanceledError, tr("Operation canceled"));
    return;
  }
  if (outcome.code != CURLE_OK) {
    const auto [code, text] = failureOf(outcome, request_);
    complete(code, text);
    return;
  }
  if (outcome.status >= 400) {
    complete(errorOfStatus(outcome.status),
             tr("Error transferring %1 - server replied: %2")
                 .arg(url().toString(), QString::fromLatin1(outcome.last.reason)));
    return;
  }
  complete();
}
