/*
 * Gives tests of an FTP client their site files, an event log, ready-made job runs and a server
 * whose answers a test can script. SiteCopies makes two versions of a set of pages and tells a
 * whole page on disk from a cut one. EventRecorder turns the socket's signals into text lines; the
 * job helpers set a mark in that log, start a job and wait for a line with the expected beginning.
 * ScriptedFtpServer splits the control stream into commands and looks up a handler by verb, which
 * replies and may move data over a second connection. Waiting for that data connection blocks the
 * event loop, so replies are flushed as they are written.
 */
#include "FtpTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslSocket>
#include <QTimer>

#include "ftp/engine/FTPModule.h"
#include "ftp/engine/ReplaceFiles.h"

#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <unistd.h>

// A file that cannot be opened reads as "<missing>", which keeps it apart from an empty file in
// comparisons.
QByteArray readFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The asserts leave just this function, so a caller that must stop on failure wraps the call in
// ASSERT_NO_FATAL_FAILURE.
void writeFile(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// The sizes differ across both versions: 3 pages of 100 bytes give older copies of 100, 101 and
// 102 bytes and newer ones of 103, 104 and 105. No copy can pass for another by its length.
SiteCopies::SiteCopies(int pages, qsizetype bytes) {
  // Lines of letters: the same bytes whether they go in text or in binary mode.
  const auto pattern = [](qsizetype size, quint32 seed) {
    QByteArray data(size, Qt::Uninitialized);
    // Sixty letters, then a newline. The product wraps at 32 bits and its top byte picks the
    // letter: for i = 0 and seed 1 that byte is 158, and 158 % 26 = 2 gives 'c'.
    for (qsizetype i = 0; i < size; ++i)
      data[i] = i % 61 == 60 ? '\n' : char('a' + (((quint32(i) + seed) * 2654435761u) >> 24) % 26);
    return data;
  };
  for (int page = 0; page < pages; ++page) {
    names.append(QStringLiteral("page%1.htm").arg(page));
    older.append(pattern(bytes + page, quint32(page + 1)));
    newer.append(pattern(bytes + pages + page, quint32(page + 1001)));
  }
}

void SiteCopies::writeOlder(const QString &folder) const {
  for (qsizetype page = 0; page < names.size(); ++page)
    writeFile(QDir(folder).filePath(names.at(page)), older.at(page));
}

void SiteCopies::writeNewer(const QString &folder) const {
  for (qsizetype page = 0; page < names.size(); ++page)
    writeFile(QDir(folder).filePath(names.at(page)), newer.at(page));
}

// A page may hold either version, so a folder with a mix of older and newer pages passes. A page
// that is absent is reported as cut with 9 bytes, the length of "<missing>".
QStringList SiteCopies::faults(const QString &folder, const QStringList &others) const {
  QStringList found;
  // Hidden and system entries are listed as well, so a leftover dot file or subfolder is reported
  // unless the caller names it in others.
  const QStringList present =
      QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString &name : present)
    if (!names.contains(name) && !others.contains(name))
      found.append(name + QStringLiteral(" is no page"));
  for (qsizetype page = 0; page < names.size(); ++page) {
    const QByteArray bytes = readFile(QDir(folder).filePath(names.at(page)));
    if (bytes != older.at(page) && bytes != newer.at(page))
      found.append(names.at(page) + QStringLiteral(" is cut (%1 bytes)").arg(bytes.size()));
  }
  return found;
}

int SiteCopies::newerIn(const QString &folder) const {
  int count = 0;
  for (qsizetype page = 0; page < names.size(); ++page)
    count += readFile(QDir(folder).filePath(names.at(page))) == newer.at(page);
  return count;
}

