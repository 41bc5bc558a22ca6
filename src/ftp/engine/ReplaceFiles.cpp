#include "ftp/engine/ReplaceFiles.h"

#include "ftp/engine/FTPModule.h"
#include "ftp/engine/ManagementActions.h"
#include "ftp/engine/TransferActions.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// The session's knowledge of the server's renames, kept for its later jobs.
const QString kRenamesKey = QStringLiteral("ReplaceFilesRenames");

const QRegularExpression &temporaryName() {
  static const QRegularExpression pattern(QStringLiteral("^\\.kestrova-[0-9a-f]{16}-(.+)$"));
  return pattern;
}

// A hidden name that no one else's file has: a fresh random part each time, drawn again in the
// unlikely case that a listed name (or a file of this job) already starts like it. Servers may
// compare names without regard to case.
QString freshPrefix(const QStringList &taken) {
  for (;;) {
    const QString prefix = QStringLiteral(".kestrova-%1-")
                               .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    const bool clash = std::any_of(taken.begin(), taken.end(), [&prefix](const QString &name) {
      return name.startsWith(prefix, Qt::CaseInsensitive);
    });
    if (!clash)
      return prefix;
  }
}

int replyCode(const FTPActionPtr &action) {
  return action && action->LastResponse() ? action->LastResponse()->Code() : 0;
}

// A command the server does not know at all.
bool notImplemented(int code) {
  return code == 500 || code == 502 || code == 504;
}

// Removing a temporary copy never fails the job: a copy that is not there is what was wanted.
FTPActionPtr quietDelete(const QString &path) {
  return std::make_shared<RawAction>(
      std::make_shared<FTPCommand>(QStringLiteral("DELE"), path), QStringLiteral("Deleting File..."),
      QStringLiteral("Deleting ") + FTPModule::Quote(FTPModule::NameFromPath(path)));
}

// Asks whether a copy whose removal was refused is still there; a missing one was what was wanted.
FTPActionPtr stillThere(const QString &path) {
  return std::make_shared<RawAction>(
      std::make_shared<FTPCommand>(QStringLiteral("MDTM"), path), QStringLiteral("Deleting File..."),
      QStringLiteral("Checking ") + FTPModule::Quote(FTPModule::NameFromPath(path)));
}

// The server kept a copy it was asked to remove: MDTM found it, or the server has no MDTM to tell.
bool kept(const FTPActionPtr &check) {
  const int code = replyCode(check);
  return code == 213 || notImplemented(code);
}

bool removed(const FTPActionPtr &remove) {
  const int code = replyCode(remove);
  return code >= 200 && code < 300;
}

} // namespace

ReplaceFiles::ReplaceFiles(const QString &folder, const QStringList &taken)
    : FTPQueue(Subclass{}), myFolder(folder), myPrefix(freshPrefix(taken)) {
  Constructor();
  for (const QString &name : taken)
    if (temporaryName().match(name).hasMatch())
      myListedLeftovers.append(name);
}

void ReplaceFiles::Sweep(const QStringList &paths) {
  for (const QString &path : paths)
    if (std::none_of(myLeftovers.cbegin(), myLeftovers.cend(),
                     [&path](const Leftover &leftover) { return leftover.path == path; }))
      myLeftovers.append({path, nullptr, nullptr, false, false});
}

QStringList ReplaceFiles::Remaining() const {
  QStringList paths;
  for (const File &file : myFiles)
    if (file.mayRemain)
      paths.append(file.temporary);
  for (const Leftover &leftover : myLeftovers)
    if (!leftover.removed)
      paths.append(leftover.path);
  return paths;
}

QStringList ReplaceFiles::Unremoved() const {
  QStringList paths;
  for (const File &file : myFiles)
    if (file.unremoved)
      paths.append(file.temporary);
  for (const Leftover &leftover : myLeftovers)
    if (leftover.kept)
      paths.append(leftover.path);
  return paths;
}

void ReplaceFiles::Add(const QString &localFile, const QString &name, bool customMode, bool isText) {
  File file;
  file.name = name;
  file.path = FTPModule::RelativeToAbsolute(myFolder, name);
  file.temporary = FTPModule::RelativeToAbsolute(myFolder, myPrefix + name);
  file.localFile = localFile;
  file.customMode = customMode;
  file.isText = isText;
  myFiles.append(file);
}

