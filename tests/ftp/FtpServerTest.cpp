// The engine against a real pyftpdlib server on 127.0.0.1 and ::1, in the clear, over TLS (with
// encrypted data connections) and in active mode: login, round trips, resume, append,
// listings, file management and folder jobs.
#include "FtpTestSupport.h"
#include "PyFtpServer.h"

#include "base/InputHold.h"
#include "ftp/engine/FTPModule.h"
#include "ftp/engine/FTPSocket.h"
#include "ftp/engine/ReplaceFiles.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The reply time-out where a test is not about it: only a hang reaches it.
const int kReplyBound = int(std::chrono::duration_cast<std::chrono::seconds>(TestWait::kHangBound).count());

enum class Mode { Plain, Tls, Active, Ipv6, ActiveIpv6 };

bool isTls(Mode mode) {
  return mode == Mode::Tls;
}
bool isActive(Mode mode) {
  return mode == Mode::Active || mode == Mode::ActiveIpv6;
}
bool isIpv6(Mode mode) {
  return mode == Mode::Ipv6 || mode == Mode::ActiveIpv6;
}

class RealServer : public ::testing::TestWithParam<Mode> {
protected:
  RealServer() : recorder(socket) {}

  void SetUp() override {
    ASSERT_TRUE(root.isValid() && local.isValid());
    const bool tls = isTls(GetParam());
    if (tls) {
      ASSERT_TRUE(QSslSocket::supportsSsl()) << "Qt has no TLS backend";
    }
    // With TLS the server demands encrypted data connections that resume the session.
    const QString error =
        server.start(root.path(), PyFtpServer::Options{tls, isIpv6(GetParam()),
                                                       tls ? PyFtpServer::PrivateData::Required
                                                           : PyFtpServer::PrivateData::Optional});
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    socket.SetTimeout(kReplyBound);
    socket.SetEncoding(QStringConverter::Utf8); // as the FTP pane sets it
    socket.SetUsePassive(!isActive(GetParam()));
    if (tls) {
      socket.SetConnectionType(FTPSocket::kSecureConnection);
      socket.SetCaCertificates(PyFtpServer::caCertificates());
    }
    socket.Login(isIpv6(GetParam()) ? QStringLiteral("::1") : QStringLiteral("127.0.0.1"), server.port(),
                 PyFtpServer::user(), PyFtpServer::password());
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("LoggedIn")))
        << recorder.events.join(QLatin1Char('\n')).toStdString();
    recorder.mark();
  }

  // Runs one operation to its OperationCompleted; fails the test on a protocol error.
  void run(const std::function<void()> &start) {
    recorder.mark();
    start();
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")))
        << recorder.events.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(recorder.since(QStringLiteral("ProtocolError")).isEmpty())
        << recorder.since(QStringLiteral("ProtocolError")).join(QLatin1Char('\n')).toStdString();
  }
  QString remote(const QString &name) const { return root.filePath(name); }
  QString mine(const QString &name) const { return local.filePath(name); }

  QTemporaryDir root;
  QTemporaryDir local;
  PyFtpServer server;
  FTPSocket socket;
  EventRecorder recorder;
};

// Long work that holds the program may ask a question, whose loop waits for the user: the
// server's replies are read there as in any loop, so a command under way completes instead of
// timing out and ending the session.
TEST_P(RealServer, ACommandCompletesWhileWorkHoldsTheProgram) {
  socket.SetTimeout(2);
  const InputHold held;
  run([&] { socket.ListFiles(QStringLiteral("/"), false); });
  EXPECT_TRUE(recorder.since(QStringLiteral("TimedOut")).isEmpty());
  EXPECT_TRUE(socket.IsConnected());
}

