#pragma once

#include "ftp/engine/FTPAction.h"
#include "ftp/engine/FTPListing.h"
#include "ftp/engine/FTPQueue.h"
#include "ftp/engine/FTPReplyReader.h"
#include "ftp/engine/FTPSequence.h"
#include "ftp/engine/FTPStatus.h"
#include "ftp/engine/FTPTimer.h"
#include "ftp/engine/UploadRequest.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslSocket>
#include <QStringConverter>
#include <functional>
#include <memory>
#include <optional>

class TransferSocket;

// The FTP control connection and the object through which the program drives the engine. It
// runs one action or sequence at a time, has the incoming bytes cut into replies
// (FTPReplyReader), deals with the replies that concern the connection itself and hands the
// rest to the running action.
// Everything happens on the event loop; outcomes arrive as signals.
class FTPSocket : public QObject {
  Q_OBJECT
public:
  // The connection type that asks for an explicitly secured login (AUTH TLS).
  static constexpr int kSecureConnection = 3;
  // TCPError code for a 421 reply (the server closes the connection).
  static constexpr int kServerClosing = 102;
  // TCPError code for a certificate that failed verification.
  static constexpr int kCertificateRejected = 103;
  // TCPError code for a reply beyond the limits of FTPReplyReader; LastErrorString says which.
  static constexpr int kReplyTooLong = 104;
  // The longest line of a listing (bytes): far above what real servers send, so a hostile one
  // cannot exhaust memory.
  static constexpr qsizetype kMaxListingLine = 64 * 1024;

  explicit FTPSocket(QObject *parent = nullptr);
  ~FTPSocket() override;

  // Connection settings; they outlive every login.
  int ConnectionType() const { return myConnectionType; }
  void SetConnectionType(int type) { myConnectionType = type; }
  // Extra certificate authorities trusted besides the system's own (a private server's CA).
  void SetCaCertificates(const QList<QSslCertificate> &certificates) { myCaCertificates = certificates; }
  bool UsePassive() const { return !myPort; }
  void SetUsePassive(bool passive) { myPort = !passive; }
  double BufferSize() const { return myBufferSize; }
  void SetBufferSize(double bytes) { myBufferSize = bytes; }
  QStringConverter::Encoding Encoding() const { return myEncoding; }
  // No value means ISO Latin-1.
  void SetEncoding(std::optional<QStringConverter::Encoding> encoding);
  int Timeout() const { return myTimeout; }
  void SetTimeout(int seconds) { myTimeout = seconds; }
  // The anonymous login's password.
  static QString AnonymousPassword() { return QStringLiteral("kestrova@example.invalid"); }

  // Session.
  void Login(const QString &host, int port, const QString &user, const QString &password);
  void Login(const QString &host) { Login(host, 21, QString(), QString()); }
  void Login(const QString &host, const QString &user, const QString &password) {
    Login(host, 21, user, password);
  }
  // The host given to the last Login, as typed (the FTP pane's header shows it), and its port.
  QString Host() const { return myHost; }
  int Port() const { return port_; }
  void Disconnect();
  void DisconnectFromServer() { Disconnect(); }
  void Close();
  bool IsConnected() const;
  bool IsLoggedIn() const { return myLoggedIn; }
  bool IsBusy() const { return myBusy; }
  bool IsIdle() const { return !myBusy; }
  bool UsingSequence() const { return mySequence != nullptr; }
  FTPSequencePtr CurrentSequence() const { return mySequence; }
  FTPActionPtr CurrentAction() const { return myAction; }
  // The running action's transfer command has gone to the server and is not yet answered: an
  // upload cut now leaves the server's file cut short.
  bool TransferOpen() const { return myTransferOpen; }
  QString CurrentDirectory() const;
  // Why the last session broke off (the system's or the server's words); empty until then.
  QString LastErrorString() const { return myErrorString; }

  void Perform(const FTPActionPtr &action);
  void Perform(const FTPSequencePtr &sequence);
  // Ends the running operation; AbortSuccess comes once the server has answered everything
  // it owes, so the next command is in step with it.
  void Abort(bool dropSequence);

  // Operations; each is dropped without a word while busy or not connected, but reported as
  // a ProtocolError while an abort waits for the server to catch up.
  void ListFiles(const QString &path, bool allFiles);
  void ListFiles(bool allFiles) { ListFiles(QString(), allFiles); }
  void ChangeDirectory(const QString &path);
  void GetDirectory();
  void ChangeToParent();
  void CreateDirectory(const QString &path);
  void Rename(const QString &oldPath, const QString &newPath);
  void Delete(const QString &remotePath, bool isDirectory);
  void ChangePermissions(const QString &remotePath, const QString &permissions);
  void SendCommand(const FTPCommandPtr &command, const QString &task, const QString &progress);
  void SendCommand(const QString &line, const QString &task, const QString &progress);
  void DownloadFile(const QString &remotePath, const QString &localFile, bool customMode, bool isText);
  void ResumeDownload(const QString &remotePath, const QString &localFile, bool customMode, bool isText);
  void ResumeDownload(const QString &remotePath, int offset, bool customMode, bool isText);
  void DownloadDirectory(const QString &remotePath, const QString &localFolder, bool customMode, bool isText);
  void Upload(const UploadRequest &request);

