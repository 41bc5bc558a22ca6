// The FTP page's connection, browser and progress: logging in with the site settings,
// showing the listed folder, moving between folders and following transfers.
#include "base/Feedback.h"
#include "base/NumberText.h"
#include "base/ResourcePaths.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "ftp/engine/FTPModule.h"
#include "ftp/pane/ErrorWin.h"
#include "ftp/pane/FtpListingModel.h"
#include "ftp/pane/FtpPaneText.h"
#include "ftp/pane/ProgressWin.h"
#include "ftp/pane/ccFTP.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeView>

// Runs the connection from login to disconnect and feeds the browser and the progress window from
// the socket's signals. StartSession logs in with the fields' values, mySocket_LoggedIn asks for
// the folder in the path field, and mySocket_ListReceived stores its path in myPath and fills the
// list, or starts the reports' upload when AutoLogin is set. Moving between folders sends another
// ListFiles and returns by the same way. A failed login, a timeout and a TCP error clear
// uploading_ and close the progress window before the error is shown.
void ccFTP::connectSocket() {
  connect(socket_, &FTPSocket::LoggedIn, this, &ccFTP::mySocket_LoggedIn);
  connect(socket_, &FTPSocket::LoginFailed, this, &ccFTP::mySocket_LoginFailed);
  connect(socket_, &FTPSocket::TimedOut, this, &ccFTP::mySocket_TimedOut);
  connect(socket_, &FTPSocket::ProtocolError, this, &ccFTP::mySocket_ProtocolError);
  connect(socket_, &FTPSocket::TCPError, this, &ccFTP::mySocket_TCPError);
  connect(socket_, &FTPSocket::ListReceived, this, &ccFTP::mySocket_ListReceived);
  connect(socket_, &FTPSocket::OperationCompleted, this, &ccFTP::mySocket_OperationCompleted);
  connect(socket_, &FTPSocket::QueueCompleted, this, &ccFTP::mySocket_QueueCompleted);
  // An abort drops the queue without QueueCompleted.
  connect(socket_, &FTPSocket::AbortSuccess, this, [this] { uploading_ = false; });
  connect(socket_, &FTPSocket::AbortSuccess, this, &ccFTP::CloseProgress);
  // ShowProgress comes first because myProgress is null until the first report arrives, and again
  // after a protocol error.
  connect(socket_, &FTPSocket::ProgressChange, this, [this](const QString &task, const QString &detail) {
    ShowProgress();
    myProgress->Update(task, detail);
  });
  connect(socket_, &FTPSocket::TransferProgress, this, [this](double done, double total, double chunk) {
    ShowProgress();
    myProgress->Transfer(done, total, chunk);
  });
  connect(socket_, &FTPSocket::FileComplete, this,
          [this](const QString &, const QString &, const QByteArray &, bool, bool, bool upload, bool) {
            mySocket_FileComplete(upload);
          });
  connect(socket_, &FTPSocket::DirectoryComplete, this,
          [this](const QString &, const QString &, bool, bool, bool upload) {
            mySocket_DirectoryComplete(upload);
          });
}

// ---------------------------------------------------------------------------------------
// Session

void ccFTP::StartSession(bool autoLogin) {
  const QString host = serverField_->text();
  const int port = int(NumberText::Parse(portField_->text().trimmed()));
  // Stored before Login because the answers arrive later: mySocket_ListReceived reads it to choose
  // between filling the browser and uploading the reports.
  AutoLogin = autoLogin;
  // Set before every login, so a plain connection after a secure one follows the box.
  socket_->SetConnectionType(secureBox_->isChecked() ? FTPSocket::kSecureConnection : 0);
  socket_->SetEncoding(QStringConverter::Utf8);
  socket_->Login(host, port, userField_->text(), passField_->text());
}

// Goes by what the button shows and not by the socket's state, so a click does what the caption
// says.
void ccFTP::bConnect_Action() {
  if (!sessionShown_)
    StartSession(false);
  else
    DisconnectSession();
}