TEST_P(RealServer, TextAndBinaryRoundTrips) {
  EXPECT_EQ(socket.CurrentDirectory(), QStringLiteral("/"));
  const QByteArray text = "line one\nline two\n\nend";
  writeFile(mine(QStringLiteral("notes.txt")), text);
  run([&] {
    socket.Upload({.localPath = mine(QStringLiteral("notes.txt")),
                   .remoteFolder = QStringLiteral("/"),
                   .remotePath = QStringLiteral("notes.txt")});
  });
  // The server stores ASCII uploads with its own (LF) line ends; the wire form is checked
  // against the scripted server.
  EXPECT_EQ(readFile(remote(QStringLiteral("notes.txt"))), text);
  run([&] {
    socket.DownloadFile(QStringLiteral("/notes.txt"), mine(QStringLiteral("back.txt")), false, false);
  });
  EXPECT_EQ(readFile(mine(QStringLiteral("back.txt"))), text);

  QByteArray binary(700000, Qt::Uninitialized);
  QRandomGenerator generator(7);
  for (char &c : binary)
    c = char(generator.bounded(256));
  writeFile(mine(QStringLiteral("blob.bin")), binary);
  run([&] {
    socket.Upload({.localPath = mine(QStringLiteral("blob.bin")), .remotePath = QStringLiteral("/blob.bin")});
  });
  EXPECT_EQ(readFile(remote(QStringLiteral("blob.bin"))), binary);
  run([&] {
    socket.DownloadFile(QStringLiteral("blob.bin"), mine(QStringLiteral("blob-back.bin")), false, false);
  });
  EXPECT_EQ(readFile(mine(QStringLiteral("blob-back.bin"))), binary);
  EXPECT_EQ(recorder.progressTotal.value(recorder.progressTotal.size() - 1), binary.size());

  // From and into memory.
  run([&] {
    socket.Upload(
        {.data = QByteArray("in memory"), .remotePath = QStringLiteral("/mem.dat"), .customMode = true});
  });
  EXPECT_EQ(readFile(remote(QStringLiteral("mem.dat"))), QByteArray("in memory"));
  run([&] { socket.ResumeDownload(QStringLiteral("/mem.dat"), 3, true, false); });
  EXPECT_EQ(recorder.lastData, QByteArray("memory"));
}

TEST_P(RealServer, ResumeAndAppend) {
  writeFile(remote(QStringLiteral("part.bin")), "0123456789");
  writeFile(mine(QStringLiteral("part.bin")), "0123");
  run([&] {
    socket.ResumeDownload(QStringLiteral("part.bin"), mine(QStringLiteral("part.bin")), false, false);
  });
  EXPECT_EQ(readFile(mine(QStringLiteral("part.bin"))), QByteArray("0123456789"));
  EXPECT_EQ(recorder.progressDone.value(recorder.progressDone.size() - 1), 10);

  writeFile(remote(QStringLiteral("up.bin")), "ABC");
  writeFile(mine(QStringLiteral("up.bin")), "ABCDEFG");
  run([&] {
    socket.Upload({.localPath = mine(QStringLiteral("up.bin")),
                   .remotePath = QStringLiteral("/up.bin"),
                   .resume = true});
  });
  EXPECT_EQ(readFile(remote(QStringLiteral("up.bin"))), QByteArray("ABCDEFG"));
}

// Uploads leave in blocks of whole pieces (102400 bytes, ten to a block): sizes on and next to
// those boundaries, from a file and from memory, arrive whole and count to their last byte.
TEST_P(RealServer, UploadsAcrossPieceAndBlockBoundaries) {
  struct Size {
    qsizetype bytes;
    bool fromMemory;
  };
  const Size sizes[] = {{0, false},       {1, false},       {102400, false}, {1024000, false},
                        {1024001, false}, {2048000, false}, {0, true},       {2048000, true}};
  QRandomGenerator generator(11);
  int n = 0;
  for (const Size &size : sizes) {
    QByteArray bytes(size.bytes, Qt::Uninitialized);
    for (char &c : bytes)
      c = char(generator.bounded(256));
    const QString name = QStringLiteral("edge%1.bin").arg(n++);
    recorder.progressDone.clear();
    if (size.fromMemory) {
      run([&] { socket.Upload({.data = bytes, .remotePath = QLatin1Char('/') + name, .customMode = true}); });
    } else {
      writeFile(mine(name), bytes);
      run([&] {
        socket.Upload({.localPath = mine(name), .remotePath = QLatin1Char('/') + name, .customMode = true});
      });
    }
    EXPECT_TRUE(recorder.since(QStringLiteral("ProtocolError")).isEmpty()) << name.toStdString();
    EXPECT_EQ(QFileInfo(remote(name)).size(), size.bytes) << name.toStdString();
    EXPECT_TRUE(readFile(remote(name)) == bytes) << name.toStdString();
    if (size.bytes > 0) {
      EXPECT_EQ(recorder.progressDone.value(recorder.progressDone.size() - 1), double(size.bytes))
          << name.toStdString();
    }
  }
}

