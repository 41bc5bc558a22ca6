#include "ftp/pane/FtpReportsUpload.h"

#include "ftp/engine/FTPModule.h"
#include "ftp/engine/FTPSocket.h"
#include "ftp/engine/ReplaceFiles.h"
#include "ftp/pane/FtpSession.h"
#include "ftp/pane/FtpSiteSettings.h"

#include "base/WhenFree.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

namespace {
QString noReportsText() {
  return QStringLiteral("No reports were written, so nothing was uploaded.");
}

QString notConnectedText() {
  return QStringLiteral("Not connected to server. Make sure FTP settings are correct.");
}

QString busyText() {
  return QStringLiteral("The connection was busy with other work, so nothing was uploaded.");
}

QString notUpdatedText() {
  return QStringLiteral("The web site on the server was not updated: ");
}

// What a server that cannot rename gets, said once whatever the number of pages.
QString inPlaceText() {
  return QStringLiteral("The server cannot rename files, so the pages were written in place: a reader may "
                        "briefly have seen a page cut short while it went up.");
}

// The first few of a list of names, and how many more.
QString someOf(const QStringList &names, qsizetype shown) {
  QString text = names.mid(0, shown).join(QStringLiteral(", "));
  if (names.size() > shown)
    text += QStringLiteral(" and %1 more").arg(names.size() - shown);
  return text;
}

QString withoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
    path.chop(1);
  return path;
}
} // namespace

FtpReportsUpload::FtpReportsUpload(FtpSession &session, FtpSiteSettings &site)
    : QObject(&session), session_(session), site_(site) {
  FTPSocket *socket = session_.socket();
  connect(socket, &FTPSocket::ListReceived, this, [this](const FTPListingPtr &listing) {
    if (!listing)
      return;
    listedPath_ = listing->Path();
    listedNames_.clear();
    for (int i = 0; i < listing->Count(); ++i)
      listedNames_.append(listing->Item(i)->Name());
    // An automatic login uploads as soon as the folder is listed. A scheduled run's site is
    // written by then, and sending it is the session's own work, which goes on in whatever turn
    // the reply came: a session left waiting for the user may be cut by the server's idle time-out.
    if (!session_.autoLogin())
      return;
    if (std::exchange(siteWritten_, false))
      sendSite();
    else
      uploadWhenFree();
  });
  connect(socket, &FTPSocket::QueueCompleted, this, &FtpReportsUpload::mySocket_QueueCompleted);
  session_.tidyAfterAbort = [this](std::function<void()> done) { return tidyAfterAbort(std::move(done)); };
  connect(&session_, &FtpSession::ended, this, &FtpReportsUpload::forgetUpload);
  connect(&session_, &FtpSession::failed, this, [this](const QString &why) {
    const bool mine = uploading_;
    forgetUpload();
    // A session nobody attends says why as it ends; the user's own upload says it here.
    if (mine && !unattendedDone_)
      site_.showStatus(why);
  });
  connect(&session_, &FtpSession::unattendedFailed, this, &FtpReportsUpload::tellUnattended);
}

FtpReportsUpload::~FtpReportsUpload() = default;

void FtpReportsUpload::startUnattended(std::function<void(const QString &problem)> done) {
  unattendedDone_ = std::move(done);
  // The site is written before the login, once no dialog or box of the user's is up: a run that
  // waits for the user holds no session meanwhile.
  siteWaiting_ = true;
  WhenFree::call(this, {}, [this] {
    if (!siteWaiting_ || !unattendedDone_)
      return;
    // What the user started on the connection meanwhile goes on undisturbed.
    if (session_.socket()->IsBusy()) {
      site_.showStatus(busyText());
      tellUnattended(busyText());
      return;
    }
    const bool written = writeSite();
    siteWaiting_ = false;
    if (!written)
      return;
    siteWritten_ = true;
    session_.StartSession(true, true);
  });
}

void FtpReportsUpload::tellUnattended(const QString &problem) {
  uploading_ = false;
  siteWaiting_ = false;
  siteWritten_ = false;
  if (auto done = std::exchange(unattendedDone_, {}))
    done(problem);
}

void FtpReportsUpload::forgetUpload() {
  uploading_ = false;
  if (pages_)
    leftovers_ = pages_->Remaining();
  pages_.reset();
  tidy_.reset();
  tidied_ = nullptr;
}

