#include "ftp/engine/TransferActions.h"

#include "base/NumberText.h"
#include "ftp/engine/FTPModule.h"

#include <QFileInfo>
#include <limits>

namespace {
const QString kInit = QStringLiteral("INIT");
} // namespace

bool FileTransferAction::locate(FTPStatus &status) {
  const QString current = status.CurrentDirectory();
  myName = FTPModule::NameFromPath(myPath);
  myDirectory = FTPModule::ParentDirectory(myPath, current);
  return FTPModule::MatchDirectory(myDirectory, current);
}

FTPCommandPtr FileTransferAction::changeToFolder(FTPStatus &status, QString &progress) {
  myInitial = status.CurrentDirectory();
  SetState(QStringLiteral("CWD"));
  progress = QStringLiteral("Changing Directories");
  return std::make_shared<FTPCommand>(QStringLiteral("CWD"), myDirectory);
}

bool FileTransferAction::returnToStart(FTPStatus &status, FTPCommandPtr &next, QString &progress) {
  SetState(kInit);
  progress.clear();
  return FTPModule::ChangeDirectories(myInitial, status.CurrentDirectory(), next);
}

DownloadAction::DownloadAction(const QString &remotePath, const QString &localFile, bool customMode,
                               bool isText, bool resume, int offset) {
  Constructor();
  myPath = remotePath;
  myFile = localFile;
  myCustom = customMode;
  myResume = resume;
  myOffset = offset;
  myText = customMode ? isText : FTPModule::IsTextFile(remotePath);
}

void DownloadAction::Event_Initialize() {
  SetTask(QStringLiteral("Downloading File..."));
  SetName(QStringLiteral("DOWNLOAD"));
}

FTPCommandPtr DownloadAction::retrieve(QString &progress) {
  SetState(QStringLiteral("RETR"));
  progress = QStringLiteral("Transferring ") + FTPModule::Quote(myName);
  auto transfer = std::make_shared<FTPTransfer>(QStringLiteral("RETR"), myName);
  transfer->SetFile(myFile);
  transfer->SetReplaceFile(!myResume);
  transfer->SetIsText(myText);
  return transfer;
}

FTPCommandPtr DownloadAction::firstStep(QString &progress) {
  if (!myResume)
    return retrieve(progress);
  SetState(QStringLiteral("REST"));
  progress = QStringLiteral("Resuming Transfer");
  return std::make_shared<FTPCommand>(QStringLiteral("REST"), myOffset);
}

FTPCommandPtr DownloadAction::Event_SendCommand(FTPStatus &status, QString &progress) {
  if (locate(status))
    return firstStep(progress);
  return changeToFolder(status, progress);
}

bool DownloadAction::Event_GotResponse(FTPStatus &status, const FTPCommandPtr &, const FTPResponse &reply,
                                       FTPCommandPtr &next, QString &progress) {
  const QString state = State();
  const int code = reply.Code();
  if (state == QLatin1String("CWD")) {
    if (code != 250) {
      SetFailed(true);
      return false;
    }
    next = firstStep(progress);
    return true;
  }
  if (state == QLatin1String("REST")) {
    if (code == 350) {
      next = retrieve(progress);
      return true;
    }
    SetFailed(true);
    return returnToStart(status, next, progress);
  }
  if (state == QLatin1String("RETR")) {
    myData = reply.Data();
    SetFailed(code != 226);
    return returnToStart(status, next, progress);
  }
  return false;
}

UploadAction::UploadAction(const QString &remotePath, const QString &localFile, const QByteArray &data,
                           bool customMode, bool isText, bool resume) {
  Constructor();
  myPath = remotePath;
  myFile = localFile;
  myData = data;
  myCustom = customMode;
  myResume = resume;
  if (customMode)
    myText = isText;
  else
    myText = !localFile.isEmpty() && FTPModule::IsTextFile(QFileInfo(localFile).fileName());
}

void UploadAction::Event_Initialize() {
  SetName(QStringLiteral("UPLOAD"));
  SetTask(QStringLiteral("Uploading File..."));
}

FTPCommandPtr UploadAction::store(const QString &verb, const QString &remote, QString &progress,
                                  double offset) {
  SetState(verb);
  progress = QStringLiteral("Transferring ") +
             FTPModule::Quote(myFile.isEmpty() ? myName : QFileInfo(myFile).fileName());
  auto transfer = std::make_shared<FTPTransfer>(verb, remote);
  transfer->SetIsText(myText);
  transfer->SetUpload(true);
  transfer->SetFile(myFile);
  transfer->SetData(myData);
  transfer->SetOffset(offset);
  return transfer;
}

FTPCommandPtr UploadAction::Event_SendCommand(FTPStatus &status, QString &progress) {
  if (locate(status))
    return store(myResume ? QStringLiteral("APPE") : QStringLiteral("STOR"), myName, progress);
  return changeToFolder(status, progress);
}

bool UploadAction::Event_GotResponse(FTPStatus &status, const FTPCommandPtr &, const FTPResponse &reply,
                                     FTPCommandPtr &next, QString &progress) {
  const QString state = State();
  const int code = reply.Code();
  const QString verb = myResume ? QStringLiteral("APPE") : QStringLiteral("STOR");
  if (state == QLatin1String("CWD")) {
    if (code == 250) {
      next = store(verb, myName, progress);
    } else {
      // The folder could not be entered: store under the whole path and do not come back.
      myInitial.clear();
      next = store(verb, myPath, progress);
    }
    return true;
  }
  if (state == QLatin1String("APPE")) {
    if (code == 226)
      return returnToStart(status, next, progress);
    SetState(QStringLiteral("SIZE"));
    progress.clear();
    next = std::make_shared<FTPCommand>(QStringLiteral("SIZE"), myName);
    return true;
  }
  if (state == QLatin1String("SIZE")) {
    const QString sizeText = reply.Message().trimmed();
    const double size = NumberText::Parse(sizeText);
    // The offset is a 32-bit number; a remote file beyond it cannot be resumed.
    if (code == 213 && NumberText::IsNumber(sizeText) && size >= 0 &&
        size <= std::numeric_limits<int>::max()) {
      SetState(QStringLiteral("REST"));
      myOffset = int(size);
      progress.clear();
      next = std::make_shared<FTPCommand>(QStringLiteral("REST"), myOffset);
      return true;
    }
    SetFailed(true);
    return returnToStart(status, next, progress);
  }
  if (state == QLatin1String("REST")) {
    if (code == 350) {
      // The server keeps the first myOffset bytes, so the local data goes on from there.
      next = store(QStringLiteral("STOR"), myName, progress, myOffset);
      progress.clear();
      return true;
    }
    SetFailed(true);
    return returnToStart(status, next, progress);
  }
  if (state == QLatin1String("STOR")) {
    SetFailed(code != 226);
    return returnToStart(status, next, progress);
  }
  return false;
}