// A listener of a transfer's progress may open a loop of its own (a box, a wait) at its first
// report. A download's loop here runs until the transfer has ended: in there the rest of the data
// comes, the server confirms the file and the transfer ends, and the report returns to a transfer
// that has gone. Into a file and into memory, binary and text: every byte arrives once and in
// order, and the transfer ends once, after its data. An upload's loop runs until the user's Abort,
// made in it, has gone through: the report returns to a transfer that has gone, and the session
// stays in step.
TEST_P(RealServer, ATransferWhoseProgressListenerOpensALoopEndsWholeAfterItsData) {
  struct Case {
    const char *name;
    bool upload;
    bool isText;
    bool inMemory = false;
  };
  const Case cases[] = {{"download", false, false},
                        {"text download", false, true},
                        {"download into memory", false, false, true},
                        {"upload aborted in the loop", true, false},
                        {"text upload aborted in the loop", true, true}};
  // Lines of many lengths, so that no block or piece ends where a line does.
  QByteArray text;
  for (int line = 0; text.size() < 3'000'000; ++line)
    text += QByteArray::number(line) + QByteArray(line % 97, char('a' + line % 26)) + '\n';
  QByteArray binary(3'000'000, Qt::Uninitialized);
  QRandomGenerator generator(23);
  for (char &c : binary)
    c = char(generator.bounded(256));
  for (const Case &c : cases) {
    // Qt's TLS socket goes on with its own state once it has reported bytes written, and takes no
    // loop inside that report.
    if (c.upload && isTls(GetParam()))
      continue;
    SCOPED_TRACE(c.name);
    const QByteArray &bytes = c.isText ? text : binary;
    const QString name = QStringLiteral("looped%1.dat").arg(int(&c - cases));
    writeFile(c.upload ? mine(name) : remote(name), bytes);
    QObject scope;
    bool looped = false;
    bool endedInLoop = false;
    QObject::connect(&socket, &FTPSocket::TransferProgress, &scope, [&] {
      if (std::exchange(looped, true))
        return;
      QEventLoop loop;
      const auto ended = [&] {
        endedInLoop = true;
        // Whatever the end let go is let go while the loop still runs, as a box's would.
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
      };
      if (c.upload) {
        QObject::connect(&socket, &FTPSocket::AbortSuccess, &loop, ended);
        QTimer::singleShot(0, &loop, [&] { socket.Abort(true); });
      } else {
        QObject::connect(&socket, &FTPSocket::OperationCompleted, &loop, ended);
      }
      QTimer::singleShot(TestWait::kHangBound, &loop, &QEventLoop::quit);
      loop.exec();
    });
    recorder.mark();
    if (c.upload)
      socket.Upload({.localPath = mine(name), .remotePath = QLatin1Char('/') + name, .isText = c.isText});
    else if (c.inMemory)
      socket.ResumeDownload(QLatin1Char('/') + name, 0, false, c.isText);
    else
      socket.DownloadFile(QLatin1Char('/') + name, mine(name + QStringLiteral(".back")), false, c.isText);
    ASSERT_TRUE(
        recorder.waitFor(c.upload ? QStringLiteral("AbortSuccess") : QStringLiteral("OperationCompleted")))
        << recorder.events.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(looped);
    EXPECT_TRUE(endedInLoop) << "the transfer had not ended inside the listener's loop";
    if (c.upload) {
      EXPECT_TRUE(recorder.since(QStringLiteral("OperationCompleted")).isEmpty());
      // The session is in step for what comes next.
      ASSERT_NO_FATAL_FAILURE(run([&] { socket.ListFiles(QStringLiteral("/"), false); }));
      continue;
    }
    EXPECT_TRUE(recorder.since(QStringLiteral("ProtocolError")).isEmpty())
        << recorder.since(QStringLiteral("ProtocolError")).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(recorder.since(QStringLiteral("OperationCompleted")).size(), 1);
    const QByteArray arrived =
        c.inMemory ? recorder.lastData : readFile(mine(name + QStringLiteral(".back")));
    EXPECT_EQ(arrived.size(), bytes.size());
    EXPECT_TRUE(arrived == bytes) << "the bytes arrived out of order";
  }
}

