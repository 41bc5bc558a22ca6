#pragma once

// Servers taken from the distribution's packages for the tests that run them: unpacked into the
// build folder by a script of the test's area (never installed), then run in the foreground.
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QString>
#include <QTcpSocket>

namespace DebianPackages {

// Runs `script dest`, which unpacks the packages into `dest` unless they are there already.
// Several test processes may start at once: one unpacks while the others wait. Empty on
// success, otherwise what went wrong.
inline QString unpack(const QString &script, const QString &dest) {
  QDir().mkpath(dest);
  QLockFile lock(dest + QStringLiteral("/fetch.lock"));
  lock.setStaleLockTime(0);
  if (!lock.lock())
    return QStringLiteral("could not lock ") + lock.fileName();
  QProcess fetch;
  fetch.setProcessChannelMode(QProcess::MergedChannels);
  fetch.start(QStringLiteral("/bin/sh"), {script, dest});
  const bool ran = fetch.waitForFinished(300000) && fetch.exitStatus() == QProcess::NormalExit;
  if (ran && fetch.exitCode() == 0)
    return QString();
  // The script's own output says what it missed; QProcess's error only when it did not run through.
  return script + QStringLiteral(" failed: ") + QString::fromLocal8Bit(fetch.readAll()) +
         (ran ? QString() : fetch.errorString());
}

// The unpacked library folders, for LD_LIBRARY_PATH: the unpacking script wrote them into `dest`
// and checked every server against them, so a server run with them finds all it needs.
inline QString libraryPath(const QString &dest) {
  QFile file(dest + QStringLiteral("/library_path"));
  return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).trimmed() : QString();
}

// Whether a server listens on host:port and greets with "220", as FTP and SMTP servers do.
inline bool greets(const QString &host, int port) {
  QTcpSocket probe;
  probe.connectToHost(host, quint16(port));
  if (!probe.waitForConnected(1000))
    return false;
  QByteArray greeting;
  while (!greeting.contains('\n') && probe.waitForReadyRead(2000))
    greeting += probe.readAll();
  return greeting.startsWith("220");
}

} // namespace DebianPackages
