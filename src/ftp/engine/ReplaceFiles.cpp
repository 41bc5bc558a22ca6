#include "ftp/engine/ReplaceFiles.h"

#include "ftp/engine/FTPModule.h"
#include "ftp/engine/ManagementActions.h"
#include "ftp/engine/TransferActions.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// The session's knowledge of the server's renames, kept for its later jobs.
const QString kRenamesKey = QStringLiteral("ReplaceFilesWays");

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

// The reply that failed a transfer: later replies (the end of its data connection) may follow it.
int failureCode(const FTPActionPtr &action) {
  const FTPResponsePtr failure = action->FailureResponse();
  return failure ? failure->Code() : 0;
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
FTPActionPtr stillThere(const QString &path, const QString &task = QStringLiteral("Deleting File...")) {
  return std::make_shared<RawAction>(std::make_shared<FTPCommand>(QStringLiteral("MDTM"), path), task,
                                     QStringLiteral("Checking ") +
                                         FTPModule::Quote(FTPModule::NameFromPath(path)));
}

// The folder part of a whole path, its last separator included.
QString folderOf(const QString &path) {
  return path.chopped(FTPModule::NameFromPath(path).size());
}

// The server kept a copy it was asked to remove: MDTM found it, or the server has no MDTM to tell.
bool kept(const FTPActionPtr &check) {
  const int code = replyCode(check);
  return code == 213 || notImplemented(code);
}

// A store the server refused outright, before it opened the file: the old copy is as it was. Any
// other end of a store whose command went out (a transfer broken off, a data connection that never
// came, a local file that could not be read to its end) may have left the file cut short.
bool refusedOutright(int code) {
  return code == 450 || (code >= 500 && code <= 504) || code == 530 || code == 532 || code == 550 ||
         code == 551 || code == 553;
}

bool removed(const FTPActionPtr &remove) {
  const int code = replyCode(remove);
  return code >= 200 && code < 300;
}

// The stamp of a file that is not there.
const QString kGone = QStringLiteral("gone");

// What SIZE and MDTM said of a file, as one stamp: its size and time, or kGone where neither found
// it; empty where they did not tell (a server that lacks them, a reply that never came).
QString stampOf(const FTPActionPtr &size, const FTPActionPtr &time) {
  const int sizeCode = replyCode(size);
  const int timeCode = replyCode(time);
  if (sizeCode == 213 && timeCode == 213)
    return size->LastResponse()->Message().trimmed() + u' ' + time->LastResponse()->Message().trimmed();
  if (sizeCode == 550 && timeCode == 550)
    return kGone;
  return QString();
}

// The size SIZE told; -1 where it told none.
qint64 sizeTold(const FTPActionPtr &size) {
  if (replyCode(size) != 213)
    return -1;
  bool ok = false;
  const qint64 bytes = size->LastResponse()->Message().trimmed().toLongLong(&ok);
  return ok ? bytes : -1;
}

// Text as a server may keep it: each line's end one LF, whichever end it was sent or kept with.
QByteArray withLfEnds(QByteArray bytes) {
  bytes.replace("\r\n", "\n");
  bytes.replace('\r', '\n');
  return bytes;
}

FTPActionPtr checking(const QString &verb, const QString &path) {
  return std::make_shared<RawAction>(
      std::make_shared<FTPCommand>(verb, path), QStringLiteral("Checking File..."),
      QStringLiteral("Checking ") + FTPModule::Quote(FTPModule::NameFromPath(path)));
}

} // namespace

ReplaceFiles::ReplaceFiles(const QString &folder, const QStringList &taken)
    : FTPQueue(Subclass{}), myFolder(folder), myPrefix(freshPrefix(taken)) {
  Constructor();
}

void ReplaceFiles::Sweep(const QStringList &paths) {
  for (const QString &path : paths)
    if (std::none_of(myLeftovers.cbegin(), myLeftovers.cend(),
                     [&path](const Leftover &leftover) { return leftover.path == path; }) &&
        std::none_of(myRestorations.cbegin(), myRestorations.cend(), [&path](const Restoration &restoration) {
          return restoration.restored && restoration.temporary == path;
        }))
      myLeftovers.append({path, nullptr, nullptr, false, false});
}