// An upload cancelled while blocks are still queued ends the transfer, leaves the session in
// step for the next command and a new upload of the same file goes out whole.
TEST_P(RealServer, UploadAbortedMidwayLeavesTheSessionInStep) {
  QByteArray big(24 << 20, Qt::Uninitialized);
  for (qsizetype i = 0; i < big.size(); ++i)
    big[i] = char((i * 2654435761u) >> 24);
  writeFile(mine(QStringLiteral("big.bin")), big);
  recorder.progressDone.clear();
  recorder.mark();
  socket.Upload({.localPath = mine(QStringLiteral("big.bin")),
                 .remotePath = QStringLiteral("/big.bin"),
                 .customMode = true});
  ASSERT_TRUE(waitUntil([&] { return !recorder.progressDone.isEmpty(); }));
  socket.Abort(true);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("AbortSuccess")))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(recorder.since(QStringLiteral("OperationCompleted")).isEmpty());
  EXPECT_TRUE(socket.IsIdle());
  EXPECT_LE(QFileInfo(remote(QStringLiteral("big.bin"))).size(), big.size());

  run([&] { socket.ListFiles(QStringLiteral("/"), false); });
  EXPECT_EQ(recorder.since(QStringLiteral("ListReceived")).size(), 1);
  run([&] {
    socket.Upload({.localPath = mine(QStringLiteral("big.bin")),
                   .remotePath = QStringLiteral("/big.bin"),
                   .customMode = true});
  });
  EXPECT_TRUE(readFile(remote(QStringLiteral("big.bin"))) == big);
}

TEST_P(RealServer, ListingsAndFileManagement) {
  writeFile(remote(QStringLiteral("site/index.htm")), "<p>");
  writeFile(remote(QStringLiteral("site/caf\u00e9.htm")), "<p>");
  writeFile(remote(QStringLiteral("site/.htaccess")), "x");
  QDir(root.path()).mkpath(QStringLiteral("site/images"));
  run([&] { socket.ListFiles(QStringLiteral("/site"), true); });
  ASSERT_TRUE(recorder.listing);
  EXPECT_EQ(recorder.listing->Path(), QStringLiteral("/site"));
  EXPECT_EQ(socket.CurrentDirectory(), QStringLiteral("/site"));
  const auto visible = recorder.listing->VisibleFiles();
  QStringList names;
  for (int i = 0; i < visible->Count(); ++i)
    names << visible->Item(i)->Type() + QLatin1Char(' ') + visible->Item(i)->Path();
  names.sort();
  EXPECT_EQ(names,
            (QStringList{QStringLiteral("Directory /site/images"), QStringLiteral("File /site/caf\u00e9.htm"),
                         QStringLiteral("File /site/index.htm")}));
  run([&] {
    socket.DownloadFile(QStringLiteral("caf\u00e9.htm"), mine(QStringLiteral("cafe.htm")), false, false);
  });
  EXPECT_EQ(readFile(mine(QStringLiteral("cafe.htm"))), QByteArray("<p>"));
  EXPECT_GE(recorder.listing->InvisibleFiles()->Count(), 1);

  run([&] { socket.CreateDirectory(QStringLiteral("new")); });
  EXPECT_EQ(recorder.since(QStringLiteral("DirectoryCreated")).value(0),
            QStringLiteral("DirectoryCreated /site/new"));
  EXPECT_TRUE(QFileInfo(remote(QStringLiteral("site/new"))).isDir());
  run([&] { socket.Rename(QStringLiteral("/site/index.htm"), QStringLiteral("/site/home.htm")); });
  EXPECT_TRUE(QFileInfo::exists(remote(QStringLiteral("site/home.htm"))));
  run([&] { socket.ChangePermissions(QStringLiteral("/site/home.htm"), QStringLiteral("600")); });
  EXPECT_EQ(QFileInfo(remote(QStringLiteral("site/home.htm"))).permissions() & 0x0777 &
                ~(QFile::ReadUser | QFile::WriteUser),
            QFile::Permissions());
  run([&] { socket.Delete(QStringLiteral("/site/home.htm"), false); });
  EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("site/home.htm"))));
  run([&] { socket.ChangeToParent(); });
  EXPECT_EQ(recorder.since(QStringLiteral("ChangedDirectory")).value(0),
            QStringLiteral("ChangedDirectory / 1"));
  run([&] { socket.GetDirectory(); });
  EXPECT_EQ(recorder.since(QStringLiteral("GotDirectory")).value(0), QStringLiteral("GotDirectory /"));

  recorder.mark();
  socket.Delete(QStringLiteral("/nothing-here"), false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")));
  EXPECT_TRUE(recorder.since(QStringLiteral("ProtocolError 550")).size() == 1);
}

