#pragma once

#include "common/WaitUntil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A keyring of the test's own: a session bus and a Secret Service (the desktop's keyring daemon)
// unlocked with a test password, its keyrings and the user's data folder in a scratch home. Once
// started, this program talks to it, whatever desktop the tests run on.
class SessionKeyring {
public:
  // Only so a hang fails: sanitized programs start slowly on a loaded machine.
  static constexpr int kStartMs = TestWait::kHangBoundMs;

  ~SessionKeyring() { stop(); }

  // Call with ASSERT_NO_FATAL_FAILURE.
  void start() {
    ASSERT_TRUE(root_.isValid());
    for (const char *folder : {"home", "data", "runtime"})
      ASSERT_TRUE(QDir(root_.path()).mkpath(QString::fromLatin1(folder)));
    QFile::setPermissions(root_.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), root_.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root_.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root_.filePath(QStringLiteral("runtime")));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    // The session bus; it prints its address once it listens.
    bus_.setProcessEnvironment(env);
    bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                               QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus_.waitForStarted(kStartMs)) << "dbus-daemon: " << bus_.errorString().toStdString();
    QByteArray address;
    for (QDeadlineTimer bound(kStartMs); !address.endsWith('\n') && !bound.hasExpired();) {
      ASSERT_EQ(bus_.state(), QProcess::Running) << bus_.readAllStandardError().toStdString();
      bus_.waitForReadyRead(1000);
      address += bus_.readAllStandardOutput();
    }
    address = address.trimmed();
    ASSERT_FALSE(address.isEmpty()) << "the session bus gave no address";
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLocal8Bit(address));

    // The keyring daemon, its login keyring made and unlocked with the password on its input.
    daemon.setProcessEnvironment(env);
    daemon.start(
        QStringLiteral("gnome-keyring-daemon"),
        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    ASSERT_TRUE(daemon.waitForStarted(kStartMs))
        << "gnome-keyring-daemon: " << daemon.errorString().toStdString();
    daemon.write("test keyring password");
    ASSERT_TRUE(daemon.waitForBytesWritten(kStartMs));
    daemon.closeWriteChannel();

    // Ready once the Secret Service's name is on the bus.
    QProcess wait;
    wait.setProcessEnvironment(env);
    wait.start(QStringLiteral("gdbus"),
               {QStringLiteral("wait"), QStringLiteral("--session"), QStringLiteral("--timeout"),
                QString::number(kStartMs / 1000), QStringLiteral("org.freedesktop.secrets")});
    ASSERT_TRUE(wait.waitForFinished(kStartMs + 30000)) << "gdbus: " << wait.errorString().toStdString();
    ASSERT_EQ(wait.exitCode(), 0) << wait.readAllStandardError().toStdString()
                                  << daemon.readAllStandardError().toStdString();

    // The program reads the same environment: this bus, this data folder, and a desktop whose
    // keyring is the Secret Service (whatever desktop the tests run on).
    for (const char *name : {"DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
      qunsetenv(name);
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("XDG_DATA_HOME", env.value(QStringLiteral("XDG_DATA_HOME")).toLocal8Bit());
  }

  // The keyring's own answer for an entry of the secret store, through the desktop's client: an
  // entry that only reached the store's file does not count.
  static QString lookedUp(const QString &name,
                          const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("server"),
                                               QStringLiteral("Kestrova"), QStringLiteral("user"), name});
    EXPECT_TRUE(tool.waitForFinished(kStartMs)) << "secret-tool: " << tool.errorString().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput());
  }

  void stop() {
    for (QProcess *process : {&daemon, &bus_})
      if (process->state() != QProcess::NotRunning) {
        process->terminate();
        process->waitForFinished(kStartMs);
      }
  }

  // What the keyring's own tools and daemon run with.
  QProcessEnvironment env;
  QProcess daemon;

private:
  QTemporaryDir root_;
  QProcess bus_;
};
