#include "ftp/engine/ReplaceFiles.h"

#include "ftp/engine/FTPModule.h"
#include "ftp/engine/ManagementActions.h"
#include "ftp/engine/TransferActions.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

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

// Removing a temporary copy never fails the job: a copy that is not there is what was wanted.
FTPActionPtr quietDelete(const QString &path) {
  return std::make_shared<RawAction>(
      std::make_shared<FTPCommand>(QStringLiteral("DELE"), path), QStringLiteral("Deleting File..."),
      QStringLiteral("Deleting ") + FTPModule::Quote(FTPModule::NameFromPath(path)));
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
      myLeftovers.append({path, nullptr, false});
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

void ReplaceFiles::Add(const QString &localFile, const QString &name, bool customMode, bool isText) {
  File file;
  file.name = name;
  file.temporary = FTPModule::RelativeToAbsolute(myFolder, myPrefix + name);
  file.send =
      std::make_shared<UploadAction>(file.temporary, localFile, QByteArray(), customMode, isText, false);
  Perform(file.send);
  myFiles.append(file);
}

QList<std::pair<QString, FTPResponsePtr>> ReplaceFiles::Failures() const {
  QList<std::pair<QString, FTPResponsePtr>> failed;
  for (const File &file : myFiles)
    if (file.failure)
      failed.append({file.name, file.failure});
  return failed;
}

FTPQueuePtr ReplaceFiles::Tidy() const {
  auto tidy = std::make_shared<FTPQueue>();
  for (const QString &path : Remaining())
    tidy->Perform(quietDelete(path));
  return tidy->Count() > 0 ? tidy : nullptr;
}

FTPActionPtr ReplaceFiles::Event_StartSequence(FTPStatus &status) {
  FTPActionPtr next = FTPQueue::Event_StartSequence(status);
  started(next);
  return next;
}

bool ReplaceFiles::Event_ActionCompleted(FTPStatus &status, const FTPActionPtr &finishedAction,
                                         FTPActionPtr &next) {
  finished(finishedAction);
  bool goOn = FTPQueue::Event_ActionCompleted(status, finishedAction, next);
  if (!goOn && !myPlacing) {
    // Every file has gone up or failed: the renames follow, close together.
    myPlacing = true;
    placeSentFiles();
    goOn = FTPQueue::Event_ActionCompleted(status, nullptr, next);
  }
  if (goOn)
    started(next);
  return goOn;
}

void ReplaceFiles::started(const FTPActionPtr &action) {
  for (File &file : myFiles)
    if (action && file.send == action)
      file.mayRemain = true;
}

void ReplaceFiles::finished(const FTPActionPtr &action) {
  if (!action)
    return;
  for (Leftover &leftover : myLeftovers)
    if (action == leftover.remove)
      leftover.removed = true;
  for (File &file : myFiles) {
    if (action == file.remove) {
      file.mayRemain = false;
    } else if (action == file.send || action == file.place) {
      if (action->Failed()) {
        file.failure = action->FailureResponse();
        remove(file);
      } else if (action == file.send) {
        file.sent = true;
      } else {
        file.mayRemain = false;
      }
    }
  }
}

void ReplaceFiles::remove(File &file) {
  file.remove = quietDelete(file.temporary);
  Perform(file.remove);
}

void ReplaceFiles::placeSentFiles() {
  for (File &file : myFiles) {
    if (!file.sent)
      continue;
    file.place =
        std::make_shared<RenameAction>(file.temporary, FTPModule::RelativeToAbsolute(myFolder, file.name));
    Perform(file.place);
  }
  sweepLeftovers();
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
