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
// Servers differ in what they rename, and what a job learns of the server holds for its later
// jobs (the session's, and through Learned/Assume those of later sessions, whose first job checks
// it again: a server may have changed):
// - a server that will not rename over a file gets the old copy removed first and the rename
//   made again: the file is missing for a moment, never cut;
// - a server that cannot rename at all (asked once, with a name nobody has), one that refuses
//   the temporary names while it takes the file under its own, and one that neither renames over
//   a file nor removes the copies it was sent, get each file written in place, as a plain upload
//   does: a reader may see it cut short while it goes up.
// A refusal that concerns one file (a folder in its place, an old copy the server will not let
// this login replace) fails that file alone: the others still go the server's way.
// What a job whose connection broke off left under temporary names is removed by a later job,
// those copies alone that the caller names (never what merely looks like a copy: it may be
// another job's, or the user's); first, the copy of a file it left missing takes that file's
// place, where the file is still missing. A file it may have left cut short (written in place
// when it stopped) goes up again whole, from a copy the caller kept of it, while the server still
// holds it as the stop left it: anyone may have written there since.
class ReplaceFiles : public FTPQueue {
  Q_OBJECT
public:
  // A file a job may have left cut short: where it is, the whole local copy it goes up from (empty
  // where none was kept), and its stamp: what the server said of it (size and time) once the job
  // had stopped, empty where the server could not be asked.
  struct CutFile {
    QString path;
    QString localFile;
    QString stamp;
    bool operator==(const CutFile &) const = default;
  };

  // taken: the names already in the folder; no temporary name starts like one of them.
  ReplaceFiles(const QString &folder, const QStringList &taken);
  void Add(const QString &localFile, const QString &name, bool customMode, bool isText);
  // Temporary copies an earlier job may have left (whole paths), removed once this job's files
  // are in place: a server need not list them.
  void Sweep(const QStringList &paths);
  // Files an earlier job left missing, each with the whole path of its new copy: before anything
  // else, each copy takes its file's place by a rename where the file is still missing (a later
  // job may have put a newer one there), and is swept where it is not. No copy is swept before.
  void Restore(const QList<std::pair<QString, QString>> &copies);
  // The files that Restore put back.
  qsizetype RestoredCount() const;
  // Files Restore was to put back that stay missing: the server would not rename their copies into
  // place (the copies stay, and MissingCopies() still names them).
  QStringList Unrestored() const;
  // Files Restore was to put back whose copies had gone, and that this job has not put in place.
  QStringList Lost() const;
  // Files an earlier job may have left cut short: each goes up from its local copy, unless this job
  // sends it anyway, and is named by CutFiles() until its new data is whole on the server. Before
  // anything is sent, each the job does not send anyway is checked: it goes up only while the
  // server still holds it as the stop left it (the same stamp where one was recorded, and what it
  // holds a part of the local copy, as a cut write leaves it); one written since, or gone, is left
  // as it is (Changed()).
  void Mend(const QList<CutFile> &cut);
  // The files that may be cut short on the server: those whose data began to go in place (its
  // command left for the server) and did not end whole, stamped where Tidy() asked the server, and
  // those Mend named that are not in place yet and were not found changed.
  QList<CutFile> CutFiles() const;
  // The files Mend named that are now whole on the server.
  qsizetype MendedCount() const;
  // The files Mend named that the server holds otherwise than the stop left them: written since,
  // or gone. They were left as they are, and CutFiles() no longer names them.
  QStringList Changed() const;
  // Asks the job to stop with every file whole: true when a file's data is going in place now,
  // which the job lets finish before it ends, sending nothing more (Stopped()); false when none is,
  // and an abort cuts nothing.
  bool StopWhole();
  // The job ended at StopWhole's request, once it had run what Tidy() would (see Tidied()).
  bool Stopped() const { return myStopped; }
  // The files whose old copy is gone (or may be) while their new one waits under a temporary
  // name, as (path, temporary path): this job's, and those it was to restore and has not settled.
  QList<std::pair<QString, QString>> MissingCopies() const;
  // What an earlier session's jobs learnt of this server (their Learned()), for a session that
  // knows nothing yet: its first job checks it again (the server may rename or take the
  // temporary names now), and a server still known to need the files written in place gets no
  // temporary copy.
  void Assume(int learned) { myAssumed = learned; }
  // What the job knows of the server's ways once it has run (or stopped), for later jobs; 0 for
  // nothing.
  int Learned() const;
  // Why files were written in place.
  enum class InPlaceWhy { None, NoRenames, TemporaryNamesRefused, NeitherRenameOverNorRemove, SomeFiles };
  InPlaceWhy WhyInPlace() const;