// Runs the job and aborts it once, either at the first progress while at.sending is being
// transferred or after the rename numbered at.placed. Returns false when the job ended before the
// abort took hold or the wait ran out; otherwise it also runs the job's tidying queue and returns
// whether that finished.
bool abortReplace(FTPSocket &socket, EventRecorder &recorder, const std::shared_ptr<ReplaceFiles> &job,
                  const ReplaceAbort &at) {
  QObject scope; // the hooks and a queued abort go with this call
  bool armed = false;
  // Progress signals keep coming after the first one, and both hooks may fire; this flag lets a
  // single Abort through.
  bool aborted = false;
  int placed = 0;
  const auto abort = [&] {
    if (!aborted) {
      aborted = true;
      socket.Abort(true);
    }
  };
  const QString transferring = QStringLiteral("Transferring ") + FTPModule::Quote(at.sending);
  // Once armed, the hook stays armed, so the abort comes with the next progress signal after the
  // matching text. An empty at.sending never arms it.
  QObject::connect(&socket, &FTPSocket::ProgressChange, &scope, [&](const QString &, const QString &text) {
    armed = armed || (!at.sending.isEmpty() && text == transferring);
  });
  QObject::connect(&socket, &FTPSocket::TransferProgress, &scope, [&] {
    if (armed)
      abort();
  });
  // As a click would: while the next rename is under way.
  QObject::connect(job.get(), &FTPQueue::RenameSuccess, &scope, [&] {
    // Counting starts at 1, so at.placed = 0 turns this trigger off, and 2 queues the abort on the
    // second rename. The zero timer lets the signal's other receivers finish first.
    if (++placed == at.placed)
      QTimer::singleShot(0, &scope, abort);
  });
  recorder.mark();
  socket.Perform(job);
  // A job the abort missed ends by itself.
  if (!waitUntil([&] {
        return !recorder.since(QStringLiteral("AbortSuccess")).isEmpty() ||
               !recorder.since(QStringLiteral("QueueCompleted")).isEmpty();
      }) ||
      recorder.since(QStringLiteral("AbortSuccess")).isEmpty())
    return false;
  // Reached only when AbortSuccess was seen. A null queue means there is nothing to tidy.
  const FTPQueuePtr tidy = job->Tidy();
  if (!tidy)
    return true;
  // A fresh mark, so that a QueueCompleted line logged during the aborted run cannot end the wait
  // below at once.
  recorder.mark();
  socket.Perform(tidy);
  // The prefix matches whatever the error count is: true says that the tidying ended, not that it
  // had no errors.
  return waitUntil([&] { return !recorder.since(QStringLiteral("QueueCompleted")).isEmpty(); });
}

// The job gets an empty list of files, so mending the cut ones is its sole work. The caller gets
// the job back to query its results, or null if the queue did not complete in time.
std::shared_ptr<ReplaceFiles> mendOnly(FTPSocket &socket, EventRecorder &recorder, const QString &folder,
                                       const QList<ReplaceFiles::CutFile> &cut) {
  auto job = std::make_shared<ReplaceFiles>(folder, QStringList());
  job->Mend(cut);
  recorder.mark();
  socket.Perform(FTPSequencePtr(job));
  return recorder.waitFor(QStringLiteral("QueueCompleted")) ? job : nullptr;
}

// Each row gives the name for the trace, whether the recorded stamp is kept, and who wrote the
// page since. The last row also asks for newer content larger than the whole page. The list is
// static, so the returned reference stays valid.
const QList<CutPageCase> &cutPageCases() {
  static const QList<CutPageCase> cases{
      {"as the stop left it", true, WrittenSince::No},
      {"as the stop left it, nothing recorded", false, WrittenSince::No},
      {"written since in the same session", true, WrittenSince::SameSession},
      {"written since by another client", true, WrittenSince::AnotherClient},
      {"written since by another client, nothing recorded", false, WrittenSince::AnotherClient},
      {"written since by another client, larger, nothing recorded", false, WrittenSince::AnotherClient, true},
  };
  return cases;
}

