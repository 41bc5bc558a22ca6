#include "mail/SmtpClient.h"

#include "base/WorkerThreads.h"
#include "mail/MailHeaders.h"
#include "net/CurlGlobal.h"

#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

// What the client's thread shares with a run's worker: the cancel flag, the run's socket,
// whether the message under way has been handed over whole, and what the run has told the client.
// Hanging up shuts the socket down, so that a wait inside libcurl for a silent server (its
// greeting, a reply, the reply to QUIT) ends at once rather than at its time-out. The socket is
// only shut down, never closed, from outside: its number cannot have been reused meanwhile.
struct SmtpRunControl {
  using Event = std::function<void(SmtpClient &)>;

  std::atomic_bool cancel = false;
  std::mutex mutex;
  curl_socket_t socket = CURL_SOCKET_BAD;
  // The last byte of the message under way has gone to libcurl: the server may take it whatever
  // the client does now, so only its answer tells whether it went.
  bool committed = false;
  // What the worker told and the client has not taken yet, in order. The call the worker posts
  // carries nothing but the name of the client's method that takes it: a call built on the worker
  // (a lambda) would reach the client under Qt's own lock alone, which ThreadSanitizer cannot see.
  std::vector<Event> told;
  bool announced = false; // a call to take them is on its way

  // The worker tells the client; true when the client must be asked to take what was told.
  bool tell(Event event) {
    const std::lock_guard lock(mutex);
    told.push_back(std::move(event));
    return !std::exchange(announced, true);
  }
  std::vector<Event> take() {
    const std::lock_guard lock(mutex);
    announced = false;
    return std::exchange(told, {});
  }

  void hangUp() {
    const std::lock_guard lock(mutex);
    shutDown();
  }
  // The client goes away: nothing waits any longer for any answer.
  void abort() {
    cancel = true;
    hangUp();
  }
  // The user stops the run: no message starts after this. One the server cannot have whole is
  // hung up on; one it may have whole gets its answer, so that what went is known.
  void stop() {
    const std::lock_guard lock(mutex);
    cancel = true;
    if (!committed)
      shutDown();
  }
  // The worker starts a message; false once the run is stopped.
  bool begin() {
    const std::lock_guard lock(mutex);
    committed = false;
    return !cancel;
  }
  // The worker hands over the message's last byte; false once the run is stopped, and the
  // message then goes no further.
  bool commit() {
    const std::lock_guard lock(mutex);
    if (cancel)
      return false;
    committed = true;
    return true;
  }

private:
  void shutDown() {
    if (socket != CURL_SOCKET_BAD)
      ::shutdown(socket, SHUT_RDWR);
  }
};

namespace {

// What the worker tells the client; each call is carried to the client's thread.
struct RunEvents {
  std::function<void(const QString &)> greeted;
  std::function<void(int, const QString &)> refused;
  std::function<void(const QString &)> failed;
  std::function<void()> accepted;
};

// The server's lines as libcurl reads them: the greeting and the latest reply, for messages.
struct Conversation {
  const RunEvents *events = nullptr;
  SmtpRunControl *control = nullptr;
  bool greeted = false;
  QString lastReply; // the latest refusal (4xx or 5xx)
};

int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user) {
  auto *talk = static_cast<Conversation *>(user);
  // QUIT goes out once the message was accepted or the run failed: its answer can change
  // neither, so the client hangs up as soon as it is said. A server that never answers it, or a
  // connection that just timed out, then costs no second time-out.
  if (type == CURLINFO_HEADER_OUT && size >= 4 && qstrnicmp(data, "QUIT", 4) == 0) {
    talk->control->hangUp();
    return 0;
  }
  // Otherwise only the server's replies are looked at: what the client sends carries the
  // credentials.
  if (type != CURLINFO_HEADER_IN)
    return 0;
  const QString line = MailHeaders::oneLine(QString::fromUtf8(data, static_cast<qsizetype>(size))).trimmed();
  if (!talk->greeted && line.startsWith(QLatin1String("220"))) {
    talk->greeted = true;
    talk->events->greeted(line);
  }
  // The refusal is kept: the client's QUIT after it draws a "221" that says nothing.
  if (line.startsWith(QLatin1Char('4')) || line.startsWith(QLatin1Char('5')))
    talk->lastReply = line;
  return 0;
}

int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // Once a socket exists, cancelling hangs up on it, which ends any wait at once; before that
  // (looking up the server's name) this is the only way in.
  auto *control = static_cast<SmtpRunControl *>(user);
  const std::lock_guard lock(control->mutex);
  return control->cancel.load() && control->socket == CURL_SOCKET_BAD ? 1 : 0;
}

