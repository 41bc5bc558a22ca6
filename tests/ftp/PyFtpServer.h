#pragma once

#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A pyftpdlib server on the loopback, started for one test (or benchmark) and stopped after it.
// With tls it offers AUTH TLS with a certificate from a CA made for this process.
class PyFtpServer {
public:
  enum class PrivateData { Optional, Required, Refused };
  struct Options {
    bool tls = false;
    bool ipv6 = false; // listen on ::1 instead of 127.0.0.1
    // Required: data connections in TLS only, resuming the control connection's session.
    PrivateData privateData = PrivateData::Optional;
    // A data connection's TLS handshake ends (and the server sends its session ticket) only
    // once the client has stopped sending.
    bool lateTickets = false;
    // RNTO onto a file that exists is refused, as some servers (on Windows) do.
    bool refuseRenameOver = false;
    // Every RNTO is refused (RNFR is taken), as where the login may not rename.
    bool refuseRenames = false;
    // RNFR and RNTO are answered 502: the server cannot rename at all.
    bool noRename = false;
    // DELE is refused.
    bool refuseDelete = false;
    // The login may not rename: pyftpdlib answers RNFR "550 Not enough privileges.", as for any
    // name, so that only a file's own rename tells the server cannot.
    bool renameNotPermitted = false;
    // "LIST -a" is answered "550 -a: No such file or directory", as by a server that takes
    // options for a folder's name.
    bool listOptionsAsPath = false;
    // LIST is answered 500: the server lists by MLSD only.
    bool listOnlyByFacts = false;
    // Listings leave out names that start with a dot, "LIST -a" too, as vsftpd does by default.
    bool hideDotFiles = false;
    // A login starts in this folder under the root (named from the root, "/home/u"), not at
    // the top.
    QString loginFolder = {};
    // A second account of this name, with the same password and folder, that may not rename:
    // RNFR and RNTO are answered 502 for it alone.
    QString noRenameUser = {};
    // The server notes each control connection as it comes and goes, for sessions().
    bool logSessions = false;
    // STOR of a name that starts with a dot is answered 553, as by Pure-FTPd's -x.
    bool refuseDotStores = false;
    // An RNFR of a file that is there in this folder (named from the root, "/www") is answered
    // only once the file holdRenamesUntil exists.
    QString holdRenamesIn = {};
    QString holdRenamesUntil = {};
    // Only the renames of the control connection whose rename was held first wait; the others' go.
    bool holdOneSession = false;
    // The port to listen on (one a server of the test used before); a free one when 0.
    int port = 0;
  };

  PyFtpServer() = default;
  ~PyFtpServer();

  // Empty on success, otherwise what went wrong (a missing tool fails the caller).
  QString start(const QString &root, const Options &options);
  // A TLS server demands encrypted data connections, as common servers do by default.
  QString start(const QString &root, bool tls) {
    return start(root, Options{tls, false, tls ? PrivateData::Required : PrivateData::Optional});
  }
  // Ends the server at once, as a server that goes away does: its connections break off.
  void stop();
  // Holds the server still (SIGSTOP), as a server that is slow to answer, until resume(): what
  // the client sends meanwhile waits unread, and nothing comes back. True when it held.
  bool pause();
  void resume();
  int port() const { return myPort; }
  // With logSessions: what the server noted so far, "OPEN PORT" and "CLOSED PORT" by the
  // client's port, in order.
  QStringList sessions();
  static QString user() { return QStringLiteral("tester"); }
  static QString password() { return QStringLiteral("secret-pass"); }
  // The CA that signed the server's certificate, for the client to trust.
  static QList<QSslCertificate> caCertificates();
  // A second CA that signed nothing the server uses, for the rejection case.
  static QList<QSslCertificate> strangerCertificates();
  // The server's certificate and key (PEM files, for 127.0.0.1 and ::1, signed by that CA);
  // empty on success, otherwise why they could not be made.
  static QString serverCertificate(QString &certificate, QString &key);

private:
  QProcess myProcess;
  int myPort = 0;
  QByteArray myOutput; // what the server printed after READY
};
