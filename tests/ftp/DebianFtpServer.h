#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// vsftpd, ProFTPD or Pure-FTPd as the distribution ships them, unpacked into the build folder by
// fetch_ftp_servers.sh (run on first use) and started in the foreground as this test's own
// process, with a configuration of its own, on a free loopback port. Plain, or with TLS required
// on the control and the data connections (certificate from the CA of PyFtpServer), for vsftpd
// optionally insisting on a TLS shutdown in both directions.
class DebianFtpServer {
public:
  enum class Kind { Vsftpd, ProFtpd, PureFtpd };
  struct Options {
    Kind kind = Kind::Vsftpd;
    bool tls = false;
    bool ipv6 = false;
    // vsftpd only: a download also ends only once the client has answered the server's
    // close_notify with its own (strict_ssl_write_shutdown).
    bool strictShutdown = false;
    // Pure-FTPd only: names that start with a dot may not be written (-x, ProhibitDotFilesWrite),
    // as on hosts whose FTP users may not touch .htaccess.
    bool prohibitDotWrites = false;
  };

  explicit DebianFtpServer(const Options &options) : myOptions(options) {}
  ~DebianFtpServer();
  DebianFtpServer(const DebianFtpServer &) = delete;
  DebianFtpServer &operator=(const DebianFtpServer &) = delete;

  // Empty on success, otherwise what went wrong (a server that cannot be had fails the caller).
  QString start();
  int port() const { return myPort; }
  QString host() const;
  // The folder the login lands in (also "/" as the client sees it).
  QString root() const { return myRoot.path(); }
  // vsftpd runs as the launching user and serves anonymous logins only.
  QString user() const;
  QString password() const;
  static QString name(Kind kind);
  // What the server wrote to its logs so far (ProFTPD only), for a failing test to show why the
  // server did what it did.
  QString log() const;

private:
  QString configure(const QString &servers, QString &program, QStringList &arguments);
  QString vsftpd(QStringList &arguments);
  QString proftpd(QStringList &arguments);
  QString pureFtpd(const QString &servers, QStringList &arguments);
  bool answers() const;

  Options myOptions;
  QTemporaryDir myRoot;
  QTemporaryDir myState;
  QProcess myProcess;
  int myPort = 0;
};
