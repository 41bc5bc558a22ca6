/*
 * Runs a Python FTP server as a child process for tests and makes the certificates it offers over
 * TLS. A start turns the options into command-line arguments, picks a port, launches the script
 * and waits for its READY line; what it prints after that is kept as the session log. The
 * certificates come from openssl, are made on first need and are shared by all servers of the
 * process. Pausing and resuming act on the child by signals, and stopping kills it.
 */
#include "PyFtpServer.h"

#include "common/ChildProcess.h"
#include "common/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

#include <signal.h>
#include <utility>

#ifndef KESTROVA_FTP_TEST_DIR
#error "KESTROVA_FTP_TEST_DIR must name the folder of ftp_server.py"
#endif

namespace {

// A tool's or the server's start is waited for as any event: only a hang ends the wait.
const int kBound = int(TestWait::kHangBound.count());

// The four paths point into dir, whose files go when this object does. A filled error means that a
// step failed and that the paths may name missing files.
struct Certificates {
  QTemporaryDir dir;
  QString error;
  QString caPem, strangerPem, serverCert, serverKey;
};

bool run(const QStringList &arguments, QString &error) {
  QProcess process;
  process.start(QStringLiteral("openssl"), arguments);
  // This also covers a program that could not be started: the wait then fails, and errorString()
  // below gives the reason where standard error has nothing to tell.
  if (!process.waitForFinished(kBound) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(process.readAllStandardError()) +
            process.errorString();
    return false;
  }
  return true;
}

// Makes a self-signed CA, its key without a passphrase so that openssl never prompts. The name
// sets the files: "ca" gives ca.key and ca.pem, which certificates() relies on when it signs the
// server's certificate.
bool makeCa(const QString &dir, const QString &name, QString &error) {
  return run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
              QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
              QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=Kestrova Test ") + name,
              QStringLiteral("-keyout"), dir + QLatin1Char('/') + name + QStringLiteral(".key"),
              QStringLiteral("-out"), dir + QLatin1Char('/') + name + QStringLiteral(".pem")},
             error);
}

// Built once, on the first call, and kept until the program ends. A failure is kept too: later
// callers get the same error rather than a new try.
Certificates &certificates() {
  static Certificates certs = [] {
    Certificates c;
    const QString d = c.dir.path();
    c.caPem = d + QStringLiteral("/ca.pem");
    c.strangerPem = d + QStringLiteral("/stranger.pem");
    c.serverCert = d + QStringLiteral("/server.pem");
    c.serverKey = d + QStringLiteral("/server.key");
    QFile ext(d + QStringLiteral("/ext.cnf"));
    ext.open(QIODevice::WriteOnly);
    // A client matches the address it connects to against these names, so both loopback addresses
    // are listed. They reach the certificate through -extfile in the signing step.
    ext.write("subjectAltName=IP:127.0.0.1,IP:::1\nbasicConstraints=CA:FALSE\n");
    ext.close();
    // Each step needs the files of those before it, so the chain ends at the first failure and the
    // error tells of that step alone.
    QString &e = c.error;
    (void)(makeCa(d, QStringLiteral("ca"), e) && makeCa(d, QStringLiteral("stranger"), e) &&
           run({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                QStringLiteral("-nodes"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                QStringLiteral("-keyout"), c.serverKey, QStringLiteral("-out"),
                d + QStringLiteral("/server.csr")},
               e) &&
           run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                d + QStringLiteral("/server.csr"), QStringLiteral("-CA"), c.caPem, QStringLiteral("-CAkey"),
                d + QStringLiteral("/ca.key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-days"),
                QStringLiteral("2"), QStringLiteral("-extfile"), ext.fileName(), QStringLiteral("-out"),
                c.serverCert},
               e));
    return c;
  }();
  return certs;
}

// Listening on port 0 lets the system choose a free port. The probe closes on return, so another
// process may take the port before the server does; start() tries again for that case. Returns 0
// when the probe cannot listen.
int freePort(const QHostAddress &address) {
  QTcpServer probe;
  return probe.listen(address, 0) ? probe.serverPort() : 0;
}

} // namespace

PyFtpServer::~PyFtpServer() {
  stop();
}

// Does nothing when no process runs, so the destructor may follow an explicit stop.
void PyFtpServer::stop() {
  if (myProcess.state() != QProcess::NotRunning) {
    // A held server would not see its end.
    resume();
    myProcess.kill();
    // Waits for the process to be gone, so that a later start can ask for the same port.
    myProcess.waitForFinished(TestWait::kHangBoundMs);
  }
}

bool PyFtpServer::pause() {
  // The state is checked first because processId() is 0 without a process, and kill() with 0 would
  // signal the test's own process group.
  return myProcess.state() == QProcess::Running && ::kill(pid_t(myProcess.processId()), SIGSTOP) == 0;
}

void PyFtpServer::resume() {
  if (myProcess.state() == QProcess::Running)
    ::kill(pid_t(myProcess.processId()), SIGCONT);
}

