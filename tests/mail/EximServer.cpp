#include "EximServer.h"

#include "common/ChildProcess.h"
#include "common/DebianPackages.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

#ifndef KESTROVA_MAIL_TEST_DIR
#error "KESTROVA_MAIL_TEST_DIR must name the folder of fetch_exim.sh"
#endif
#ifndef KESTROVA_EXIM_DIR
#error "KESTROVA_EXIM_DIR must name the build folder exim is unpacked into"
#endif

namespace {

QString unpackExim() {
  static const QString error = DebianPackages::unpack(QStringLiteral(KESTROVA_MAIL_TEST_DIR "/fetch_exim.sh"),
                                                      QStringLiteral(KESTROVA_EXIM_DIR));
  return error;
}

QString eximRoot() {
  return QDir(QStringLiteral(KESTROVA_EXIM_DIR "/root")).absolutePath();
}

QString nssWrapper() {
  const QDir lib(eximRoot() + QStringLiteral("/usr/lib"));
  for (const QString &arch : lib.entryList({QStringLiteral("*-linux-gnu*")}, QDir::Dirs))
    if (QFile::exists(lib.filePath(arch + QStringLiteral("/libnss_wrapper.so"))))
      return lib.filePath(arch + QStringLiteral("/libnss_wrapper.so"));
  return QString();
}

bool writeText(const QString &path, const QString &text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

int freePort() {
  QTcpServer probe;
  return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Run as root, exim hands deliveries to its own user, which must not be root.
uint serviceUid() {
  return ::getuid() == 0 ? 65534 : ::getuid();
}
uint serviceGid() {
  return ::getuid() == 0 ? 65534 : ::getgid();
}

QString runPython(const QStringList &arguments, QByteArray *output = nullptr) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               QStringList{QStringLiteral(KESTROVA_MAIL_TEST_DIR "/mail_support.py")} + arguments);
  if (!ChildProcess::finishes(python) || python.exitStatus() != QProcess::NormalExit ||
      python.exitCode() != 0)
    return QStringLiteral("mail_support.py failed: ") +
           QString::fromLocal8Bit(python.readAllStandardError()) + python.errorString();
  if (output)
    *output = python.readAllStandardOutput();
  return QString();
}

QString headerOf(const QJsonObject &mail, const QString &name) {
  for (const QJsonValue &pair : mail.value(QStringLiteral("headers")).toArray())
    if (pair.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
      return pair.toArray().at(1).toString();
  return QString();
}

} // namespace

EximServer::~EximServer() {
  if (process_.state() != QProcess::NotRunning) {
    // A session exim is still closing (a refused TLS handshake, say) logs after the daemon is
    // gone, and so would leave the folder behind or come back to it: the daemon goes only once
    // its sessions have.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(process_.processId()));
    static_cast<void>(QTest::qWaitFor(
        [&] {
          const bool open = children.open(QIODevice::ReadOnly);
          const bool none = !open || children.readAll().trimmed().isEmpty();
          children.close();
          return none;
        },
        TestWait::kHangBoundMs));
    process_.kill();
    process_.waitForFinished(TestWait::kHangBoundMs);
  }
}

QString EximServer::eximPath() const {
  return dir_.filePath(QStringLiteral("private/exim4"));
}

QString EximServer::caFile() const {
  return dir_.filePath(QStringLiteral("ca.pem"));
}

QString EximServer::start() {
  if (!dir_.isValid())
    return QStringLiteral("no temporary folder");
  if (const QString error = unpackExim(); !error.isEmpty())
    return error;
  if (nssWrapper().isEmpty())
    return QStringLiteral("libnss_wrapper.so is missing");
  // exim's own user reads the key and writes spool, log and mail, also when it is not ours.
  QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7755));
  for (const char *folder : {"spool", "log", "mail"}) {
    QDir(dir_.path()).mkpath(QLatin1String(folder));
    QFile::setPermissions(dir_.filePath(QLatin1String(folder)), QFileDevice::Permissions(0x7777));
  }
  if (const QString error = runPython({QStringLiteral("certificates"), dir_.path()}); !error.isEmpty())
    return error;
  QFile::setPermissions(dir_.filePath(QStringLiteral("server.key")), QFileDevice::Permissions(0x6644));
  if (const QString error = writeUsers(); !error.isEmpty())
    return error;
  // exim is started through a folder only the test's user may enter, as a build folder made by
  // mktemp -d is. Started as root, exim works as a user of its own, and whatever that user would
  // take from the binary's folder then fails in every run, not only in such a build folder.
  QDir(dir_.path()).mkpath(QStringLiteral("private"));
  QFile::setPermissions(dir_.filePath(QStringLiteral("private")), QFileDevice::Permissions(0x7700));
  if (!QFile::link(eximRoot() + QStringLiteral("/usr/sbin/exim4"), eximPath()))
    return QStringLiteral("could not link exim into ") + dir_.path();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                     DebianPackages::libraryPath(QStringLiteral(KESTROVA_EXIM_DIR)));
  environment.insert(QStringLiteral("LD_PRELOAD"), nssWrapper());
  environment.insert(QStringLiteral("NSS_WRAPPER_PASSWD"), dir_.filePath(QStringLiteral("passwd")));
  environment.insert(QStringLiteral("NSS_WRAPPER_GROUP"), dir_.filePath(QStringLiteral("group")));
  process_.setProcessEnvironment(environment);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  ChildProcess::endWithTestProgram(process_);
  for (int attempt = 0; attempt < 5; ++attempt) {
    for (int &port : ports_)
      port = freePort();
    if (const QString error = configure(); !error.isEmpty())
      return error;
    // Only this attempt's lines tell whether it started.
    for (const char *name : {"mainlog", "paniclog"})
      QFile::remove(logPath(name));
    process_.start(eximPath(), {QStringLiteral("-C"), dir_.filePath(QStringLiteral("exim.conf")),
                                QStringLiteral("-bdf")});
    if (!process_.waitForStarted(TestWait::kHangBoundMs))
      return QStringLiteral("exim did not start: ") + process_.errorString();
    const QDeadlineTimer bound(TestWait::kHangBound);
    // exim logs its start once it listens on every port: a greeting on the port could come from
    // whichever server took it since it was found free. Paced by the wait for exim to exit, which
    // is how a failed start shows.
    while (!process_.waitForFinished(20) && !bound.hasExpired()) {
      if (log("mainlog").contains(" daemon started: "))
        return QString();
    }
    const QString output = QString::fromLocal8Bit(process_.readAll() + log("paniclog"));
    process_.kill();
    process_.waitForFinished(TestWait::kHangBoundMs);
    if (!output.contains(QLatin1String("in use")))
      return QStringLiteral("exim did not answer: ") + output;
  }
  return QStringLiteral("no free ports for exim");
}

