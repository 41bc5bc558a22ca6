#include "ftp/engine/TransferSocket.h"

#include "base/AtomicFile.h"
#include "ftp/engine/FTPSocket.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A TLS-capable socket only where the data is to be protected: in plain mode a QSslSocket
// copies every written piece into a second buffer and relays every signal.
QTcpSocket *newDataSocket(bool secure, QObject *parent) {
  return secure ? new QSslSocket(parent) : new QTcpSocket(parent);
}

// Hands out sockets that can be secured once accepted when the data is protected.
class DataListener : public QTcpServer {
public:
  DataListener(bool secure, QObject *parent) : QTcpServer(parent), mySecure(secure) {}

protected:
  void incomingConnection(qintptr descriptor) override {
    QTcpSocket *socket = newDataSocket(mySecure, this);
    if (socket->setSocketDescriptor(descriptor))
      addPendingConnection(socket);
    else
      delete socket;
  }

private:
  bool mySecure;
};

bool isListing(const FTPTransferPtr &transfer) {
  return transfer->Command().compare(QLatin1String("LIST"), Qt::CaseInsensitive) == 0 ||
         transfer->Command().compare(QLatin1String("NLST"), Qt::CaseInsensitive) == 0 ||
         transfer->Command().compare(QLatin1String("MLSD"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Keeps the TCP connection under a TLS upload open for reading after the socket has sent its
// close_notify and let go of it. A TLS 1.3 server sends its session ticket once it has read our
// Finished, which on a fast connection is after we have handed the whole upload to the kernel
// and closed: bytes that reach a fully closed socket are answered with a reset, which throws
// away what our kernel had not sent yet, and servers such as pyftpdlib take the reset for the
// end of the file and confirm it truncated. Closing only for writing (our FIN follows the
// close_notify) and reading until the server closes, bounded by the time-out, leaves the
// server all of the data. Reading what is there before the close would not do: the ticket may
// not have been sent yet. Refusing TLS 1.3 would keep the data connection from resuming a
// TLS 1.3 control session, which servers that demand resumption reject.
class TransferSocket::Linger : public QObject {
public:
  // Holds a second descriptor of the socket, so the socket's own close neither sends a FIN
  // nor makes the connection an orphan.
  Linger(int descriptor, int seconds, QObject *parent)
      : QObject(parent), myDescriptor(fcntl(descriptor, F_DUPFD_CLOEXEC, 0)), mySeconds(seconds) {}
  ~Linger() override {
    if (myDescriptor >= 0)
      ::close(myDescriptor);
  }
  bool IsValid() const { return myDescriptor >= 0; }
  bool Draining() const { return myNotifier != nullptr; }

  // The socket has sent its close_notify and closed its descriptor.
  void Drain() {
    if (Draining())
      return;
    if (::shutdown(myDescriptor, SHUT_WR) != 0) {
      deleteLater();
      return;
    }
    myNotifier = new QSocketNotifier(qintptr(myDescriptor), QSocketNotifier::Read, this);
    connect(myNotifier, &QSocketNotifier::activated, this, &Linger::readAway);
    Bound();
  }

  // From now on the linger ends after its time at the latest.
  void Bound() {
    if (myBounded)
      return;
    myBounded = true;
    QTimer::singleShot(std::chrono::seconds(mySeconds), this, &QObject::deleteLater);
  }

private:
  void readAway() {
    char buffer[16384];
    for (;;) {
      const ssize_t got = ::recv(myDescriptor, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got > 0)
        continue;
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
      // The server has closed (or reset) its side: nothing more can come.
      myNotifier->setEnabled(false);
      deleteLater();
      return;
    }
  }

  int myDescriptor;
  int mySeconds;
  bool myBounded = false;
  QSocketNotifier *myNotifier = nullptr;
};

TransferSocket::TransferSocket(const FTPTransferPtr &transfer, FTPSocket *control, double bufferSize)
    : QObject(control), myTransfer(transfer), mySocket(control), currentOffset(qint64(transfer->Offset())),
      myBufferSize(bufferSize >= 1 ? qint64(bufferSize) : 102400),
      myReplacing(!transfer->Upload() && transfer->ReplaceFile() && transfer->UsingFile()) {}

TransferSocket::~TransferSocket() = default;

bool TransferSocket::Listen(const QHostAddress &local, const QHostAddress &server) {
  myServerAddress = server;
  myServer = new DataListener(myTls.has_value(), this);
  connect(myServer, &QTcpServer::newConnection, this, &TransferSocket::acceptConnection);
  return myServer->listen(local, 0);
}

quint16 TransferSocket::ListeningPort() const {
  return myServer ? myServer->serverPort() : 0;
}

void TransferSocket::acceptConnection() {
  while (QTcpSocket *incoming = myServer->nextPendingConnection()) {
    if (myData || !incoming->peerAddress().isEqual(myServerAddress, QHostAddress::TolerantConversion)) {
      incoming->abort();
      incoming->deleteLater();
      continue;
    }
    adopt(incoming);
    myServer->close();
    if (myTls) {
      auto *secure = static_cast<QSslSocket *>(myData);
      secure->setSslConfiguration(*myTls);
      secure->setPeerVerifyName(myPeerName);
      myTlsState = TlsCloseNotify::startClientEncryption(secure);
    }
    // An upload may start here, whose progress listener may open a loop that sees it end.
    const QPointer<TransferSocket> self(this);
    onConnected();
    if (!self)
      return;
  }
}

void TransferSocket::Protect(const QSslConfiguration &configuration, const QString &peerName) {
  myTls = configuration;
  myPeerName = peerName;
}

void TransferSocket::Connect(const QHostAddress &host, quint16 port) {
  QTcpSocket *socket = newDataSocket(myTls.has_value(), this);
  adopt(socket);
  connect(socket, &QTcpSocket::connected, this, [this, socket] {
    // Secured here rather than by connecting encrypted, so that the TLS state comes into
    // being within a call of ours and can be told from any other.
    if (myTls)
      myTlsState = TlsCloseNotify::startClientEncryption(static_cast<QSslSocket *>(socket));
    const QPointer<TransferSocket> self(this);
    onConnected();
    if (self && mySocket)
      mySocket->DataConnectionReady(this);
  });
  if (myTls) {
    auto *secure = static_cast<QSslSocket *>(socket);
    secure->setSslConfiguration(*myTls);
    secure->setPeerVerifyName(myPeerName);
  }
  socket->connectToHost(host, port);
}

void TransferSocket::adopt(QTcpSocket *socket) {
  myData = socket;
  myData->setParent(this);
  connect(myData, &QTcpSocket::bytesWritten, this, &TransferSocket::onBytesWritten);
  if (auto *secure = qobject_cast<QSslSocket *>(myData)) {
    connect(secure, &QSslSocket::encryptedBytesWritten, this, &TransferSocket::onFlushed);
    connect(secure, &QSslSocket::encrypted, this, &TransferSocket::onFlushed);
  }
  connect(myData, &QTcpSocket::readyRead, this, &TransferSocket::onReadyRead);
  connect(myData, &QTcpSocket::disconnected, this, &TransferSocket::onClosed);
  connect(myData, &QTcpSocket::errorOccurred, this, &TransferSocket::onError);
}

void TransferSocket::onError(QAbstractSocket::SocketError error) {
  if (myFinished)
    return;
  if (error == QAbstractSocket::SslHandshakeFailedError) {
    failLocal(QStringLiteral("The data connection could not be secured: ") + myData->errorString());
    return;
  }
  // Afterwards an error (normally the server closing) ends the data. Over TLS the server ends
  // it with close_notify and may keep the connection open until ours comes back: vsftpd and
  // Pure-FTPd send their final reply only then.
  if (myConnected) {
    if (error == QAbstractSocket::RemoteHostClosedError && qobject_cast<QSslSocket *>(myData))
      onPeerClosed();
    else if (myData->state() != QAbstractSocket::ConnectedState)
      onClosed();
    return;
  }
  // A passive connection that cannot be made: the transfer command is never sent.
  if (!myServer && mySocket)
    mySocket->DataConnectionFailed(this, myData->errorString());
}

void TransferSocket::Close() {
  myFinished = true;
  mySource.reset();
  myTarget.reset();
  // A connection broken off before its close_notify went out is not kept open.
  if (myLinger && !myLinger->Draining())
    delete myLinger;
  if (myServer)
    myServer->close();
  if (myData) {
    myData->disconnect(this);
    myData->abort();
  }
}

void TransferSocket::Abort() {
  const bool connected =
      !myFinished && myConnected && myData && myData->state() == QAbstractSocket::ConnectedState;
  const bool receiving = connected && !myTransfer->Upload();
  auto *secure = connected ? qobject_cast<QSslSocket *>(myData) : nullptr;
  if (receiving)
    Commit(true);
  if (!receiving && !secure) {
    Close();
    return;
  }
  // A download the server is still sending: a connection closed with data unread answers with
  // a reset, and a TLS server whose write then fails may take it for a broken session: ProFTPD
  // ends the control connection too. A TLS connection, download or upload, is never reset:
  // cut in its handshake, or before our last handshake message has left, it fails the server's
  // handshake, and vsftpd and Pure-FTPd then end the whole session. Nor could an upload's be
  // aborted where its progress is reported: Qt's TLS socket goes on using its TLS state after
  // it has reported bytes written, and crashes once that state is gone. So the connection is
  // ended as the server would end it (our close_notify, then FIN), once the handshake is
  // through, and whatever the server sends until it has read ABOR and closed is read away, for
  // at most half the reply time-out, so that a server which finishes the file before it reads
  // ABOR is cut off well before the abort itself times out.
  const int timeout = mySocket && mySocket->Timeout() > 0 ? mySocket->Timeout() : 30;
  auto *linger = new Linger(int(myData->socketDescriptor()), std::max(1, timeout / 2),
                            mySocket ? static_cast<QObject *>(mySocket.data()) : parent());
  if (!linger->IsValid()) {
    delete linger;
    Close();
    return;
  }
  myFinished = true;
  myTarget.reset();
  mySource.reset();
  // The socket goes with the drain: it must live until its close_notify has gone out.
  QTcpSocket *data = myData;
  myData = nullptr;
  data->disconnect(this);
  data->setParent(linger);
  connect(data, &QTcpSocket::disconnected, linger, &Linger::Drain);
  // The time covers the handshake and what an upload still has queued, too.
  linger->Bound();
  if (secure && !secure->isEncrypted()) {
    connect(secure, &QSslSocket::encrypted, data, &QTcpSocket::disconnectFromHost);
    return;
  }
  data->disconnectFromHost();
  if (data->state() == QAbstractSocket::UnconnectedState)
    linger->Drain();
}

void TransferSocket::onConnected() {
  myConnected = true;
  if (myTransfer->Upload() && myGo)
    Send();
}

void TransferSocket::Start() {
  if (myGo)
    return;
  myGo = true;
  if (myConnected && myTransfer->Upload())
    Send();
}

void TransferSocket::onBytesWritten(qint64 bytes) {
  if (myFinished || !myTransfer->Upload())
    return;
  if (!myTransfer->IsText() && !tellProgress(bytes))
    return;
  onFlushed();
}

void TransferSocket::onFlushed() {
  if (myFinished || !myTransfer->Upload())
    return;
  if (mySourceDone) {
    closeWhenFlushed();
    return;
  }
  // Keep one block queued behind the one on its way so the connection never runs dry.
  if (pendingBytes() < blockSize())
    Send();
}

qint64 TransferSocket::pendingBytes() const {
  const auto *secure = qobject_cast<const QSslSocket *>(myData);
  return myData->bytesToWrite() + (secure ? secure->encryptedBytesToWrite() : 0);
}

void TransferSocket::closeWhenFlushed() {
  // A TLS socket closed with encrypted bytes still queued drops them; the close waits until
  // the network has taken everything (onFlushed calls again). Closed during its handshake it
  // breaks the handshake, which servers take for a failed transfer (an empty file has nothing
  // to queue): the close waits for the handshake as well.
  const auto *secure = qobject_cast<const QSslSocket *>(myData);
  if (myClosing || pendingBytes() > 0 || (secure && !secure->isEncrypted()))
    return;
  myClosing = true;
  if (secure && myTransfer->Upload())
    lingerAfterClose();
  myData->disconnectFromHost();
  if (myData->state() == QAbstractSocket::UnconnectedState)
    onClosed();
}

void TransferSocket::lingerAfterClose() {
  // Parented to the control connection: it outlives this transfer, not the session.
  QObject *owner = mySocket ? static_cast<QObject *>(mySocket.data()) : parent();
  const int seconds = mySocket && mySocket->Timeout() > 0 ? mySocket->Timeout() : 30;
  auto *linger = new Linger(int(myData->socketDescriptor()), seconds, owner);
  if (!linger->IsValid()) {
    delete linger;
    return;
  }
  myLinger = linger;
  connect(myData, &QTcpSocket::disconnected, linger, &Linger::Drain);
}

bool TransferSocket::nextPiece(QByteArray &piece, qint64 size) {
  if (myTransfer->UsingFile())
    return nextFilePiece(piece, size);
  if (!myPendingTaken) {
    myPendingTaken = true;
    myPending = myTransfer->Data();
    currentOffset = std::max<qint64>(currentOffset, 0);
  }
  // Taken by position: removing each piece from the front moved the whole rest every time.
  if (currentOffset >= myPending.size())
    return false;
  piece = myPending.mid(currentOffset, size);
  currentOffset += piece.size();
  return true;
}

bool TransferSocket::nextFilePiece(QByteArray &piece, qint64 size) {
  // The file stays open for the whole upload: opening, measuring and seeking it for every
  // piece cost more system calls than sending the piece.
  if (!mySource) {
    mySource = std::make_unique<QFile>(myTransfer->File());
    if (!mySource->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
      return failRead();
  }
  // Measured for every piece, so a small file costs no buffer of a whole block and the end
  // needs no empty read.
  const qint64 left = mySource->size() - currentOffset;
  if (left <= 0) {
    mySource.reset();
    return false;
  }
  if (mySource->pos() != currentOffset && !mySource->seek(currentOffset))
    return failRead();
  piece.resize(std::min(size, left));
  const qint64 got = mySource->read(piece.data(), piece.size());
  if (got <= 0) {
    piece.clear();
    return failRead();
  }
  piece.resize(got);
  currentOffset += got;
  return true;
}

bool TransferSocket::failRead() {
  failLocal(QStringLiteral("Could not read the local file %1: %2")
                .arg(myTransfer->File(), mySource->errorString()));
  return false;
}

QByteArray TransferSocket::toNetworkLineEnds(QByteArray piece) {
  if (myTrailer && piece.startsWith('\n'))
    piece.remove(0, 1);
  myTrailer = piece.endsWith('\r');
  QByteArray out;
  out.reserve(piece.size() + piece.size() / 16 + 2);
  for (qsizetype i = 0; i < piece.size(); ++i) {
    const char c = piece.at(i);
    if (c == '\r') {
      out.append("\r\n", 2);
      if (i + 1 < piece.size() && piece.at(i + 1) == '\n')
        ++i;
    } else if (c == '\n') {
      out.append("\r\n", 2);
    } else {
      out.append(c);
    }
  }
  return out;
}

void TransferSocket::Send() {
  // Pieces go out gathered into blocks: the socket hands one block to the network per pass of
  // the event loop, and a pass costs far more than copying the piece.
  const QPointer<TransferSocket> self(this);
  const qint64 target = blockSize();
  QByteArray block;
  qint64 read = 0;
  while (!myFinished && !mySourceDone && block.size() < target) {
    QByteArray piece;
    // Binary pieces need no conversion, so the rest of the block is read at once.
    if (!nextPiece(piece, myTransfer->IsText() ? myBufferSize : target - block.size())) {
      // A source that could not be read ends the transfer, whose end may have taken this along.
      if (!self || myFinished)
        return;
      mySourceDone = true;
      break;
    }
    read += piece.size();
    // A piece that was only the LF of a CR LF split over two pieces adds nothing.
    block.append(myTransfer->IsText() ? toNetworkLineEnds(piece) : piece);
  }
  if (myFinished)
    return;
  if (!block.isEmpty())
    myData->write(block);
  // A text block's progress is told once it is on its way, as a binary one's is when written: a
  // listener of it may open a loop, in which the next block goes out (so none may be half built
  // meanwhile) or the transfer is aborted and this socket goes.
  if (myTransfer->IsText() && read > 0 && (!tellProgress(read) || myFinished))
    return;
  if (mySourceDone)
    closeWhenFlushed();
}

bool TransferSocket::tellProgress(qint64 bytes) {
  currentProgress += double(bytes);
  if (!mySocket)
    return true;
  const QPointer<TransferSocket> self(this);
  mySocket->UpdateTransfer(currentProgress, double(bytes));
  return !self.isNull();
}

qint64 TransferSocket::blockSize() const {
  return myBufferSize * std::max<qint64>(1, kSendBlock / myBufferSize);
}

void TransferSocket::onReadyRead() {
  if (!myFinished && !myTransfer->Upload())
    Process(myData->readAll());
}

bool TransferSocket::Process(const QByteArray &bytes) {
  if (bytes.isEmpty())
    return true;
  // The bytes are kept before their progress is told: a listener of it may open a loop, in which
  // the rest of the data comes and is kept behind them, the transfer ends and this socket goes.
  const QPointer<TransferSocket> self(this);
  keep(bytes);
  return self && tellProgress(bytes.size());
}

void TransferSocket::keep(const QByteArray &bytes) {
  if (myFinished || listingLineTooLong(bytes))
    return;
  if (myTransfer->IsText()) {
    QByteArray incoming = bytes;
    // A CR held back at the end of the buffer meets its LF again here.
    if (myBuffer.endsWith('\r')) {
      myBuffer.chop(1);
      incoming.prepend('\r');
    }
    incoming.replace("\r\n", "\n");
    myBuffer.append(incoming);
  } else {
    myBuffer.append(bytes);
  }
  if (myTransfer->UsingFile() && myBuffer.size() >= myBufferSize)
    Commit(false);
}

bool TransferSocket::listingLineTooLong(const QByteArray &bytes) {
  if (!isListing(myTransfer))
    return false;
  qsizetype last = bytes.size() - 1;
  while (last >= 0 && bytes.at(last) != '\n' && bytes.at(last) != '\r')
    --last;
  myLineLength = last < 0 ? myLineLength + bytes.size() : bytes.size() - 1 - last;
  if (myLineLength <= FTPSocket::kMaxListingLine)
    return false;
  failLocal(
      QStringLiteral("The server sent a listing line longer than %1 bytes").arg(FTPSocket::kMaxListingLine));
  return true;
}

bool TransferSocket::writeBlock(const QByteArray &block) {
  if (myReplacing)
    return openTarget() && (myTarget->write(block) || failWrite(myTarget->errorString()));
  QFile file(myTransfer->File());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(block) != block.size() ||
      !file.flush())
    return failWrite(file.errorString());
  return true;
}

bool TransferSocket::openTarget() {
  if (myTarget)
    return true;
  myTarget = std::make_unique<AtomicFile>(myTransfer->File());
  return myTarget->open() || failWrite(myTarget->errorString());
}

bool TransferSocket::failWrite(const QString &reason) {
  failLocal(QStringLiteral("Could not write the local file %1: %2").arg(myTransfer->File(), reason));
  return false;
}

bool TransferSocket::KeepDownload() {
  if (!myTarget || !myLocalError.isEmpty())
    return myLocalError.isEmpty();
  const std::unique_ptr<AtomicFile> target = std::move(myTarget);
  if (!target->commit()) {
    myLocalError = QStringLiteral("Could not write the local file %1: %2")
                       .arg(myTransfer->File(), target->errorString());
    return false;
  }
  if (mySocket)
    mySocket->UpdateFile();
  return true;
}

bool TransferSocket::Commit(bool final) {
  if (!myTransfer->UsingFile() || myBuffer.isEmpty() || !myLocalError.isEmpty())
    return true;
  QByteArray block = myBuffer;
  // In text mode a trailing CR waits for the next read, so a CR LF split by a block boundary
  // still becomes one line end.
  const bool holdCR = !final && myTransfer->IsText() && block.endsWith('\r');
  if (holdCR)
    block.chop(1);
  if (!writeBlock(block))
    return false;
  myBuffer = holdCR ? QByteArray("\r") : QByteArray();
  // A file received beside the user's is announced once it has taken its place.
  if (mySocket && !myReplacing)
    mySocket->UpdateFile();
  return true;
}

void TransferSocket::onPeerClosed() {
  QTcpSocket *data = myData;
  // The transfer's end, told in there, may have taken this socket along.
  const QPointer<TransferSocket> self(this);
  onClosed();
  if (!self)
    return;
  // The server's close_notify is answered with ours before the connection closes: servers that
  // insist on a clean TLS shutdown (vsftpd's strict_ssl_write_shutdown) fail the transfer with
  // 426 otherwise, and Qt sends none once the peer has sent its own.
  if (data == myData && data->state() == QAbstractSocket::ConnectedState) {
    TlsCloseNotify::answer(myTlsState, static_cast<QSslSocket *>(data));
    if (data == myData && data->state() == QAbstractSocket::ConnectedState)
      data->disconnectFromHost();
  }
}

void TransferSocket::onClosed() {
  if (myFinished)
    return;
  if (!myTransfer->Upload()) {
    if (!myConnected)
      return;
    if (!Process(myData->readAll()) || myFinished || !Commit(true) || !createEmptyFile())
      return;
  }
  finish();
}

bool TransferSocket::createEmptyFile() {
  // An empty remote file gives no block to write, yet the download must leave its file.
  if (!myTransfer->UsingFile())
    return true;
  if (myReplacing)
    return openTarget();
  if (QFileInfo::exists(myTransfer->File()))
    return true;
  QFile file(myTransfer->File());
  return file.open(QIODevice::WriteOnly | QIODevice::Append) || failWrite(file.errorString());
}

void TransferSocket::finish() {
  myFinished = true;
  const QByteArray data = myTransfer->UsingFile() || myTransfer->Upload() ? QByteArray() : myBuffer;
  if (mySocket)
    mySocket->TransferCompleted(data);
}

void TransferSocket::failLocal(const QString &message) {
  // Closing the data connection at once makes the server end the transfer; the local error
  // then takes the place of the server's final reply.
  myLocalError = message;
  myBuffer.clear();
  mySource.reset();
  myTarget.reset();
  myFinished = true;
  if (myData) {
    myData->disconnect(this);
    myData->abort();
  }
  if (mySocket)
    mySocket->TransferCompleted(QByteArray());
}