// Checks one rule in each case: a page nobody wrote since the stop is made whole again, while one
// written since keeps its newer bytes and is listed as changed. The cut record is taken by value
// because its stamp may be cleared here.
void expectCutPagePutBack(FTPSocket &socket, EventRecorder &recorder, ReplaceFiles::CutFile cut,
                          const QString &disk, const CutPageCase &c) {
  SCOPED_TRACE(c.name);
  const QByteArray whole = readFile(cut.localFile);
  const QByteArray left = readFile(disk);
  // The case needs a true prefix of the whole page on disk. An empty remainder qualifies; a file
  // that is absent reads as "<missing>" and normally fails the prefix check.
  ASSERT_LT(left.size(), whole.size()) << "the page is not cut";
  ASSERT_TRUE(whole.startsWith(left)) << "the page is not what a cut write of it leaves";
  if (!c.recorded)
    cut.stamp.clear();
  // Lines of their own, longer than what the stop left of the page.
  const qsizetype longer = c.larger ? 2 * whole.size() + 2 : left.size();
  // The line is 22 bytes long, and the added 2 makes the result exceed the wanted length in spite
  // of the rounding down. For a whole page of 1000 bytes, larger gives 2002 / 22 + 2 = 93 lines,
  // or 2046 bytes.
  const QByteArray newer = QByteArray("the user's newer page\n").repeated(int(longer / 22 + 2));
  if (c.written == WrittenSince::SameSession) {
    recorder.mark();
    socket.Upload({.data = newer, .remotePath = cut.path, .customMode = true});
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")))
        << recorder.events.join(QLatin1Char('\n')).toStdString();
    // Makes sure that the upload really replaced the cut page before the mending is judged.
    ASSERT_EQ(readFile(disk), newer);
  } else if (c.written == WrittenSince::AnotherClient) {
    // Writes straight to the disk, past the socket, so the client under test sees no command for
    // this change.
    ASSERT_NO_FATAL_FAILURE(writeFile(disk, newer));
  }
  const std::shared_ptr<ReplaceFiles> job =
      mendOnly(socket, recorder, FTPModule::ParentDirectory(cut.path, QStringLiteral("/")), {cut});
  ASSERT_TRUE(job) << recorder.events.join(QLatin1Char('\n')).toStdString();
  const bool since = c.written != WrittenSince::No;
  // Compared inside EXPECT_TRUE so that a mismatch prints the size instead of two whole pages.
  EXPECT_TRUE(readFile(disk) == (since ? newer : whole)) << readFile(disk).size() << " bytes";
  EXPECT_EQ(job->Changed(), since ? QStringList{FTPModule::NameFromPath(cut.path)} : QStringList());
  EXPECT_EQ(job->MendedCount(), since ? 0 : 1);
  EXPECT_TRUE(job->CutFiles().isEmpty());
  EXPECT_TRUE(job->Failures().isEmpty());
  if (c.larger) {
    // The mark set in mendOnly still holds, so this looks at the mending run alone and not at an
    // earlier transfer.
    EXPECT_EQ(recorder.since(QStringLiteral("ProgressChange Downloading File...")), QStringList())
        << "the page was read though its size alone tells that it was written since";
  }
}

bool waitUntil(const std::function<bool()> &pred, int ms) {
  return TestWait::runUntil(pred, std::chrono::milliseconds(ms));
}

