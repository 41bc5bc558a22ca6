#include "ftp/engine/NavigationActions.h"

#include "ftp/engine/FTPListing.h"
#include "ftp/engine/FTPModule.h"

namespace {
// What the session learnt of the server's listings, kept for its later ones.
const QString kListsWithoutOptions = QStringLiteral("ListsWithoutOptions");
const QString kListsByFacts = QStringLiteral("ListsByFacts");
const QString kListAll = QStringLiteral("LIST -a");

QString lastSegment(const QString &path) {
  return FTPModule::NameFromPath(path);
}
} // namespace

ListAction::ListAction(const QString &path, bool allFiles) {
  Constructor();
  myPath = path;
  myAll = allFiles;
  myName = lastSegment(path);
}

void ListAction::Event_Initialize() {
  SetName(QStringLiteral("LIST"));
  SetTask(QStringLiteral("Listing..."));
}

FTPCommandPtr ListAction::listCommand(FTPStatus &status, QString &progress) {
  progress = myName.isEmpty() ? QStringLiteral("Transferring List")
                              : QStringLiteral("Transferring ") + FTPModule::Quote(myName);
  if (status.Retrieve(kListsByFacts, false).toBool())
    return listByFacts();
  if (myAll && !status.Retrieve(kListsWithoutOptions, false).toBool()) {
    SetState(kListAll);
    return std::make_shared<FTPTransfer>(QStringLiteral("LIST"), QStringLiteral("-a"));
  }
  SetState(QStringLiteral("LIST"));
  return std::make_shared<FTPTransfer>(QStringLiteral("LIST"));
}

FTPCommandPtr ListAction::listByFacts() {
  SetState(QStringLiteral("MLSD"));
  return std::make_shared<FTPTransfer>(QStringLiteral("MLSD"));
}

FTPCommandPtr ListAction::Event_SendCommand(FTPStatus &status, QString &progress) {
  // Case matters: two folders whose names differ only in case are different folders.
  if (myPath.isEmpty() || myPath == status.CurrentDirectory())
    return listCommand(status, progress);
  SetState(QStringLiteral("CWD"));
  progress = QStringLiteral("Changing Directories");
  return std::make_shared<FTPCommand>(QStringLiteral("CWD"), myPath);
}

bool ListAction::Event_GotResponse(FTPStatus &status, const FTPCommandPtr &, const FTPResponse &reply,
                                   FTPCommandPtr &next, QString &progress) {
  const QString state = State();
  const int code = reply.Code();
  if (state == QLatin1String("CWD")) {
    if (code != 250) {
      SetFailed(true);
      return false;
    }
    next = listCommand(status, progress);
    return true;
  }
  if (state == kListAll && code >= 500) {
    // Some servers take "-a" for a folder's name or refuse options: the plain listing follows,
    // and once that works the session lists plainly.
    myPlainAfterRefusal = true;
    SetState(QStringLiteral("LIST"));
    next = std::make_shared<FTPTransfer>(QStringLiteral("LIST"));
    return true;
  }
  if (state == QLatin1String("LIST") && (code == 500 || code == 502 || code == 504)) {
    // A server that does not know LIST at all may list by MLSD.
    next = listByFacts();
    return true;
  }
  if (code != 226 && !(state == QLatin1String("MLSD") && code == 250)) {
    SetFailed(true);
    return false;
  }
  if (state == QLatin1String("MLSD")) {
    status.Set(kListsByFacts, true);
    SetResult(FTPListing::FromFacts(status.CurrentDirectory(), reply.DataText()));
    return false;
  }
  if (myPlainAfterRefusal)
    status.Set(kListsWithoutOptions, true);
  SetResult(std::make_shared<FTPListing>(status.CurrentDirectory(), reply.DataText()));
  return false;
}

DirectoryAction::DirectoryAction(const QString &path) {
  Constructor();
  myPath = path.isEmpty() ? QStringLiteral("/") : path;
  myName = lastSegment(myPath);
}

void DirectoryAction::Event_Initialize() {
  SetName(QStringLiteral("DIRECTORY"));
  SetTask(QStringLiteral("Changing Directories"));
}

FTPCommandPtr DirectoryAction::Event_SendCommand(FTPStatus &, QString &progress) {
  progress = myName.isEmpty() ? QStringLiteral("Switching")
                              : QStringLiteral("Switching to ") + FTPModule::Quote(myName);
  return std::make_shared<FTPCommand>(QStringLiteral("CWD"), myPath);
}

bool DirectoryAction::Event_GotResponse(FTPStatus &, const FTPCommandPtr &, const FTPResponse &reply,
                                        FTPCommandPtr &, QString &) {
  SetFailed(reply.Code() != 250);
  return false;
}

void ParentAction::Event_Initialize() {
  SetName(QStringLiteral("PARENT"));
  SetTask(QStringLiteral("Changing Directories"));
}

FTPCommandPtr ParentAction::Event_SendCommand(FTPStatus &, QString &progress) {
  progress = QStringLiteral("Switching to Parent Directory");
  return std::make_shared<FTPCommand>(QStringLiteral("CDUP"));
}

bool ParentAction::Event_GotResponse(FTPStatus &, const FTPCommandPtr &, const FTPResponse &reply,
                                     FTPCommandPtr &, QString &) {
  SetFailed(reply.Code() != 200 && reply.Code() != 250);
  return false;
}

void PathAction::Event_Initialize() {
  SetName(QStringLiteral("PATH"));
  SetTask(QStringLiteral("Getting Directory"));
}

FTPCommandPtr PathAction::Event_SendCommand(FTPStatus &, QString &progress) {
  progress = QStringLiteral("Requesting");
  return std::make_shared<FTPCommand>(QStringLiteral("PWD"));
}

bool PathAction::Event_GotResponse(FTPStatus &, const FTPCommandPtr &, const FTPResponse &reply,
                                   FTPCommandPtr &, QString &) {
  SetFailed(reply.Code() != 257);
  return false;
}