TEST_P(RealServer, FolderJobsOnASmallTree) {
  const QString tree = mine(QStringLiteral("tree"));
  writeFile(tree + QStringLiteral("/index.htm"), "<html>\n</html>\n");
  writeFile(tree + QStringLiteral("/pic.png"), QByteArray("\x89PNG\r\n\x1a\n", 8));
  writeFile(tree + QStringLiteral("/sub/deeper/page.htm"), "deep\n");
  writeFile(tree + QStringLiteral("/.hidden"), "secret");
  writeFile(mine(QStringLiteral("outside.txt")), "not part of the site");
  // Links out of the folder and back up the tree are not followed.
  QFile::link(mine(QStringLiteral("outside.txt")), tree + QStringLiteral("/leak.txt"));
  QFile::link(tree, tree + QStringLiteral("/sub/loop"));

  run([&] {
    socket.Upload({.localPath = tree,
                   .remoteFolder = QStringLiteral("/"),
                   .remotePath = QStringLiteral("site"),
                   .folder = true,
                   .isText = true});
  });
  EXPECT_EQ(recorder.since(QStringLiteral("DirectoryComplete")).value(0),
            QStringLiteral("DirectoryComplete /site 1"));
  EXPECT_EQ(readFile(remote(QStringLiteral("site/index.htm"))), QByteArray("<html>\n</html>\n"));
  EXPECT_EQ(readFile(remote(QStringLiteral("site/pic.png"))), QByteArray("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(readFile(remote(QStringLiteral("site/sub/deeper/page.htm"))), QByteArray("deep\n"));
  EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("site/.hidden"))));
  EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("site/leak.txt"))));
  EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("site/sub/loop"))));
  EXPECT_EQ(socket.CurrentDirectory(), QStringLiteral("/"));

  run([&] { socket.DownloadDirectory(QStringLiteral("/site"), mine(QStringLiteral("copy")), false, true); });
  EXPECT_EQ(readFile(mine(QStringLiteral("copy/index.htm"))), QByteArray("<html>\n</html>\n"));
  EXPECT_EQ(readFile(mine(QStringLiteral("copy/sub/deeper/page.htm"))), QByteArray("deep\n"));
  EXPECT_EQ(readFile(mine(QStringLiteral("copy/pic.png"))), QByteArray("\x89PNG\r\n\x1a\n", 8));

  // A link on the server is removed as a link; the folder it points to stays.
  QDir(root.path()).mkpath(QStringLiteral("keep"));
  writeFile(remote(QStringLiteral("keep/precious.txt")), "keep me");
  QFile::link(remote(QStringLiteral("keep")), remote(QStringLiteral("site/sub/to-keep")));
  run([&] { socket.Delete(QStringLiteral("/site"), true); });
  EXPECT_EQ(recorder.since(QStringLiteral("DeleteSuccess")).value(0),
            QStringLiteral("DeleteSuccess /site 1"));
  EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("site"))));
  EXPECT_EQ(readFile(remote(QStringLiteral("keep/precious.txt"))), QByteArray("keep me"));

  recorder.mark();
  socket.Upload({.localPath = tree,
                 .remotePath = QStringLiteral("/keep"),
                 .folder = true,
                 .isText = true}); // exists already: MKD fails
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted UPLOAD")));
  EXPECT_EQ(recorder.since(QStringLiteral("ProtocolError 550")).size(), 1);
}

std::string modeName(const ::testing::TestParamInfo<Mode> &info) {
  switch (info.param) {
  case Mode::Plain:
    return "Plain";
  case Mode::Tls:
    return "Tls";
  case Mode::Active:
    return "Active";
  case Mode::Ipv6:
    return "Ipv6";
  case Mode::ActiveIpv6:
    return "ActiveIpv6";
  }
  return "?";
}

// A job that sends the site's pages (and one page the server has not had) over their old copies.
std::shared_ptr<ReplaceFiles> replacing(const SiteCopies &site, const QString &local,
                                        const QStringList &extra = {}) {
  auto job = std::make_shared<ReplaceFiles>(QStringLiteral("/www"), site.names);
  for (const QString &name : site.names + extra)
    job->Add(QDir(local).filePath(name), name, false, false);
  return job;
}

