#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <array>

// exim as the distribution ships it, unpacked into the build folder by fetch_exim.sh (run on
// first use) and started in the foreground as this test's own process, with a configuration of
// its own, on free loopback ports. Every message it accepts is delivered into a file of its own
// and read back with its envelope, the login used and whether it came over TLS.
class EximServer {
public:
  // What each listening port offers. Every port but Plain requires AUTH with user() and
  // password(), which exim offers only over TLS.
  enum class Port {
    Plain,         // neither TLS nor AUTH
    StartTls,      // STARTTLS, then AUTH PLAIN
    StartTlsLogin, // STARTTLS, then AUTH LOGIN
    TlsOnConnect,  // TLS from the first byte, then AUTH PLAIN
  };

  EximServer() = default;
  ~EximServer();
  EximServer(const EximServer &) = delete;
  EximServer &operator=(const EximServer &) = delete;

  // Empty on success, otherwise what went wrong (a server that cannot be had fails the caller).
  QString start();
  int port(Port which) const { return ports_[static_cast<size_t>(which)]; }
  QString caFile() const;
  static QString user() { return QStringLiteral("keeper"); }
  static QString password() { return QStringLiteral("s3cret pass"); }

  // The messages exim has accepted since it started.
  qsizetype accepted() const { return arrivals(false).size(); }
  // Waits until exim has delivered at least `count` messages and every one it accepted, and
  // returns them in the order they arrived: mail_from, rcpt_tos, auth (the mechanism, lower
  // case), login, tls, content, headers, parts. Fewer when delivery did not finish in time.
  QList<QJsonObject> delivered(qsizetype count) const;
  // exim's main and panic logs, which say what became of a message the tests miss.
  QString logs() const;

private:
  QString eximPath() const;
  QString configure();
  QString writeUsers();
  QStringList arrivals(bool completedOnly) const;
  QString logPath(const char *name) const;
  QByteArray log(const char *name) const;

  QTemporaryDir dir_;
  QProcess process_;
  std::array<int, 4> ports_{};
};