// nss_wrapper's users: the caller, and the user the binary was built to run as.
QString EximServer::writeUsers() {
  const struct passwd *account = ::getpwuid(::getuid());
  if (!account)
    return QStringLiteral("exim needs a name for the user running the tests");
  const QString me = QString::fromLocal8Bit(account->pw_name);
  const QString passwd = QStringLiteral("%1:x:%2:%3::/nonexistent:/bin/false\n"
                                        "Debian-exim:x:%4:%5::/nonexistent:/bin/false\n")
                             .arg(me)
                             .arg(::getuid())
                             .arg(::getgid())
                             .arg(serviceUid())
                             .arg(serviceGid());
  const QString group =
      QStringLiteral("%1:x:%2:\nDebian-exim:x:%3:\n").arg(me).arg(::getgid()).arg(serviceGid());
  if (!writeText(dir_.filePath(QStringLiteral("passwd")), passwd) ||
      !writeText(dir_.filePath(QStringLiteral("group")), group))
    return QStringLiteral("could not write the users for exim");
  return QString();
}

QString EximServer::configure() {
  const QString plain = QString::number(port(Port::Plain));
  const QString login = QString::number(port(Port::StartTlsLogin));
  QString config;
  config += QStringLiteral("exim_path = %1\n").arg(eximPath());
  config += QStringLiteral(
      "keep_environment = LD_LIBRARY_PATH : LD_PRELOAD : NSS_WRAPPER_PASSWD : NSS_WRAPPER_GROUP\n"
      "primary_hostname = kestrova.test\nhost_lookup =\nrfc1413_hosts =\n"
      "local_interfaces = 127.0.0.1\n");
  // Each log line names its process, which tells a failed delivery from the session before it.
  config += QStringLiteral("log_selector = +pid\n");
  // Delivery goes on in the process that received the message. Otherwise exim runs its binary
  // again for each delivery, as its own user when started as root, and that user may not enter
  // the build folder (one made by mktemp -d is the owner's only): the message then stays queued.
  config += QStringLiteral("deliver_drop_privilege\n");
  // A port taken since it was found free ends exim at once, and start() tries other ports;
  // by default exim would wait for it for minutes.
  config += QStringLiteral("daemon_startup_retries = 0\n");
  config += QStringLiteral("spool_directory = %1/spool\nlog_file_path = %1/log/%slog\n"
                           "pid_file_path = %1/exim.pid\n")
                .arg(dir_.path());
  config += QStringLiteral("daemon_smtp_ports = %1 : %2 : %3 : %4\ntls_on_connect_ports = %4\n")
                .arg(plain, QString::number(port(Port::StartTls)), login,
                     QString::number(port(Port::TlsOnConnect)));
  config += QStringLiteral("tls_advertise_hosts = ${if ={$received_port}{%1}{}{*}}\n"
                           "tls_certificate = %2/server.pem\ntls_privatekey = %2/server.key\n")
                .arg(plain, dir_.path());
  config += QStringLiteral("acl_smtp_rcpt = check_rcpt\n");
  // A recipient containing "reject" is refused; past the plain port, only a login may send.
  config += QStringLiteral("\nbegin acl\ncheck_rcpt:\n"
                           "  deny local_parts = ^.*reject\n    message = 5.1.1 Mailbox unavailable\n"
                           "  accept authenticated = *\n"
                           "  accept condition = ${if ={$received_port}{%1}}\n"
                           "  deny message = 5.7.0 Authentication required\n")
                .arg(plain);
  config += QStringLiteral("\nbegin routers\nall:\n  driver = accept\n  transport = to_file\n");
  // One file per message, whatever its number of recipients, with what the tests check of the
  // session in headers of its own (the login as mechanism:user).
  config += QStringLiteral("\nbegin transports\nto_file:\n  driver = appendfile\n"
                           "  file = %1/mail/$message_exim_id\n  user = Debian-exim\n  batch_max = 1000\n"
                           "  envelope_to_add\n  return_path_add\n  message_prefix =\n  message_suffix =\n"
                           "  headers_add = X-Test-Login: $authenticated_id\\n"
                           "X-Test-TLS: ${if def:tls_in_cipher{yes}{no}}\n")
                .arg(dir_.path());
  const QString check = QStringLiteral("${if and{{eq{$auth%1}{%3}}{eq{$auth%2}{%4}}}}");
  config += QStringLiteral("\nbegin authenticators\n");
  config += QStringLiteral(
                "plain:\n  driver = plaintext\n  public_name = PLAIN\n  server_prompts = :\n"
                "  server_condition = %1\n  server_set_id = plain:$auth2\n"
                "  server_advertise_condition = ${if and{{def:tls_in_cipher}{!={$received_port}{%2}}}}\n")
                .arg(check.arg(QStringLiteral("2"), QStringLiteral("3"), user(), password()), login);
  config +=
      QStringLiteral("login:\n  driver = plaintext\n  public_name = LOGIN\n"
                     "  server_prompts = Username:: : Password::\n"
                     "  server_condition = %1\n  server_set_id = login:$auth1\n"
                     "  server_advertise_condition = ${if and{{def:tls_in_cipher}{={$received_port}{%2}}}}\n")
          .arg(check.arg(QStringLiteral("1"), QStringLiteral("2"), user(), password()), login);
  const QString file = dir_.filePath(QStringLiteral("exim.conf"));
  return writeText(file, config) ? QString() : QStringLiteral("could not write ") + file;
}