// Adds the output that came since the last call and splits the whole log again, so each call
// returns the lines from the first one on, not just the new ones.
QStringList PyFtpServer::sessions() {
  myOutput += myProcess.readAllStandardOutput();
  return QString::fromLatin1(myOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QList<QSslCertificate> PyFtpServer::caCertificates() {
  return QSslCertificate::fromPath(certificates().caPem);
}

QList<QSslCertificate> PyFtpServer::strangerCertificates() {
  return QSslCertificate::fromPath(certificates().strangerPem);
}

// Both paths are set even when the returned error is not empty, so check the error before using
// them.
QString PyFtpServer::serverCertificate(QString &certificate, QString &key) {
  const Certificates &c = certificates();
  certificate = c.serverCert;
  key = c.serverKey;
  return c.error;
}

QString PyFtpServer::start(const QString &root, const Options &options) {
  const QHostAddress host(options.ipv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost);
  // The script takes these by position. The empty third one holds the port's place and is filled
  // in for each attempt below.
  QStringList arguments{QStringLiteral(KESTROVA_FTP_TEST_DIR "/ftp_server.py"),
                        root,
                        QString(),
                        user(),
                        password(),
                        QStringLiteral("--host"),
                        host.toString()};
  // Only a TLS server needs openssl; without tls, privateData and lateTickets have no effect.
  if (options.tls) {
    const Certificates &c = certificates();
    if (!c.error.isEmpty())
      return c.error;
    // Indexed by PrivateData, so the order must follow that enum: Required is 1 and gives
    // "required".
    static const char *const kPrivateData[] = {"optional", "required", "refused"};
    arguments << QStringLiteral("--cert") << c.serverCert << QStringLiteral("--key") << c.serverKey
              << QStringLiteral("--private-data")
              << QString::fromLatin1(kPrivateData[int(options.privateData)]);
    if (options.lateTickets)
      arguments << QStringLiteral("--late-tickets");
  }
  const std::pair<bool, const char *> refusals[] = {{options.refuseRenameOver, "--refuse-rename-over"},
                                                    {options.refuseRenames, "--refuse-renames"},
                                                    {options.hideDotFiles, "--hide-dot-files"},
                                                    {options.noRename, "--no-rename"},
                                                    {options.refuseDelete, "--refuse-delete"},
                                                    {options.renameNotPermitted, "--rename-not-permitted"},
                                                    {options.listOptionsAsPath, "--list-options-as-path"},
                                                    {options.listOnlyByFacts, "--list-only-by-facts"},
                                                    {options.refuseDotStores, "--refuse-dot-stores"}};
  for (const auto &[on, flag] : refusals)
    if (on)
      arguments << QLatin1String(flag);
  if (options.logSessions)
    arguments << QStringLiteral("--log-sessions");
  if (!options.loginFolder.isEmpty())
    arguments << QStringLiteral("--login-folder") << options.loginFolder;
  if (!options.noRenameUser.isEmpty())
    arguments << QStringLiteral("--no-rename-user") << options.noRenameUser;
  if (!options.holdRenamesIn.isEmpty())
    arguments << QStringLiteral("--hold-renames-in") << options.holdRenamesIn << QStringLiteral("--until")
              << options.holdRenamesUntil;
  if (options.holdOneSession)
    arguments << QStringLiteral("--hold-one-session");
  // Only a port found in use leads to another attempt, five in all. With a port of 0 in the
  // options each attempt probes anew; a given port is tried again as it is.
  for (int attempt = 0; attempt < 5; ++attempt) {
    myPort = options.port ? options.port : freePort(host);
    arguments[2] = QString::number(myPort);
    // The system's python carries the packaged pyftpdlib and pyOpenSSL.
    ChildProcess::endWithTestProgram(myProcess);
    myProcess.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!myProcess.waitForStarted(kBound))
      return QStringLiteral("python3 did not start: ") + myProcess.errorString();
    QByteArray output;
    // Output may come in pieces, "REA" and then "DY", so it is gathered before the search. The
    // wait fails when the server exits or stays silent for the whole bound, which ends the loop.
    while (myProcess.waitForReadyRead(kBound)) {
      output += myProcess.readAllStandardOutput();
      if (const qsizetype ready = output.indexOf("READY\n"); ready >= 0) {
        // The 6 is the length of "READY" and its newline. From "READY\nOPEN 50000\n" the log keeps
        // "OPEN 50000\n", and an earlier run's log is replaced.
        myOutput = output.mid(ready + 6);
        return QString();
      }
    }
    // The server may have hung rather than exited. It must be gone before its error text is read
    // in full and before the next attempt starts the same QProcess.
    myProcess.kill();
    myProcess.waitForFinished(TestWait::kHangBoundMs);
    const QString error = QString::fromLocal8Bit(myProcess.readAllStandardError());
    if (!error.contains(QLatin1String("Address already in use")))
      return QStringLiteral("the FTP test server did not start: ") + error;
  }
  return QStringLiteral("no free port for the FTP test server");
}
