#pragma once

#include <QByteArray>
#include <QList>
#include <QSocketNotifier>

#include <functional>
#include <memory>
#include <string>

// The test's side of the session manager it runs (XsmpSessionManager.cpp): lines sent to it, and
// the lines it says of what the program sent it, read as they come in whatever loop runs (the
// program answers the manager from inside loops of its own).
class SessionManagerPeer {
public:
  // Starts the manager and points this process's session at it, as a desktop's session does for
  // the programs it starts: before the application object, which connects to the manager as it
  // is made. Empty on success, else what went wrong.
  static std::string startBeforeApplication(const char *program);
  // The manager started above; once the application object exists.
  static SessionManagerPeer &instance();

  void send(const QByteArray &line);
  // The lines said since the last taken, up to and including the first that begins with `last`,
  // waited for with the hang bound; all said until then when it never comes.
  QList<QByteArray> takeUntil(const QByteArray &last);
  // The lines said and not taken yet, without waiting.
  QList<QByteArray> takeSaid();
  // Runs `step` as soon as the manager says a line that begins with `prefix`, in whatever loop
  // reads it: where the program waits for the manager's word in a loop of its own. Once.
  void whenSaid(const QByteArray &prefix, std::function<void()> step);

private:
  SessionManagerPeer();
  void read();

  std::unique_ptr<QSocketNotifier> notifier_;
  QByteArray partial_;
  QList<QByteArray> said_;
  bool ended_ = false;
  QByteArray awaited_;
  std::function<void()> step_;
};
