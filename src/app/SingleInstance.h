#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One running program per user and data folder. A second start hands the files it was given to
// the running program over a local socket in the user's runtime folder and ends, so two
// processes never save the same pool or rewrite the same preferences and recent items.
class SingleInstance : public QObject {
  Q_OBJECT
public:
  explicit SingleInstance(QObject *parent = nullptr);
  ~SingleInstance() override;

  enum class Role { First, HandedOff, Alone };
  // Hands files to a running program (Role::HandedOff: this process should end), or becomes
  // the program others hand their files to (Role::First). Role::Alone when the runtime folder
  // is not the user's own, or when a running program does not answer within the time-out: the
  // program then runs on its own, as before, and never takes a live program's socket.
  Role start(const QStringList &files, int timeoutMs = 5000);

  // The socket's path: a name per data folder inside the runtime folder; empty when that
  // folder is missing or others could reach into it.
  static QString socketPath();

signals:
  // Another start asked for these files (absolute paths); none: come to the front. Requests
  // come in the order the starts were made, each once no work holds the program.
  void filesRequested(const QStringList &files);

private:
  enum class HandOff { Taken, NobodyListens, NoAnswer };
  HandOff handOff(const QStringList &files, int timeoutMs);
  bool listen(const QString &path);
  void receive(QLocalSocket *socket);

  QLocalServer *m_server = nullptr;
};