// The connections have no context object and last as long as the socket, so the recorder must
// outlive the socket's last signal. Tests match these lines by their beginning, so changing the
// wording or the order of the values changes what they find.
EventRecorder::EventRecorder(FTPSocket &s) {
  auto add = [this](const QString &line) { events.append(line); };
  QObject::connect(&s, &FTPSocket::TCPError, [=](int code) { add(QStringLiteral("TCPError %1").arg(code)); });
  QObject::connect(&s, &FTPSocket::ProtocolError, [=, this](FTPResponsePtr r) {
    lastError = r;
    add(QStringLiteral("ProtocolError ") + (r ? r->Text() : QString()));
  });
  // An item that is neither an action nor a sequence leaves the name empty.
  QObject::connect(&s, &FTPSocket::OperationCompleted, [=](FTPObjectPtr item) {
    QString name;
    if (auto a = std::dynamic_pointer_cast<FTPAction>(item))
      name = a->Name();
    else if (auto q = std::dynamic_pointer_cast<FTPSequence>(item))
      name = q->Name();
    add(QStringLiteral("OperationCompleted ") + name);
  });
  QObject::connect(&s, &FTPSocket::LoggedIn, [=] { add(QStringLiteral("LoggedIn")); });
  QObject::connect(&s, &FTPSocket::LoginFailed, [=, this](FTPResponsePtr r) {
    lastError = r;
    add(QStringLiteral("LoginFailed ") + (r ? r->Text() : QString()));
  });
  QObject::connect(&s, &FTPSocket::ProgressChange, [=](QString task, QString text) {
    add(QStringLiteral("ProgressChange ") + task + QLatin1Char('|') + text);
  });
  // Progress goes into two lists instead of the event log. Entries with the same index come from
  // the same signal.
  QObject::connect(&s, &FTPSocket::TransferProgress, [this](double done, double total, double) {
    progressDone.append(done);
    progressTotal.append(total);
  });
  QObject::connect(&s, &FTPSocket::TimedOut, [=](FTPCommandPtr c, FTPResponsePtr) {
    add(QStringLiteral("TimedOut ") + (c ? c->Text() : QString()));
  });
  // Flags print as 1 or 0, as in "FileComplete /a.txt text=1 upload=0 resumed=0".
  QObject::connect(
      &s, &FTPSocket::FileComplete,
      [=, this](QString remote, QString, QByteArray data, bool, bool text, bool upload, bool resumed) {
        lastData = data;
        add(QStringLiteral("FileComplete %1 text=%2 upload=%3 resumed=%4")
                .arg(remote)
                .arg(text)
                .arg(upload)
                .arg(resumed));
      });
  QObject::connect(&s, &FTPSocket::AbortSuccess, [=] { add(QStringLiteral("AbortSuccess")); });
  QObject::connect(&s, &FTPSocket::CustomSuccess, [=](FTPCommandPtr c, FTPResponsePtr r) {
    add(QStringLiteral("CustomSuccess ") + c->Text() + QLatin1Char('|') + r->Text());
  });
  QObject::connect(&s, &FTPSocket::ChangedDirectory,
                   [=](QString d, bool up) { add(QStringLiteral("ChangedDirectory %1 %2").arg(d).arg(up)); });
  QObject::connect(&s, &FTPSocket::GotDirectory,
                   [=](QString d) { add(QStringLiteral("GotDirectory ") + d); });
  // A null listing logs a count of -1, which keeps it apart from an empty one with 0.
  QObject::connect(&s, &FTPSocket::ListReceived, [=, this](FTPListingPtr l, bool all) {
    listing = l;
    add(QStringLiteral("ListReceived %1 %2 %3")
            .arg(l ? l->Path() : QString())
            .arg(l ? l->Count() : -1)
            .arg(all));
  });
  QObject::connect(&s, &FTPSocket::DirectoryCreated,
                   [=](QString d) { add(QStringLiteral("DirectoryCreated ") + d); });
  QObject::connect(&s, &FTPSocket::RenameSuccess,
                   [=](QString a, QString b) { add(QStringLiteral("RenameSuccess %1 %2").arg(a, b)); });
  QObject::connect(&s, &FTPSocket::DeleteSuccess,
                   [=](QString p, bool dir) { add(QStringLiteral("DeleteSuccess %1 %2").arg(p).arg(dir)); });
  QObject::connect(&s, &FTPSocket::DirectoryComplete, [=](QString remote, QString, bool, bool, bool upload) {
    add(QStringLiteral("DirectoryComplete %1 %2").arg(remote).arg(upload));
  });
  // Here too -1 stands for a null queue, while 0 is a queue without errors.
  QObject::connect(&s, &FTPSocket::QueueCompleted, [=](FTPQueuePtr q) {
    add(QStringLiteral("QueueCompleted errors=%1").arg(q ? q->Errors().size() : -1));
  });
  QObject::connect(&s, &FTPSocket::PermissionsChanged,
                   [=](QString p, QString m) { add(QStringLiteral("PermissionsChanged %1 %2").arg(p, m)); });
}

// Looks from the mark to the end of the log and returns the full lines, so a caller can read the
// values after the prefix.
QStringList EventRecorder::since(const QString &prefix) const {
  QStringList out;
  for (int i = myMark; i < events.size(); ++i) {
    if (events.at(i).startsWith(prefix))
      out.append(events.at(i));
  }
  return out;
}