QList<std::pair<QString, FTPResponsePtr>> ReplaceFiles::Failures() const {
  QList<std::pair<QString, FTPResponsePtr>> failed;
  for (const File &file : myFiles)
    if (file.failure)
      failed.append({file.name, file.failure});
  return failed;
}

QStringList ReplaceFiles::WrittenInPlace() const {
  QStringList names;
  for (const File &file : myFiles)
    if (file.inPlace)
      names.append(file.name);
  return names;
}

FTPQueuePtr ReplaceFiles::Tidy() const {
  auto tidy = std::make_shared<FTPQueue>();
  for (const File &file : myFiles)
    if (file.cleared && file.mayRemain)
      tidy->Perform(FTPActionPtr(std::make_shared<RenameAction>(file.temporary, file.path)));
  for (const QString &path : Remaining())
    tidy->Perform(quietDelete(path));
  return tidy->Count() > 0 ? tidy : nullptr;
}

FTPActionPtr ReplaceFiles::Event_StartSequence(FTPStatus &status) {
  myRenames =
      myInPlace ? Renames::None : Renames(status.Retrieve(kRenamesKey, int(Renames::Unknown)).toInt());
  if (myRenames == Renames::Unknown && !myFiles.isEmpty()) {
    // A name nobody has: a server that renames answers that it is missing, one that cannot
    // says it does not know the command, and no file is touched either way.
    myProbe = std::make_shared<RawAction>(
        std::make_shared<FTPCommand>(QStringLiteral("RNFR"),
                                     FTPModule::RelativeToAbsolute(myFolder, myPrefix)),
        QStringLiteral("Renaming Item..."), QStringLiteral("Checking Renames"));
    Perform(myProbe);
  } else {
    advance();
  }
  FTPActionPtr next = FTPQueue::Event_StartSequence(status);
  started(next);
  return next;
}

bool ReplaceFiles::Event_ActionCompleted(FTPStatus &status, const FTPActionPtr &finishedAction,
                                         FTPActionPtr &next) {
  finished(status, finishedAction);
  bool goOn = FTPQueue::Event_ActionCompleted(status, finishedAction, next);
  while (!goOn && advance())
    goOn = FTPQueue::Event_ActionCompleted(status, nullptr, next);
  if (goOn)
    started(next);
  return goOn;
}

bool ReplaceFiles::advance() {
  const int before = Count();
  while (Count() == before && myStage != Stage::Done) {
    switch (myStage) {
    case Stage::Probing:
      myStage = Stage::Sending;
      sendFiles();
      break;
    case Stage::Sending:
      myStage = Stage::Placing;
      break;
    case Stage::Placing:
      // One file at a time, so that what the server refuses for one decides the next.
      if (!placeNextFile()) {
        myStage = Stage::Sweeping;
        sweepLeftovers();
      }
      break;
    case Stage::Sweeping:
      myStage = Stage::Done;
      break;
    case Stage::Done:
      break;
    }
  }
  return Count() != before;
}

void ReplaceFiles::sendFiles() {
  const bool inPlace = myRenames == Renames::None;
  for (File &file : myFiles) {
    file.send = std::make_shared<UploadAction>(inPlace ? file.path : file.temporary, file.localFile,
                                               QByteArray(), file.customMode, file.isText, false);
    Perform(file.send);
  }
}

void ReplaceFiles::started(const FTPActionPtr &action) {
  for (File &file : myFiles)
    if (action && file.send == action && myRenames != Renames::None)
      file.mayRemain = true;
}

void ReplaceFiles::probed(FTPStatus &status) {
  const int code = replyCode(myProbe);
  myRenames = notImplemented(code) ? Renames::None : Renames::OverFiles;
  status.Set(kRenamesKey, int(myRenames));
  // A server that took the missing name waits for its RNTO, which fails in turn.
  if (code == 350) {
    myProbeEnd = std::make_shared<RawAction>(
        std::make_shared<FTPCommand>(QStringLiteral("RNTO"),
                                     FTPModule::RelativeToAbsolute(myFolder, myPrefix)),
        QStringLiteral("Renaming Item..."), QStringLiteral("Checking Renames"));
    Perform(myProbeEnd);
  }
}

