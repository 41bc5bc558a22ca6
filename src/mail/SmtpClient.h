#pragma once

#include "base/InOrder.h"
#include "mail/MailMessage.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <thread>

struct SmtpRunControl;

// Where and how the client sends: the pool's SMTP settings.
struct SmtpSettings {
  QString server;
  int port = 25;
  QString username; // empty: no authentication
  QString password;
  // TLS from the first byte on the implicit TLS port; STARTTLS, which must succeed, on any other.
  bool secure = false;
  // Certificates to trust instead of the system's (a test's own CA); empty for the system's.
  QString caFile;
  // The longest wait for the server: connecting, each reply and a stalled upload. The reply to
  // QUIT is never waited for.
  int timeoutSeconds = 60;
  // The port whose connections are TLS from the first byte (SMTPS).
  int implicitTlsPort = 465;
};

// Sends queued messages over SMTP (libcurl: STARTTLS or TLS from the start, AUTH, MIME with
// attachments). The protocol runs on a worker thread that sees only copies of the messages and
// settings, never a pool object; its events arrive on this object's thread through the event
// loop. Certificates are always verified, and credentials never go over a connection in clear.
class SmtpClient : public QObject {
  Q_OBJECT
public:
  explicit SmtpClient(QObject *parent = nullptr);
  ~SmtpClient() override;

  void setSettings(const SmtpSettings &settings) { settings_ = settings; }
  void append(const MailMessage &message);
  qsizetype queued() const { return queue_.size(); }
  // Sends what the queue holds. While a run is under way, the messages queued since wait for
  // the next run, which starts when this one ends.
  void send();
  // Stops sending: the queue is dropped and the run under way starts no message more. A message
  // the server cannot have whole yet is hung up on at once; one it may hold whole waits for its
  // answer, so that the count of what went is true. stopped() follows when the run has ended.
  void close();
  bool sending() const { return worker_.joinable(); }
  // A stop was asked for and the run has not ended yet.
  bool stopping() const { return stopping_; }
  // The messages handed over since the client was last idle, and how many of them the server
  // took so far.
  int handed() const { return handed_; }
  int accepted() const { return accepted_; }

signals:
  // The server greeted (its first line), once per connection.
  void connectionEstablished(const QString &greeting);
  // The server took a message: `sent` of the `handed` messages went so far.
  void messageAccepted(int sent, int handed);
  // The server refused a message (code and its reply line), or the message could not be sent
  // as it stood (code 0: an address that is no address). The run goes on with the next one.
  void serverError(int code, const QString &text);
  // The connection failed (no server, TLS, login, time-out), or an attachment could not be
  // read: the run stops.
  void error(const QString &reason);
  // Every message of the run went out.
  void mailSent();
  // A run the user stopped (close()) has ended: `sent` of the `handed` messages went out; the
  // rest never will. Neither mailSent() nor error() is raised for it.
  void stopped(int sent, int handed);
  // The run is over, whether or not everything was sent.
  void finished(bool allSent);

private:
  void startRun();
  // Takes what the run's worker told (see SmtpRunControl), in order: also where a listener opens
  // a loop inside which more is taken, the run's end among it.
  Q_INVOKABLE void takeRunEvents();
  void runEnded(bool allSent);
  // The messages the send's count is of.
  int counted() const;

  SmtpSettings settings_;
  QList<MailMessage> queue_;
  // The messages of the run under way. What they keep alive (their attachments' folders) is let
  // go on this thread once the worker has ended, never while it may still read the files.
  QList<MailMessage> running_;
  std::thread worker_;
  std::shared_ptr<SmtpRunControl> control_;
  bool again_ = false;
  bool stopping_ = false;
  int handed_ = 0;
  int accepted_ = 0;
  // The run's events taken and not yet run: a deleted client runs none of them.
  InOrder told_;
};