// Returns at once if a matching line already follows the mark. Set the mark before starting the
// action, or an older line may satisfy the wait.
bool EventRecorder::waitFor(const QString &prefix, int ms) {
  return waitUntil([&] { return !since(prefix).isEmpty(); }, ms);
}

// Port 0 lets the system pick a free port, so several servers can run side by side on the loopback
// address.
ScriptedFtpServer::ScriptedFtpServer() {
  myServer.listen(QHostAddress::LocalHost, 0);
  connect(&myServer, &QTcpServer::newConnection, this, &ScriptedFtpServer::onConnection);
  installDefaults();
}

ScriptedFtpServer::~ScriptedFtpServer() {
  if (myArrivals >= 0)
    ::close(myArrivals);
}

// The handlers are keyed by verb in upper case, and replacing an entry changes the server's answer
// to that command.
void ScriptedFtpServer::installDefaults() {
  handlers[QStringLiteral("USER")] = [](ScriptedFtpServer &s, const QString &) {
    s.reply(QStringLiteral("331 Password please"));
  };
  handlers[QStringLiteral("PASS")] = [](ScriptedFtpServer &s, const QString &) {
    s.reply(QStringLiteral("230 Welcome"));
  };
  handlers[QStringLiteral("NOOP")] = [](ScriptedFtpServer &s, const QString &) {
    s.reply(QStringLiteral("200 Zzz"));
  };
  handlers[QStringLiteral("PWD")] = [](ScriptedFtpServer &s, const QString &) {
    s.reply(QStringLiteral("257 \"%1\" is current").arg(s.cwd));
  };
  // A relative path is joined with one slash: "b" gives "/b" from "/" and "/a/b" from "/a". Any
  // folder is accepted, and ".." is kept as text.
  handlers[QStringLiteral("CWD")] = [](ScriptedFtpServer &s, const QString &p) {
    s.cwd = p.startsWith(QLatin1Char('/'))
                ? p
                : (s.cwd.endsWith(QLatin1Char('/')) ? s.cwd : s.cwd + QLatin1Char('/')) + p;
    s.reply(QStringLiteral("250 OK"));
  };
  handlers[QStringLiteral("TYPE")] = [](ScriptedFtpServer &s, const QString &) {
    s.reply(QStringLiteral("200 Type set"));
  };
  // The parameter is looked up exactly as the client sent it, without adding cwd, so the keys in
  // files must have that same form. RETR does likewise.
  handlers[QStringLiteral("SIZE")] = [](ScriptedFtpServer &s, const QString &p) {
    if (s.files.contains(p))
      s.reply(QStringLiteral("213 %1").arg(s.files.value(p).size()));
    else
      s.reply(QStringLiteral("550 No such file"));
  };
  // Listening anew drops the previous data port. The port is sent as two bytes: 50000 becomes
  // 195,80, since 195 * 256 + 80 = 50000. pasvHost is inserted as it stands and so needs commas,
  // as in 127,0,0,1.
  handlers[QStringLiteral("PASV")] = [](ScriptedFtpServer &s, const QString &) {
    s.myDataServer.close();
    s.myDataServer.listen(QHostAddress::LocalHost, 0);
    const int port = s.myDataServer.serverPort();
    s.reply(QStringLiteral("227 Entering Passive Mode (%1,%2,%3).")
                .arg(QString::fromLatin1(s.pasvHost))
                .arg(port / 256)
                .arg(port % 256));
  };
  handlers[QStringLiteral("EPSV")] = [](ScriptedFtpServer &s, const QString &) {
    s.myDataServer.close();
    s.myDataServer.listen(QHostAddress::LocalHost, 0);
    s.reply(QStringLiteral("229 Entering Extended Passive Mode (|||%1|)").arg(s.myDataServer.serverPort()));
  };
  handlers[QStringLiteral("RETR")] = [](ScriptedFtpServer &s, const QString &p) {
    if (!s.files.contains(p)) {
      s.reply(QStringLiteral("550 No such file"));
      return;
    }
    // The order is part of the protocol: 150 announces the transfer, closing the data connection
    // marks the end of the file, and 226 confirms it.
    s.reply(QStringLiteral("150 Opening"));
    s.sendData(s.files.value(p));
    s.reply(QStringLiteral("226 Done"));
  };
  handlers[QStringLiteral("LIST")] = [](ScriptedFtpServer &s, const QString &) {
    s.reply(QStringLiteral("150 Here it comes"));
    s.sendData(s.listing);
    s.reply(QStringLiteral("226 Done"));
  };
  handlers[QStringLiteral("STOR")] = [](ScriptedFtpServer &s, const QString &p) {
    s.reply(QStringLiteral("150 Send it"));
    // The callback may run long after this handler has returned, so the path is captured by value.
    // 226 is sent after the bytes are in files, so a client that has seen it can rely on them.
    s.receiveData([&s, p](const QByteArray &data) {
      s.files[p] = data;
      s.reply(QStringLiteral("226 Stored"));
    });
  };
  handlers[QStringLiteral("QUIT")] = [](ScriptedFtpServer &s, const QString &) {
    s.reply(QStringLiteral("221 Bye"));
  };
}

