#include "ftp/engine/FTPSocket.h"

#include "ftp/engine/FTPAnnounce.h"
#include "ftp/engine/FTPModule.h"
#include "ftp/engine/FTPTls.h"
#include "ftp/engine/FolderJobs.h"
#include "ftp/engine/LoginAction.h"
#include "ftp/engine/ManagementActions.h"
#include "ftp/engine/NavigationActions.h"
#include "ftp/engine/TransferActions.h"
#include "ftp/engine/TransferSocket.h"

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
  myControl->setSslConfiguration(FTPTls::controlConfiguration(myCaCertificates));
  connect(myControl, &QSslSocket::connected, this, [this] {
    // Commands go out as they are written. Held back behind a command not yet acknowledged
    // (Nagle), an ABOR sent right after a transfer command would reach the server after the
    // end of the data connection it cancels.
    myControl->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    ResetTimer();
  });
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

// ---- Time-out, current folder and the end of a session ----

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
  myRenameSource.clear();
  myExtendedPassive = false;
  myProtectedData = false;
  myReader.clear();
  if (myTimer) {
    // The timer may be the caller (a time-out disconnects), so it goes once control returns.
    myTimer->Stop();
    myTimer->deleteLater();
    myTimer = nullptr;
  }
  myLoggedIn = false;
  myBusy = false;
  myAborted = false;
  myType.clear();
  myUser.clear();
  myPass.clear();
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
