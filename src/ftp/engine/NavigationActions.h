#pragma once

#include "ftp/engine/FTPAction.h"

// Lists a remote folder (changing into it first when needed) over a data connection. Where the
// server refuses "LIST -a" the folder is listed plainly, and where it knows no LIST, by MLSD;
// the session remembers either.
class ListAction : public FTPAction {
public:
  ListAction(const QString &path, bool allFiles);
  QString Path() const { return myPath; }
  void SetPath(const QString &path) { myPath = path; }
  bool AllFiles() const { return myAll; }
  void SetAllFiles(bool all) { myAll = all; }

protected:
  void Event_Initialize() override;
  FTPCommandPtr Event_SendCommand(FTPStatus &status, QString &progress) override;
  bool Event_GotResponse(FTPStatus &status, const FTPCommandPtr &, const FTPResponse &reply,
                         FTPCommandPtr &next, QString &progress) override;

private:
  FTPCommandPtr listCommand(FTPStatus &status, QString &progress);
  FTPCommandPtr listByFacts();

  QString myPath;
  bool myAll = false;
  QString myName;
  // "LIST -a" was refused and the plain listing asked for instead.
  bool myPlainAfterRefusal = false;
};

// CWD.
class DirectoryAction : public FTPAction {
public:
  explicit DirectoryAction(const QString &path);

protected:
  void Event_Initialize() override;
  FTPCommandPtr Event_SendCommand(FTPStatus &, QString &progress) override;
  bool Event_GotResponse(FTPStatus &, const FTPCommandPtr &, const FTPResponse &reply, FTPCommandPtr &,
                         QString &) override;

private:
  QString myPath;
  QString myName;
};

// CDUP.
class ParentAction : public FTPAction {
public:
  ParentAction() { Constructor(); }

protected:
  void Event_Initialize() override;
  FTPCommandPtr Event_SendCommand(FTPStatus &, QString &progress) override;
  bool Event_GotResponse(FTPStatus &, const FTPCommandPtr &, const FTPResponse &reply, FTPCommandPtr &,
                         QString &) override;
};

// PWD.
class PathAction : public FTPAction {
public:
  PathAction() { Constructor(); }

protected:
  void Event_Initialize() override;
  FTPCommandPtr Event_SendCommand(FTPStatus &, QString &progress) override;
  bool Event_GotResponse(FTPStatus &, const FTPCommandPtr &, const FTPResponse &reply, FTPCommandPtr &,
                         QString &) override;
};