  // Called back by the data connection and the timer.
  void UpdateTransfer(double bytesSoFar, double chunk);
  void TransferCompleted(const QByteArray &data);
  void UpdateFile();
  void TimesUp();
  // A passive data connection stands (the transfer command may go) or could not be made.
  void DataConnectionReady(TransferSocket *socket);
  void DataConnectionFailed(TransferSocket *socket, const QString &error);

signals:
  void TCPError(int code);
  void ProtocolError(FTPResponsePtr reply);
  void OperationCompleted(FTPObjectPtr item);
  void LoggedIn();
  void LoginFailed(FTPResponsePtr reply);
  void ProgressChange(QString task, QString progress);
  void TransferProgress(double done, double total, double chunk);
  void TimedOut(FTPCommandPtr command, FTPResponsePtr reply);
  void FileComplete(QString remotePath, QString localFile, QByteArray data, bool customMode, bool isText,
                    bool upload, bool resumed);
  void AbortSuccess();
  void CustomSuccess(FTPCommandPtr command, FTPResponsePtr reply);
  void ChangedDirectory(QString directory, bool toParent);
  void GotDirectory(QString directory);
  void ListReceived(FTPListingPtr listing, bool allFiles);
  void DirectoryCreated(QString directory);
  void RenameSuccess(QString oldPath, QString newPath);
  void DeleteSuccess(QString path, bool isDirectory);
  void DirectoryComplete(QString remotePath, QString localFolder, bool customMode, bool isText, bool upload);
  void QueueCompleted(FTPQueuePtr queue);
  void PermissionsChanged(QString path, QString permissions);

private:
  // Control connection and replies.
  void onReadyRead();
  void readReplies();
  void onSocketError(QAbstractSocket::SocketError error);
  // Ends a session the server has broken (a reply beyond the limits).
  void dropSession(const QString &message);
  // Closes a control socket once QUIT has gone out and frees it afterwards.
  void freeControl(QSslSocket *control);
  bool HandleResponse(const FTPResponsePtr &reply);
  void Send(const FTPCommandPtr &command, bool direct);
  // Starts the action's next command: refuses a line that holds a line break, reports progress.
  bool dispatch(const FTPCommandPtr &command, const QString &progress, bool progressFirst);
  void failAction(const FTPResponsePtr &reply);
  // Dispatch.
  void NextAction(const FTPResponsePtr &reply);
  void raiseSequenceEnd(const FTPSequencePtr &sequence);
  void raiseActionEnd(const FTPActionPtr &action, const FTPResponsePtr &reply);
  // Transfers.
  void beginTransfer(const FTPTransferPtr &transfer);
  void PrepareTransfer();
  // Answers false when the reply names no usable port.
  bool PassiveConnect(const FTPResponsePtr &reply);
  bool handleDataSetupReply(const QString &verb, const FTPResponsePtr &reply);
  bool controlIsIPv6() const;
  bool openActivePort();
  TransferSocket *newDataConnection();
  void StartTiming();
  void StopTiming();
  void ResetTimer() { StartTiming(); }
  void ForgetTransfer();
  void AbortCompleted();
  // Completes the abort once the server has answered everything it owes.
  void continueAbort(const FTPResponsePtr &reply);
  void refuseWhileAborting();
  void UpdateDirectory(const QString &path);
  void ProcessResponse(const FTPResponsePtr &reply);
  // False once the session was cleared, aborted or moved on to another action.
  bool isStillRunning(int generation, const FTPActionPtr &action) const;
  void deliverTransferReply(FTPResponsePtr reply);
  void Initialize();
  void ClearProperties();

  QSslSocket *myControl = nullptr;
  FTPReplyReader myReader;
  int myConnectionType = 0;
  QList<QSslCertificate> myCaCertificates;
  QString myErrorString;

  FTPActionPtr myAction;
  FTPSequencePtr mySequence;
  FTPStatusPtr myStatus;
  QString myHost;
  int port_ = 0;
  QString myUser;
  QString myPass;
  bool myBusy = false;
  FTPCommandPtr myCommand;
  QPointer<TransferSocket> mySocket;
  FTPTransferPtr myTransfer;
  bool myPort = false;
  double mySize = 0;
  double myOffset = 0;
  QString myType;
  double myBufferSize = 0;
  QByteArray myData;
  bool myDataIsText = false;
  QPointer<FTPTimer> myTimer;
  int myTimeout = 0;
  FTPResponsePtr myResponse;
  bool triedSize = false;
  bool myAborted = false;
  FTPActionPtr myAbortedAction;
  bool myCompleted = false;
  bool myWaiting = false;
  bool myLoggedIn = false;
  FTPResponsePtr cachedResponse;
  FTPCommandPtr myPendingRest;
  QString myTransferError;
  QStringConverter::Encoding myEncoding = QStringConverter::Latin1;
  // Bumped whenever the connection's state is cleared, so a loop over received lines stops.
  int myGeneration = 0;
  // Final replies the server still owes: one per command written, one for the greeting.
  int myOwed = 0;
  // A transfer command was written and its final reply has not come yet.
  bool myTransferOpen = false;
  // The NOOP behind an abort's ABOR went out; its reply is the last one the abort waits for.
  bool myAbortMarked = false;
  // ABOR went out and its NOOP waits for the server's first final reply.
  bool noopAfterAbort_ = false;
  // A restart offset went to the server and no transfer has used it yet.
  bool myServerRest = false;
  // An abort caught a rename whose RNFR the server accepted: its source, until RNTO has gone.
  QString myRenameSource;
  // The server refused PASV; EPSV is used for the rest of the session.
  bool myExtendedPassive = false;
  // The server accepted PROT P: data connections run in TLS.
  bool myProtectedData = false;
  bool myReading = false;
  // A control connection closed while its readyRead was still being handled further up the
  // stack; it is freed once that handling has returned.
  QPointer<QSslSocket> myClosedWhileReading;
};