curl_socket_t onOpenSocket(void *user, curlsocktype, curl_sockaddr *address) {
  auto *control = static_cast<SmtpRunControl *>(user);
  const std::lock_guard lock(control->mutex);
  if (control->cancel)
    return CURL_SOCKET_BAD;
  control->socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  return control->socket;
}

int onCloseSocket(void *user, curl_socket_t socket) {
  auto *control = static_cast<SmtpRunControl *>(user);
  const std::lock_guard lock(control->mutex);
  if (control->socket == socket)
    control->socket = CURL_SOCKET_BAD;
  return ::close(socket);
}

bool validServerName(const QString &server) {
  if (server.isEmpty())
    return false;
  for (const QChar c : server)
    if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && !QStringLiteral(".-:").contains(c))
      return false;
  return true;
}

QByteArray serverUrl(const SmtpSettings &settings) {
  const bool implicitTls = settings.secure && settings.port == settings.implicitTlsPort;
  QString host = settings.server;
  if (host.contains(QLatin1Char(':')))
    host = QLatin1Char('[') + host + QLatin1Char(']');
  return (QLatin1String(implicitTls ? "smtps://" : "smtp://") + host + QLatin1Char(':') +
          QString::number(settings.port))
      .toLatin1();
}

// The first address of the message that could not go into the envelope, if any.
QString invalidAddress(const MailMessage &message) {
  if (!MailHeaders::isValidAddress(message.fromAddress))
    return message.fromAddress;
  for (const QString &address : message.recipients())
    if (!MailHeaders::isValidAddress(address))
      return address;
  return {};
}

QByteArray mimeType(const QString &file) {
  const QString suffix = QFileInfo(file).suffix().toLower();
  if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
    return "text/html; charset=UTF-8";
  if (suffix == QLatin1String("txt"))
    return "text/plain; charset=UTF-8";
  return "application/octet-stream";
}

// One part of a message as libcurl reads it: the body from memory, an attachment from its file,
// read when libcurl first asks for it. The message's last part commits the message as libcurl
// reads its end: until then a stop keeps the message from the server.
struct PartSource {
  QByteArray data;
  QString file; // an attachment's file; empty for the body
  bool loaded = false;
  bool unreadable = false;
  qsizetype offset = 0;
  SmtpRunControl *control = nullptr; // the last part's only
};

bool load(PartSource &part) {
  if (part.file.isEmpty() || part.loaded)
    return !part.unreadable;
  part.loaded = true;
  QFile in(part.file);
  if (in.open(QIODevice::ReadOnly))
    part.data = in.readAll();
  part.unreadable = !in.isOpen() || in.error() != QFileDevice::NoError;
  return !part.unreadable;
}

size_t readPart(char *buffer, size_t size, size_t items, void *arg) {
  auto *part = static_cast<PartSource *>(arg);
  if (!load(*part))
    return CURL_READFUNC_ABORT;
  const size_t left = size_t(part->data.size() - part->offset);
  if (left == 0)
    return part->control && !part->control->commit() ? CURL_READFUNC_ABORT : 0;
  const size_t n = std::min(left, size * items);
  std::memcpy(buffer, part->data.constData() + part->offset, n);
  part->offset += qsizetype(n);
  return n;
}

int seekPart(void *arg, curl_off_t offset, int origin) {
  auto *part = static_cast<PartSource *>(arg);
  if (origin != SEEK_SET || offset != 0)
    return CURL_SEEKFUNC_CANTSEEK;
  part->offset = 0;
  return CURL_SEEKFUNC_OK;
}

// The curl objects of one message and what its parts read, released together.
struct MessageParts {
  curl_mime *mime = nullptr;
  curl_slist *headers = nullptr;
  curl_slist *recipients = nullptr;
  std::list<PartSource> sources;
  ~MessageParts() {
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(recipients);
  }
  // The attachment that could not be read, if any.
  QString unreadable() const {
    for (const PartSource &source : sources)
      if (source.unreadable)
        return source.file;
    return {};
  }
};

// Every part's size is left open, so that libcurl asks for the last part's end, where it commits.
curl_mimepart *addPart(curl_mime *mime, PartSource &source, const char *type, const char *encoder) {
  curl_mimepart *part = curl_mime_addpart(mime);
  curl_mime_data_cb(part, -1, readPart, seekPart, nullptr, &source);
  curl_mime_type(part, type);
  curl_mime_encoder(part, encoder);
  return part;
}

