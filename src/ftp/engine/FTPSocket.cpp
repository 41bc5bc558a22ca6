#include "ftp/engine/FTPSocket.h"

#include "base/NumberText.h"
#include "ftp/engine/FTPAnnounce.h"
#include "ftp/engine/FTPModule.h"
#include "ftp/engine/FolderJobs.h"
#include "ftp/engine/LoginAction.h"
#include "ftp/engine/ManagementActions.h"
#include "ftp/engine/NavigationActions.h"
#include "ftp/engine/TransferActions.h"
#include "ftp/engine/TransferSocket.h"

#include <QSslConfiguration>

FTPSocket::FTPSocket(QObject *parent) : QObject(parent) {
  Initialize();
}

FTPSocket::~FTPSocket() {
  if (myControl)
    myControl->disconnect(this);
  ClearProperties();
}

bool FTPSocket::IsConnected() const {
  return myControl && myControl->state() == QAbstractSocket::ConnectedState;
}

void FTPSocket::SetEncoding(std::optional<QStringConverter::Encoding> encoding) {
  myEncoding = encoding.value_or(QStringConverter::Latin1);
}

// ---- Login and dispatch ----

void FTPSocket::Login(const QString &host, int port, const QString &user, const QString &password) {
  if (IsConnected())
    Disconnect();
  else if (myControl)
    Close();
  Initialize();
  myHost = host;
  port_ = port;
  myErrorString.clear();
  myUser = user;
  myPass = password;
  if (user.isEmpty()) {
    myUser = QStringLiteral("anonymous");
    myPass = AnonymousPassword();
  }
  myAction = std::make_shared<LoginAction>(myUser, myPass, myConnectionType == kSecureConnection);
  // The login counts as an operation, so nothing else starts on the half-open session and the
  // reply time-out covers a server that never answers.
  myBusy = true;
  StartTiming();
  emit ProgressChange(myAction->Task(), QStringLiteral("Opening Connection"));

  myControl = new QSslSocket(this);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  if (!myCaCertificates.isEmpty())
    tls.addCaCertificates(myCaCertificates);
  tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
  // Servers that encrypt data connections often insist that they resume the control
  // connection's TLS session, so the session is kept for them.
  tls.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
  myControl->setSslConfiguration(tls);
  connect(myControl, &QSslSocket::connected, this, [this] { ResetTimer(); });
  connect(myControl, &QSslSocket::readyRead, this, &FTPSocket::onReadyRead);
  connect(myControl, &QSslSocket::errorOccurred, this, &FTPSocket::onSocketError);
  connect(myControl, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
    // Never ignored: the handshake fails and the error handler reports it.
    if (!errors.isEmpty())
      myErrorString = errors.first().errorString();
  });
  myOwed = 1; // the greeting
  myControl->connectToHost(host, quint16(port));
}

void FTPSocket::Perform(const FTPActionPtr &action) {
  if (myAborted && action)
    refuseWhileAborting();
  if (myBusy || !IsConnected() || !action)
    return;
  myAction.reset();
  mySequence.reset();
  myBusy = true;
  myAction = action;
  QString progress;
  const FTPCommandPtr command = action->GetCommand(*myStatus, progress);
  dispatch(command, progress, false);
}

void FTPSocket::Perform(const FTPSequencePtr &sequence) {
  if (myAborted && sequence)
    refuseWhileAborting();
  if (myBusy || !IsConnected() || !sequence)
    return;
  myAction.reset();
  mySequence.reset();
  myBusy = true;
  mySequence = sequence;
  myAction = sequence->GetAction(*myStatus);
  if (!myAction) {
    myBusy = false;
    return;
  }
  QString progress;
  const FTPCommandPtr command = myAction->GetCommand(*myStatus, progress);
  dispatch(command, progress, false);
}

bool FTPSocket::dispatch(const FTPCommandPtr &command, const QString &progress, bool progressFirst) {
  if (command && !command->IsSafeToSend()) {
    // A name with a line break would add a command of its own to the conversation.
    failAction(
        std::make_shared<FTPResponse>(0,
                                      QStringLiteral("Refused to send a command that holds a line break: ") +
                                          FTPModule::Quote(command->Command()),
                                      false));
    return false;
  }
  const FTPActionPtr action = myAction;
  if (progressFirst)
    emit ProgressChange(action ? action->Task() : QString(), progress);
  Send(command, false);
  if (!progressFirst && action)
    emit ProgressChange(action->Task(), progress);
  return true;
}

void FTPSocket::failAction(const FTPResponsePtr &reply) {
  if (myAction)
    myAction->FailWith(reply);
  NextAction(reply);
}

