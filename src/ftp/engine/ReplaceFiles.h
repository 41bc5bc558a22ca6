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
// What a job whose connection broke off left under temporary names is removed by a later job:
// the copies of its own files that the folder's listing shows, and those the caller names.
class ReplaceFiles : public FTPQueue {
  Q_OBJECT
public:
  // taken: the names already in the folder; no temporary name starts like one of them, and
  // those that an earlier job left for a file of this one are removed.
  ReplaceFiles(const QString &folder, const QStringList &taken);
  void Add(const QString &localFile, const QString &name, bool customMode, bool isText);
  // Temporary copies an earlier job may have left (whole paths), removed once this job's files
  // are in place: a server need not list them.
  void Sweep(const QStringList &paths);

  QString Folder() const { return myFolder; }
  // What every temporary name of this job starts with.
  QString TemporaryPrefix() const { return myPrefix; }
  // The files that kept their old copy, with the server's reply that stopped each, in the
  // order they were added.
  QList<std::pair<QString, FTPResponsePtr>> Failures() const;
  // The temporary copies that may still be on the server (whole paths): this job's, from the
  // moment each starts to go up until it was renamed or removed, and those it was to sweep and
  // has not removed yet.
  QStringList Remaining() const;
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
  void sweepLeftovers();

  QString myFolder;
  QString myPrefix;
  QList<File> myFiles;
  // Names in the folder that look like an earlier job's temporary copies.
  QStringList myListedLeftovers;
  struct Leftover {
    QString path;
    FTPActionPtr remove;
    bool removed = false;
  };
  QList<Leftover> myLeftovers;
  bool myPlacing = false;
};
