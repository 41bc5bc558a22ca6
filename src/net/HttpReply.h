#pragma once

#include "base/InOrder.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QUrl>

#include <memory>
#include <thread>

struct HttpTransfer;
struct HttpOutcome;

// One HTTP request and its reply, carried out by libcurl on a thread of its own, so that nothing
// a server sends, however much or however slowly, holds up the event loop or the time-out. The
// end of every head and body is known (a cut is an error), a reply stops once its body passes
// the size limit, the time-out covers the whole exchange (name lookup, proxy, redirects, body),
// redirects are followed as browsers follow them but never from https to http, and a
// certificate that fails verification ends the request. A reply whose length is stated
// ambiguously, that comes in a coding nobody asked for, or that switches protocols is refused
// before its body is read.
class HttpReply : public QNetworkReply {
  Q_OBJECT
public:
  struct Request {
    QNetworkAccessManager::Operation operation = QNetworkAccessManager::GetOperation; // GET or POST
    QUrl url;
    QByteArray body; // of a POST: an application/x-www-form-urlencoded form
    QNetworkProxy proxy = QNetworkProxy(QNetworkProxy::NoProxy);
    qint64 sizeLimit = 0; // bytes of body
    int timeoutMs = 0;    // 0: none
    QString caFile;       // certificates to trust instead of the system's; empty for the system's
  };
  // Why the reply ended itself before its peer did.
  enum class Stop { None, Time, Size, Framing, Fields, Coding, Switch };

  HttpReply(Request request, QObject *parent);
  ~HttpReply() override;

  Stop stopped() const { return stopped_; }
  qint64 sizeLimit() const { return request_.sizeLimit; }
  // The coding of a reply stopped for one: the first that is neither identity nor chunked.
  QByteArray unaskedCoding() const { return coding_; }

  void abort() override;
  qint64 bytesAvailable() const override;

protected:
  qint64 readData(char *data, qint64 maxSize) override;

private:
  void start();
  // Posted by the worker, by name: takes the body that came and, once it has, the outcome.
  Q_INVOKABLE void takeTransfer();
  void finish(const HttpOutcome &outcome);
  void complete(NetworkError error = NoError, const QString &text = {});
  void endWorker();

  Request request_;
  Stop stopped_ = Stop::None;
  QByteArray coding_;
  std::shared_ptr<HttpTransfer> transfer_;
  std::thread worker_;
  QByteArray body_; // arrived and not read out yet
  qint64 received_ = 0;
  // What the worker told, taken and not yet run.
  InOrder told_;
};
