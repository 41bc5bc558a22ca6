// The control channel: the commands written and the replies read, cut by FTPReplyReader and
// dealt with here where they concern the connection itself.
#include "ftp/engine/FTPSocket.h"

#include "base/NumberText.h"
#include "ftp/engine/FTPModule.h"
#include "ftp/engine/TransferActions.h"
#include "ftp/engine/TransferSocket.h"

void FTPSocket::onSocketError(QAbstractSocket::SocketError error) {
  if (!myControl)
    return;
  if (myErrorString.isEmpty() || error != QAbstractSocket::SslHandshakeFailedError)
    myErrorString = myControl->errorString();
  const int code = error == QAbstractSocket::SslHandshakeFailedError ? kCertificateRejected
                   : error == QAbstractSocket::UnknownSocketError    ? 100
                                                                     : int(error) + 1;
  // Writing QUIT on a failing socket can raise the error again from inside this handler.
  myControl->disconnect(this);
  Disconnect();
  emit TCPError(code);
}

void FTPSocket::dropSession(const QString &message) {
  Disconnect();
  myErrorString = message;
  emit TCPError(kReplyTooLong);
}

void FTPSocket::onReadyRead() {
  if (!myControl)
    return;
  myReader.append(myControl->readAll());
  // A listing parsed further down yields to the event loop; bytes that arrive meanwhile wait
  // for the loop below, so replies are always handled in order.
  if (myReading)
    return;
  myReading = true;
  readReplies();
  myReading = false;
  if (QSslSocket *closed = myClosedWhileReading) {
    myClosedWhileReading = nullptr;
    freeControl(closed);
  }
}

void FTPSocket::readReplies() {
  while (true) {
    FTPResponsePtr reply;
    switch (myReader.next(myEncoding, reply)) {
    case FTPReplyReader::Outcome::NeedMore:
      return;
    case FTPReplyReader::Outcome::LineTooLong:
      dropSession(QStringLiteral("The server sent a reply line longer than %1 bytes")
                      .arg(FTPReplyReader::kMaxReplyLine));
      return;
    case FTPReplyReader::Outcome::ReplyTooLong:
      dropSession(
          QStringLiteral("The server sent a reply longer than %1 bytes").arg(FTPReplyReader::kMaxReply));
      return;
    case FTPReplyReader::Outcome::Reply:
      break;
    }
    if (!myData.isEmpty()) {
      reply->SetData(myData);
      if (myDataIsText)
        reply->SetDataEncoding(myEncoding);
      myData.clear();
    }
    const int code = reply->Code();
    if (code < 100 || code >= 200) {
      // A final reply: preliminary ones leave their command still owed.
      myOwed = qMax(0, myOwed - 1);
      myTransferOpen = false;
    }
    myResponse = reply;
    ResetTimer();
    if (myAborted) {
      continueAbort(reply);
      continue;
    }
    if (HandleResponse(reply))
      continue;
    if (myTransfer && myCompleted)
      deliverTransferReply(reply);
    else
      ProcessResponse(reply);
  }
}