void FtpReportsUpload::uploadWhenFree() {
  // Writing the site is work on the pool, which never runs inside another's wait or turn. The
  // user's own upload shows its progress in a sheet of its own, which it does not wait for.
  WhenFree::call(
      this, {},
      [this] {
        if (session_.autoLogin() && session_.socket()->IsConnected())
          UploadReports();
      },
      WhenFree::Dialogs::Ignore);
}

bool FtpReportsUpload::holdsConnection() const {
  // A scheduled run's session is to come while it waits to write its site and logs in.
  return uploadingReports() || siteWaiting_ ||
         (session_.autoLogin() && (siteWritten_ || session_.socket()->IsConnected()));
}

void FtpReportsUpload::UploadReports() {
  FTPSocket *socket = session_.socket();
  if (!socket->IsConnected()) {
    site_.showStatus(notConnectedText());
    return;
  }
  // What runs on the connection (an upload among it) goes on undisturbed, its folder too.
  if (socket->IsBusy()) {
    site_.showStatus(busyText());
    return;
  }
  if (writeSite())
    sendSite();
}

bool FtpReportsUpload::writeSite() {
  siteProblem_.clear();
  siteIncomplete_ = false;
  auto folder = std::make_unique<QTemporaryDir>();
  if (!folder->isValid()) {
    finish(QStringLiteral("No temporary folder could be made for the reports, so nothing was uploaded."),
           true);
    return false;
  }
  reportFolder_ = std::move(folder);
  const QString written = reportFolder_->path();
  siteIncomplete_ = writeWebSite && !writeWebSite(written, static_cast<bool>(unattendedDone_), &siteProblem_);
  if (!QFileInfo::exists(written)) {
    // The writer withdrew the site and says why: that is the whole of how the upload ended.
    const QString why = std::exchange(siteProblem_, QString());
    finish(why.isEmpty() ? noReportsText() : why, true);
    return false;
  }
  if (siteFiles().isEmpty()) {
    finish(noReportsText(), true);
    return false;
  }
  return true;
}

