#pragma once

#include "ftp/engine/FTPListing.h"
#include "ftp/engine/FTPSequence.h"
#include "ftp/engine/UploadRequest.h"

#include <QList>
#include <QObject>

// Runs actions and nested sequences strictly one after another on one control connection.
// A failed item does not stop the queue: its reply goes to Errors and the queue goes on. The
// per-item outcomes are raised on the queue itself (signals, and hooks for subclasses).
class FTPQueue;

class FTPQueue;
using FTPQueuePtr = std::shared_ptr<FTPQueue>;

class FTPQueue : public QObject, public FTPSequence, public std::enable_shared_from_this<FTPQueue> {
  Q_OBJECT
public:
  FTPQueue();
  ~FTPQueue() override;

  void Perform(const FTPActionPtr &action);
  void Perform(const FTPSequencePtr &sequence);
  int Count() const { return int(myQueue.size()); }
  // None for an index outside 0 to Count() - 1.
  FTPObjectPtr Item(int index) const { return myQueue.value(index); }
  const QList<FTPResponsePtr> &Errors() const { return myErrors; }
  bool HasErrors() const { return !myErrors.isEmpty(); }
  void Clear();
  QString CurrentDirectory() const { return myDirectory; }

  void DownloadFile(const QString &remotePath, const QString &localFile, bool customMode, bool isText);
  void ResumeDownload(const QString &remotePath, const QString &localFile, bool customMode, bool isText);
  void ResumeDownload(const QString &remotePath, int offset, bool customMode, bool isText);
  void ListFiles(const QString &path, bool allFiles);
  void ListFiles(bool allFiles) { ListFiles(QString(), allFiles); }
  void Rename(const QString &fromPath, const QString &toPath);
  void SendCommand(const FTPCommandPtr &command, const QString &task, const QString &status);
  void SendCommand(const QString &line, const QString &task, const QString &status);
  void Delete(const QString &remotePath, bool isDirectory);
  void DownloadDirectory(const QString &remotePath, const QString &localFolder, bool customMode, bool isText);
  void ChangeDirectory(const QString &path);
  void ChangeToParent();
  void CreateDirectory(const QString &path);
  void GetDirectory();
  void Upload(const UploadRequest &request);
  void ChangePermissions(const QString &remotePath, const QString &permissions);

signals:
  void OperationCompleted(FTPObjectPtr item);
  void ListReceived(FTPListingPtr listing, bool allFiles);
  void RenameSuccess(QString oldPath, QString newPath);
  void GotDirectory(QString directory);
  void ChangedDirectory(QString directory, bool toParent);
  void FileComplete(QString remotePath, QString localFile, QByteArray data, bool customMode, bool isText,
                    bool upload, bool resumed);
  void DirectoryComplete(QString remotePath, QString localFolder, bool customMode, bool isText, bool upload);
  void CustomSuccess(FTPCommandPtr command, FTPResponsePtr reply);
  void DeleteSuccess(QString path, bool isDirectory);
  void ProtocolError(FTPResponsePtr reply);
  void DirectoryCreated(QString path);
  void QueueCompleted(FTPQueuePtr queue);
  void PermissionsChanged(QString path, QString permissions);

protected:
  // For subclasses that finish their own construction (they call Constructor themselves).
  struct Subclass {};
  explicit FTPQueue(Subclass);

  // Hooks a folder job uses to steer itself; each runs before the matching signal.
  virtual void Queue_Initialize() {}
  virtual void Queue_ProtocolError(const FTPResponsePtr &) {}
  virtual void Queue_GotDirectory(const QString &) {}
  virtual void Queue_ListReceived(const FTPListingPtr &, bool) {}
  virtual void Queue_ChangedDirectory(const QString &, bool) {}
  virtual void Queue_DirectoryCreated(const QString &) {}

  void Event_Initialize() override;
  FTPActionPtr Event_StartSequence(FTPStatus &status) override;
  bool Event_ActionCompleted(FTPStatus &status, const FTPActionPtr &finished, FTPActionPtr &next) override;

private:
  FTPActionPtr NextAction(FTPStatus &status, FTPActionPtr finished);
  void HandleAction(const FTPActionPtr &action, bool member);
  void HandleSequence(const FTPSequencePtr &sequence);
  void raiseProtocolError(const FTPResponsePtr &reply);

  QList<FTPObjectPtr> myQueue;
  QString myDirectory;
  QList<FTPResponsePtr> myErrors;
};