// The ids of the messages exim accepted, in order of arrival, from its main log.
QStringList EximServer::arrivals(bool completedOnly) const {
  static const QRegularExpression line(QStringLiteral("^\\S+ \\S+ \\[\\d+\\] (\\S+) (<=|Completed)"));
  QStringList arrived, completed;
  for (const QByteArray &text : log("mainlog").split('\n')) {
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(text));
    if (match.hasMatch())
      (match.captured(2) == QLatin1String("<=") ? arrived : completed).append(match.captured(1));
  }
  if (completedOnly)
    arrived.removeIf([&](const QString &id) { return !completed.contains(id); });
  return arrived;
}

QString EximServer::logPath(const char *name) const {
  return dir_.filePath(QStringLiteral("log/") + QLatin1String(name));
}

QByteArray EximServer::log(const char *name) const {
  QFile file(logPath(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString EximServer::logs() const {
  QString text;
  for (const char *name : {"mainlog", "paniclog"})
    text += QStringLiteral("exim's %1:\n%2").arg(QLatin1String(name), QString::fromLocal8Bit(log(name)));
  return text;
}

QList<QJsonObject> EximServer::delivered(qsizetype count) const {
  // Delivery follows acceptance in a process of its own.
  // A delivery that never finishes shows as a message missing from the result.
  static_cast<void>(
      QTest::qWaitFor([&] { return arrivals(true).size() >= count && arrivals(false) == arrivals(true); },
                      TestWait::kHangBoundMs));
  QStringList files;
  for (const QString &id : arrivals(true))
    files << dir_.filePath(QStringLiteral("mail/") + id);
  QList<QJsonObject> mails;
  QByteArray output;
  if (files.isEmpty() || !runPython(QStringList{QStringLiteral("parse")} + files, &output).isEmpty())
    return mails;
  for (const QJsonValue &value : QJsonDocument::fromJson(output).array()) {
    QJsonObject mail = value.toObject();
    QString from = headerOf(mail, QStringLiteral("Return-path"));
    mail.insert(QStringLiteral("mail_from"), from.remove(QLatin1Char('<')).remove(QLatin1Char('>')));
    QJsonArray to;
    for (const QString &address : headerOf(mail, QStringLiteral("Envelope-to")).split(QLatin1Char(',')))
      to.append(address.trimmed());
    mail.insert(QStringLiteral("rcpt_tos"), to);
    const QString login = headerOf(mail, QStringLiteral("X-Test-Login"));
    mail.insert(QStringLiteral("auth"), login.section(QLatin1Char(':'), 0, 0));
    mail.insert(QStringLiteral("login"), login.section(QLatin1Char(':'), 1));
    mail.insert(QStringLiteral("tls"), headerOf(mail, QStringLiteral("X-Test-TLS")) == QLatin1String("yes"));
    mails.append(mail);
  }
  return mails;
}
