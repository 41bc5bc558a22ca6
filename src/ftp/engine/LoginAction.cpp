#include "ftp/engine/LoginAction.h"

namespace {
const QString kSecuring = QStringLiteral("Securing Connection");
const QString kDirectory = QStringLiteral("Getting Directory");
} // namespace

LoginAction::LoginAction(const QString &user, const QString &password, bool secure) {
  Constructor();
  myUser = user;
  myPass = password;
  mySecure = secure;
}

void LoginAction::Event_Initialize() {
  SetName(QStringLiteral("LOGIN"));
  SetTask(QStringLiteral("Logging In..."));
}

bool LoginAction::AwaitsFurtherReply(const FTPResponse &reply) const {
  return State().isEmpty() && reply.Code() >= 100 && reply.Code() < 200;
}

FTPCommandPtr LoginAction::Event_SendCommand(FTPStatus &status, QString &progress) {
  if (!status.LoggedIn())
    return nullptr;
  status.SetLoggedIn(false);
  progress = QStringLiteral("Initializing session");
  return std::make_shared<FTPCommand>(QStringLiteral("REIN"));
}

bool LoginAction::step(const QString &state, FTPCommandPtr command, const QString &message,
                       FTPCommandPtr &next, QString &progress) {
  SetState(state);
  next = std::move(command);
  progress = message;
  return true;
}

bool LoginAction::fail() {
  SetFailed(true);
  return false;
}

bool LoginAction::Event_GotResponse(FTPStatus &status, const FTPCommandPtr &command, const FTPResponse &reply,
                                    FTPCommandPtr &next, QString &progress) {
  const QString state = State();
  const int code = reply.Code();
  const auto user = [&] {
    return step(QStringLiteral("USER"), std::make_shared<FTPCommand>(QStringLiteral("USER"), myUser),
                QStringLiteral("Sending Username"), next, progress);
  };
  const auto pwd = [&](const QString &verb) {
    return step(verb, std::make_shared<FTPCommand>(verb), kDirectory, next, progress);
  };
  if (state.isEmpty()) {
    // Only a 220 greeting opens the session; a refusal (4xx/5xx) ends the login cleanly.
    if (code != 220)
      return fail();
    if (mySecure)
      return step(QStringLiteral("AUTH"),
                  std::make_shared<FTPCommand>(QStringLiteral("AUTH"), QStringLiteral("TLS")), kSecuring,
                  next, progress);
    return user();
  }
  if (state == QLatin1String("AUTH"))
    return code == 234 ? step(QStringLiteral("PBSZ"), std::make_shared<FTPCommand>(QStringLiteral("PBSZ"), 0),
                              kSecuring, next, progress)
                       : fail();
  const auto protect = [&](const QString &level) {
    return step(QStringLiteral("PROT"), std::make_shared<FTPCommand>(QStringLiteral("PROT"), level),
                kSecuring, next, progress);
  };
  // Data connections are encrypted too; many servers insist on it. Only a server that
  // refuses private data gets them in the clear.
  if (state == QLatin1String("PBSZ"))
    return code == 200 ? protect(QStringLiteral("P")) : fail();
  if (state == QLatin1String("PROT")) {
    if (code == 200)
      return user();
    if (command && command->Parameter() == QLatin1String("P"))
      return protect(QStringLiteral("C"));
    return fail();
  }
  if (state == QLatin1String("USER")) {
    // A 230 without a password still needs the current folder.
    if (code == 230)
      return pwd(QStringLiteral("PWD"));
    if (code == 331)
      return step(QStringLiteral("PASS"), std::make_shared<FTPCommand>(QStringLiteral("PASS"), myPass),
                  QStringLiteral("Sending Password"), next, progress);
    return fail();
  }
  if (state == QLatin1String("PASS"))
    return code == 230 ? pwd(QStringLiteral("PWD")) : fail();
  if (state == QLatin1String("PWD")) {
    // Some servers only know the old spelling of PWD.
    if (code != 257)
      return pwd(QStringLiteral("XPWD"));
    status.SetLoggedIn(true);
    return false;
  }
  if (state == QLatin1String("XPWD"))
    status.SetLoggedIn(true);
  return false;
}