QStringList temporaries(const QString &folder, const ReplaceFiles &job) {
  return QDir(folder).entryList({job.TemporaryPrefix() + QLatin1Char('*')}, QDir::AllEntries | QDir::Hidden);
}

// Every file goes up under a temporary name before any takes its old copy's place: the folder
// never holds a cut file, and nothing temporary stays.
TEST_P(RealServer, ReplacedFilesGoUpWholeBeforeAnyTakesItsPlace) {
  const SiteCopies site(6, 60000);
  site.writeOlder(remote(QStringLiteral("www")));
  site.writeNewer(mine(QStringLiteral("site")));
  writeFile(mine(QStringLiteral("site/fresh.htm")), "a page the server has not had\n");
  const auto job = replacing(site, mine(QStringLiteral("site")), {QStringLiteral("fresh.htm")});
  QStringList steps;
  QStringList atFirstRename;
  QObject::connect(
      job.get(), &FTPQueue::FileComplete, [&](QString path, QString, QByteArray, bool, bool, bool, bool) {
        steps << QStringLiteral("sent ") + FTPModule::NameFromPath(path).mid(job->TemporaryPrefix().size());
      });
  QObject::connect(job.get(), &FTPQueue::RenameSuccess, [&](QString, QString path) {
    if (atFirstRename.isEmpty())
      atFirstRename =
          temporaries(remote(QStringLiteral("www")), *job) +
          site.faults(remote(QStringLiteral("www")), temporaries(remote(QStringLiteral("www")), *job));
    steps << QStringLiteral("placed ") + FTPModule::NameFromPath(path);
  });
  run([&] { socket.Perform(job); });
  const QStringList names = site.names + QStringList{QStringLiteral("fresh.htm")};
  QStringList expected;
  for (const QString &name : names)
    expected << QStringLiteral("sent ") + name;
  for (const QString &name : names)
    expected << QStringLiteral("placed ") + name;
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(atFirstRename.size(), names.size() - 1)
      << atFirstRename.join(u' ').toStdString() << ": every other file waits under its temporary name";
  EXPECT_TRUE(job->TemporaryPrefix().startsWith(QLatin1Char('.')));
  EXPECT_TRUE(job->Failures().isEmpty());
  EXPECT_EQ(site.faults(remote(QStringLiteral("www")), {QStringLiteral("fresh.htm")}), QStringList());
  EXPECT_EQ(site.newerIn(remote(QStringLiteral("www"))), site.names.size());
  EXPECT_EQ(readFile(remote(QStringLiteral("www/fresh.htm"))), QByteArray("a page the server has not had\n"));
  EXPECT_EQ(job->Tidy(), nullptr) << "nothing is left to remove";
}

// The user's Abort, wherever it falls: each file on the server is whole, its old copy or its
// new one, and what the job left under temporary names is removed. While the files go up, the
// old site stays whole as it was.
TEST_P(RealServer, AnAbortLeavesEveryFileWholeOldOrNew) {
  const SiteCopies site(12, 100000);
  site.writeNewer(mine(QStringLiteral("site")));
  const ReplaceAbort points[] = {{"while the first file goes up", QStringLiteral("page0.htm")},
                                 {"while the third goes up", QStringLiteral("page2.htm")},
                                 {"while the last goes up", QStringLiteral("page11.htm")},
                                 {"among the renames", {}, 4}};
  for (const ReplaceAbort &at : points) {
    SCOPED_TRACE(at.name);
    site.writeOlder(remote(QStringLiteral("www")));
    const auto job = replacing(site, mine(QStringLiteral("site")));
    ASSERT_TRUE(abortReplace(socket, recorder, job, at))
        << recorder.events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(site.faults(remote(QStringLiteral("www"))), QStringList());
    const int renewed = site.newerIn(remote(QStringLiteral("www")));
    if (at.placed < 0) {
      EXPECT_EQ(renewed, 0);
    } else {
      EXPECT_GE(renewed, at.placed);
      EXPECT_LT(renewed, site.names.size());
    }
  }
  // The session is still in step: the whole site goes up.
  const auto job = replacing(site, mine(QStringLiteral("site")));
  run([&] { socket.Perform(job); });
  EXPECT_EQ(site.faults(remote(QStringLiteral("www"))), QStringList());
  EXPECT_EQ(site.newerIn(remote(QStringLiteral("www"))), site.names.size());
}

