/*
 * Runs a real vsftpd, ProFTPD or Pure-FTPd on a loopback port for a test. start() has the servers
 * unpacked, picks a free port, lets configure() write the chosen server's files into myState and
 * build its command line, then polls answers() until the server greets. It and the configuring
 * methods return an empty string on success and the error text otherwise. myOptions selects the
 * server, the address family and TLS; host(), user() and password() must agree with the
 * configuration written here, since they also feed it. The destructor ends the process.
 */
#include "DebianFtpServer.h"

#include "PyFtpServer.h"

#include "common/ChildProcess.h"
#include "common/DebianPackages.h"
#include "common/WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

#include <pwd.h>
#include <unistd.h>

#ifndef KESTROVA_FTP_TEST_DIR
#error "KESTROVA_FTP_TEST_DIR must name the folder of fetch_ftp_servers.sh"
#endif
#ifndef KESTROVA_FTP_SERVERS_DIR
#error "KESTROVA_FTP_SERVERS_DIR must name the build folder the servers are unpacked into"
#endif

namespace {

// The static unpacks once per test program, at the first call. Later calls return the same result,
// so a failure is reported again and not retried.
QString unpackServers() {
  static const QString error =
      DebianPackages::unpack(QStringLiteral(KESTROVA_FTP_TEST_DIR "/fetch_ftp_servers.sh"),
                             QStringLiteral(KESTROVA_FTP_SERVERS_DIR));
  return error;
}

QString serversRoot() {
  return QStringLiteral(KESTROVA_FTP_SERVERS_DIR "/root");
}

// Used for the servers and for pure-pw alike. The insert replaces the value of LD_LIBRARY_PATH
// that the tests were started with.
QProcessEnvironment serverEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                     DebianPackages::libraryPath(QStringLiteral(KESTROVA_FTP_SERVERS_DIR)));
  return environment;
}

// Replaces an existing file. A failed open, a short write or a refused change of permissions gives
// false; empty permissions leave the file's mode as it was created.
bool writeText(const QString &path, const QString &text, QFileDevice::Permissions permissions = {}) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) != text.toUtf8().size())
    return false;
  return permissions == QFileDevice::Permissions() || file.setPermissions(permissions);
}

// Port 0 makes the system choose. The probe closes on return, so another process can take the port
// before the server binds it, which is why start() tries more than once. An address that cannot be
// bound gives 0.
int freePort(const QHostAddress &address) {
  QTcpServer probe;
  return probe.listen(address, 0) ? probe.serverPort() : 0;
}

// The -6 option selects SHA-512 crypt, which goes into the password files of ProFTPD and
// Pure-FTPd. The error text is written only on failure, so callers pass it in empty and test it
// afterwards.
QString cryptedPassword(const QString &password, QString &error) {
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"), {QStringLiteral("passwd"), QStringLiteral("-6"), password});
  if (!openssl.waitForFinished(int(TestWait::kHangBound.count())) || openssl.exitCode() != 0) {
    error = QStringLiteral("openssl passwd failed: ") + openssl.errorString();
    return QString();
  }
  return QString::fromLatin1(openssl.readAllStandardOutput()).trimmed();
}

// Pure-FTPd refuses to serve a virtual user as root; unprivileged, it can only be the caller.
uint serviceUid() {
  return ::getuid() == 0 ? 65534 : ::getuid();
}
// Must branch on the same condition as serviceUid, so that the user and the group in the password
// file belong together.
uint serviceGid() {
  return ::getuid() == 0 ? 65534 : ::getgid();
}

} // namespace

// Waiting here lets the server end before the members, and with them its folders, are destroyed.
DebianFtpServer::~DebianFtpServer() {
  if (myProcess.state() != QProcess::NotRunning) {
    myProcess.kill();
    myProcess.waitForFinished(TestWait::kHangBoundMs);
  }
}

QString DebianFtpServer::name(Kind kind) {
  switch (kind) {
  case Kind::Vsftpd:
    return QStringLiteral("vsftpd");
  case Kind::ProFtpd:
    return QStringLiteral("ProFTPD");
  case Kind::PureFtpd:
    return QStringLiteral("PureFTPd");
  }
  // Reached only for a value that no case names.
  return QString();
}

// Also the address freePort() probes, so the port is tested on the address the server will bind.
QString DebianFtpServer::host() const {
  return myOptions.ipv6 ? QStringLiteral("::1") : QStringLiteral("127.0.0.1");
}

