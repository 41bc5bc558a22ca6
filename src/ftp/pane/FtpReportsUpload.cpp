#include "ftp/pane/FtpReportsUpload.h"

#include "ftp/engine/FTPSocket.h"
#include "ftp/pane/FtpBrowser.h"
#include "ftp/pane/FtpSession.h"
#include "ftp/pane/FtpSiteSettings.h"

#include "base/WhenFree.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <utility>

FtpReportsUpload::FtpReportsUpload(FtpSession &session, const FtpBrowser &browser, FtpSiteSettings &site)
    : QObject(&session), session_(session), browser_(browser), site_(site) {
  FTPSocket *socket = session_.socket();
  // An automatic login uploads as soon as the folder is listed.
  connect(socket, &FTPSocket::ListReceived, this, [this](const FTPListingPtr &listing) {
    if (listing && session_.autoLogin())
      uploadWhenFree();
  });
  connect(socket, &FTPSocket::QueueCompleted, this, &FtpReportsUpload::mySocket_QueueCompleted);
  // An abort drops the queue without QueueCompleted.
  connect(socket, &FTPSocket::AbortSuccess, this, [this] { uploading_ = false; });
  connect(&session_, &FtpSession::ended, this, [this] { uploading_ = false; });
  connect(&session_, &FtpSession::failed, this, [this] { uploading_ = false; });
  connect(&session_, &FtpSession::unattendedFailed, this, &FtpReportsUpload::tellUnattended);
}

void FtpReportsUpload::startUnattended(std::function<void(const QString &problem)> done) {
  unattendedDone_ = std::move(done);
  session_.StartSession(true, true);
}

void FtpReportsUpload::tellUnattended(const QString &problem) {
  uploading_ = false;
  if (auto done = std::exchange(unattendedDone_, {}))
    done(problem);
}

void FtpReportsUpload::uploadWhenFree() {
  // Writing the site is work on the pool, which never runs inside another's wait or turn; nor
  // does a scheduled run write it inside a dialog or box the user has up. The user's own upload
  // shows its progress in a sheet of its own, which it does not wait for.
  WhenFree::call(
      this, {},
      [this] {
        if (session_.autoLogin() && session_.socket()->IsConnected())
          UploadReports();
      },
      unattendedDone_ ? WhenFree::Dialogs::Wait : WhenFree::Dialogs::Ignore);
}

FtpReportsUpload::~FtpReportsUpload() = default;

bool FtpReportsUpload::holdsConnection() const {
  return uploadingReports() || (session_.autoLogin() && session_.socket()->IsConnected());
}

void FtpReportsUpload::UploadReports() {
  FTPSocket *socket = session_.socket();
  if (!socket->IsConnected()) {
    site_.showStatus(QStringLiteral("Not connected to server. Make sure FTP settings are correct."));
    return;
  }
  auto folder = std::make_unique<QTemporaryDir>();
  if (!folder->isValid()) {
    if (session_.autoLogin())
      finishAutoUpload(QStringLiteral("No temporary folder could be made for the reports, so nothing was "
                                      "uploaded."),
                       true);
    return;
  }
  reportFolder_ = std::move(folder);
  siteProblem_.clear();
  siteIncomplete_ =
      writeWebSite && !writeWebSite(reportFolder_->path(), static_cast<bool>(unattendedDone_), &siteProblem_);
  // Uploads replace the server's copies, so nothing is deleted first: a remote folder that
  // happens to share a report's name stays, and its upload fails visibly instead.
  auto queue = std::make_shared<FTPQueue>();
  const QFileInfoList files =
      QDir(reportFolder_->path()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
  for (auto file = files.crbegin(); file != files.crend(); ++file)
    queue->Upload({.localPath = file->absoluteFilePath(),
                   .remoteFolder = browser_.currentPath(),
                   .remotePath = file->fileName(),
                   .isText = true});
  if (files.isEmpty()) {
    if (session_.autoLogin())
      finishAutoUpload(QStringLiteral("No reports were written, so nothing was uploaded."), true);
    return;
  }
  uploading_ = true;
  socket->Perform(queue);
  uploading_ = socket->IsBusy();
}

void FtpReportsUpload::finishAutoUpload(const QString &message, bool failed) {
  site_.showStatus(message);
  session_.DisconnectSession();
  // What writing the site would have shown comes first, also when every page went up.
  QStringList problems;
  if (!siteProblem_.isEmpty())
    problems << siteProblem_;
  if (failed || siteIncomplete_)
    problems << message;
  tellUnattended(problems.join(u' '));
}

void FtpReportsUpload::mySocket_QueueCompleted(const FTPQueuePtr &queue) {
  const bool reports = uploading_;
  uploading_ = false;
  // A queue of the user's own: the browser reads the folder again.
  if (!session_.autoLogin() || !reports)
    return;
  const QString path = browser_.currentPath();
  if (queue && queue->HasErrors()) {
    QStringList replies;
    for (const FTPResponsePtr &reply : queue->Errors())
      if (reply)
        replies.append(reply->Text());
    finishAutoUpload(QStringLiteral("Some reports could not be uploaded to the following FTP Server Path: ") +
                         path + QLatin1Char('\n') + replies.join(QLatin1Char('\n')),
                     true);
    return;
  }
  // The pages that could not be written were not sent: the status must not claim them.
  finishAutoUpload(siteIncomplete_
                       ? QStringLiteral("Some reports could not be written; the others have been "
                                        "uploaded to the following FTP Server Path: ") +
                             path
                       : QStringLiteral("All Selected Reports have been uploaded to the following "
                                        "FTP Server Path: ") +
                             path,
                   siteIncomplete_);
}
