#pragma once

#include <QProcess>
#include <QString>
#include <QUrl>

// A stub HTTP peer on 127.0.0.1 (tests/net/http_stub.py), run by python3 for the object's
// lifetime. It answers every request with its label, the request line's target and the body;
// with a reply folder, "/canned/NAME/..." answers that folder's file NAME (see the script). Over
// TLS it shows a fresh self-signed certificate, trusted only by a client given its file.
class StubServer {
public:
  explicit StubServer(const QString &label, bool tls = false, const QString &replyFolder = {});
  ~StubServer();
  StubServer(const StubServer &) = delete;
  StubServer &operator=(const StubServer &) = delete;

  bool ready() const { return ready_; }
  int port() const { return port_; }
  QUrl url(const QString &path) const;
  QString certificateFile() const { return certificate_; }

private:
  int port_ = 0;
  bool tls_;
  QProcess process_;
  bool ready_ = false;
  QString certificate_;
};