void FTPSocket::ProcessResponse(const FTPResponsePtr &reply) {
  // A finished operation takes no more replies: a stray one must not report it a second time.
  if (!myAction || !myBusy)
    return;
  if (myAction->AwaitsFurtherReply(*reply))
    return;
  // A long listing yields to the event loop while it is parsed: an abort, a 421 or a time-out
  // may end the session meanwhile, so the action and the status are held here and the outcome
  // is dropped when the connection has moved on.
  const FTPActionPtr action = myAction;
  const FTPStatusPtr status = myStatus;
  const int generation = myGeneration;
  FTPCommandPtr next;
  QString progress;
  const bool goOn = action->ProcessResponse(*status, reply, next, progress);
  if (!isStillRunning(generation, action))
    return;
  if (goOn && next)
    dispatch(next, progress, true);
  else
    NextAction(nullptr);
}

bool FTPSocket::isStillRunning(int generation, const FTPActionPtr &action) const {
  return generation == myGeneration && myBusy && !myAborted && myAction == action;
}

void FTPSocket::NextAction(const FTPResponsePtr &reply) {
  ForgetTransfer();
  const FTPActionPtr action = myAction;
  if (!action)
    return;
  if (const FTPSequencePtr sequence = mySequence) {
    // Folder jobs yield while they walk a listing or a local folder (see ProcessResponse).
    const FTPStatusPtr status = myStatus;
    const int generation = myGeneration;
    FTPActionPtr next;
    const bool goOn = sequence->ProcessAction(*status, action, next);
    if (!isStillRunning(generation, action) || mySequence != sequence)
      return;
    if (goOn && next) {
      myAction = next;
      QString progress;
      const FTPCommandPtr command = next->GetCommand(*myStatus, progress);
      dispatch(command, progress, false);
      return;
    }
    myBusy = false;
    mySequence.reset();
    raiseSequenceEnd(sequence);
    emit OperationCompleted(sequence);
    return;
  }
  myStatus->SetTransferOffset(0);
  myStatus->SetTransferMax(0);
  myBusy = false;
  raiseActionEnd(action, reply);
  emit OperationCompleted(action);
}

void FTPSocket::raiseSequenceEnd(const FTPSequencePtr &sequence) {
  FTPAnnounce::SequenceEnd(
      this, sequence, [this](const FTPResponsePtr &reply) { emit ProtocolError(reply); },
      [this](const FTPQueuePtr &queue) { emit QueueCompleted(queue); });
}

void FTPSocket::raiseActionEnd(const FTPActionPtr &action, const FTPResponsePtr &reply) {
  if (action->Failed()) {
    if (action->Name() == QLatin1String("LOGIN")) {
      const FTPResponsePtr failure = action->FailureResponse();
      Disconnect();
      emit LoginFailed(failure);
    } else {
      emit ProtocolError(reply ? reply : action->FailureResponse());
    }
    return;
  }
  if (action->Name() == QLatin1String("LOGIN")) {
    myLoggedIn = true;
    emit LoggedIn();
    return;
  }
  FTPAnnounce::ActionSuccess(this, action, CurrentDirectory());
}

// ---- Replies ----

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

qsizetype FTPSocket::lineEnd() {
  // Only the bytes that came since the last look are searched (one byte back for a split CR LF).
  const qsizetype end = myInput.indexOf("\r\n", qMax<qsizetype>(0, myScanned - 1));
  myScanned = end < 0 ? myInput.size() : 0;
  return end;
}

QString FTPSocket::ReadLine() {
  const qsizetype end = myInput.indexOf("\r\n");
  const QByteArray bytes = myInput.left(end);
  myInput.remove(0, end + 2);
  myScanned = 0;
  QStringDecoder decoder(myEncoding);
  return decoder.decode(bytes);
}

void FTPSocket::dropSession(const QString &message) {
  Disconnect();
  myErrorString = message;
  emit TCPError(kReplyTooLong);
}

void FTPSocket::onReadyRead() {
  if (!myControl)
    return;
  myInput.append(myControl->readAll());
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
    const qsizetype end = lineEnd();
    if (end > kMaxReplyLine || (end < 0 && myInput.size() > kMaxReplyLine)) {
      dropSession(QStringLiteral("The server sent a reply line longer than %1 bytes").arg(kMaxReplyLine));
      return;
    }
    if (end < 0)
      return;
    if (IgnoreNext) {
      IgnoreNext = false;
      ReadLine();
      continue;
    }
    auto reply = std::make_shared<FTPResponse>(ReadLine());
    if (reply->Partial()) {
      if (!myMessage.isEmpty())
        myMessage += QLatin1Char('\r');
      myMessage += reply->Message();
      if (myMessage.size() > kMaxReply) {
        dropSession(QStringLiteral("The server sent a reply longer than %1 bytes").arg(kMaxReply));
        return;
      }
      continue;
    }
    if (!myMessage.isEmpty()) {
      reply->SetMessage(myMessage + QLatin1Char('\r') + reply->Message());
      myMessage.clear();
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
    myInput.clear();
    myScanned = 0;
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
  }
  ++myOwed;
  ResetTimer();
  QStringEncoder encoder(myEncoding);
  QByteArray line = encoder.encode(command->Text());
  line.append("\r\n");
  myControl->write(line);
}
