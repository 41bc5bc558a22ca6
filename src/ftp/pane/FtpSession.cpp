#include "ftp/pane/FtpSession.h"

#include "document/PoolWindow.h"
#include "ftp/pane/ErrorWin.h"
#include "ftp/pane/FtpSiteSettings.h"
#include "ftp/pane/ProgressWin.h"

#include <QPushButton>

#include <utility>

FtpSession::FtpSession(FtpSiteSettings &site, QWidget &page) : QObject(&page), site_(site), page_(page) {
  socket_ = new FTPSocket(this);
  socket_->setObjectName(QStringLiteral("mySocket"));
  socket_->SetConnectionType(0);
  connectSocket();
  connect(site_.bConnect(), &QPushButton::clicked, this, &FtpSession::bConnect_Action);
}

FtpSession::~FtpSession() {
  socket_->disconnect(this);
  socket_->Disconnect();
  if (myProgress)
    delete myProgress.data();
}

void FtpSession::connectSocket() {
  connect(socket_, &FTPSocket::LoggedIn, this, &FtpSession::mySocket_LoggedIn);
  connect(socket_, &FTPSocket::LoginFailed, this, &FtpSession::mySocket_LoginFailed);
  connect(socket_, &FTPSocket::TimedOut, this, &FtpSession::mySocket_TimedOut);
  connect(socket_, &FTPSocket::ProtocolError, this, &FtpSession::mySocket_ProtocolError);
  connect(socket_, &FTPSocket::TCPError, this, &FtpSession::mySocket_TCPError);
  connect(socket_, &FTPSocket::OperationCompleted, this, &FtpSession::mySocket_OperationCompleted);
  connect(socket_, &FTPSocket::AbortSuccess, this, &FtpSession::afterAbort);
  connect(socket_, &FTPSocket::ProgressChange, this, [this](const QString &task, const QString &detail) {
    ShowProgress();
    myProgress->Update(task, detail);
  });
  connect(socket_, &FTPSocket::TransferProgress, this, [this](double done, double total, double chunk) {
    ShowProgress();
    myProgress->Transfer(done, total, chunk);
  });
  // Once a file transfer has finished, the session is no longer the automatic upload's.
  connect(socket_, &FTPSocket::FileComplete, this, [this] { AutoLogin = false; });
}

void FtpSession::StartSession(bool autoLogin, bool unattended) {
  AutoLogin = autoLogin;
  unattended_ = unattended;
  cancelling_ = false;
  tidying_ = false;
  stoppingWhole_ = false;
  loginFolder_.clear();
  // Set before every login, so a plain connection after a secure one follows the box.
  socket_->SetConnectionType(site_.secure() ? FTPSocket::kSecureConnection : 0);
  socket_->SetEncoding(QStringConverter::Utf8);
  socket_->Login(site_.host(), site_.port(), site_.user(), site_.password());
}

void FtpSession::bConnect_Action() {
  if (!sessionShown_)
    StartSession(false);
  else
    DisconnectSession();
}

void FtpSession::setConnectCaption(bool connected) {
  sessionShown_ = connected;
  site_.showSession(connected);
}

void FtpSession::DisconnectSession() {
  unattended_ = false;
  tidying_ = false;
  stoppingWhole_ = false;
  socket_->Disconnect();
  // Whatever ran on the connection ended with it: its progress does not stay on show.
  CloseProgress();
  setConnectCaption(false);
  emit ended();
}

void FtpSession::mySocket_LoggedIn() {
  setConnectCaption(true);
  loginFolder_ = socket_->CurrentDirectory();
  listingLogin_ = true;
  socket_->ListFiles(site_.path(), true);
  emit loggedIn();
}

void FtpSession::mySocket_LoginFailed(const FTPResponsePtr &reply) {
  fail(QStringLiteral("Login Failure"), reply ? reply->Text() : QString());
}

void FtpSession::mySocket_TimedOut() {
  fail(QStringLiteral("Connection closed"),
       QStringLiteral("The server exceeded the %1 second timeout.").arg(socket_->Timeout()));
}

void FtpSession::mySocket_ProtocolError(const FTPResponsePtr &reply) {
  // The next progress report opens a fresh window. Closing it stops what runs, as its Abort
  // does; an unattended session ends at the error anyway, and must not report a cancel.
  if (myProgress && !unattended_) {
    myProgress->close();
    myProgress = nullptr;
  }
  // The folder the pool names could not be opened: a run nobody watches says so, and where.
  if (std::exchange(listingLogin_, false) && unattended_) {
    endUnattended(
        QStringLiteral("The web site on the server was not updated: the FTP Server Path \"%1\" could "
                       "not be opened: %2")
            .arg(site_.path(), reply ? reply->Text() : QString())
            .simplified());
    return;
  }
  ShowError(QStringLiteral("Protocol Error"), reply ? reply->Text() : QString());
}