// The vsftpd configuration allows anonymous logins only; the other two servers know just the one
// account written to their password file.
QString DebianFtpServer::user() const {
  return myOptions.kind == Kind::Vsftpd ? QStringLiteral("anonymous") : QStringLiteral("tester");
}

// For ProFTPD and Pure-FTPd this is the text that gets hashed into the password file, so a change
// here reaches both the server and the client.
QString DebianFtpServer::password() const {
  return myOptions.kind == Kind::Vsftpd ? QStringLiteral("tester@example.org")
                                        : QStringLiteral("secret-pass");
}

QString DebianFtpServer::start() {
  if (!myRoot.isValid() || !myState.isValid())
    return QStringLiteral("no temporary folder");
  // The server may serve the files as another user (see serviceUid).
  QFile::setPermissions(myRoot.path(), QFileDevice::Permissions(0x7777));
  if (const QString error = unpackServers(); !error.isEmpty())
    return error;
  // A new attempt is made only when the port was taken between the probe and the server's own
  // bind; other failures return at once.
  for (int attempt = 0; attempt < 5; ++attempt) {
    myPort = freePort(QHostAddress(host()));
    QString program;
    QStringList arguments;
    // Repeated for each attempt because the port is part of the configuration file or the
    // arguments.
    if (const QString error = configure(QDir(serversRoot()).absolutePath(), program, arguments);
        !error.isEmpty())
      return error;
    myProcess.setProcessEnvironment(serverEnvironment());
    // Standard error joins standard output, so the search for "in use" below and the error text
    // cover both.
    myProcess.setProcessChannelMode(QProcess::MergedChannels);
    ChildProcess::endWithTestProgram(myProcess);
    myProcess.start(program, arguments);
    const int bound = int(TestWait::kHangBound.count());
    if (!myProcess.waitForStarted(bound))
      return name(myOptions.kind) + QStringLiteral(" did not start: ") + myProcess.errorString();
    QElapsedTimer clock;
    clock.start();
    // Paced by the wait for the server to exit, which is also how a failed start shows; a loaded
    // machine may take many seconds to start it.
    while (!myProcess.waitForFinished(20) && clock.elapsed() < bound) {
      // Success leaves the process running; the destructor ends it.
      if (answers())
        return QString();
    }
    // Reached when the server exited by itself or did not greet within the bound. The kill matters
    // in the second case, as the process must have ended before the next attempt starts it again.
    const QString output = QString::fromLocal8Bit(myProcess.readAll());
    myProcess.kill();
    myProcess.waitForFinished(TestWait::kHangBoundMs);
    if (!output.contains(QLatin1String("in use")))
      return name(myOptions.kind) + QStringLiteral(" did not answer: ") + output;
  }
  return QStringLiteral("no free port for ") + name(myOptions.kind);
}

// Both files are written by ProFTPD, tls.log only with TLS on. A file that cannot be opened is
// passed over, so the text is empty for the other servers. Only the last 8000 bytes of each file
// are kept.
QString DebianFtpServer::log() const {
  QString text;
  for (const QString &name : {QStringLiteral("proftpd.log"), QStringLiteral("tls.log")}) {
    QFile file(myState.filePath(name));
    if (file.open(QIODevice::ReadOnly))
      text += QStringLiteral("--- %1\n").arg(name) + QString::fromLocal8Bit(file.readAll().right(8000));
  }
  return text;
}

bool DebianFtpServer::answers() const {
  return DebianPackages::greets(host(), myPort);
}

QString DebianFtpServer::configure(const QString &servers, QString &program, QStringList &arguments) {
  // start() passes a fresh list, but the methods below append, so a reused one would gather the
  // options of earlier calls.
  arguments.clear();
  switch (myOptions.kind) {
  case Kind::Vsftpd:
    program = servers + QStringLiteral("/usr/sbin/vsftpd");
    return vsftpd(arguments);
  case Kind::ProFtpd:
    program = servers + QStringLiteral("/usr/sbin/proftpd");
    return proftpd(arguments);
  case Kind::PureFtpd:
    program = servers + QStringLiteral("/usr/sbin/pure-ftpd");
    return pureFtpd(servers, arguments);
  }
  return QStringLiteral("unknown server");
}

