// The transfer half of the control connection: preparing data connections, joining their end
// with the final reply, abort, the reply time-out, the current folder and the reset.
#include "ftp/engine/FTPSocket.h"

#include "base/NumberText.h"
#include "ftp/engine/FTPModule.h"
#include "ftp/engine/LocalFileCodes.h"
#include "ftp/engine/TransferActions.h"
#include "ftp/engine/TransferSocket.h"

#include <QFileInfo>

void FTPSocket::beginTransfer(const FTPTransferPtr &transfer) {
  // Every transfer starts from a clean slate; only the REST offset sent just before it stays.
  mySize = 0;
  triedSize = false;
  myCompleted = false;
  myWaiting = false;
  myData.clear();
  myTransferError.clear();
  myTransfer = transfer;
  PrepareTransfer();
}

void FTPSocket::PrepareTransfer() {
  if (!myTransfer)
    return;
  if (mySocket) {
    mySocket->Close();
    mySocket->deleteLater();
    mySocket = nullptr;
  }
  const QString type = myTransfer->IsText() ? QStringLiteral("A") : QStringLiteral("I");
  if (myType != type) {
    Send(std::make_shared<FTPCommand>(QStringLiteral("TYPE"), type, true), false);
    return;
  }
  const QString verb = myTransfer->Command().toUpper();
  if (mySize == 0 && (verb == QLatin1String("RETR") || verb == QLatin1String("APPE")) && !triedSize) {
    triedSize = true;
    Send(std::make_shared<FTPCommand>(QStringLiteral("SIZE"), myTransfer->Parameter(), true), false);
    return;
  }
  if (verb == QLatin1String("APPE") && myTransfer->Offset() == 0)
    myTransfer->SetOffset(mySize);
  if (myTransfer->Upload())
    mySize = myTransfer->UsingFile() ? double(QFileInfo(myTransfer->File()).size())
                                     : double(myTransfer->Data().size());
  if (myPort) {
    openActivePort();
    return;
  }
  // RFC 2428: PASV cannot name an IPv6 address.
  const bool extended = myExtendedPassive || controlIsIPv6();
  Send(std::make_shared<FTPCommand>(extended ? QStringLiteral("EPSV") : QStringLiteral("PASV"), true), false);
}

bool FTPSocket::controlIsIPv6() const {
  if (!myControl)
    return false;
  bool ipv4 = false;
  myControl->peerAddress().toIPv4Address(&ipv4);
  return !ipv4;
}

TransferSocket *FTPSocket::newDataConnection() {
  auto *socket = new TransferSocket(myTransfer, this, myBufferSize);
  if (myProtectedData && myControl)
    socket->Protect(myControl->sslConfiguration(), myControl->peerName());
  return socket;
}

bool FTPSocket::openActivePort() {
  mySocket = newDataConnection();
  const QHostAddress local = myControl ? myControl->localAddress() : QHostAddress();
  if (!myControl || !mySocket->Listen(local, myControl->peerAddress())) {
    failAction(std::make_shared<FTPResponse>(
        0, QStringLiteral("Could not open a local port for the data connection"), false));
    return false;
  }
  const quint16 port = mySocket->ListeningPort();
  if (controlIsIPv6()) {
    QHostAddress address = local;
    address.setScopeId(QString());
    Send(std::make_shared<FTPCommand>(QStringLiteral("EPRT"),
                                      QStringLiteral("|2|%1|%2|").arg(address.toString()).arg(port), true),
         false);
    return true;
  }
  bool ipv4 = false;
  const quint32 address = local.toIPv4Address(&ipv4);
  const QString parameter = QStringLiteral("%1,%2,%3,%4,%5,%6")
                                .arg((address >> 24) & 255)
                                .arg((address >> 16) & 255)
                                .arg((address >> 8) & 255)
                                .arg(address & 255)
                                .arg(port / 256)
                                .arg(port % 256);
  Send(std::make_shared<FTPCommand>(QStringLiteral("PORT"), parameter, true), false);
  return true;
}

