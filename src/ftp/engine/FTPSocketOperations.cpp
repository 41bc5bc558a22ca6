// The public operations of the control connection: each builds one action or folder job and
// hands it to Perform.
#include "ftp/engine/FTPSocket.h"

#include "ftp/engine/FTPModule.h"
#include "ftp/engine/FolderJobs.h"
#include "ftp/engine/ManagementActions.h"
#include "ftp/engine/NavigationActions.h"
#include "ftp/engine/TransferActions.h"

#include <QFileInfo>
#include <limits>

void FTPSocket::ListFiles(const QString &path, bool allFiles) {
  Perform(FTPActionPtr(std::make_shared<ListAction>(path, allFiles)));
}

void FTPSocket::ChangeDirectory(const QString &path) {
  if (myStatus && FTPModule::MatchDirectory(path, CurrentDirectory())) {
    emit ChangedDirectory(path, false);
    return;
  }
  Perform(FTPActionPtr(std::make_shared<DirectoryAction>(path)));
}

void FTPSocket::GetDirectory() {
  Perform(FTPActionPtr(std::make_shared<PathAction>()));
}

void FTPSocket::ChangeToParent() {
  Perform(FTPActionPtr(std::make_shared<ParentAction>()));
}

void FTPSocket::CreateDirectory(const QString &path) {
  Perform(FTPActionPtr(std::make_shared<MakeAction>(path)));
}

void FTPSocket::Rename(const QString &oldPath, const QString &newPath) {
  Perform(FTPActionPtr(std::make_shared<RenameAction>(oldPath, newPath)));
}

void FTPSocket::Delete(const QString &remotePath, bool isDirectory) {
  if (isDirectory)
    Perform(FTPSequencePtr(std::make_shared<::DeleteDirectory>(remotePath)));
  else
    Perform(FTPActionPtr(std::make_shared<DeleteAction>(remotePath, false)));
}

void FTPSocket::ChangePermissions(const QString &remotePath, const QString &permissions) {
  Perform(FTPActionPtr(std::make_shared<PermissionsAction>(remotePath, permissions)));
}

void FTPSocket::SendCommand(const FTPCommandPtr &command, const QString &task, const QString &progress) {
  if (command)
    Perform(FTPActionPtr(std::make_shared<RawAction>(command, task, progress)));
}

void FTPSocket::SendCommand(const QString &line, const QString &task, const QString &progress) {
  if (line.trimmed().isEmpty())
    return;
  auto command = std::make_shared<FTPCommand>();
  command->Parse(line);
  SendCommand(command, task, progress);
}

void FTPSocket::DownloadFile(const QString &remotePath, const QString &localFile, bool customMode,
                             bool isText) {
  Perform(
      FTPActionPtr(std::make_shared<DownloadAction>(remotePath, localFile, customMode, isText, false, 0)));
}

void FTPSocket::ResumeDownload(const QString &remotePath, const QString &localFile, bool customMode,
                               bool isText) {
  const qint64 length = QFileInfo(localFile).size();
  // The resume offset is a 32-bit number; a longer file is not resumed anywhere but its end.
  if (length > std::numeric_limits<int>::max())
    return;
  Perform(FTPActionPtr(
      std::make_shared<DownloadAction>(remotePath, localFile, customMode, isText, true, int(length))));
}

void FTPSocket::ResumeDownload(const QString &remotePath, int offset, bool customMode, bool isText) {
  Perform(FTPActionPtr(
      std::make_shared<DownloadAction>(remotePath, QString(), customMode, isText, true, offset)));
}

void FTPSocket::DownloadDirectory(const QString &remotePath, const QString &localFolder, bool customMode,
                                  bool isText) {
  Perform(FTPSequencePtr(std::make_shared<::DownloadDirectory>(remotePath, localFolder, customMode, isText)));
}

void FTPSocket::Upload(const UploadRequest &request) {
  if (request.folder) {
    Perform(FTPSequencePtr(std::make_shared<UploadDirectory>(request.Target(), request.localPath,
                                                             request.customMode, request.isText)));
  } else {
    Perform(FTPActionPtr(std::make_shared<UploadAction>(request.Target(), request.localPath, request.data,
                                                        request.customMode, request.isText, request.resume)));
  }
}