  QString Folder() const { return myFolder; }
  // What every temporary name of this job starts with.
  QString TemporaryPrefix() const { return myPrefix; }
  qsizetype FileCount() const { return myFiles.size(); }
  // The files not put in place, with the server's reply that stopped each, in the order they
  // were added: each kept its old copy, but those Missing() or PossiblyCut() names.
  QList<std::pair<QString, FTPResponsePtr>> Failures() const;
  // The files written in place, since the server would not put them there by a rename.
  QStringList WrittenInPlace() const;
  // The files whose new copy took its place (by a rename or written in place).
  qsizetype PlacedCount() const;
  // The files whose old copy is gone (or may be: the job stopped while it was removed) and whose
  // new one is not in its place: its temporary copy stays on the server, for Tidy or a later job.
  QStringList Missing() const;
  // The names of CutFiles(): a reader may find them cut short.
  QStringList PossiblyCut() const;
  // The temporary copies that may still be on the server (whole paths): this job's, from the
  // moment each starts to go up until it was renamed or removed, those it was to sweep and has
  // not removed yet, and those the server would not remove.
  QStringList Remaining() const;
  // Every temporary name the job may send a copy under (whole paths).
  QStringList Temporaries() const;
  // The temporary copies the server kept when this job asked it to remove them (whole paths).
  QStringList Unremoved() const;
  // Puts back what a stopped job left half done (an abort gives it no turn to finish): a file
  // whose old copy is gone takes its new one, and the other temporary copies are removed (never
  // the only new copy of a missing file); each file it may have cut is stamped, for CutFiles().
  // None when nothing is left.
  FTPQueuePtr Tidy();
  // Takes in what the queue Tidy() gave said, once it has run or the connection broke off under it:
  // Remaining(), Missing(), MissingCopies() and Unremoved() tell what it left.
  void Tidied();
  // The copies of earlier jobs this job removed.
  qsizetype SweptCount() const;
  // The names of the files whose temporary copies may still be on the server, other than the
  // only new copies of missing files.
  QStringList CopiesLeft() const;

signals:
  // An old copy is about to be removed: MissingCopies() names its file from now on.
  void Clearing();
  // A file's data is about to go in place, over its old copy: CutFiles() names it from now on.
  void Writing(const QString &path, const QString &localFile);

protected:
  FTPActionPtr Event_StartSequence(FTPStatus &status) override;
  bool Event_ActionCompleted(FTPStatus &status, const FTPActionPtr &finished, FTPActionPtr &next) override;
  void Event_TransferStarting(const FTPActionPtr &action) override;

private:
  // What the session knows of the server's renames.
  enum class Renames { Unknown, OverFiles, NotOverFiles, None };
  // What is known of the server, kept whole under one number.
  struct Ways {
    Renames renames = Renames::Unknown;
    bool keepsCopies = false;      // it would not remove a copy this job sent
    bool refusesTemporary = false; // it refused a temporary name and took the file under its own
    int code() const;
    static Ways from(int code);
    bool inPlace() const;
  };
  struct File {
    QString name;
    QString path;      // where the file belongs
    QString temporary; // the temporary copy's whole path
    QString localFile;
    bool customMode = false;
    bool isText = false;
    FTPActionPtr send, clear, place, store, remove, check;
    bool sendInPlace = false;
    // It checks a kept way that wrote the files in place: it is sent under its temporary name and
    // put in place before the next file goes up.
    bool trial = false;
    bool sent = false;
    bool placed = false;
    // Its temporary copy was refused: it is written in place, which tells whether the name was
    // what the server refused.
    bool temporaryRefused = false;
    // Its data went in place (the command left for the server), and it is not known whole yet.
    bool writing = false;
    // An earlier job may have left it cut short, and stamp is what the server said of it then.
    bool wasCut = false;
    QString stamp;
    // What the server says of it once this job has stopped with its data cut.
    FTPActionPtr size, time;
    bool placing = false;
    // From the moment its sending starts until it was renamed or removed.
    bool mayRemain = false;
    // The old copy was (or is being) removed and the new one is not in its place yet.
    bool cleared = false;
    bool clearRefused = false;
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
  // What Tidy() asks of one temporary copy: to put it in its file's place, or to remove it and
  // then whether it is still there.
  struct Tidying {
    QString temporary;
    FTPActionPtr place, remove, check;
  };
  // A file Mend named that this job does not send anyway, checked before it goes up.
  struct Mending {
    CutFile cut;
    FTPActionPtr size, time, read;
    enum class State { Unchecked, Intact, Changed, Unknown } state = State::Unchecked;
  };
  struct Restoration {
    QString path;
    QString temporary;
    FTPActionPtr check, place;
    bool settled = false;
    bool restored = false;
    bool refused = false; // the server would not rename the copy into place
    bool lost = false;    // the copy had gone
  };
  void started(const FTPActionPtr &action);
  File &addFile(const QString &path, const QString &localFile, bool customMode, bool isText);
  // A file of this job at that whole path; none when there is none.
  const File *fileAt(const QString &path) const;
  bool placedHere(const QString &path) const;
  // Restorations the server refused whose files this job put in place: their copies go.
  void settleRefused();
  bool restoreNext();
  bool restoreFinished(const FTPActionPtr &action);
  bool checkNext();
  bool checkFinished(const FTPActionPtr &action);
  // What the server's size and time say of a file Mend named; a read of it where they cannot tell.
  void judge(Mending &mending);
  void judgeRead(Mending &mending);
  void settleCheck(Mending &mending, Mending::State state);
  // SIZE and MDTM of the file, in image mode (some servers tell no size in ASCII mode).
  void stamp(FTPActionPtr &size, FTPActionPtr &time, const QString &path, FTPQueue &queue);
  void probe();
  // A temporary copy that a restoration may still need.
  bool awaited(const QString &temporary) const;
  void finished(FTPStatus &status, const FTPActionPtr &action);
  bool fileFinished(FTPStatus &status, File &file, const FTPActionPtr &action);
  void probed(FTPStatus &status);
  void sendFinished(FTPStatus &status, File &file, const FTPActionPtr &action);
  void placeFinished(FTPStatus &status, File &file, const FTPActionPtr &action);
  void storeFinished(FTPStatus &status, File &file, const FTPActionPtr &action);
  void copyChecked(FTPStatus &status, File &file, const FTPActionPtr &action);
  void learn(FTPStatus &status, const Ways &ways);
  // The next step of the job once the queue ran dry; false when the job is done.
  bool advance();
  bool sendNextFile();
  bool placeNextFile();
  void placeFile(File &file);
  void rename(File &file);
  void storeInPlace(File &file);
  void remove(File &file);
  void sweepLeftovers();
  // Queues what Tidy() asks of the server.
  void tidyInto(FTPQueue &tidy);

  QString myFolder;
  QString myPrefix;
  QList<File> myFiles;
  QList<Leftover> myLeftovers;
  QList<Restoration> myRestorations;
  QList<Tidying> myTidy;
  // Files an earlier job may have left cut short that this job cannot send: no copy was kept.
  QList<CutFile> myCutUnsent;
  QList<Mending> myMends;
  // The store whose data goes in place now: a StopWhole() lets it end.
  FTPActionPtr myInPlace;
  bool myStopping = false;
  bool myStopped = false;
  bool myTidiedSelf = false;
  Ways myWays;
  int myAssumed = -1;
  // The session had probed the server before this job.
  bool myChecked = false;
  FTPActionPtr myProbe, myProbeEnd;
  enum class Stage {
    Restoring,
    Checking,
    Probing,
    Sending,
    Placing,
    Sweeping,
    Done
  } myStage = Stage::Restoring;
};
