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
// each file old or new, whole either way.
// Servers differ in what they rename, and what the session learns holds for its later jobs:
// - a server that will not rename over a file gets the old copy removed first and the rename
//   made again: the file is missing for a moment, never cut;
// - a server that cannot rename at all (asked once, with a name nobody has) gets each file
//   written in place, as a plain upload does: a reader may see it cut short while it goes up;
// - where even that way is closed (the old copy cannot be removed either), the file is written
//   in place over its old copy.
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
  // Writes every file in place from the start, as for a server known to rename nothing (or to
  // keep every temporary copy it was to rename): no temporary copy is made.
  void WriteInPlace() { myInPlace = true; }

  QString Folder() const { return myFolder; }
  // What every temporary name of this job starts with.
  QString TemporaryPrefix() const { return myPrefix; }
  qsizetype FileCount() const { return myFiles.size(); }
  // The files that kept their old copy, with the server's reply that stopped each, in the
  // order they were added.
  QList<std::pair<QString, FTPResponsePtr>> Failures() const;
  // The files written in place, since the server would not put them there by a rename.
  QStringList WrittenInPlace() const;
  // The temporary copies that may still be on the server (whole paths): this job's, from the
  // moment each starts to go up until it was renamed or removed, those it was to sweep and has
  // not removed yet, and those the server would not remove.
  QStringList Remaining() const;
  // The temporary copies the server kept when this job asked it to remove them (whole paths).
  QStringList Unremoved() const;
  // Puts back what a stopped job left half done (an abort gives it no turn to finish): a file
  // whose old copy is gone takes its new one, and the temporary copies are removed; none when
  // nothing is left.
  FTPQueuePtr Tidy() const;

protected:
  FTPActionPtr Event_StartSequence(FTPStatus &status) override;
  bool Event_ActionCompleted(FTPStatus &status, const FTPActionPtr &finished, FTPActionPtr &next) override;

private:
  // What the session knows of the server's renames.
  enum class Renames { Unknown, OverFiles, NotOverFiles, None };
  struct File {
    QString name;
    QString path;      // where the file belongs
    QString temporary; // the temporary copy's whole path
    QString localFile;
    bool customMode = false;
    bool isText = false;
    FTPActionPtr send, clear, place, store, remove, check;
    bool sent = false;
    bool placing = false;
    // From the moment its sending starts until it was renamed or removed.
    bool mayRemain = false;
    // The old copy was removed and the new one is not in its place yet.
    bool cleared = false;
    bool inPlace = false;
    bool unremoved = false;
    FTPResponsePtr failure;
  };
  struct Leftover {
    QString path;
    FTPActionPtr remove, check;
    bool removed = false;
    bool kept = false; // the server would not remove it
  };
  void started(const FTPActionPtr &action);
  void finished(FTPStatus &status, const FTPActionPtr &action);
  bool fileFinished(FTPStatus &status, File &file, const FTPActionPtr &action);
  void probed(FTPStatus &status);
  // The next step of the job once the queue ran dry; false when the job is done.
  bool advance();
  void sendFiles();
  bool placeNextFile();
  void placeFile(File &file);
  void rename(File &file);
  void storeInPlace(File &file);
  void remove(File &file);
  void sweepLeftovers();

  QString myFolder;
  QString myPrefix;
  QList<File> myFiles;
  // Names in the folder that look like an earlier job's temporary copies.
  QStringList myListedLeftovers;
  QList<Leftover> myLeftovers;
  Renames myRenames = Renames::Unknown;
  bool myInPlace = false;
  FTPActionPtr myProbe, myProbeEnd;
  enum class Stage { Probing, Sending, Placing, Sweeping, Done } myStage = Stage::Probing;
};
