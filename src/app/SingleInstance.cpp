#include "app/SingleInstance.h"

#include "base/AppFolders.h"
#include "base/WhenFree.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

constexpr quint32 kMagic = 0x4b535631; // "KSV1"
constexpr qint64 kLargestRequest = 1 << 20;
constexpr int kMostFiles = 1000;
const char kTaken = 'k';

// Whether the folder is the user's own and closed to everyone else.
bool privateFolder(const QString &folder) {
  const QFileInfo info(folder);
  if (!info.isDir())
    return false;
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther | QFileDevice::ExeOther;
#ifdef Q_OS_UNIX
  if (info.ownerId() != ::geteuid())
    return false;
#endif
  return !(info.permissions() & others);
}

// Whether the peer on the socket runs as this user (the folder already keeps others out).
bool sameUser(QLocalSocket *socket) {
#ifdef Q_OS_LINUX
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
    return false;
  return cred.uid == ::geteuid();
#else
  Q_UNUSED(socket);
  return true;
#endif
}

} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty() || !privateFolder(runtime))
    return {};
  // Programs with another data folder (a test's, a second profile) keep their own instance.
  const QByteArray folder = QDir::cleanPath(QFileInfo(AppFolders::dataFolder()).absoluteFilePath()).toUtf8();
  const QString key =
      QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16));
  return runtime + QStringLiteral("/kestrova-") + key + QStringLiteral(".socket");
}

SingleInstance::Role SingleInstance::start(const QStringList &files, int timeoutMs) {
  const QString path = socketPath();
  if (path.isEmpty())
    return Role::Alone;
  // Two starts at once: the one that loses the race to listen hands its files to the winner.
  for (int attempt = 0; attempt < 2; ++attempt) {
    switch (handOff(files, timeoutMs)) {
    case HandOff::Taken:
      return Role::HandedOff;
    case HandOff::NoAnswer:
      // A program listens but is too busy to answer: the socket stays its own, or every later
      // start would come here and the two programs could save the same pool.
      return Role::Alone;
    case HandOff::NobodyListens:
      if (listen(path))
        return Role::First;
      break;
    }
  }
  return Role::Alone;
}

SingleInstance::HandOff SingleInstance::handOff(const QStringList &files, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(socketPath());
  if (!socket.waitForConnected(timeoutMs)) {
    // A listening program is connected to even while it is busy: the system queues the
    // connection for it. Only a missing or refusing socket means nobody is there.
    const QLocalSocket::LocalSocketError error = socket.error();
    return error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError
               ? HandOff::NobodyListens
               : HandOff::NoAnswer;
  }
  QStringList absolute;
  for (const QString &file : files)
    absolute.append(QFileInfo(file).absoluteFilePath());
  QByteArray message;
  QDataStream out(&message, QIODevice::WriteOnly);
  out << kMagic << quint32(absolute.size());
  for (const QString &file : std::as_const(absolute))
    out << file;
  socket.write(message);
  if (!socket.waitForBytesWritten(timeoutMs))
    return HandOff::NoAnswer;
  // The files count as taken only when the running program says so.
  while (socket.bytesAvailable() < 1)
    if (!socket.waitForReadyRead(timeoutMs))
      return HandOff::NoAnswer;
  char reply = 0;
  return socket.getChar(&reply) && reply == kTaken ? HandOff::Taken : HandOff::NoAnswer;
}

bool SingleInstance::listen(const QString &path) {
  auto *server = new QLocalServer(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(path)) {
    // Nobody answered at this path, so the socket is left over from a program that ended
    // without removing it.
    if (server->serverError() != QAbstractSocket::AddressInUseError || !QLocalServer::removeServer(path) ||
        !server->listen(path)) {
      delete server;
      return false;
    }
  }
  m_server = server;
  // A later start waits for its answer a few seconds only, then runs on its own: it is answered
  // at once, also while work holds this program, and what it asks for waits for the work's end.
  connect(server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      if (!sameUser(socket)) {
        socket->abort();
        continue;
      }
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] { receive(socket); });
      receive(socket);
    }
  });
  return true;
}

void SingleInstance::receive(QLocalSocket *socket) {
  if (socket->bytesAvailable() > kLargestRequest) {
    socket->abort();
    return;
  }
  QDataStream in(socket);
  in.startTransaction();
  quint32 magic = 0, count = 0;
  in >> magic >> count;
  if (in.status() == QDataStream::Ok && (magic != kMagic || count > kMostFiles)) {
    socket->abort();
    return;
  }
  QStringList files;
  for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
    QString file;
    in >> file;
    files.append(file);
  }
  if (!in.commitTransaction())
    return; // the rest of the request is still on its way
  socket->putChar(kTaken);
  socket->flush();
  socket->disconnectFromServer();
  // Opening a pool is work of its own, which never runs inside another's wait or turn, nor
  // inside a dialog the user has up. It waits on the one hook, behind every request still
  // waiting, even once the hold has ended: a start made later never opens its files before an
  // earlier one's.
  // The program's end, when the last pool's window closes meanwhile (its save question answered)
  // or a Quit has closed every window, waits on the same hook behind it, and the toolkit's own end
  // for a last window is withdrawn when the pool's window shows: the program ends only if nothing
  // opened.
  WhenFree::call(this, {}, [this, files] { emit filesRequested(files); });
}