// A file whose temporary copy the server will not take keeps its old copy; the others go in.
TEST_P(RealServer, AFileThatCannotBeSentKeepsItsOldCopy) {
  const SiteCopies site(4, 20000);
  site.writeOlder(remote(QStringLiteral("www")));
  site.writeNewer(mine(QStringLiteral("site")));
  const auto job = replacing(site, mine(QStringLiteral("site")));
  const QString blocked = job->TemporaryPrefix() + QStringLiteral("page1.htm");
  ASSERT_TRUE(QDir(remote(QStringLiteral("www"))).mkdir(blocked));
  run([&] { socket.Perform(job); });
  const auto failures = job->Failures();
  ASSERT_EQ(failures.size(), 1);
  EXPECT_EQ(failures.first().first, QStringLiteral("page1.htm"));
  EXPECT_EQ(failures.first().second->Code(), 550) << failures.first().second->Text().toStdString();
  EXPECT_EQ(site.faults(remote(QStringLiteral("www")), {blocked}), QStringList());
  EXPECT_EQ(readFile(remote(QStringLiteral("www/page1.htm"))), site.older.at(1));
  EXPECT_EQ(site.newerIn(remote(QStringLiteral("www"))), 3);
}

INSTANTIATE_TEST_SUITE_P(Modes, RealServer,
                         ::testing::Values(Mode::Plain, Mode::Tls, Mode::Active, Mode::Ipv6,
                                           Mode::ActiveIpv6),
                         modeName);

// Logs in to the test's TLS server over IPv4, trusting its CA.
void startTlsLogin(FTPSocket &socket, const PyFtpServer &server) {
  socket.SetTimeout(kReplyBound);
  socket.SetConnectionType(FTPSocket::kSecureConnection);
  socket.SetCaCertificates(PyFtpServer::caCertificates());
  socket.Login(QStringLiteral("127.0.0.1"), server.port(), PyFtpServer::user(), PyFtpServer::password());
}

// A server that will not rename over a file that exists (550, as servers on Windows answer):
// each such file's old copy is removed and the new one renamed into its place, so it is missing
// for a moment and never cut; no temporary copy stays. A file the server has not had goes in.
TEST(RealServerRename, ARefusedRenameOverAFileRemovesTheOldCopyFirst) {
  QTemporaryDir root;
  QTemporaryDir local;
  PyFtpServer server;
  PyFtpServer::Options options;
  options.refuseRenameOver = true;
  const QString error = server.start(root.path(), options);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  FTPSocket socket;
  EventRecorder recorder(socket);
  socket.Login(QStringLiteral("127.0.0.1"), server.port(), PyFtpServer::user(), PyFtpServer::password());
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("LoggedIn")))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  const SiteCopies site(2, 5000);
  site.writeOlder(root.filePath(QStringLiteral("www")));
  site.writeNewer(local.path());
  writeFile(local.filePath(QStringLiteral("fresh.htm")), "new\n");
  const auto job = replacing(site, local.path(), {QStringLiteral("fresh.htm")});
  recorder.mark();
  socket.Perform(job);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("QueueCompleted")))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(job->Failures().isEmpty());
  EXPECT_TRUE(job->WrittenInPlace().isEmpty());
  EXPECT_EQ(site.faults(root.filePath(QStringLiteral("www")), {QStringLiteral("fresh.htm")}), QStringList());
  EXPECT_EQ(site.newerIn(root.filePath(QStringLiteral("www"))), site.names.size());
  EXPECT_EQ(readFile(root.filePath(QStringLiteral("www/fresh.htm"))), QByteArray("new\n"));
  EXPECT_EQ(job->Tidy(), nullptr);
}

