#pragma once

#include "common/WaitUntil.h"
#include "ftp/engine/FTPSocket.h"
#include "ftp/engine/ReplaceFiles.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

// A file's bytes, or "<missing>" when it cannot be read.
QByteArray readFile(const QString &path);
// Writes a file, making its folder; fails the calling test when it cannot.
void writeFile(const QString &path, const QByteArray &bytes);

// Runs the event loop until pred holds or ms have passed; answers pred(). Without ms, only a hang
// reaches the bound.
bool waitUntil(const std::function<bool()> &pred, int ms = int(TestWait::kHangBound.count()));

// The pages of a web site sent over an older copy of it: each page's name, its old bytes (on the
// server) and its new ones (sent). Every copy differs from every other.
struct SiteCopies {
  SiteCopies(int pages, qsizetype bytes);
  QStringList names;
  QList<QByteArray> older;
  QList<QByteArray> newer;

  void writeOlder(const QString &folder) const;
  void writeNewer(const QString &folder) const;
  // What is wrong in the folder: a page that is neither its old nor its new copy, or a file that
  // is no page and not one of others. Empty when every page is whole.
  QStringList faults(const QString &folder, const QStringList &others = {}) const;
  // The pages whose new copy is in the folder.
  int newerIn(const QString &folder) const;
};

// Records every event of an FTPSocket as one line of text, for asserting orders.
class EventRecorder {
public:
  explicit EventRecorder(FTPSocket &socket);
  QStringList events;
  FTPListingPtr listing;
  FTPResponsePtr lastError;
  QByteArray lastData;
  QList<double> progressDone;
  QList<double> progressTotal;
  // Waits for an event line that starts with prefix, recorded after the last mark().
  bool waitFor(const QString &prefix, int ms = int(TestWait::kHangBound.count()));
  void mark() { myMark = int(events.size()); }
  // Event lines recorded since the last mark() that start with prefix.
  QStringList since(const QString &prefix = QString()) const;

private:
  int myMark = 0;
};

// Where the user's Abort falls in a ReplaceFiles job: while the file named `sending` goes up (once
// some of its bytes are out), or once `placed` files have taken their place.
struct ReplaceAbort {
  const char *name;
  QString sending;
  int placed = -1;
};

// Runs the job, aborts it where `at` says and has what it left removed; true once the abort and
// the removal went through.
bool abortReplace(FTPSocket &socket, EventRecorder &recorder, const std::shared_ptr<ReplaceFiles> &job,
                  const ReplaceAbort &at);

// A later job in `folder` that is given the files a stopped one may have left cut short and sends
// nothing else, run to its end; none when it did not end.
std::shared_ptr<ReplaceFiles> mendOnly(FTPSocket &socket, EventRecorder &recorder, const QString &folder,
                                       const QList<ReplaceFiles::CutFile> &cut);

// Where a page a stop left cut short was written anew before the next job: nowhere, by the user's
// own upload in the same session, or by another client (another program, another computer's pool)
// straight into the server's folder.
enum class WrittenSince { No, SameSession, AnotherClient };

// How the next job finds a page a stop left cut short: with what the stop recorded of it or with
// nothing (an earlier version's record, a stop that could not ask the server), written since or not.
struct CutPageCase {
  const char *name;
  bool recorded;
  WrittenSince written;
  // Written larger than any write of the page, whatever its line ends, could leave it: its size
  // alone tells, and nothing of it is read.
  bool larger = false;
};
const QList<CutPageCase> &cutPageCases();

// The page a stopped job left cut short (`cut`, on the server's disk at `disk`) as `c` has the next
// job find it, and what that job then does: it puts the page back whole from the copy only where
// nobody wrote it since, and otherwise leaves it as it is, naming it changed. `socket` is logged in.
void expectCutPagePutBack(FTPSocket &socket, EventRecorder &recorder, ReplaceFiles::CutFile cut,
                          const QString &disk, const CutPageCase &c);

// An in-process FTP server whose replies a test scripts verb by verb, for exact reply orders.
// It serves one control connection; PASV and EPSV open a data listener on 127.0.0.1.
class ScriptedFtpServer : public QObject {
  Q_OBJECT
public:
  using Handler = std::function<void(ScriptedFtpServer &server, const QString &parameter)>;

  ScriptedFtpServer();
  ~ScriptedFtpServer() override;
  int port() const { return int(myServer.serverPort()); }
  // Lines sent when a client connects (each without CR LF); empty for a silent server.
  QStringList greeting{QStringLiteral("220 Scripted server ready")};
  // Handlers by upper-case verb; the defaults give a working minimal server.
  QMap<QString, Handler> handlers;
  QStringList commands;            // every command line received, in order
  QMap<QString, QByteArray> files; // remote name -> contents, for RETR and STOR
  QString cwd = QStringLiteral("/");
  QByteArray listing; // what LIST sends
  QByteArray pasvHost = "127,0,0,1";

  void reply(const QString &line);
  void replyRaw(const QByteArray &bytes);
  // Data connection helpers (passive mode only).
  QTcpSocket *dataConnection(int ms = 5000);
  void sendData(const QByteArray &bytes, bool close = true);
  // Gathers an upload until the client closes the data connection, then calls done.
  void receiveData(std::function<void(const QByteArray &)> done);
  void closeControl();
  // True once the client has closed the control connection: every command it sent before is in
  // commands, so what it did not send by then it never sent.
  bool controlClosed() const { return myControlClosed; }
  // True once client's engine has read every byte written on the control connection so far:
  // nothing is unsent, unacknowledged or still waiting in the client's socket. A reply the
  // engine has read is one it has dealt with.
  bool repliesReadBy(const FTPSocket &client) const;
  // Forgets the commands received and not yet handled, as a server that reads the control
  // connection in one piece while it sends does with whatever follows the line it wanted.
  void dropUnhandledCommands() { myInput.clear(); }
  // From now on notes the order in which the client's bytes or close reach the control and the
  // data connection, as the system received them rather than as the event loop hands them on
  // (it polls both at once). Needs a data connection and nothing unread on either.
  bool watchArrivals();
  // "control" and "data", in the order they have had something from the client since
  // watchArrivals(). Asked before the event loop runs again: what the server has read is gone.
  QStringList arrivals() const;

private:
  void onConnection();
  void onReadyRead();
  void installDefaults();

  QTcpServer myServer;
  QTcpServer myDataServer;
  QTcpSocket *myControl = nullptr;
  QTcpSocket *myData = nullptr;
  QByteArray myInput;
  bool myControlClosed = false;
  int myArrivals = -1;
};