// The only place that should change the caption: sessionShown_, text and icon have to agree, since
// bConnect_Action decides by the flag.
void ccFTP::setConnectCaption(bool connected) {
  sessionShown_ = connected;
  bConnect_->setText(connected ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
  bConnect_->setIcon(QIcon(
      ResourcePaths::file(connected ? QStringLiteral("ftp_stop.png") : QStringLiteral("ftp_connect.png"))));
}

void ccFTP::DisconnectSession() {
  // Whatever was being uploaded ends with the connection, and a flag left set would make
  // holdsConnection go on claiming it.
  uploading_ = false;
  socket_->Disconnect();
  setConnectCaption(false);
  listing_->clear();
  pmListPath_->clear();
}

void ccFTP::mySocket_LoggedIn() {
  setConnectCaption(true);
  // The page is filled only when this listing arrives in mySocket_ListReceived.
  socket_->ListFiles(pathField_->text(), true);
}

void ccFTP::mySocket_LoginFailed(const FTPResponsePtr &reply) {
  uploading_ = false;
  CloseProgress();
  ShowError(QStringLiteral("Login Failure"), reply ? reply->Text() : QString());
}

void ccFTP::mySocket_TimedOut() {
  uploading_ = false;
  CloseProgress();
  ShowError(QStringLiteral("Connection closed"),
            QStringLiteral("The server exceeded the %1 second timeout.").arg(socket_->Timeout()));
}

void ccFTP::mySocket_ProtocolError(const FTPResponsePtr &reply) {
  // The next progress report opens a fresh window.
  if (myProgress)
    myProgress->close();
  // Unlike the other errors, this one leaves uploading_ as it is.
  myProgress = nullptr;
  ShowError(QStringLiteral("Protocol Error"), reply ? reply->Text() : QString());
}

void ccFTP::mySocket_TCPError(int code) {
  uploading_ = false;
  CloseProgress();
  // The code alone tells neither which server broke off nor why: both follow on a line of their own.
  QString where = QStringLiteral("%1, port %2").arg(socket_->Host()).arg(socket_->Port());
  // The reason is added only if there is one. For port 21 the second line reads "host, port 21:
  // reason", or "host, port 21" without it.
  if (const QString reason = socket_->LastErrorString(); !reason.isEmpty())
    where += QStringLiteral(": ") + reason;
  ShowError(QStringLiteral("Connection Lost"),
            QStringLiteral("A TCP Error %1 was encountered.").arg(code) + QLatin1Char('\n') + where);
}

// ---------------------------------------------------------------------------------------
// Browser

void ccFTP::mySocket_ListReceived(const FTPListingPtr &listing) {
  if (!listing)
    return;
  const FTPListingPtr visible = listing->VisibleFiles();
  stPath_->setText(socket_->Host() + listing->Path());
  // Set before UploadReports is called, which sends the pages to this folder. The server's path is
  // taken and not the one asked for.
  myPath = listing->Path();
  if (AutoLogin) {
    UploadReports(); // the automatic upload takes over from here
    return;
  }
  LoadPopupPath(myPath);
  showEntries(visible);
}

// The listing must not be null, as it is dereferenced here without a test.
void ccFTP::showEntries(const FTPListingPtr &visible) {
  listing_->setListing(*visible);
}

FTPListItemPtr ccFTP::entryAt(int row) const {
  return listing_->entry(row);
}

void ccFTP::LoadPopupPath(const QString &path) {
  const QStringList segments = FtpPaneText::PopupSegments(path);
  // Filling the menu changes its current row, which would otherwise reach pmListPath_Change and
  // ask the server for the folder just received.
  LoadingPopup = true;
  pmListPath_->clear();
  pmListPath_->addItems(segments);
  if (!segments.isEmpty())
    pmListPath_->setCurrentIndex(0);
  LoadingPopup = false;
}

// A combo box reports row -1 when it is emptied, as DisconnectSession does; that is no choice of a
// folder.
void ccFTP::pmListPath_Change(int row) {
  if (!socket_->IsConnected() || LoadingPopup || row < 0)
    return;
  QStringList rows;
  for (int index = 0; index < pmListPath_->count(); ++index)
    rows.append(pmListPath_->itemText(index));
  // The whole column of rows is passed along with the chosen one, because a row holds just one
  // segment and the path has to be put together from several.
  socket_->ListFiles(FtpPaneText::PathFromRows(rows, row), false);
}

void ccFTP::UpLevelButton_Action() {
  if (socket_->IsConnected())
    socket_->ListFiles(FTPModule::ParentDirectory(myPath, QStringLiteral("/")), false);
}

void ccFTP::bSetPath_Action() {
  if (socket_->IsConnected())
    pathField_->setText(myPath);
  markChanged();
}

void ccFTP::FileList_DoubleClick() {
  const QModelIndexList selected = fileList_->selectionModel()->selectedRows();
  if (selected.isEmpty())
    return;
  // Starts one past the last row, so any selected row is smaller. The selection is not sorted by
  // row: with rows 5 and 2 selected, row 2 is opened.
  int first = listing_->rowCount();
  for (const QModelIndex &index : selected)
    first = std::min(first, index.row());
  if (const FTPListItemPtr entry = entryAt(first))
    TakeAction(entry);
}

// Works as a pair with transferModeText: "Automatic" gives false and false, "Text" gives true and
// true, and any other choice gives true and false.
bool ccFTP::transferModeCustom() const {
  return typeMenu_->currentText() != QLatin1String("Automatic");
}

bool ccFTP::transferModeText() const {
  return typeMenu_->currentText() == QLatin1String("Text");
}

// True when nothing is in the way or the user agrees to the replacement. A confirmReplace
// function, when set, answers in place of the question.
bool ccFTP::mayReplace(const QString &local) {
  const QFileInfo info(local);
  if (!info.exists())
    return true;
  if (confirmReplace)
    return confirmReplace(local);
  Question question;
  question.icon = FeedbackIcon::Caution;
  question.message = QStringLiteral("Replace the existing \"%1\"?").arg(info.fileName());
  question.explanation = QStringLiteral("An item with that name is already in %1.").arg(info.absolutePath());
  question.actionCaption = QStringLiteral("Replace");
  question.cancelCaption = QStringLiteral("Cancel");
  // Any answer but the action button counts as no, so the local file stays.
  return Feedback::instance().ask(question) == Feedback::kAction;
}

void ccFTP::TakeAction(const FTPListItemPtr &entry) {
  // The name is checked before it is joined to a local folder below. The test covers folders too,
  // so one whose name does not pass is not opened either.
  if (!entry || !FtpPaneText::IsSafeName(entry->Name()))
    return;
  // Anything that is not a file is treated as a folder to open.
  if (!entry->IsFile()) {
    socket_->ListFiles(entry->Path(), true);
    return;
  }
  // Without a set download folder the file goes to the desktop.
  const QString folder = downloadFolder.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                             : downloadFolder;
  const QString local = QDir(folder).filePath(entry->Name());
  if (!mayReplace(local))
    return;
  socket_->DownloadFile(entry->Path(), local, transferModeCustom(), transferModeText());
}

// ---------------------------------------------------------------------------------------
// Progress and errors

void ccFTP::ShowProgress() {
  if (myProgress)
    return;
  myProgress = new ProgressWin(w ? &w->widget() : window());
  // The window's Abort takes the same way as the page's own AbortTransfer.
  myProgress->onAbort = [this] { AbortTransfer(); };
  myProgress->Set();
}

void ccFTP::CloseProgress() {
  if (myProgress)
    myProgress->Hide();
}

void ccFTP::ShowError(const QString &title, const QString &message) {
  auto *error = new ErrorWin(w ? &w->widget() : window());
  error->Set(title, message);
}

bool ccFTP::holdsConnection() const {
  // The second half covers an automatic session outside the upload itself, such as the time
  // between the login and the first page sent.
  return uploadingReports() || (autoLogin() && mySocket()->IsConnected());
}

void ccFTP::AbortTransfer() {
  if (socket_->IsLoggedIn()) {
    // The rest follows when AbortSuccess arrives, which clears uploading_ and closes the progress
    // window.
    socket_->Abort(true);
  } else {
    // Before the login is through, the connection is simply dropped and the progress window is
    // closed here.
    CloseProgress();
    socket_->Disconnect();
  }
}

void ccFTP::mySocket_OperationCompleted() {
  // Operations inside a queue complete one by one; the window stays up between them and closes
  // once the socket has nothing left to do.
  if (socket_->IsIdle())
    CloseProgress();
}

void ccFTP::mySocket_FileComplete(bool upload) {
  // An upload changed the folder on the server, so it is listed again; a download did not.
  if (upload)
    socket_->ListFiles(myPath, false);
  AutoLogin = false;
}

void ccFTP::mySocket_DirectoryComplete(bool upload) {
  if (upload)
    socket_->ListFiles(myPath, false);
}