QString DebianFtpServer::vsftpd(QStringList &arguments) {
  const QString state = myState.path();
  // This becomes secure_chroot_dir, which vsftpd wants to be an empty directory.
  QDir().mkpath(state + QStringLiteral("/empty"));
  const struct passwd *account = ::getpwuid(::getuid());
  if (!account)
    return QStringLiteral("vsftpd needs a name for the user running the tests");
  const QString me = QString::fromLocal8Bit(account->pw_name);
  // With background=NO the server stays the child that QProcess watches. If it forked into the
  // background, the child's exit would look like a failed start.
  QString config = QStringLiteral("background=NO\nrun_as_launching_user=YES\n"
                                  "seccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\n"
                                  "anonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\n"
                                  "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
                                  "anon_other_write_enable=YES\nanon_umask=022\nxferlog_enable=NO\n");
  // Anonymous sessions run under the account that runs the tests, so no special system user is
  // needed.
  config += QStringLiteral("ftp_username=%1\nnopriv_user=%1\n").arg(me);
  // Text uploads and downloads convert line ends, as on the servers that offer ASCII mode.
  config += QStringLiteral("ascii_upload_enable=YES\nascii_download_enable=YES\n");
  // The first arg() call fills %1 and %2 together; the port then takes %3, the lowest marker left.
  config += QStringLiteral("anon_root=%1\nsecure_chroot_dir=%2/empty\nlisten_port=%3\n")
                .arg(myRoot.path(), state)
                .arg(myPort);
  // vsftpd accepts only one of listen and listen_ipv6, so each branch turns on just one.
  config += myOptions.ipv6 ? QStringLiteral("listen=NO\nlisten_ipv6=YES\nlisten_address6=::1\n")
                           : QStringLiteral("listen=YES\nlisten_address=127.0.0.1\n");
  if (myOptions.tls) {
    QString certificate, key;
    if (const QString error = PyFtpServer::serverCertificate(certificate, key); !error.isEmpty())
      return error;
    // strict_ssl_read_eof: an upload that ends without the client's close_notify fails.
    config +=
        QStringLiteral(
            "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=YES\n"
            "force_anon_data_ssl=YES\nstrict_ssl_read_eof=YES\nrsa_cert_file=%1\nrsa_private_key_file=%2\n")
            .arg(certificate, key);
    if (myOptions.strictShutdown)
      config += QStringLiteral("strict_ssl_write_shutdown=YES\n");
  }
  const QString file = state + QStringLiteral("/vsftpd.conf");
  if (!writeText(file, config))
    return QStringLiteral("could not write ") + file;
  arguments << file;
  return QString();
}

