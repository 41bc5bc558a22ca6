#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <QUrl>

// One HTTP/1.1 request and its reply, read off the socket by the client itself. Qt 6.4's own
// handler reports a chunked reply whose peer closed before the last chunk as whole when the close
// falls on a chunk boundary, and holds an object per chunk however short. Here the end of every
// body is known (its stated length, its last chunk, or the close where neither is stated), a cut
// is an error, and a reply stops once the bytes it brought over the wire, framing included, pass
// the size limit. One request per connection (Connection: close) keeps the state to one reply.
// Redirects are followed as Qt's default policy does; a certificate that fails verification ends
// the request.
class Http1Reply : public QNetworkReply {
  Q_OBJECT
public:
  struct Request {
    QNetworkAccessManager::Operation operation = QNetworkAccessManager::GetOperation; // GET, POST or HEAD
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers; // besides Host, Connection and the body's length
    QByteArray body;
    QNetworkProxy proxy = QNetworkProxy(QNetworkProxy::NoProxy);
    qint64 sizeLimit = 0; // bytes of body
    int timeoutMs = 0;
  };
  // Why the reply ended itself before its peer did.
  enum class Stop { None, Time, Size, Framing };

  Http1Reply(Request request, QObject *parent);
  ~Http1Reply() override;

  Stop stopped() const { return stopped_; }
  qint64 sizeLimit() const { return request_.sizeLimit; }

  void abort() override;
  qint64 bytesAvailable() const override;

protected:
  qint64 readData(char *data, qint64 maxSize) override;

private:
  enum class Phase { Status, Fields, Length, ChunkSize, ChunkData, ChunkEnd, Trailer, UntilClose, Done };

  void connectToPeer();
  void sendRequest();
  void readWire();
  void peerClosed();
  void socketFailed(QAbstractSocket::SocketError error);
  void parse();
  bool takeLine(QByteArray &line);
  void takeBody(qint64 most);
  bool takeField(const QByteArray &line);
  void headDone();
  void redirect(const QByteArray &location);
  void stop(Stop why);
  void finish(NetworkError error = NoError, const QString &text = {});
  void dropSocket();

  Request request_;
  Stop stopped_ = Stop::None;
  QTimer deadline_;
  QPointer<QAbstractSocket> socket_;
  bool atProxy_ = false; // the socket talks to an HTTP proxy that forwards a plain request
  int redirects_ = 0;
  // The reply being read: what arrived and is not parsed yet, from at_.
  QByteArray in_;
  qsizetype at_ = 0;
  qint64 wireBytes_ = 0;
  Phase phase_ = Phase::Status;
  int status_ = 0;
  QByteArray reason_;
  QList<QPair<QByteArray, QByteArray>> fields_;
  qint64 length_ = -1;   // the stated length, -1 when none
  qint64 remaining_ = 0; // of the stated length or the current chunk
  qint64 received_ = 0;  // bytes of body, read out or not
  QByteArray body_;      // not read out yet
};
