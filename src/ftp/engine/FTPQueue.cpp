#include "ftp/engine/FTPQueue.h"

#include "ftp/engine/FTPAnnounce.h"
#include "ftp/engine/FolderJobs.h"
#include "ftp/engine/ManagementActions.h"
#include "ftp/engine/NavigationActions.h"
#include "ftp/engine/TransferActions.h"

#include <QFileInfo>
#include <limits>

FTPQueue::FTPQueue() : FTPQueue(Subclass{}) {
  Constructor();
}

FTPQueue::FTPQueue(Subclass) {
  // The hooks of a subclass hear each event before anyone else connected to the queue.
  connect(this, &FTPQueue::GotDirectory, this, [this](const QString &path) { Queue_GotDirectory(path); });
  connect(this, &FTPQueue::ListReceived, this,
          [this](const FTPListingPtr &listing, bool all) { Queue_ListReceived(listing, all); });
  connect(this, &FTPQueue::ChangedDirectory, this,
          [this](const QString &path, bool toParent) { Queue_ChangedDirectory(path, toParent); });
  connect(this, &FTPQueue::DirectoryCreated, this,
          [this](const QString &path) { Queue_DirectoryCreated(path); });
}

FTPQueue::~FTPQueue() = default;

void FTPQueue::Event_Initialize() {
  SetName(QStringLiteral("QUEUE"));
  Queue_Initialize();
}

void FTPQueue::Perform(const FTPActionPtr &action) {
  if (action)
    myQueue.append(action);
}

void FTPQueue::Perform(const FTPSequencePtr &sequence) {
  if (sequence)
    myQueue.append(sequence);
}

void FTPQueue::Clear() {
  myQueue.clear();
  myErrors.clear();
}

FTPActionPtr FTPQueue::Event_StartSequence(FTPStatus &status) {
  myDirectory = status.CurrentDirectory();
  return NextAction(status, nullptr);
}

bool FTPQueue::Event_ActionCompleted(FTPStatus &status, const FTPActionPtr &finished, FTPActionPtr &next) {
  myDirectory = status.CurrentDirectory();
  next = NextAction(status, finished);
  return next != nullptr;
}

FTPActionPtr FTPQueue::NextAction(FTPStatus &status, FTPActionPtr finished) {
  if (myQueue.isEmpty() && finished) {
    HandleAction(finished, false);
    finished.reset();
  }
  if (myQueue.isEmpty())
    return nullptr;

  const FTPObjectPtr head = myQueue.first();
  FTPActionPtr next;
  bool member = false;
  FTPSequencePtr exhausted;
  if (auto sequence = std::dynamic_pointer_cast<FTPSequence>(head)) {
    if (sequence->HasStarted()) {
      sequence->ProcessAction(status, finished, next);
      member = true;
    } else {
      next = sequence->GetAction(status);
    }
    if (!next) {
      myQueue.removeFirst();
      exhausted = sequence;
    }
  } else {
    next = std::dynamic_pointer_cast<FTPAction>(head);
    myQueue.removeFirst();
  }
  if (finished)
    HandleAction(finished, member);
  if (exhausted) {
    HandleSequence(exhausted);
    return NextAction(status, nullptr);
  }
  return next;
}

void FTPQueue::raiseProtocolError(const FTPResponsePtr &reply) {
  myErrors.append(reply);
  Queue_ProtocolError(reply);
  emit ProtocolError(reply);
}

void FTPQueue::HandleAction(const FTPActionPtr &action, bool member) {
  if (action->Failed()) {
    raiseProtocolError(action->FailureResponse());
    return;
  }
  if (member)
    return;
  FTPAnnounce::ActionSuccess(this, action, myDirectory);
  emit OperationCompleted(action);
}

void FTPQueue::HandleSequence(const FTPSequencePtr &sequence) {
  FTPAnnounce::SequenceEnd(
      this, sequence, [this](const FTPResponsePtr &reply) { raiseProtocolError(reply); },
      [this](const FTPQueuePtr &queue) { emit QueueCompleted(queue); });
  emit OperationCompleted(sequence);
}

void FTPQueue::DownloadFile(const QString &remotePath, const QString &localFile, bool customMode,
                            bool isText) {
  Perform(std::make_shared<DownloadAction>(remotePath, localFile, customMode, isText, false, 0));
}

void FTPQueue::ResumeDownload(const QString &remotePath, const QString &localFile, bool customMode,
                              bool isText) {
  const qint64 length = QFileInfo(localFile).size();
  // The offset is a 32-bit number: a longer local file cannot resume where it ends, so it is
  // not resumed at some other place either.
  if (length > std::numeric_limits<int>::max())
    return;
  Perform(std::make_shared<DownloadAction>(remotePath, localFile, customMode, isText, true, int(length)));
}

void FTPQueue::ResumeDownload(const QString &remotePath, int offset, bool customMode, bool isText) {
  Perform(std::make_shared<DownloadAction>(remotePath, QString(), customMode, isText, true, offset));
}

void FTPQueue::ListFiles(const QString &path, bool allFiles) {
  Perform(std::make_shared<ListAction>(path, allFiles));
}

void FTPQueue::Rename(const QString &fromPath, const QString &toPath) {
  Perform(std::make_shared<RenameAction>(fromPath, toPath));
}

void FTPQueue::SendCommand(const FTPCommandPtr &command, const QString &task, const QString &status) {
  if (command)
    Perform(std::make_shared<RawAction>(command, task, status));
}

void FTPQueue::SendCommand(const QString &line, const QString &task, const QString &status) {
  if (line.trimmed().isEmpty())
    return;
  auto command = std::make_shared<FTPCommand>();
  command->Parse(line);
  SendCommand(command, task, status);
}

void FTPQueue::Delete(const QString &remotePath, bool isDirectory) {
  if (isDirectory)
    Perform(std::make_shared<DeleteDirectory>(remotePath));
  else
    Perform(std::make_shared<DeleteAction>(remotePath, false));
}

void FTPQueue::DownloadDirectory(const QString &remotePath, const QString &localFolder, bool customMode,
                                 bool isText) {
  Perform(std::make_shared<::DownloadDirectory>(remotePath, localFolder, customMode, isText));
}

void FTPQueue::ChangeDirectory(const QString &path) {
  Perform(std::make_shared<DirectoryAction>(path));
}

void FTPQueue::ChangeToParent() {
  Perform(std::make_shared<ParentAction>());
}

void FTPQueue::CreateDirectory(const QString &path) {
  Perform(std::make_shared<MakeAction>(path));
}

void FTPQueue::GetDirectory() {
  Perform(std::make_shared<PathAction>());
}

void FTPQueue::Upload(const UploadRequest &request) {
  if (request.folder) {
    Perform(std::make_shared<UploadDirectory>(request.Target(), request.localPath, request.customMode,
                                              request.isText));
  } else {
    Perform(std::make_shared<UploadAction>(request.Target(), request.localPath, request.data,
                                           request.customMode, request.isText, request.resume));
  }
}

void FTPQueue::ChangePermissions(const QString &remotePath, const QString &permissions) {
  Perform(std::make_shared<PermissionsAction>(remotePath, permissions));
}