QFileInfoList FtpReportsUpload::siteFiles() const {
  return QDir(reportFolder_->path()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
}

void FtpReportsUpload::sendSite() {
  // Each page takes its old copy's place whole once sent, where a server will not rename over a
  // file by deleting the old copy just before: a remote folder that happens to share a report's
  // name stays, and its upload fails visibly instead. The pages go only into the folder the pool
  // names, whatever the page shows or a listing did.
  const QString path = siteFolder();
  if (path.isEmpty()) {
    finish(notUpdatedText() +
               QStringLiteral("the FTP Server Path \"%1\" does not start at the server's top folder, and the "
                              "server did not say which folder the login starts in.")
                   .arg(site_.path()),
           true);
    return;
  }
  const QFileInfoList files = siteFiles();
  QStringList taken = listedPath_ == path ? listedNames_ : QStringList();
  for (const QFileInfo &file : files)
    taken.append(file.fileName());
  auto pages = std::make_shared<ReplaceFiles>(path, taken);
  for (auto file = files.crbegin(); file != files.crend(); ++file)
    pages->Add(file->absoluteFilePath(), file->fileName(), false, true);
  pages->Sweep(std::exchange(leftovers_, {}));
  if (inPlaceServer_ == serverKey())
    pages->WriteInPlace();
  pages_ = pages;
  uploading_ = true;
  FTPSocket *socket = session_.socket();
  socket->Perform(pages);
  if (socket->CurrentSequence() != pages) {
    forgetUpload();
    finish(socket->IsConnected() ? busyText() : notConnectedText(), true);
  }
}

void FtpReportsUpload::finish(const QString &message, bool failed, const QString &notice) {
  uploading_ = false;
  site_.showStatus(message);
  if (session_.autoLogin())
    session_.DisconnectSession();
  if (!unattendedDone_)
    return;
  // What writing the site would have shown comes first, also when every page went up.
  QStringList problems;
  if (!siteProblem_.isEmpty())
    problems << siteProblem_;
  if (failed || siteIncomplete_)
    problems << message;
  else if (!notice.isEmpty())
    problems << notice;
  tellUnattended(problems.join(u' '));
}

QString FtpReportsUpload::serverKey() const {
  const FTPSocket *socket = session_.socket();
  return socket->Host() + QLatin1Char(':') + QString::number(socket->Port()) + QLatin1Char(':') +
         site_.user();
}

QString FtpReportsUpload::siteFolder() const {
  const QString named = site_.path().trimmed();
  if (named.startsWith(QLatin1Char('/')))
    return withoutTrailingSlash(named);
  const QString login = session_.loginFolder();
  if (!login.startsWith(QLatin1Char('/')))
    return QString();
  return withoutTrailingSlash(named.isEmpty() ? login : FTPModule::RelativeToAbsolute(login, named));
}

QString FtpReportsUpload::notices(const ReplaceFiles &pages) const {
  QStringList said;
  if (!pages.WrittenInPlace().isEmpty())
    said << inPlaceText();
  QStringList kept;
  for (const QString &copy : pages.Unremoved())
    kept << FTPModule::NameFromPath(copy);
  if (!kept.isEmpty())
    said << QStringLiteral("The server would not remove these temporary copies of pages: ") +
                someOf(kept, 5) + QLatin1Char('.');
  return said.join(QLatin1Char('\n'));
}

QString FtpReportsUpload::outcome(const ReplaceFiles &pages, const QString &notice) const {
  const QString path = pages.Folder();
  const QList<std::pair<QString, FTPResponsePtr>> failures = pages.Failures();
  QStringList lines;
  if (!failures.isEmpty()) {
    const qsizetype total = pages.FileCount();
    lines << (failures.size() >= total
                  ? notUpdatedText() +
                        QStringLiteral("no report could be uploaded to the following FTP Server Path: ")
                  : QStringLiteral("Some pages on the server were not updated: %1 of %2 reports could not be "
                                   "uploaded to the following FTP Server Path: ")
                        .arg(failures.size())
                        .arg(total)) +
                 path;
    // The first few pages' reasons: the rest were most likely refused alike.
    constexpr qsizetype kShown = 3;
    for (qsizetype i = 0; i < failures.size() && i < kShown; ++i)
      lines << failures.at(i).first + QStringLiteral(": ") +
                   (failures.at(i).second ? failures.at(i).second->Text() : QString());
    if (failures.size() > kShown)
      lines << QStringLiteral("and %1 more pages not updated").arg(failures.size() - kShown);
  } else if (siteIncomplete_) {
    // The pages that could not be written were not sent: the status must not claim them.
    lines << QStringLiteral(
                 "Some reports could not be written; the others have been uploaded to the following "
                 "FTP Server Path: ") +
                 path;
  } else {
    lines << QStringLiteral("All Selected Reports have been uploaded to the following FTP Server Path: ") +
                 path;
  }
  if (!notice.isEmpty())
    lines << notice;
  return lines.join(QLatin1Char('\n'));
}

void FtpReportsUpload::mySocket_QueueCompleted(const FTPQueuePtr &queue) {
  if (queue && queue == tidy_) {
    tidy_.reset();
    leftovers_.clear();
    tidied();
    return;
  }
  // A queue of the user's own: the browser reads the folder again.
  if (!queue || queue != pages_)
    return;
  const std::shared_ptr<ReplaceFiles> pages = std::exchange(pages_, nullptr);
  leftovers_ = pages->Remaining();
  if (!pages->WrittenInPlace().isEmpty())
    inPlaceServer_ = serverKey();
  const QString notice = notices(*pages);
  finish(outcome(*pages, notice), !pages->Failures().isEmpty(), notice);
}

bool FtpReportsUpload::tidyAfterAbort(std::function<void()> done) {
  const std::shared_ptr<ReplaceFiles> pages = std::exchange(pages_, nullptr);
  if (!pages)
    return false;
  // Kept until the removal has run: a connection that breaks off meanwhile leaves them for the
  // next upload.
  leftovers_ = pages->Remaining();
  FTPSocket *socket = session_.socket();
  if (FTPQueuePtr tidy = pages->Tidy(); tidy && socket->IsConnected()) {
    tidy_ = tidy;
    tidied_ = std::move(done);
    socket->Perform(tidy);
    if (socket->CurrentSequence() == tidy)
      return true;
    tidy_.reset();
    tidied_ = nullptr;
  }
  endCancelled();
  return false;
}

void FtpReportsUpload::tidied() {
  auto done = std::exchange(tidied_, nullptr);
  endCancelled();
  if (done)
    done();
}

void FtpReportsUpload::endCancelled() {
  uploading_ = false;
  // A scheduled run's session says so as it ends.
  if (unattendedDone_)
    return;
  site_.showStatus(QStringLiteral("The upload was cancelled."));
  if (session_.autoLogin())
    session_.DisconnectSession();
}