void ReplaceFiles::finished(FTPStatus &status, const FTPActionPtr &action) {
  if (!action)
    return;
  if (action == myProbe) {
    probed(status);
    return;
  }
  for (Leftover &leftover : myLeftovers) {
    if (action == leftover.remove) {
      leftover.removed = removed(action);
      if (!leftover.removed) {
        leftover.check = stillThere(leftover.path);
        Perform(leftover.check);
      }
      return;
    }
    if (action == leftover.check) {
      leftover.kept = kept(action);
      leftover.removed = !leftover.kept;
      return;
    }
  }
  for (File &file : myFiles)
    if (fileFinished(status, file, action))
      return;
}

bool ReplaceFiles::fileFinished(FTPStatus &status, File &file, const FTPActionPtr &action) {
  if (action == file.send) {
    if (action->Failed()) {
      file.failure = action->FailureResponse();
      if (file.mayRemain)
        remove(file);
    } else if (myRenames == Renames::None) {
      file.inPlace = true;
    } else {
      file.sent = true;
    }
  } else if (action == file.clear) {
    file.cleared = removed(action);
    rename(file);
  } else if (action == file.place) {
    if (!action->Failed()) {
      // Put in place once its old copy was removed: so the server takes the next ones too.
      if (file.cleared && myRenames == Renames::OverFiles) {
        myRenames = Renames::NotOverFiles;
        status.Set(kRenamesKey, int(myRenames));
      }
      file.mayRemain = false;
      file.cleared = false;
    } else if (action->State() == QLatin1String("RNFR")) {
      // The server renames nothing, not even a file just sent: every file is written in place.
      myRenames = Renames::None;
      status.Set(kRenamesKey, int(myRenames));
      storeInPlace(file);
    } else if (!file.clear) {
      // It will not rename over the old copy: that goes first.
      file.clear = quietDelete(file.path);
      Perform(file.clear);
    } else {
      // The old copy stayed (or something else is in the way): the file is written over it.
      // Where the server would not remove it, no rename can take its place: the next files
      // (and the session's next jobs) go straight to their places, leaving no more copies.
      if (!file.cleared) {
        myRenames = Renames::None;
        status.Set(kRenamesKey, int(myRenames));
      }
      storeInPlace(file);
    }
  } else if (action == file.store) {
    if (action->Failed())
      file.failure = action->FailureResponse();
    else
      file.inPlace = true;
    file.cleared = false;
    remove(file);
  } else if (action == file.remove) {
    file.mayRemain = !removed(action);
    if (file.mayRemain) {
      file.check = stillThere(file.temporary);
      Perform(file.check);
    }
  } else if (action == file.check) {
    file.unremoved = kept(action);
    file.mayRemain = file.unremoved;
  } else {
    return false;
  }
  return true;
}

bool ReplaceFiles::placeNextFile() {
  for (File &file : myFiles) {
    if (file.sent && !file.placing) {
      file.placing = true;
      placeFile(file);
      return true;
    }
  }
  return false;
}

void ReplaceFiles::placeFile(File &file) {
  if (myRenames == Renames::None) {
    storeInPlace(file);
  } else if (myRenames == Renames::NotOverFiles) {
    file.clear = quietDelete(file.path);
    Perform(file.clear);
  } else {
    rename(file);
  }
}

void ReplaceFiles::rename(File &file) {
  file.place = std::make_shared<RenameAction>(file.temporary, file.path);
  Perform(file.place);
}

void ReplaceFiles::storeInPlace(File &file) {
  file.store = std::make_shared<UploadAction>(file.path, file.localFile, QByteArray(), file.customMode,
                                              file.isText, false);
  Perform(file.store);
}

void ReplaceFiles::remove(File &file) {
  file.remove = quietDelete(file.temporary);
  Perform(file.remove);
}

// Only the copies of this job's own files are taken from the listing: this job replaces those
// files anyway, while a copy of another file may be another job's, still going up.
void ReplaceFiles::sweepLeftovers() {
  QStringList listed;
  for (const QString &name : std::as_const(myListedLeftovers)) {
    const QString file = temporaryName().match(name).captured(1);
    if (std::any_of(myFiles.cbegin(), myFiles.cend(),
                    [&file](const File &mine) { return mine.name == file; }))
      listed.append(FTPModule::RelativeToAbsolute(myFolder, name));
  }
  Sweep(listed);
  for (Leftover &leftover : myLeftovers) {
    if (leftover.remove)
      continue;
    leftover.remove = quietDelete(leftover.path);
    Perform(leftover.remove);
  }
}