bool FTPSocket::handleDataSetupReply(const QString &verb, const FTPResponsePtr &reply) {
  // A reply that comes after the transfer was dropped has nothing left to start.
  if (!myTransfer)
    return true;
  const int code = reply->Code();
  const bool passive = verb == QLatin1String("PASV") || verb == QLatin1String("EPSV");
  if (verb == QLatin1String("PASV") && (code != 227 || !PassiveConnect(reply))) {
    // Servers that speak IPv6 or sit behind some routers refuse PASV or answer it with
    // an address that cannot be read; the extended form names only a port.
    myExtendedPassive = true;
    Send(std::make_shared<FTPCommand>(QStringLiteral("EPSV"), true), false);
    return true;
  }
  if (verb == QLatin1String("EPSV") && code == 229 && !PassiveConnect(reply)) {
    failAction(std::make_shared<FTPResponse>(
        0, QStringLiteral("The server named no usable data port: ") + reply->Text(), false));
    return true;
  }
  const bool accepted = passive ? (code == 227 || code == 229) : code == 200;
  if (!accepted)
    failAction(reply);
  else if (!passive)
    Send(myTransfer, true);
  // In passive mode the transfer command waits until the data connection stands.
  return true;
}

bool FTPSocket::PassiveConnect(const FTPResponsePtr &reply) {
  const QString message = reply->Message();
  const qsizetype open = message.indexOf(QLatin1Char('('));
  const qsizetype close = open < 0 ? -1 : message.indexOf(QLatin1Char(')'), open);
  if (open < 0 || close < 0 || close < open + 2)
    return false;
  const QString inside = message.mid(open + 1, close - open - 1);
  qint64 port = 0;
  if (reply->Code() == 229) {
    // (|||port|): the first character is the delimiter.
    const QStringList fields = inside.split(inside.at(0));
    const QString portText = fields.size() == 5 ? fields.at(3).trimmed() : QString();
    if (!NumberText::IsNumber(portText))
      return false;
    port = qint64(NumberText::Parse(portText));
  } else {
    const QStringList fields = inside.split(QLatin1Char(','));
    if (fields.size() != 6)
      return false;
    for (const QString &field : fields) {
      if (!NumberText::IsNumber(field.trimmed()))
        return false;
    }
    const qint64 p1 = NumberText::ParseInt(fields.at(4).trimmed());
    const qint64 p2 = NumberText::ParseInt(fields.at(5).trimmed());
    if (p1 < 0 || p1 > 255 || p2 < 0 || p2 > 255)
      return false;
    port = p1 * 256 + p2;
  }
  if (!myControl || port <= 0 || port >= 65536)
    return false;
  // The data connection goes to the server we are talking to, whatever address the reply
  // names: a reply naming another host would turn this client against that host.
  mySocket = newDataConnection();
  mySocket->Connect(myControl->peerAddress(), quint16(port));
  return true;
}

void FTPSocket::DataConnectionReady(TransferSocket *socket) {
  if (socket != mySocket || !myTransfer || myAborted)
    return;
  Send(myTransfer, true);
}

void FTPSocket::DataConnectionFailed(TransferSocket *socket, const QString &error) {
  if (socket != mySocket || !myTransfer || myAborted)
    return;
  // Without a data connection the transfer command would leave the server waiting for one.
  failAction(std::make_shared<FTPResponse>(0, QStringLiteral("Could not open the data connection: ") + error,
                                           false));
}

void FTPSocket::UpdateTransfer(double bytesSoFar, double chunk) {
  // Data of an aborted transfer must not keep the abort's wait for owed replies alive.
  if (myAborted || !myStatus)
    return;
  ResetTimer();
  const double max = myStatus->TransferMax();
  if (max > 0)
    emit TransferProgress(bytesSoFar + myStatus->TransferOffset() + myOffset, max, chunk);
  else
    emit TransferProgress(bytesSoFar + myOffset, mySize, chunk);
}

