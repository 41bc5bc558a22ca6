#pragma once

#include "ftp/engine/FTPCommand.h"
#include "ftp/engine/TlsCloseNotify.h"

#include <QHostAddress>
#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <memory>
#include <optional>

class AtomicFile;
class FTPSocket;
class QFile;
class QTcpServer;
class QTcpSocket;

// The data connection of one transfer. An upload is read from its file (or memory) piece by
// piece; a download is gathered and appended to the local file in blocks (or kept in memory).
// Text transfers convert line ends on the way.
class TransferSocket : public QObject {
  Q_OBJECT
public:
  TransferSocket(const FTPTransferPtr &transfer, FTPSocket *control, double bufferSize);
  ~TransferSocket() override;

  // Active mode: waits for the server to connect; connections from any other address are
  // turned away.
  bool Listen(const QHostAddress &local, const QHostAddress &server);
  quint16 ListeningPort() const;
  // Passive mode.
  void Connect(const QHostAddress &host, quint16 port);
  // Runs the data in TLS (PROT P), verified as peerName and resuming the control
  // connection's session; called before Listen or Connect.
  void Protect(const QSslConfiguration &configuration, const QString &peerName);
  // The server has announced the transfer (125 or 150): an upload may send now. A server
  // that connects early in active mode would otherwise get the data before the command.
  void Start();
  void Close();
  // Ends the transfer at once. A resumed download appends what was received and not yet
  // written to its file first; a download that replaces a file leaves that file as it was. A
  // download the server is still sending, and any TLS connection, is let go without a reset,
  // a TLS connection once its handshake is through (see there).
  void Abort();
  // The server has confirmed the download: the received file takes the place of the user's.
  // False, with LocalError set, when it could not.
  bool KeepDownload();
  // Set when the local file could not be read or written; the transfer has then ended.
  QString LocalError() const { return myLocalError; }

private:
  void adopt(QTcpSocket *socket);
  void acceptConnection();
  void onConnected();
  void onBytesWritten(qint64 bytes);
  // Bytes have left for the network: the next piece, or the close once the source is done.
  void onFlushed();
  qint64 pendingBytes() const;
  void closeWhenFlushed();
  // Keeps the connection of a TLS upload reading until the server closes it.
  void lingerAfterClose();
  void onReadyRead();
  void onClosed();
  // The peer has ended the data: what is left is read and our side is closed as well.
  void onPeerClosed();
  void onError(QAbstractSocket::SocketError error);
  // A listing line beyond the limit ends the transfer; true when it did.
  bool listingLineTooLong(const QByteArray &bytes);
  void Send();
  // The next piece of at most size bytes; false once the source is done or failed.
  bool nextPiece(QByteArray &piece, qint64 size);
  bool nextFilePiece(QByteArray &piece, qint64 size);
  bool failRead();
  // Whole pieces, together about kSendBlock bytes (at least one piece).
  qint64 blockSize() const;
  // Keeps received bytes and tells their progress; false when this socket went meanwhile.
  bool Process(const QByteArray &bytes);
  void keep(const QByteArray &bytes);
  // Tells the control connection how far the transfer is; false when this socket went meanwhile
  // (a listener's loop saw the transfer end).
  bool tellProgress(qint64 bytes);
  bool Commit(bool final);
  bool writeBlock(const QByteArray &block);
  bool failWrite(const QString &reason);
  bool openTarget();
  bool createEmptyFile();
  void finish();
  void failLocal(const QString &message);
  QByteArray toNetworkLineEnds(QByteArray piece);

  // What one pass of the event loop hands to the network during an upload; large enough that
  // the passes cost little beside the bytes, small enough to keep little in memory.
  static constexpr qint64 kSendBlock = 1 << 20;

  FTPTransferPtr myTransfer;
  QPointer<FTPSocket> mySocket;
  QTcpServer *myServer = nullptr;
  QTcpSocket *myData = nullptr;
  QHostAddress myServerAddress;
  std::optional<QSslConfiguration> myTls;
  QString myPeerName;
  TlsCloseNotify::Handle myTlsState = nullptr;
  qsizetype myLineLength = 0;
  double currentProgress = 0;
  qint64 currentOffset = 0;
  QByteArray myBuffer;
  qint64 myBufferSize = 102400;
  bool myConnected = false;
  bool myGo = false;
  QByteArray myPending;
  // The local file of an upload, open from the first piece to the last.
  std::unique_ptr<QFile> mySource;
  bool myPendingTaken = false;
  bool myTrailer = false;
  bool mySourceDone = false;
  bool myClosing = false;
  bool myFinished = false;
  QString myLocalError;
  // A download that replaces a file is received beside it and takes its place only once the
  // server has confirmed it, so a broken download never costs the user the file.
  bool myReplacing = false;
  std::unique_ptr<AtomicFile> myTarget;
  class Linger;
  QPointer<Linger> myLinger;
};
