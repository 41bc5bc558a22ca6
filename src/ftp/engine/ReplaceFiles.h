#pragma once

#include "ftp/engine/FTPQueue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// Sends files into one remote folder so that nobody reading the folder, and nothing that stops
// the job, ever leaves a file cut short: each file goes up under a temporary name of this job,
// and only once every file has gone up does each take its old copy's place, by a rename. An
// abort while the files go up leaves every old copy as it was; an abort among the renames leaves
// each file old or new, whole either way. A file that cannot be sent or put in place (a server
// that refuses to rename over a file) keeps its old copy, and its temporary copy is removed.
class ReplaceFiles : public FTPQueue {
  Q_OBJECT
public:
  // taken: the names already in the folder; no temporary name starts like one of them.
  ReplaceFiles(const QString &folder, const QStringList &taken);
  void Add(const QString &localFile, const QString &name, bool customMode, bool isText);

  QString Folder() const { return myFolder; }
  // What every temporary name of this job starts with.
  QString TemporaryPrefix() const { return myPrefix; }
  // The files that kept their old copy, with the server's reply that stopped each, in the
  // order they were added.
  QList<std::pair<QString, FTPResponsePtr>> Failures() const;
  // Removes the temporary copies that a stopped job may have left (an abort gives it no turn to
  // remove them itself); none when nothing can be left.
  FTPQueuePtr Tidy() const;

protected:
  FTPActionPtr Event_StartSequence(FTPStatus &status) override;
  bool Event_ActionCompleted(FTPStatus &status, const FTPActionPtr &finished, FTPActionPtr &next) override;

private:
  struct File {
    QString name;
    QString temporary; // the temporary copy's whole path
    FTPActionPtr send, place, remove;
    bool sent = false;
    // From the moment its sending starts until it was renamed or removed.
    bool mayRemain = false;
    FTPResponsePtr failure;
  };
  void started(const FTPActionPtr &action);
  void finished(const FTPActionPtr &action);
  void remove(File &file);
  void placeSentFiles();

  QString myFolder;
  QString myPrefix;
  QList<File> myFiles;
  bool myPlacing = false;
};