void ReplaceFiles::Restore(const QList<std::pair<QString, QString>> &copies) {
  for (const auto &copy : copies) {
    const QString &path = copy.first;
    const QString &temporary = copy.second;
    // Only a copy that a job of ours made of that very file, beside it, ever takes its place.
    const QRegularExpressionMatch name = temporaryName().match(FTPModule::NameFromPath(temporary));
    if (name.hasMatch() && name.captured(1) == FTPModule::NameFromPath(path) &&
        folderOf(path) == folderOf(temporary) &&
        std::none_of(myRestorations.cbegin(), myRestorations.cend(),
                     [&path](const Restoration &restoration) { return restoration.path == path; }))
      myRestorations.append({path, temporary, nullptr, nullptr, false, false});
  }
}

qsizetype ReplaceFiles::RestoredCount() const {
  return std::count_if(myRestorations.cbegin(), myRestorations.cend(),
                       [](const Restoration &restoration) { return restoration.restored; });
}

QStringList ReplaceFiles::Unrestored() const {
  QStringList names;
  for (const Restoration &restoration : myRestorations)
    if (restoration.refused && !restoration.settled)
      names.append(FTPModule::NameFromPath(restoration.path));
  return names;
}

QStringList ReplaceFiles::Lost() const {
  QStringList names;
  for (const Restoration &restoration : myRestorations)
    if (restoration.lost && !placedHere(restoration.path))
      names.append(FTPModule::NameFromPath(restoration.path));
  return names;
}

void ReplaceFiles::Mend(const QList<CutFile> &cut) {
  for (const CutFile &page : cut) {
    bool sent = false;
    for (File &file : myFiles)
      if (file.path == page.path) {
        sent = file.wasCut = true;
        file.stamp = page.stamp;
      }
    const auto named = [&page](const auto &other) { return other.path == page.path; };
    const auto mending = [&page](const Mending &other) { return other.cut.path == page.path; };
    if (sent || std::any_of(myCutUnsent.cbegin(), myCutUnsent.cend(), named) ||
        std::any_of(myMends.cbegin(), myMends.cend(), mending))
      continue;
    if (page.localFile.isEmpty())
      myCutUnsent.append(page);
    else
      myMends.append({page, nullptr, nullptr, nullptr});
  }
}

qsizetype ReplaceFiles::MendedCount() const {
  return std::count_if(myFiles.cbegin(), myFiles.cend(),
                       [](const File &file) { return file.wasCut && file.placed; });
}

QList<ReplaceFiles::CutFile> ReplaceFiles::CutFiles() const {
  QList<CutFile> cut;
  for (const File &file : myFiles)
    if (file.writing)
      cut.append({file.path, file.localFile, stampOf(file.size, file.time)});
    else if (file.wasCut && !file.placed)
      cut.append({file.path, file.localFile, file.stamp});
  for (const Mending &mending : myMends)
    if (mending.state == Mending::State::Unchecked || mending.state == Mending::State::Unknown)
      cut.append(mending.cut);
  return cut + myCutUnsent;
}

QStringList ReplaceFiles::Changed() const {
  QStringList names;
  for (const Mending &mending : myMends)
    if (mending.state == Mending::State::Changed)
      names.append(FTPModule::NameFromPath(mending.cut.path));
  return names;
}

bool ReplaceFiles::StopWhole() {
  myStopping = myInPlace != nullptr;
  return myStopping;
}

QList<std::pair<QString, QString>> ReplaceFiles::MissingCopies() const {
  QList<std::pair<QString, QString>> copies;
  for (const Restoration &restoration : myRestorations)
    if (!restoration.settled)
      copies.append({restoration.path, restoration.temporary});
  for (const File &file : myFiles)
    if (file.cleared && file.mayRemain && !file.placed)
      copies.append({file.path, file.temporary});
  return copies;
}

