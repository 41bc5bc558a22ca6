// The data channel: preparing data connections and joining their end with the final reply.
#include "ftp/engine/FTPSocket.h"

#include "ftp/engine/FTPDataAddress.h"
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
  return myControl && FTPDataAddress::isIPv6(myControl->peerAddress());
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
  Send(FTPDataAddress::activePortCommand(local, mySocket->ListeningPort(), controlIsIPv6()), false);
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
  const std::optional<quint16> port = FTPDataAddress::passivePort(*reply);
  if (!myControl || !port)
    return false;
  // The data connection goes to the server we are talking to, whatever address the reply
  // names: a reply naming another host would turn this client against that host.
  mySocket = newDataConnection();
  mySocket->Connect(myControl->peerAddress(), *port);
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
