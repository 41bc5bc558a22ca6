#pragma once

#include "ftp/engine/FTPAction.h"

// Opens the session: answers the greeting, optionally secures the control connection
// (AUTH TLS, PBSZ 0, PROT P or else C), sends the user name and password and learns the current folder.
class LoginAction : public FTPAction {
public:
  LoginAction(const QString &user, const QString &password, bool secure);

  // A 1xx greeting (or reply to REIN) announces that the 220 is still to come.
  bool AwaitsFurtherReply(const FTPResponse &reply) const override;

protected:
  void Event_Initialize() override;
  FTPCommandPtr Event_SendCommand(FTPStatus &status, QString &progress) override;
  bool Event_GotResponse(FTPStatus &status, const FTPCommandPtr &, const FTPResponse &reply,
                         FTPCommandPtr &next, QString &progress) override;

private:
  bool step(const QString &state, FTPCommandPtr command, const QString &message, FTPCommandPtr &next,
            QString &progress);
  bool fail();

  QString myUser;
  QString myPass;
  bool mySecure = false;
};