bool ReplaceFiles::awaited(const QString &temporary) const {
  return std::any_of(myRestorations.cbegin(), myRestorations.cend(),
                     [&temporary](const Restoration &restoration) {
                       return !restoration.settled && restoration.temporary == temporary;
                     });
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

QStringList ReplaceFiles::Temporaries() const {
  QStringList paths;
  for (const File &file : myFiles)
    paths.append(file.temporary);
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
  addFile(FTPModule::RelativeToAbsolute(myFolder, name), localFile, customMode, isText);
}

ReplaceFiles::File &ReplaceFiles::addFile(const QString &path, const QString &localFile, bool customMode,
                                          bool isText) {
  File file;
  file.name = FTPModule::NameFromPath(path);
  file.path = path;
  file.temporary = folderOf(path) + myPrefix + file.name;
  file.localFile = localFile;
  file.customMode = customMode;
  file.isText = isText;
  myFiles.append(file);
  return myFiles.last();
}

const ReplaceFiles::File *ReplaceFiles::fileAt(const QString &path) const {
  for (const File &file : myFiles)
    if (file.path == path)
      return &file;
  return nullptr;
}

bool ReplaceFiles::placedHere(const QString &path) const {
  const File *file = fileAt(path);
  return file && file->placed;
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

qsizetype ReplaceFiles::PlacedCount() const {
  return std::count_if(myFiles.cbegin(), myFiles.cend(), [](const File &file) { return file.placed; });
}

QStringList ReplaceFiles::Missing() const {
  QStringList names;
  for (const File &file : myFiles)
    if (file.cleared && !file.placed)
      names.append(file.name);
  return names;
}

QStringList ReplaceFiles::PossiblyCut() const {
  QStringList names;
  for (const CutFile &cut : CutFiles())
    names.append(FTPModule::NameFromPath(cut.path));
  return names;
}

int ReplaceFiles::Ways::code() const {
  return int(renames) | (keepsCopies ? 4 : 0) | (refusesTemporary ? 8 : 0);
}

ReplaceFiles::Ways ReplaceFiles::Ways::from(int code) {
  Ways ways;
  ways.renames = Renames(code & 3);
  ways.keepsCopies = (code & 4) != 0;
  ways.refusesTemporary = (code & 8) != 0;
  return ways;
}

// A copy the server will not rename over its old one nor remove would stay for good: none is made.
bool ReplaceFiles::Ways::inPlace() const {
  return renames == Renames::None || refusesTemporary || (keepsCopies && renames == Renames::NotOverFiles);
}

int ReplaceFiles::Learned() const {
  return myWays.code();
}

ReplaceFiles::InPlaceWhy ReplaceFiles::WhyInPlace() const {
  if (WrittenInPlace().isEmpty())
    return InPlaceWhy::None;
  if (myWays.renames == Renames::None)
    return InPlaceWhy::NoRenames;
  if (myWays.refusesTemporary)
    return InPlaceWhy::TemporaryNamesRefused;
  if (myWays.inPlace())
    return InPlaceWhy::NeitherRenameOverNorRemove;
  return InPlaceWhy::SomeFiles;
}

void ReplaceFiles::learn(FTPStatus &status, const Ways &ways) {
  myWays = ways;
  status.Set(kRenamesKey, myWays.code());
}

FTPQueuePtr ReplaceFiles::Tidy() {
  auto tidy = std::make_shared<FTPQueue>();
  tidyInto(*tidy);
  return tidy->Count() > 0 ? tidy : nullptr;
}

void ReplaceFiles::tidyInto(FTPQueue &tidy) {
  myTidy.clear();
  for (const File &file : myFiles)
    if (file.cleared && file.mayRemain) {
      Tidying step{file.temporary, std::make_shared<RenameAction>(file.temporary, file.path), nullptr,
                   nullptr};
      tidy.Perform(step.place);
      myTidy.append(step);
    }
  const QStringList remaining = Remaining();
  for (const QString &path : remaining) {
    const bool placing = std::any_of(myTidy.cbegin(), myTidy.cend(),
                                     [&path](const Tidying &step) { return step.temporary == path; });
    if (placing || awaited(path))
      continue;
    // Asked after each removal whether the copy is still there: the server may refuse to remove it,
    // and what it keeps stays on record for a later job.
    Tidying step{path, nullptr, quietDelete(path), stillThere(path)};
    tidy.Perform(step.remove);
    tidy.Perform(step.check);
    myTidy.append(step);
  }
  // What the stop left of a file it cut, so that a later job puts it back only while the server
  // still holds just that.
  for (File &file : myFiles)
    if (file.writing)
      stamp(file.size, file.time, file.path, tidy);
}

void ReplaceFiles::Tidied() {
  for (const Tidying &step : std::exchange(myTidy, {})) {
    File *file = nullptr;
    for (File &mine : myFiles)
      if (mine.temporary == step.temporary)
        file = &mine;
    if (step.place) {
      // A copy put in place is its file's new one; a rename refused or never answered leaves the
      // file missing, its copy on record.
      const int code = replyCode(step.place);
      if (file && code >= 200 && code < 300) {
        file->placed = true;
        file->cleared = false;
        file->mayRemain = false;
      }
      continue;
    }
    // Gone once removed, or once the server says it has none; kept where it says it still has it;
    // left on record where no answer came (the connection broke off).
    const bool gone = removed(step.remove) || replyCode(step.check) == 550;
    const bool stays = !gone && kept(step.check);
    if (file) {
      file->mayRemain = !gone;
      file->unremoved = stays;
    }
    for (Leftover &leftover : myLeftovers)
      if (leftover.path == step.temporary) {
        leftover.removed = gone;
        leftover.kept = stays;
      }
  }
}

qsizetype ReplaceFiles::SweptCount() const {
  return std::count_if(myLeftovers.cbegin(), myLeftovers.cend(),
                       [](const Leftover &leftover) { return leftover.remove && leftover.removed; });
}

QStringList ReplaceFiles::CopiesLeft() const {
  QStringList names;
  const QList<std::pair<QString, QString>> missing = MissingCopies();
  for (const QString &path : Remaining()) {
    const bool missingFiles = std::any_of(missing.cbegin(), missing.cend(),
                                          [&path](const auto &copy) { return copy.second == path; });
    const QRegularExpressionMatch name = temporaryName().match(FTPModule::NameFromPath(path));
    if (!missingFiles && name.hasMatch())
      names.append(name.captured(1));
  }
  return names;
}

void ReplaceFiles::stamp(FTPActionPtr &size, FTPActionPtr &time, const QString &path, FTPQueue &queue) {
  queue.Perform(FTPActionPtr(std::make_shared<RawAction>(
      std::make_shared<FTPCommand>(QStringLiteral("TYPE"), QStringLiteral("I")),
      QStringLiteral("Checking File..."),
      QStringLiteral("Checking ") + FTPModule::Quote(FTPModule::NameFromPath(path)))));
  size = checking(QStringLiteral("SIZE"), path);
  time = checking(QStringLiteral("MDTM"), path);
  queue.Perform(size);
  queue.Perform(time);
}

FTPActionPtr ReplaceFiles::Event_StartSequence(FTPStatus &status) {
  // The session's first job checks what an earlier session kept; its later jobs go by what the
  // session has learnt since.
  myChecked = status.HasSetting(kRenamesKey);
  myWays = Ways::from(myChecked ? status.Retrieve(kRenamesKey, 0).toInt() : std::max(myAssumed, 0));
  advance();
  FTPActionPtr next = FTPQueue::Event_StartSequence(status);
  started(next);
  return next;
}

bool ReplaceFiles::Event_ActionCompleted(FTPStatus &status, const FTPActionPtr &finishedAction,
                                         FTPActionPtr &next) {
  finished(status, finishedAction);
  if (finishedAction && finishedAction == myInPlace)
    myInPlace.reset();
  // Asked to stop whole: the file whose data went in place has ended, and no other file starts.
  // What its own end queued (the removal of its temporary copy) still goes: the tidy-up would
  // remove that copy anyway.
  if (myStopping && !myInPlace) {
    myStopping = false;
    myStopped = true;
    myStage = Stage::Done;
  }
  bool goOn = FTPQueue::Event_ActionCompleted(status, finishedAction, next);
  while (!goOn && advance())
    goOn = FTPQueue::Event_ActionCompleted(status, nullptr, next);
  // Stopped whole, the job removes what it made before it ends: once it has ended, the connection
  // is anyone's (a listing of the folder, the user's next command).
  if (!goOn && myStopped && !std::exchange(myTidiedSelf, true)) {
    tidyInto(*this);
    goOn = FTPQueue::Event_ActionCompleted(status, nullptr, next);
  }
  if (goOn)
    started(next);
  return goOn;
}

void ReplaceFiles::probe() {
  if (myChecked || myFiles.isEmpty())
    return;
  // A name nobody has: a server that renames answers that it is missing, one that cannot says it
  // does not know the command, and no file is touched either way.
  myProbe = std::make_shared<RawAction>(
      std::make_shared<FTPCommand>(QStringLiteral("RNFR"), FTPModule::RelativeToAbsolute(myFolder, myPrefix)),
      QStringLiteral("Renaming Item..."), QStringLiteral("Checking Renames"));
  Perform(myProbe);
}

// One file at a time: asked whether it is still missing, and only then renamed.
bool ReplaceFiles::restoreNext() {
  for (Restoration &restoration : myRestorations) {
    if (restoration.check)
      continue;
    restoration.check = stillThere(restoration.path, QStringLiteral("Renaming Item..."));
    Perform(restoration.check);
    return true;
  }
  return false;
}

bool ReplaceFiles::restoreFinished(const FTPActionPtr &action) {
  for (Restoration &restoration : myRestorations) {
    if (action == restoration.check) {
      const int code = replyCode(action);
      if (code == 550) {
        restoration.place = std::make_shared<RenameAction>(restoration.temporary, restoration.path);
        Perform(restoration.place);
      } else if (code == 213 || notImplemented(code)) {
        // A newer file in its place, or a server that cannot tell: the copy goes, and the file
        // waits for the next job that sends it. Any other reply leaves it for a later job.
        restoration.settled = true;
        Sweep({restoration.temporary});
      }
      return true;
    }
    if (action == restoration.place) {
      restoration.restored = !action->Failed();
      if (restoration.restored) {
        restoration.settled = true;
        for (Leftover &leftover : myLeftovers)
          leftover.removed = leftover.removed || leftover.path == restoration.temporary;
      } else if (action->State() == QLatin1String("RNFR") && failureCode(action) == 550) {
        // The copy is gone: only a job that sends the file again puts it back.
        restoration.settled = true;
        restoration.lost = true;
      } else {
        // The rename was refused: the copy is still the file's only new one, kept for a later try.
        restoration.refused = true;
      }
      return true;
    }
  }
  return false;
}

// One file at a time, before anything is sent: what the server says of it now.
bool ReplaceFiles::checkNext() {
  for (Mending &mending : myMends) {
    if (mending.size)
      continue;
    stamp(mending.size, mending.time, mending.cut.path, *this);
    return true;
  }
  return false;
}

bool ReplaceFiles::checkFinished(const FTPActionPtr &action) {
  for (Mending &mending : myMends) {
    if (action == mending.time) {
      judge(mending);
      return true;
    }
    if (action == mending.read) {
      judgeRead(mending);
      return true;
    }
    if (action == mending.size)
      return true;
  }
  return false;
}

void ReplaceFiles::judge(Mending &mending) {
  const QString now = stampOf(mending.size, mending.time);
  const QString &then = mending.cut.stamp;
  if (!then.isEmpty() && !now.isEmpty() && now != then) {
    settleCheck(mending, Mending::State::Changed);
    return;
  }
  // A file that is not there was removed since, unless the stop left none: nothing of it is
  // written again.
  if (now == kGone) {
    settleCheck(mending, then == kGone ? Mending::State::Intact : Mending::State::Changed);
    return;
  }
  // A cut write leaves a part of the copy: a file larger than the whole of it (whatever the line
  // ends became) was written since.
  const qint64 size = sizeTold(mending.size);
  if (size > 2 * QFileInfo(mending.cut.localFile).size() + 2) {
    settleCheck(mending, Mending::State::Changed);
    return;
  }
  mending.read = std::make_shared<DownloadAction>(mending.cut.path, QString(), true, true, false, 0);
  Perform(mending.read);
}

// What a write of the copy cut short leaves is the first part of it; anything else is another's.
void ReplaceFiles::judgeRead(Mending &mending) {
  const int code = failureCode(mending.read);
  if (mending.read->Failed()) {
    settleCheck(mending, code == 550 ? Mending::State::Changed : Mending::State::Unknown);
    return;
  }
  QFile copy(mending.cut.localFile);
  if (!copy.open(QIODevice::ReadOnly)) {
    settleCheck(mending, Mending::State::Unknown);
    return;
  }
  const QByteArray held = withLfEnds(std::static_pointer_cast<DownloadAction>(mending.read)->Data());
  settleCheck(mending,
              withLfEnds(copy.readAll()).startsWith(held) ? Mending::State::Intact : Mending::State::Changed);
}

void ReplaceFiles::settleCheck(Mending &mending, Mending::State state) {
  mending.state = state;
  if (state == Mending::State::Intact) {
    File &file = addFile(mending.cut.path, mending.cut.localFile, false, true);
    file.wasCut = true;
    file.stamp = mending.cut.stamp;
  }
}

bool ReplaceFiles::advance() {
  const int before = Count();
  while (Count() == before && myStage != Stage::Done) {
    switch (myStage) {
    case Stage::Restoring:
      if (!restoreNext())
        myStage = Stage::Checking;
      break;
    case Stage::Checking:
      if (!checkNext()) {
        myStage = Stage::Probing;
        probe();
      }
      break;
    case Stage::Probing:
      myStage = Stage::Sending;
      break;
    case Stage::Sending:
      // One file at a time, so that what the server refuses for one decides how the next goes.
      if (!sendNextFile())
        myStage = Stage::Placing;
      break;
    case Stage::Placing:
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

bool ReplaceFiles::sendNextFile() {
  for (File &file : myFiles) {
    if (file.trial && file.sent && !file.placing) {
      file.placing = true;
      placeFile(file);
      return true;
    }
    if (file.send)
      continue;
    file.sendInPlace = myWays.inPlace();
    file.send = std::make_shared<UploadAction>(file.sendInPlace ? file.path : file.temporary, file.localFile,
                                               QByteArray(), file.customMode, file.isText, false);
    Perform(file.send);
    return true;
  }
  return false;
}

void ReplaceFiles::started(const FTPActionPtr &action) {
  if (!action)
    return;
  for (File &file : myFiles) {
    if (file.send == action) {
      file.mayRemain = !file.sendInPlace;
    } else if (file.clear == action) {
      // From here until the answer, the old copy may be gone.
      file.cleared = true;
      emit Clearing();
    }
  }
}

// Only once the store command leaves may the server cut the old copy: a job stopped before that
// (going to the folder, setting up the data connection) left it whole.
void ReplaceFiles::Event_TransferStarting(const FTPActionPtr &action) {
  for (File &file : myFiles) {
    if ((file.send == action && file.sendInPlace) || file.store == action) {
      file.writing = true;
      myInPlace = action;
      emit Writing(file.path, file.localFile);
      return;
    }
  }
}

void ReplaceFiles::probed(FTPStatus &status) {
  const int code = replyCode(myProbe);
  // What an earlier session kept, if anything: the server may have changed since.
  Ways ways = myWays;
  const bool keptInPlace = ways.inPlace();
  if (notImplemented(code))
    ways.renames = Renames::None;
  else if (ways.renames != Renames::NotOverFiles)
    ways.renames = Renames::OverFiles;
  if (ways.renames != Renames::None)
    ways.refusesTemporary = false;
  // Where only the files themselves can tell (a server that refused to rename a copy it was
  // sent, or took no temporary name), the first goes the way the others would if the server
  // allowed it again, and takes its place before the next goes up: what it meets decides theirs.
  if (keptInPlace && !ways.inPlace())
    myFiles.first().trial = true;
  learn(status, ways);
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
  if (restoreFinished(action) || checkFinished(action))
    return;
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

void ReplaceFiles::sendFinished(FTPStatus &, File &file, const FTPActionPtr &action) {
  if (!action->Failed()) {
    file.writing = false;
    if (file.sendInPlace)
      file.inPlace = file.placed = true;
    else
      file.sent = true;
    return;
  }
  const int code = failureCode(action);
  if (file.sendInPlace) {
    file.failure = action->FailureResponse();
    file.writing = file.writing && !refusedOutright(code);
    return;
  }
  if (file.mayRemain)
    remove(file);
  // The name not allowed (553, as a server that refuses hidden names answers) where the server
  // may take the file under its own: tried in place once. Anything else in the way of one
  // temporary name (a folder there) fails that file alone.
  if (code == 553) {
    file.temporaryRefused = true;
    storeInPlace(file);
  } else {
    file.failure = action->FailureResponse();
  }
}

void ReplaceFiles::placeFinished(FTPStatus &status, File &file, const FTPActionPtr &action) {
  if (!action->Failed()) {
    // Put in place once its old copy was removed: so the server takes the next ones too.
    if (file.cleared && myWays.renames == Renames::OverFiles) {
      Ways ways = myWays;
      ways.renames = Renames::NotOverFiles;
      learn(status, ways);
    }
    file.placed = true;
    file.mayRemain = false;
    file.cleared = false;
  } else if (action->State() == QLatin1String("RNFR")) {
    // The server renames nothing, not even a file just sent: every file is written in place.
    Ways ways = myWays;
    ways.renames = Renames::None;
    learn(status, ways);
    storeInPlace(file);
  } else if (!file.clear) {
    // It will not rename over the old copy: that goes first.
    file.clear = quietDelete(file.path);
    Perform(file.clear);
  } else {
    // The old copy stayed (or something else is in the way): the file is written over it. What
    // stands in the way of this file says nothing of the next.
    storeInPlace(file);
  }
}

void ReplaceFiles::storeFinished(FTPStatus &status, File &file, const FTPActionPtr &action) {
  if (action->Failed()) {
    file.failure = action->FailureResponse();
    file.writing = file.writing && !refusedOutright(failureCode(action));
    // With the old copy gone, the temporary one is the only new copy: it stays.
    if (file.cleared)
      return;
  } else {
    file.inPlace = file.placed = true;
    file.writing = false;
    file.cleared = false;
    if (file.temporaryRefused && !myWays.refusesTemporary) {
      Ways ways = myWays;
      ways.refusesTemporary = true;
      learn(status, ways);
    }
  }
  if (!file.remove)
    remove(file);
}

void ReplaceFiles::copyChecked(FTPStatus &status, File &file, const FTPActionPtr &action) {
  file.unremoved = kept(action);
  file.mayRemain = file.unremoved;
  if (!file.unremoved)
    return;
  // A server that keeps the copies it is sent, and would neither rename this one over its old
  // copy nor remove that: every copy sent to it would stay, so the files go straight to their
  // places from now on.
  Ways ways = myWays;
  ways.keepsCopies = true;
  if (file.inPlace && file.clearRefused && ways.renames == Renames::OverFiles)
    ways.renames = Renames::NotOverFiles;
  learn(status, ways);
}

bool ReplaceFiles::fileFinished(FTPStatus &status, File &file, const FTPActionPtr &action) {
  if (action == file.send) {
    sendFinished(status, file, action);
  } else if (action == file.clear) {
    file.cleared = removed(action);
    file.clearRefused = !file.cleared;
    rename(file);
  } else if (action == file.place) {
    placeFinished(status, file, action);
  } else if (action == file.store) {
    storeFinished(status, file, action);
  } else if (action == file.remove) {
    file.mayRemain = !removed(action);
    if (file.mayRemain) {
      file.check = stillThere(file.temporary);
      Perform(file.check);
    }
  } else if (action == file.check) {
    copyChecked(status, file, action);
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
  if (myWays.inPlace()) {
    storeInPlace(file);
  } else if (myWays.renames == Renames::NotOverFiles) {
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

void ReplaceFiles::settleRefused() {
  for (Restoration &restoration : myRestorations)
    if (restoration.refused && !restoration.settled && placedHere(restoration.path)) {
      restoration.settled = true;
      Sweep({restoration.temporary});
    }
}

void ReplaceFiles::remove(File &file) {
  file.remove = quietDelete(file.temporary);
  Perform(file.remove);
}
// Only the copies the caller names go: a name in the folder that merely looks like a copy may be
// another job's, still going up, or a file of the user's.
void ReplaceFiles::sweepLeftovers() {
  settleRefused();
  for (Leftover &leftover : myLeftovers) {
    if (leftover.remove || leftover.removed || awaited(leftover.path))
      continue;
    leftover.remove = quietDelete(leftover.path);
    Perform(leftover.remove);
  }
}