// Writes a password file with one account and a configuration that authenticates against that file
// alone, so the system's users and PAM play no part.
QString DebianFtpServer::proftpd(QStringList &arguments) {
  const QString state = myState.path();
  QString error;
  const QString crypted = cryptedPassword(password(), error);
  if (!error.isEmpty())
    return error;
  // The password file must not be readable by others.
  const QString passwd = state + QStringLiteral("/passwd");
  // The fields are name, hash, user, group, an empty comment, home and shell, as in
  // "tester:HASH:1000:1000::/tmp/x:/bin/sh". The home is the served folder, and "DefaultRoot ~"
  // below confines the session to it.
  if (!writeText(passwd,
                 QStringLiteral("%1:%2:%3:%4::%5:/bin/sh\n")
                     .arg(user(), crypted)
                     .arg(::getuid())
                     .arg(::getgid())
                     .arg(myRoot.path()),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    return QStringLiteral("could not write ") + passwd;
  QString config =
      QStringLiteral("ServerType standalone\nServerName \"Kestrova test\"\nSocketBindTight on\n"
                     "UseIPv6 on\nDelayEngine off\nWtmpLog off\nUseReverseDNS off\n"
                     "RequireValidShell off\nRootLogin on\nAuthOrder mod_auth_file.c\nAuthPAM off\n"
                     "DefaultRoot ~\nUmask 022\nAllowOverwrite on\nAllowRetrieveRestart on\n"
                     "AllowStoreRestart on\nTransferLog none\n");
  config += QStringLiteral("SystemLog %1/proftpd.log\n").arg(state);
  // The port replaces %1 first; host, state folder and password file then fill %2 to %4, with %3
  // used twice.
  config += QStringLiteral("Port %1\nDefaultAddress %2\nPidFile %3/proftpd.pid\n"
                           "ScoreboardFile %3/proftpd.scoreboard\nAuthUserFile %4\n")
                .arg(myPort)
                .arg(host(), state, passwd);
  if (::getuid() == 0) {
    config += QStringLiteral("User root\nGroup root\n");
  }
  if (myOptions.tls) {
    QString certificate, key;
    if (const QString failed = PyFtpServer::serverCertificate(certificate, key); !failed.isEmpty())
      return failed;
    // mod_tls is loaded from the unpacked tree, hence ModulePath. NoSessionReuseRequired lets a
    // data connection open without resuming the control connection's TLS session, which mod_tls
    // otherwise demands.
    config += QStringLiteral("ModulePath %1/usr/lib/proftpd\nLoadModule mod_tls.c\nTLSEngine on\n"
                             "TLSRequired on\nTLSRSACertificateFile %2\nTLSRSACertificateKeyFile %3\n"
                             "TLSProtocol TLSv1.2 TLSv1.3\nTLSOptions NoSessionReuseRequired\n"
                             "TLSLog %4/tls.log\n")
                  .arg(serversRoot(), certificate, key, state);
  }
  const QString file = state + QStringLiteral("/proftpd.conf");
  if (!writeText(file, config))
    return QStringLiteral("could not write ") + file;
  // The -n option keeps ProFTPD in the foreground, for the same reason as background=NO in
  // vsftpd().
  arguments << QStringLiteral("-n") << QStringLiteral("-q") << QStringLiteral("-c") << file;
  return QString();
}

QString DebianFtpServer::pureFtpd(const QString &servers, QStringList &arguments) {
  const QString state = myState.path();
  const QString database = state + QStringLiteral("/pureftpd.pdb");
  // The database holds the account but not the port, so a further attempt can use it again.
  if (!QFile::exists(database)) {
    // The password file is written here: pure-pw would hash with argon2 tuned to take a second
    // per login. "/./" locks the user into the folder.
    QString error;
    const QString crypted = cryptedPassword(password(), error);
    if (!error.isEmpty())
      return error;
    const QString passwd = state + QStringLiteral("/pureftpd.passwd");
    // An entry starts like "tester:HASH:1000:1000::/tmp/x/./"; the fields after the home stay
    // empty, which sets no limits.
    if (!writeText(passwd,
                   QStringLiteral("%1:%2:%3:%4::%5/./::::::::::::\n")
                       .arg(user(), crypted)
                       .arg(serviceUid())
                       .arg(serviceGid())
                       .arg(myRoot.path()),
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
      return QStringLiteral("could not write ") + passwd;
    // pure-pw compiles the text file into the database that the server reads through "puredb:".
    QProcess pw;
    pw.setProcessEnvironment(serverEnvironment());
    pw.setProcessChannelMode(QProcess::MergedChannels);
    pw.start(servers + QStringLiteral("/usr/bin/pure-pw"),
             {QStringLiteral("mkdb"), database, QStringLiteral("-f"), passwd});
    if (!pw.waitForFinished(int(TestWait::kHangBound.count())) || pw.exitCode() != 0 ||
        !QFile::exists(database))
      return QStringLiteral("pure-pw failed: ") + QString::fromLocal8Bit(pw.readAll()) + pw.errorString();
  }
  arguments << QStringLiteral("-S") << host() + QLatin1Char(',') + QString::number(myPort)
            << QStringLiteral("-l") << QStringLiteral("puredb:") + database << QStringLiteral("-E")
            << QStringLiteral("-H");
  if (::getuid() == 0)
    arguments << QStringLiteral("-A");
  if (myOptions.prohibitDotWrites)
    arguments << QStringLiteral("-x");
  if (myOptions.tls) {
    QString certificate, key;
    if (const QString error = PyFtpServer::serverCertificate(certificate, key); !error.isEmpty())
      return error;
    QFile cert(certificate), privateKey(key);
    // Pure-FTPd takes the certificate and its private key from one file, so the two are joined,
    // readable by the owner only.
    const QString combined = state + QStringLiteral("/pure-ftpd.pem");
    if (!cert.open(QIODevice::ReadOnly) || !privateKey.open(QIODevice::ReadOnly) ||
        !writeText(combined, QString::fromLatin1(cert.readAll() + privateKey.readAll()),
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
      return QStringLiteral("could not write ") + combined;
    // 3: the control and every data connection in TLS.
    arguments << QStringLiteral("-Y") << QStringLiteral("3") << QStringLiteral("-2") << combined;
  }
  return QString();
}