void buildParts(CURL *curl, const MailMessage &message, SmtpRunControl &control, MessageParts &parts) {
  for (const QByteArray &line : MailHeaders::lines(message, MailHeaders::dateNow()))
    parts.headers = curl_slist_append(parts.headers, line.constData());
  // Some receivers refuse mail without one.
  parts.headers = curl_slist_append(
      parts.headers, ("Message-ID: " + MailHeaders::messageId(message.fromAddress)).constData());
  for (const QString &address : message.recipients())
    parts.recipients = curl_slist_append(parts.recipients, ('<' + address.toLatin1() + '>').constData());
  parts.mime = curl_mime_init(curl);
  // Mail lines end in CR LF: the encoder writes a bare line feed as "=0A", all on one line.
  PartSource &body = parts.sources.emplace_back();
  body.data = MailHeaders::crlfLines(message.body).toUtf8();
  addPart(parts.mime, body, message.html ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8",
          "quoted-printable");
  for (const QString &file : message.attachments) {
    PartSource &attachment = parts.sources.emplace_back();
    attachment.file = file;
    curl_mimepart *part = addPart(parts.mime, attachment, mimeType(file).constData(), "base64");
    curl_mime_filename(part, QFile::encodeName(QFileInfo(file).fileName()).constData());
  }
  parts.sources.back().control = &control;
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ('<' + message.fromAddress.toLatin1() + '>').constData());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, parts.recipients);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, parts.headers);
  curl_easy_setopt(curl, CURLOPT_MIMEPOST, parts.mime);
}

void setConnection(CURL *curl, const SmtpSettings &settings, const QByteArray &url, const QByteArray &user,
                   const QByteArray &password, const QByteArray &caFile) {
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // A silent or stalled server ends the run rather than hanging it: every wait, connecting, for
  // a reply or on an upload the server stopped reading, is bounded by the time-out.
  const long timeout = std::max(1, settings.timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.isEmpty())
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
  // Credentials only over TLS: with a user name, STARTTLS must succeed.
  const bool needTls = settings.secure || !settings.username.isEmpty();
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(needTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
  if (!user.isEmpty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
  }
}

// Sends the messages one by one over one connection; false when the connection failed.
bool runMessages(const SmtpSettings &settings, const QList<MailMessage> &messages, SmtpRunControl &control,
                 const RunEvents &events, bool &allSent) {
  if (!validServerName(settings.server) || settings.port <= 0 || settings.port > 65535) {
    events.failed(QStringLiteral("The SMTP server name or port is not valid."));
    return false;
  }
  CURL *curl = curl_easy_init();
  if (!curl) {
    events.failed(QStringLiteral("The mail client could not be started."));
    return false;
  }
  const QByteArray url = serverUrl(settings), user = settings.username.toUtf8(),
                   password = settings.password.toUtf8(), caFile = QFile::encodeName(settings.caFile);
  Conversation talk;
  talk.events = &events;
  talk.control = &control;
  char errorText[CURL_ERROR_SIZE] = {};
  setConnection(curl, settings, url, user, password, caFile);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &talk);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &control);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &control);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, onCloseSocket);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &control);
  const std::atomic_bool &cancel = control.cancel;
  // The connection ends with the last message, inside its transfer: QUIT is then answered under
  // this handle's time-out, where a connection left for curl_easy_cleanup waits two minutes.
  const auto last = std::find_if(messages.crbegin(), messages.crend(), [](const MailMessage &m) {
    return invalidAddress(m).isEmpty() && !m.recipients().isEmpty();
  });
  const MailMessage *lastToSend = last == messages.crend() ? nullptr : &*last;

  bool connected = true;
  for (const MailMessage &message : messages) {
    // A stopped run starts no message more; the user who stopped it is told what went by the
    // client, not as a failure.
    if (!control.begin()) {
      allSent = false;
      break;
    }
    if (const QString bad = invalidAddress(message); !bad.isEmpty() || message.recipients().isEmpty()) {
      allSent = false;
      events.refused(0, message.recipients().isEmpty()
                            ? QStringLiteral("The message has no recipient.")
                            : QStringLiteral("Not a valid e-mail address: ") + MailHeaders::oneLine(bad));
      continue;
    }
    MessageParts parts;
    buildParts(curl, message, control, parts);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, &message == lastToSend ? 1L : 0L);
    errorText[0] = '\0';
    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK) {
      events.accepted();
      continue;
    }
    allSent = false;
    if (cancel.load())
      break;
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    if (code >= 400 && result != CURLE_LOGIN_DENIED) {
      events.refused(static_cast<int>(code), talk.lastReply);
      continue;
    }
    // A file gone from under the message ends the run, as a failed connection does: the run's
    // other messages read from the same folder.
    const QString unread = parts.unreadable();
    const QString reason = !unread.isEmpty() ? QStringLiteral("The attachment could not be read: ") +
                                                   QFileInfo(unread).fileName()
                           : errorText[0] ? QString::fromUtf8(errorText)
                                          : QString::fromUtf8(curl_easy_strerror(result));
    events.failed(MailHeaders::oneLine(reason));
    connected = false;
    break;
  }
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
  // A connection still open here is one a failure left behind. Cleaning up says QUIT on it
  // outside this handle's time-out and callbacks, and waits two minutes for an answer.
  control.hangUp();
  curl_easy_cleanup(curl);
  return connected;
}

} // namespace