void FtpSession::mySocket_TCPError(int code) {
  // The code alone tells neither which server broke off nor why: both follow on a line of their own.
  QString where = QStringLiteral("%1, port %2").arg(socket_->Host()).arg(socket_->Port());
  if (const QString reason = socket_->LastErrorString(); !reason.isEmpty())
    where += QStringLiteral(": ") + reason;
  fail(QStringLiteral("Connection Lost"),
       QStringLiteral("A TCP Error %1 was encountered.").arg(code) + QLatin1Char('\n') + where);
}

void FtpSession::fail(const QString &title, const QString &message) {
  // The tidy-up, if one ran, ended with the connection: its work is left for the next login. A
  // stop that waited for a page ended with it too; nothing asks for another before the next login
  // (StartSession), which starts afresh.
  tidying_ = false;
  emit failed((title + QStringLiteral(": ") + message).simplified());
  CloseProgress();
  // A session the server or the network ended is shown as ended, so the pane offers to connect
  // again rather than to disconnect from a server that is gone.
  if (sessionShown_ && !socket_->IsConnected()) {
    setConnectCaption(false);
    emit ended();
  }
  ShowError(title, message);
}

void FtpSession::mySocket_OperationCompleted() {
  // The login's own end comes with the listing under way.
  if (socket_->IsIdle()) {
    listingLogin_ = false;
    CloseProgress();
  }
}

void FtpSession::AbortTransfer() {
  // The tidy-up is what the abort asked for: the pages whole again and the copies gone. Aborted
  // in turn, it would leave them as they are and end nothing that waits for it.
  if (tidying_)
    return;
  stoppingWhole_ = false;
  emit aborting();
  // A scheduled run has no use for a session it was stopped in: whichever way the abort ends,
  // the session ends with it, so the next run finds the connection free.
  cancelling_ = unattended_;
  if (socket_->IsLoggedIn()) {
    socket_->Abort(true);
  } else {
    CloseProgress();
    socket_->Disconnect();
    if (cancelling_)
      endUnattended(QString());
  }
}

void FtpSession::StopTransfer() {
  if (tidying_ || stoppingWhole_)
    return;
  if (stopWhole && stopWhole()) {
    stoppingWhole_ = true;
    // As after an Abort, a scheduled run's session ends once the work has stopped.
    cancelling_ = unattended_;
    return;
  }
  AbortTransfer();
}

void FtpSession::workStopped() {
  stoppingWhole_ = false;
  afterAbort();
}

void FtpSession::afterAbort() {
  // The progress window stays up, its Abort spent, while the abort's work is tidied up.
  tidying_ = tidyAfterAbort && tidyAfterAbort([this] { abortEnded(); });
  if (!tidying_)
    abortEnded();
}

void FtpSession::abortEnded() {
  tidying_ = false;
  CloseProgress();
  if (cancelling_)
    endUnattended(QString());
}

ProgressWin *FtpSession::progressWindow() const {
  return myProgress;
}

QWidget *FtpSession::sheetOwner() const {
  return window_ ? &window_->widget() : page_.window();
}

void FtpSession::ShowProgress() {
  if (!myProgress) {
    myProgress = new ProgressWin(sheetOwner());
    myProgress->onAbort = [this] { AbortTransfer(); };
  }
  myProgress->setUnattended(unattended_);
}

void FtpSession::CloseProgress() {
  if (myProgress)
    myProgress->Hide();
}

void FtpSession::ShowError(const QString &title, const QString &message) {
  // A box nobody answers would stand over the window, one more at every run: the run reports
  // the failure instead, and the session it can no longer use ends.
  if (unattended_) {
    endUnattended((title + QStringLiteral(": ") + message).simplified());
    return;
  }
  auto *error = new ErrorWin(sheetOwner());
  error->Set(title, message);
}

void FtpSession::endUnattended(const QString &problem) {
  QString line = problem;
  if (cancelling_)
    line = problem.isEmpty() ? QStringLiteral("The upload was cancelled.")
                             : QStringLiteral("The upload was cancelled. ") + problem;
  CloseProgress();
  // The page shows how the latest run ended, not the success of one before it.
  site_.showStatus(line);
  if (socket_->IsConnected() || sessionShown_)
    DisconnectSession();
  unattended_ = false;
  cancelling_ = false;
  AutoLogin = false;
  emit unattendedFailed(line);
}