// A server that cannot rename gets the pages written in place, and the user's Abort while one goes
// up leaves it cut short: the tidy-up that follows records what the server then holds of it. A later
// job given that page puts it back whole from its copy only while the server still holds what the
// stop left, whatever was recorded; a page written since, in the same session or by another client,
// stays as it is.
TEST(RealServerNoRename, APageAnAbortCutGoesBackOnlyWhileTheServerHoldsWhatTheStopLeft) {
  QTemporaryDir root;
  QTemporaryDir local;
  PyFtpServer server;
  PyFtpServer::Options options;
  options.noRename = true;
  const QString error = server.start(root.path(), options);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  FTPSocket socket;
  EventRecorder recorder(socket);
  socket.SetTimeout(kReplyBound);
  socket.Login(QStringLiteral("127.0.0.1"), server.port(), PyFtpServer::user(), PyFtpServer::password());
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("LoggedIn")))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  const SiteCopies site(4, 300000);
  site.writeNewer(local.path());
  for (const CutPageCase &c : cutPageCases()) {
    site.writeOlder(root.filePath(QStringLiteral("www")));
    const auto job = replacing(site, local.path());
    ASSERT_TRUE(
        abortReplace(socket, recorder, job, {"while the third page goes up", QStringLiteral("page2.htm")}))
        << recorder.events.join(QLatin1Char('\n')).toStdString();
    const QList<ReplaceFiles::CutFile> cut = job->CutFiles();
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut.constFirst().path.toStdString(), "/www/page2.htm");
    EXPECT_FALSE(cut.constFirst().stamp.isEmpty()) << "the tidy-up recorded nothing of the cut page";
    ASSERT_NO_FATAL_FAILURE(expectCutPagePutBack(socket, recorder, cut.constFirst(),
                                                 root.filePath(QStringLiteral("www/page2.htm")), c));
  }
}

TEST(RealServerTls, AnUntrustedCertificateIsAnError) {
  QTemporaryDir root;
  PyFtpServer server;
  const QString error = server.start(root.path(), true);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  FTPSocket socket;
  EventRecorder recorder(socket);
  socket.SetConnectionType(FTPSocket::kSecureConnection);
  socket.SetCaCertificates(PyFtpServer::strangerCertificates());
  socket.Login(QStringLiteral("127.0.0.1"), server.port(), PyFtpServer::user(), PyFtpServer::password());
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("TCPError")))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(recorder.since(QStringLiteral("TCPError")).value(0),
            QStringLiteral("TCPError %1").arg(FTPSocket::kCertificateRejected));
  EXPECT_TRUE(recorder.since(QStringLiteral("LoggedIn")).isEmpty());
  EXPECT_FALSE(socket.LastErrorString().isEmpty());
  EXPECT_FALSE(socket.IsConnected());
}

TEST(RealServerTls, AServerThatRefusesPrivateDataGetsClearDataConnections) {
  QTemporaryDir root;
  PyFtpServer server;
  const QString error =
      server.start(root.path(), PyFtpServer::Options{true, false, PyFtpServer::PrivateData::Refused});
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  writeFile(root.filePath(QStringLiteral("a.txt")), "clear");
  FTPSocket socket;
  EventRecorder recorder(socket);
  startTlsLogin(socket, server);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("LoggedIn")))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(recorder.since(QStringLiteral("ProgressChange Logging In...|Securing Connection")).size(), 4);
  socket.ListFiles(false);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted LIST")));
  EXPECT_EQ(recorder.since(QStringLiteral("ListReceived")).value(0), QStringLiteral("ListReceived / 1 0"));
}

// A server that sends its TLS session ticket only after the whole upload (and the client's
// close) has reached it: the ticket must not reset the connection, which would drop what the
// server had not read yet while it still confirms the file.
TEST(RealServerTls, AnUploadThatOutrunsTheSessionTicketArrivesWhole) {
  QTemporaryDir root;
  QTemporaryDir local;
  PyFtpServer server;
  PyFtpServer::Options options{true, false, PyFtpServer::PrivateData::Required};
  options.lateTickets = true;
  const QString error = server.start(root.path(), options);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  FTPSocket socket;
  EventRecorder recorder(socket);
  startTlsLogin(socket, server);
  ASSERT_TRUE(recorder.waitFor(QStringLiteral("LoggedIn")))
      << recorder.events.join(QLatin1Char('\n')).toStdString();
  QRandomGenerator generator(5);
  for (const qsizetype size : {qsizetype(1024000), qsizetype(2048000)}) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
      c = char(generator.bounded(256));
    const QString name = QStringLiteral("late%1.bin").arg(size);
    writeFile(local.filePath(name), bytes);
    recorder.mark();
    socket.Upload(
        {.localPath = local.filePath(name), .remotePath = QLatin1Char('/') + name, .customMode = true});
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("OperationCompleted")))
        << recorder.events.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(recorder.since(QStringLiteral("ProtocolError")).isEmpty()) << name.toStdString();
    EXPECT_EQ(QFileInfo(root.filePath(name)).size(), size) << name.toStdString();
    EXPECT_TRUE(readFile(root.filePath(name)) == bytes) << name.toStdString();
  }
}

} // namespace