SmtpClient::SmtpClient(QObject *parent) : QObject(parent) {
  // libcurl's global set-up is not thread-safe: it runs here on the GUI thread.
  CurlGlobal::start();
}

SmtpClient::~SmtpClient() {
  if (worker_.joinable()) {
    // The run is hung up on, so the worker ends without waiting for the server.
    control_->abort();
    worker_.join();
  }
}

void SmtpClient::send() {
  // An empty queue sends nothing and so reports nothing: no "sent" for mail that never went.
  if (queue_.isEmpty())
    return;
  if (sending()) {
    again_ = true;
    return;
  }
  startRun();
}

void SmtpClient::append(const MailMessage &message) {
  // A send that starts while none is under way is counted afresh.
  if (!sending() && queue_.isEmpty())
    handed_ = accepted_ = 0;
  queue_.append(message);
  ++handed_;
}

void SmtpClient::close() {
  queue_.clear();
  again_ = false;
  if (!sending())
    return;
  stopping_ = true;
  control_->stop();
}

void SmtpClient::startRun() {
  running_ = std::exchange(queue_, {});
  const QList<MailMessage> messages = running_;
  const SmtpSettings settings = settings_;
  control_ = std::make_shared<SmtpRunControl>();
  // The client outlives the worker: its destructor waits for it.
  auto post = [client = this, control = control_](SmtpRunControl::Event event) {
    if (control->tell(std::move(event)))
      QMetaObject::invokeMethod(client, "takeRunEvents", Qt::QueuedConnection);
  };
  WorkerThreads::starting();
  // A thread of its own, not QThread::create: that one runs the function from inside Qt's code (a
  // deferred std::future's call), where ThreadSanitizer, which leaves Qt's calls alone, checks
  // none of the run's accesses.
  worker_ = std::thread([messages, settings, control = control_, post] {
    RunEvents events;
    events.greeted = [post](const QString &line) {
      post([line](SmtpClient &c) { emit c.connectionEstablished(line); });
    };
    events.refused = [post](int code, const QString &text) {
      post([code, text](SmtpClient &c) { emit c.serverError(code, text); });
    };
    events.failed = [post](const QString &reason) {
      post([reason](SmtpClient &c) { emit c.error(reason); });
    };
    events.accepted = [post] {
      post([](SmtpClient &c) {
        ++c.accepted_;
        emit c.messageAccepted(c.accepted_, c.counted());
      });
    };
    bool allSent = true;
    if (!runMessages(settings, messages, *control, events, allSent))
      allSent = false;
    post([allSent](SmtpClient &c) { c.runEnded(allSent); });
  });
}

void SmtpClient::takeRunEvents() {
  if (!control_)
    return;
  // What a listener does on an event may delete the client (its steps then go with it), or start
  // the next run, whose events come behind this one's end.
  std::vector<InOrder::Step> steps;
  for (SmtpRunControl::Event &event : control_->take())
    steps.push_back([this, event = std::move(event)] { event(*this); });
  told_.run(std::move(steps));
}

int SmtpClient::counted() const {
  // Messages queued since a stop belong to the next send, which is counted afresh.
  return stopping_ ? handed_ - int(queue_.size()) : handed_;
}

void SmtpClient::runEnded(bool allSent) {
  if (worker_.joinable())
    worker_.join();
  running_.clear();
  const int sent = accepted_, handed = counted();
  const bool userStopped = std::exchange(stopping_, false);
  if (userStopped) {
    handed_ = int(queue_.size());
    accepted_ = 0;
  }
  // The next run starts first, so a listener of finished() sees that more is under way. This
  // run's end is told in steps of its own, queued before anything the next run tells: a listener
  // that opens a loop on stopped() takes finished() inside it ahead of the next run's news.
  if (std::exchange(again_, false) && !queue_.isEmpty())
    startRun();
  std::vector<InOrder::Step> end;
  if (userStopped)
    end.push_back([this, sent, handed] { emit stopped(sent, handed); });
  else if (allSent)
    end.push_back([this] { emit mailSent(); });
  end.push_back([this, done = allSent && !userStopped] { emit finished(done); });
  // Last: a listener may delete the client, and its steps with it.
  told_.run(std::move(end));
}