bool FTPSocket::HandleResponse(const FTPResponsePtr &reply) {
  const int code = reply->Code();
  if (code == 421) {
    Disconnect();
    myErrorString = reply->Text();
    emit TCPError(kServerClosing);
    return true;
  }
  if (code == 125 || code == 150) {
    if (mySocket)
      mySocket->Start();
    return true;
  }
  if (!myCommand)
    return false;
  const QString verb = myCommand->Command().toUpper();
  if (verb == QLatin1String("AUTH") && code == 234 && myControl) {
    // Lines that came in clear behind the go-ahead cannot be trusted once TLS is on: someone on
    // the path could have added replies of their own.
    myReader.dropInput();
    myControl->startClientEncryption();
  }
  if (verb == QLatin1String("SIZE") && code == 213) {
    const QString sizeText = reply->Message().trimmed();
    if (NumberText::IsNumber(sizeText))
      mySize = NumberText::Parse(sizeText);
  }
  if (verb == QLatin1String("TYPE") && code == 200)
    myType = myCommand->Parameter().left(1).toUpper();
  if (verb == QLatin1String("CWD") || verb == QLatin1String("XCWD")) {
    if (code == 250) {
      cachedResponse = reply;
      Send(std::make_shared<FTPCommand>(QStringLiteral("PWD"), true), false);
      return true;
    }
  } else if (verb == QLatin1String("PWD") || verb == QLatin1String("XPWD")) {
    if (code == 257)
      UpdateDirectory(FTPModule::DirectoryFromResponse(reply->Message()));
  } else if (verb == QLatin1String("CDUP") && (code == 200 || code == 250)) {
    cachedResponse = reply;
    Send(std::make_shared<FTPCommand>(QStringLiteral("PWD"), true), false);
    return true;
  }
  if (verb == QLatin1String("PROT") && code == 200)
    myProtectedData = myCommand->Parameter().compare(QLatin1String("P"), Qt::CaseInsensitive) == 0;
  if (myCommand->Internal()) {
    if (verb == QLatin1String("PORT") || verb == QLatin1String("PASV") || verb == QLatin1String("EPSV") ||
        verb == QLatin1String("EPRT"))
      return handleDataSetupReply(verb, reply);
    if (verb == QLatin1String("TYPE") && myPendingRest) {
      const FTPCommandPtr rest = myPendingRest;
      myPendingRest.reset();
      Send(rest, true);
      return true;
    }
    if (verb == QLatin1String("TYPE") || verb == QLatin1String("SIZE")) {
      if (verb == QLatin1String("TYPE") && code != 200 && myTransfer) {
        // A refused type is not asked for again: the transfer fails with the server's reply.
        failAction(reply);
        return true;
      }
      PrepareTransfer();
      return true;
    }
    if (verb == QLatin1String("PWD")) {
      const FTPResponsePtr held = cachedResponse;
      cachedResponse.reset();
      if (held)
        ProcessResponse(held);
      return true;
    }
    return false;
  }
  if (myTransfer && code == 226 && !myCompleted) {
    myWaiting = true;
    return true;
  }
  return false;
}

void FTPSocket::Send(const FTPCommandPtr &command, bool direct) {
  if (!command)
    return;
  myCommand = command;
  if (command->Command().compare(QLatin1String("REST"), Qt::CaseInsensitive) == 0 && command->HasParameter())
    myOffset = command->Numeric();
  if (!direct && myType != QLatin1String("I") &&
      command->Command().compare(QLatin1String("REST"), Qt::CaseInsensitive) == 0) {
    // A restart offset counts bytes, and servers refuse it in ASCII mode (their default): the
    // image type goes first.
    myPendingRest = command;
    Send(std::make_shared<FTPCommand>(QStringLiteral("TYPE"), QStringLiteral("I"), true), false);
    return;
  }
  if (!direct) {
    if (auto transfer = std::dynamic_pointer_cast<FTPTransfer>(command)) {
      beginTransfer(transfer);
      return;
    }
  }
  if (!myControl)
    return;
  if (command->Command().compare(QLatin1String("REST"), Qt::CaseInsensitive) == 0)
    myServerRest = command->Numeric() != 0;
  if (std::dynamic_pointer_cast<FTPTransfer>(command)) {
    myTransferOpen = true;
    myServerRest = false;
    // Told before the line goes: whatever the sequence keeps of it holds were the program to end.
    if (const FTPSequencePtr sequence = mySequence; sequence && myAction)
      sequence->TransferStarting(myAction);
  }
  ++myOwed;
  ResetTimer();
  QStringEncoder encoder(myEncoding);
  QByteArray line = encoder.encode(command->Text());
  line.append("\r\n");
  myControl->write(line);
}