void FTPSocket::TransferCompleted(const QByteArray &data) {
  if (myAborted || !myTransfer)
    return;
  if (mySocket)
    myTransferError = mySocket->LocalError();
  const bool text = myTransfer->IsText();
  if (myWaiting && myResponse) {
    const FTPResponsePtr reply = myResponse;
    reply->SetData(data);
    if (text)
      reply->SetDataEncoding(myEncoding);
    deliverTransferReply(reply);
    return;
  }
  myData = data;
  myDataIsText = text;
  myCompleted = true;
}

void FTPSocket::deliverTransferReply(FTPResponsePtr reply) {
  // Only the server's confirmation lets a download take the place of the user's file.
  if (myTransferError.isEmpty() && reply->Code() == 226 && mySocket && !mySocket->KeepDownload())
    myTransferError = mySocket->LocalError();
  const QString localError = myTransferError;
  ForgetTransfer();
  // A local file that could not be read or written fails the transfer whatever the server said.
  if (!localError.isEmpty())
    reply = std::make_shared<FTPResponse>(0, localError, false);
  ProcessResponse(reply);
}

void FTPSocket::UpdateFile() {
  auto download = std::dynamic_pointer_cast<DownloadAction>(myAction);
  if (!download)
    return;
  if (myFileUpdated && myFileUpdated(download->Path(), download->File(), download->CustomMode(),
                                     download->IsText(), download->Resumed()))
    return;
  LocalFileCodes::Set(download->File(), QStringLiteral("????"), QStringLiteral("????"));
}

void FTPSocket::ForgetTransfer() {
  mySize = 0;
  myOffset = 0;
  triedSize = false;
  myWaiting = false;
  myCompleted = false;
  myData.clear();
  myTransferError.clear();
  myTransfer.reset();
  // A restart offset held back behind TYPE belongs to the transfer that asked for it.
  myPendingRest.reset();
  if (mySocket) {
    TransferSocket *socket = mySocket;
    mySocket = nullptr;
    socket->Abort();
    socket->deleteLater();
  }
}

void FTPSocket::Abort(bool dropSequence) {
  if (!myBusy) {
    emit AbortSuccess();
    return;
  }
  if (dropSequence)
    mySequence.reset();
  if (myAborted)
    return;
  myAborted = true;
  if (myAction && mySequence) {
    // The sequence goes on after the abort; it hears of the dropped action as a failed one.
    myAbortedAction = myAction;
    myAbortedAction->FailWith(std::make_shared<FTPResponse>(0, QStringLiteral("Aborted"), false));
  }
  myAction.reset();
  const bool transferRunning = myTransferOpen;
  ForgetTransfer();
  // Whatever the server answers until it is back in step must not touch what comes next.
  cachedResponse.reset();
  myType.clear();
  // RFC 959: ABOR ends a transfer in progress; the server answers the transfer command
  // (426 or 226) and then the ABOR itself. Every other owed reply is waited for as well.
  // Not every server answers the aborted transfer: Pure-FTPd over TLS leaves a transfer whose
  // data connection broke unanswered and replies only to ABOR. Replies come in order, so the
  // reply to a NOOP behind the ABOR shows that nothing older is still to come. The NOOP waits
  // for the first final reply: Pure-FTPd, while still sending, reads the control connection in
  // one piece and drops whatever came with the ABOR.
  if (transferRunning) {
    Send(std::make_shared<FTPCommand>(QStringLiteral("ABOR"), true), true);
    noopAfterAbort_ = true;
  }
  continueAbort(nullptr);
}

void FTPSocket::continueAbort(const FTPResponsePtr &reply) {
  if (reply && reply->Code() == 421) {
    HandleResponse(reply);
    return;
  }
  if (reply && noopAfterAbort_ && (reply->Code() < 100 || reply->Code() >= 200)) {
    // The server has left the transfer: what it reads from now on is read line by line.
    noopAfterAbort_ = false;
    Send(std::make_shared<FTPCommand>(QStringLiteral("NOOP"), true), true);
    myAbortMarked = true;
    return;
  }
  // Neither a transfer command nor ABOR is answered with 200.
  if (reply && myAbortMarked && reply->Code() == 200) {
    myAbortMarked = false;
    myOwed = 0;
  }
  if (myOwed > 0)
    return;
  if (myServerRest) {
    // The server still holds a restart offset that no transfer used; the next upload or
    // download would start there.
    Send(std::make_shared<FTPCommand>(QStringLiteral("REST"), 0, true), true);
    return;
  }
  AbortCompleted();
}

