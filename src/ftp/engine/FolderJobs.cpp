#include "ftp/engine/FolderJobs.h"

#include "ftp/engine/FTPModule.h"
#include "ftp/engine/ManagementActions.h"

#include "base/FileNames.h"
#include "base/TimeBudget.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool differs(const QString &a, const QString &b) {
  return a.compare(b, Qt::CaseInsensitive) != 0;
}

bool isInside(const QString &path, const QString &root) {
  return !root.isEmpty() &&
         (path == root || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/')));
}

} // namespace

bool FolderJob::IsSafeEntryName(const QString &name) {
  return FileNames::IsPlainFileName(name);
}

void FolderJob::Queue_ProtocolError(const FTPResponsePtr &reply) {
  if (Failed())
    return;
  SetFailed(true);
  SetResult(reply);
  Clear();
  onFailed();
  returnToStart();
}

void FolderJob::returnToStart() {
  if (!myInitial.isEmpty() && differs(CurrentDirectory(), myInitial))
    ChangeDirectory(myInitial);
}

void FolderJob::refuseName(const QString &name) {
  refuse(QStringLiteral("Refused the listed name ") + FTPModule::Quote(name));
}

void FolderJob::refuse(const QString &message) {
  const auto reply = std::make_shared<FTPResponse>(0, message, false);
  Queue_ProtocolError(reply);
  emit ProtocolError(reply);
}

DeleteDirectory::DeleteDirectory(const QString &remotePath) : myPath(remotePath) {
  Constructor();
}

void DeleteDirectory::Queue_Initialize() {
  SetName(QStringLiteral("DELETE"));
  GetDirectory();
  ListFiles(myPath, false);
}

void DeleteDirectory::ProcessList(const FTPListingPtr &listing) {
  if (!listing)
    return;
  const FTPListingPtr visible = listing->VisibleFiles();
  TimeBudget budget;
  for (int i = 0; i < visible->Count(); ++i) {
    const FTPListItemPtr entry = visible->Item(i);
    if (!IsSafeEntryName(entry->Name())) {
      refuseName(entry->Name());
      return;
    }
    // A link is removed as a file: entering it would delete whatever it points to.
    Delete(entry->Path(), entry->IsDirectory());
    budget.tick();
  }
  Perform(std::make_shared<DeleteAction>(listing->Path(), true));
  returnToStart();
}

DownloadDirectory::DownloadDirectory(const QString &remotePath, const QString &localFolder, bool customMode,
                                     bool isText)
    : myPath(remotePath), myFolder(localFolder), myCustom(customMode), myText(isText) {
  if (!QFileInfo::exists(localFolder))
    QDir().mkpath(localFolder);
  Constructor();
}

void DownloadDirectory::Queue_Initialize() {
  SetName(QStringLiteral("DOWNLOAD"));
  GetDirectory();
  ListFiles(myPath, false);
}

bool DownloadDirectory::RetrieveDirectory(const FTPListItemPtr &entry) {
  const QString child = QDir(myFolder).filePath(entry->Name());
  const QFileInfo info(child);
  if (info.isSymLink())
    return false;
  if (!info.exists())
    QDir(myFolder).mkdir(entry->Name());
  if (QFileInfo(child).isDir())
    FTPQueue::DownloadDirectory(entry->Path(), child, myCustom, myText);
  return true;
}

void DownloadDirectory::ProcessList(const FTPListingPtr &listing) {
  if (!listing)
    return;
  const FTPListingPtr visible = listing->VisibleFiles();
  TimeBudget budget;
  for (int i = 0; i < visible->Count(); ++i) {
    const FTPListItemPtr entry = visible->Item(i);
    if (!entry->IsFile() && !entry->IsDirectory())
      continue;
    const QString child = QDir(myFolder).filePath(entry->Name());
    // The local target must stay inside the chosen folder and never write through a link.
    if (!IsSafeEntryName(entry->Name()) || QFileInfo(child).isSymLink()) {
      refuseName(entry->Name());
      return;
    }
    if (entry->IsFile())
      DownloadFile(entry->Path(), child, myCustom, myText);
    else if (!RetrieveDirectory(entry))
      return refuseName(entry->Name());
    budget.tick();
  }
  returnToStart();
}

UploadDirectory::UploadDirectory(const QString &remotePath, const QString &localFolder, bool customMode,
                                 bool isText)
    : myPath(remotePath), myFolder(localFolder), myCustom(customMode), myText(isText),
      myRoot(QFileInfo(localFolder).canonicalFilePath()) {
  Constructor();
}

void UploadDirectory::Queue_Initialize() {
  SetName(QStringLiteral("UPLOAD"));
  GetDirectory();
  CreateDirectory(myPath);
}

void UploadDirectory::Queue_DirectoryCreated(const QString &path) {
  myPath = path;
  ChangeDirectory(path);
}

void UploadDirectory::Queue_ChangedDirectory(const QString &, bool) {
  if (!myFinished)
    ProcessFolder();
}

void UploadDirectory::ProcessFolder() {
  const QFileInfoList children = QDir(myFolder).entryInfoList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  TimeBudget budget;
  for (const QFileInfo &child : children) {
    budget.tick();
    if (child.isHidden() || child.fileName().startsWith(QLatin1Char('.')) || !child.isReadable())
      continue;
    // Pipes, sockets and devices are no files to send: opening a pipe would wait for a writer
    // and freeze the program.
    if (!child.isFile() && !child.isDir())
      continue;
    const QString remote = FTPModule::RelativeToAbsolute(myPath, child.fileName());
    if (child.isSymLink()) {
      // A link to a folder could lead back up the tree and never end; a link to a file is
      // taken only when the file lies inside the folder being uploaded.
      if (child.isDir() || !isInside(child.canonicalFilePath(), myRoot))
        continue;
    }
    if (child.isDir()) {
      auto nested = std::make_shared<UploadDirectory>(remote, child.absoluteFilePath(), myCustom, myText);
      nested->myRoot = myRoot;
      Perform(nested);
    } else {
      Upload({.localPath = child.absoluteFilePath(),
              .remotePath = remote,
              .customMode = myCustom,
              .isText = myText});
    }
  }
  myFinished = true;
  returnToStart();
}