void ScriptedFtpServer::onConnection() {
  // The newest connection becomes the control connection. The disconnected hook compares sockets
  // so that a late close of an earlier one does not mark the new one as closed.
  while (QTcpSocket *socket = myServer.nextPendingConnection()) {
    myControl = socket;
    myControlClosed = false;
    connect(socket, &QTcpSocket::readyRead, this, &ScriptedFtpServer::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      // Lines that came with the close are commands too.
      if (socket == myControl) {
        onReadyRead();
        myControlClosed = true;
      }
    });
    for (const QString &line : greeting)
      reply(line);
  }
}

void ScriptedFtpServer::reply(const QString &line) {
  replyRaw(line.toLatin1() + "\r\n");
}

void ScriptedFtpServer::replyRaw(const QByteArray &bytes) {
  if (myControl) {
    myControl->write(bytes);
    // Hands the bytes to the kernel now. Without this the 150 could stay in Qt's buffer while a
    // handler blocks waiting for the data connection.
    myControl->flush();
  }
}

void ScriptedFtpServer::closeControl() {
  if (myControl)
    myControl->disconnectFromHost();
}

namespace {

// Bytes a socket's kernel buffer holds for the request (SIOCOUTQ: written but not yet
// acknowledged by the peer; FIONREAD: received but not yet read); -1 when it cannot tell.
int kernelQueue(qintptr descriptor, unsigned long request) {
  int bytes = 0;
  return descriptor >= 0 && ::ioctl(int(descriptor), request, &bytes) == 0 ? bytes : -1;
}

} // namespace

// Follows the replies along their way: Qt's write buffer, the kernel's send queue, then the
// client's kernel and Qt read buffers. The sending side comes first, because bytes acknowledged
// there have already reached the client's side. A queue that cannot be queried counts as not yet
// read.
bool ScriptedFtpServer::repliesReadBy(const FTPSocket &client) const {
  if (!myControl || myControl->bytesToWrite() > 0 ||
      kernelQueue(myControl->socketDescriptor(), SIOCOUTQ) != 0)
    return false;
  // The engine reads its control socket whole whenever bytes arrive: once the socket and its
  // kernel buffer are empty, everything acknowledged above has been dealt with.
  const auto sockets = client.findChildren<QSslSocket *>(QString(), Qt::FindDirectChildrenOnly);
  for (const QSslSocket *control : sockets) {
    if (control->state() != QAbstractSocket::ConnectedState)
      continue;
    if (control->bytesAvailable() > 0 || kernelQueue(control->socketDescriptor(), FIONREAD) != 0)
      return false;
  }
  return true;
}

// Needs both connections open and can be set up once per server. The result is true only if
// nothing was waiting on either socket, since the order of earlier arrivals would be unknown.
bool ScriptedFtpServer::watchArrivals() {
  if (!myControl || !myData || myArrivals >= 0)
    return false;
  myArrivals = ::epoll_create1(EPOLL_CLOEXEC);
  // epoll lists ready descriptors in the order they became ready.
  const std::pair<QTcpSocket *, uint32_t> watched[] = {{myControl, 0}, {myData, 1}};
  for (const auto &[socket, index] : watched) {
    epoll_event event{};
    // EPOLLRDHUP makes the peer's close count as an arrival, even without any bytes.
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.u32 = index;
    if (myArrivals < 0 ||
        ::epoll_ctl(myArrivals, EPOLL_CTL_ADD, int(socket->socketDescriptor()), &event) != 0)
      return false;
  }
  return arrivals().isEmpty();
}