void FTPSocket::refuseWhileAborting() {
  emit ProtocolError(std::make_shared<FTPResponse>(
      0, QStringLiteral("Not sent: the server has not yet answered the aborted operation"), false));
}

void FTPSocket::AbortCompleted() {
  myAborted = false;
  myBusy = mySequence != nullptr;
  emit AbortSuccess();
  if (mySequence) {
    myAction = myAbortedAction;
    myAbortedAction.reset();
    if (myAction)
      NextAction(nullptr);
    else {
      myBusy = false;
      mySequence.reset();
    }
  }
}

void FTPSocket::StartTiming() {
  if (myTimer)
    myTimer->Start(myTimeout);
}

void FTPSocket::StopTiming() {
  if (myTimer)
    myTimer->Stop();
}

void FTPSocket::TimesUp() {
  // A server that never answers an abort cannot be brought back in step: the session ends as
  // on any other time-out.
  if (IsIdle())
    return;
  const FTPCommandPtr command = myCommand;
  const FTPResponsePtr reply = myResponse;
  Disconnect();
  emit TimedOut(command, reply);
}

QString FTPSocket::CurrentDirectory() const {
  return myStatus ? myStatus->CurrentDirectory() : QString();
}

void FTPSocket::UpdateDirectory(const QString &path) {
  if (!myStatus)
    return;
  myStatus->SetCurrentDirectory(FTPModule::RelativeToAbsolute(myStatus->CurrentDirectory(), path));
}

void FTPSocket::Initialize() {
  ClearProperties();
  myStatus = std::make_shared<FTPStatus>();
  myTimer = new FTPTimer(this);
  if (myTimeout == 0)
    myTimeout = 30;
  if (myBufferSize == 0)
    myBufferSize = 102400;
}

void FTPSocket::ClearProperties() {
  ++myGeneration;
  myAction.reset();
  mySequence.reset();
  myStatus.reset();
  myCommand.reset();
  myResponse.reset();
  cachedResponse.reset();
  myPendingRest.reset();
  myAbortedAction.reset();
  ForgetTransfer();
  myOwed = 0;
  myTransferOpen = false;
  myAbortMarked = false;
  noopAfterAbort_ = false;
  myServerRest = false;
  myExtendedPassive = false;
  myProtectedData = false;
  myScanned = 0;
  myMessage.clear();
  if (myTimer) {
    // The timer may be the caller (a time-out disconnects), so it goes once control returns.
    myTimer->Stop();
    myTimer->deleteLater();
    myTimer = nullptr;
  }
  IgnoreNext = false;
  myLoggedIn = false;
  myBusy = false;
  myAborted = false;
  myType.clear();
  myUser.clear();
  myPass.clear();
  myInput.clear();
}

void FTPSocket::Disconnect() {
  StopTiming();
  if (IsConnected()) {
    myControl->write("QUIT\r\n");
    myControl->flush();
  }
  Close();
}

void FTPSocket::freeControl(QSslSocket *control) {
  // Let QUIT go out before the socket closes; the socket is freed once it has.
  connect(control, &QSslSocket::disconnected, control, &QObject::deleteLater);
  control->disconnectFromHost();
  if (control->state() == QAbstractSocket::UnconnectedState)
    control->deleteLater();
}

void FTPSocket::Close() {
  if (myControl) {
    QSslSocket *control = myControl;
    myControl = nullptr;
    control->disconnect(this);
    // A long listing yields to the event loop while the control socket is still emitting
    // readyRead: a deletion that the nested loop carried out would pull the socket from under
    // that emission, so the socket is freed once the reading has returned.
    if (myReading) {
      myClosedWhileReading = control;
      control->disconnectFromHost();
    } else {
      freeControl(control);
    }
  }
  ClearProperties();
}
