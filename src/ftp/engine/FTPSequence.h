#pragma once

#include "ftp/engine/FTPAction.h"

// A job of several actions that the control connection runs as one operation: it is asked for
// one action at a time and told when each has finished.
class FTPSequence : public FTPObject {
public:
  ~FTPSequence() override = default;

  QString Name() const { return myName; }
  void SetName(const QString &name) { myName = name; }
  QString State() const { return myState; }
  void SetState(const QString &state) { myState = state; }
  bool ProcessAction(FTPStatus &status, const FTPActionPtr &finished, FTPActionPtr &next);
  FTPActionPtr GetAction(FTPStatus &status);
  FTPActionPtr LastAction() const { return myAction; }
  bool HasResult() const { return !FTPResultIsEmpty(myResult); }
  FTPResult Result() const { return myResult; }
  bool Failed() const { return myFailed; }
  void SetFailed(bool failed) { myFailed = failed; }
  bool HasStarted() const { return myStarted; }
  // The command that moves an action's data is about to leave for the server: from now on the
  // server may have written (or emptied) the file it names.
  void TransferStarting(const FTPActionPtr &action) { Event_TransferStarting(action); }

protected:
  FTPSequence() = default;
  void Constructor();
  void SetResult(const FTPResult &result) { myResult = result; }

  virtual bool Event_ActionCompleted(FTPStatus &, const FTPActionPtr &, FTPActionPtr &) { return false; }
  virtual FTPActionPtr Event_StartSequence(FTPStatus &) { return nullptr; }
  virtual void Event_Initialize() {}
  virtual void Event_TransferStarting(const FTPActionPtr &) {}

private:
  FTPActionPtr myAction;
  bool myInitialized = false;
  FTPResult myResult;
  bool myFailed = false;
  QString myName;
  QString myState;
  bool myStarted = false;
};

using FTPSequencePtr = std::shared_ptr<FTPSequence>;