// Polls without waiting and reads nothing from the sockets. Ask before the event loop reads them:
// a socket that has been emptied drops out of the list unless its peer has closed.
QStringList ScriptedFtpServer::arrivals() const {
  QStringList order;
  epoll_event events[2];
  const int ready = myArrivals < 0 ? 0 : ::epoll_wait(myArrivals, events, 2, 0);
  for (int i = 0; i < ready; ++i)
    order << (events[i].data.u32 == 0 ? QStringLiteral("control") : QStringLiteral("data"));
  return order;
}

// Input may come in pieces or several commands at a time: "NOOP\r\nPW" runs NOOP and keeps "PW"
// for the next call.
void ScriptedFtpServer::onReadyRead() {
  if (!myControl)
    return;
  myInput += myControl->readAll();
  qsizetype end;
  while ((end = myInput.indexOf("\r\n")) >= 0) {
    const QString line = QString::fromLatin1(myInput.left(end));
    // The line is taken out before its handler runs, so a nested call cannot run it twice.
    myInput.remove(0, end + 2);
    commands.append(line);
    // Splits at the first blank alone, so "retr /a b.txt" gives the verb RETR and the parameter
    // "/a b.txt".
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const QString verb = (blank < 0 ? line : line.left(blank)).toUpper();
    const QString parameter = blank < 0 ? QString() : line.mid(blank + 1);
    // A copy, so a handler may replace its own entry while it is running.
    const Handler handler = handlers.value(verb);
    if (handler)
      handler(*this, parameter);
    else
      reply(QStringLiteral("502 Not implemented"));
  }
}

// Returns the connection in use while it is still open, otherwise the next one, or null if none
// comes within ms.
QTcpSocket *ScriptedFtpServer::dataConnection(int ms) {
  if (myData && myData->state() == QAbstractSocket::ConnectedState)
    return myData;
  // The client may have connected already; waiting then would be for a second connection that does
  // not come.
  if (!myDataServer.hasPendingConnections())
    myDataServer.waitForNewConnection(ms);
  myData = myDataServer.nextPendingConnection();
  return myData;
}

// With close false the connection stays in myData, and a later call goes on with the same
// transfer.
void ScriptedFtpServer::sendData(const QByteArray &bytes, bool close) {
  QTcpSocket *data = dataConnection();
  if (!data)
    return;
  data->write(bytes);
  data->waitForBytesWritten(TestWait::kHangBoundMs);
  if (close) {
    data->disconnectFromHost();
    // The close may have completed at once, and then there is nothing left to wait for.
    if (data->state() != QAbstractSocket::UnconnectedState)
      data->waitForDisconnected(TestWait::kHangBoundMs);
    data->deleteLater();
    myData = nullptr;
  }
}

// Collects bytes until the peer closes, then calls done exactly once. If no data connection comes,
// done gets an empty array straight away. myData is cleared first, so the next transfer takes a
// connection of its own.
void ScriptedFtpServer::receiveData(std::function<void(const QByteArray &)> done) {
  QTcpSocket *data = dataConnection();
  myData = nullptr;
  if (!data) {
    done(QByteArray());
    return;
  }
  // Shared by the hooks below, which outlive this call.
  auto received = std::make_shared<QByteArray>();
  auto finished = std::make_shared<bool>(false);
  auto finish = [=] {
    if (*finished)
      return;
    *finished = true;
    *received += data->readAll();
    data->deleteLater();
    done(*received);
  };
  connect(data, &QTcpSocket::readyRead, this, [=] { *received += data->readAll(); });
  connect(data, &QTcpSocket::disconnected, this, finish);
  // The client may have sent everything and closed before the hooks were connected; the signal
  // would not come again, so the transfer is finished here.
  if (data->state() != QAbstractSocket::ConnectedState)
    finish();
}
