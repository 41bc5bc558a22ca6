// The secret store against a real keyring: a session bus and a Secret Service (the desktop's
// keyring daemon) of the test's own, unlocked with a test password, its keyrings and the user's
// data folder in a scratch home. What the store keeps is looked up again with the desktop's
// own command-line client, so an entry that only reached the fallback file does not count.
#include "../mainwindow/PoolFiles.h"
#include "common/ScriptedFeedback.h"
#include "document/PoolDocument.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "secrets/SecretStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Generous bounds, only so a hang fails: sanitized programs start slowly on a loaded machine.
constexpr int kStartMs = 120000;

class Keyring : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    root_ = new QTemporaryDir;
    ASSERT_TRUE(root_->isValid());
    for (const char *folder : {"home", "data", "runtime"})
      ASSERT_TRUE(QDir(root_->path()).mkpath(QString::fromLatin1(folder)));
    QFile::setPermissions(root_->filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env_ = new QProcessEnvironment(QProcessEnvironment::systemEnvironment());
    env_->insert(QStringLiteral("HOME"), root_->filePath(QStringLiteral("home")));
    env_->insert(QStringLiteral("XDG_DATA_HOME"), root_->filePath(QStringLiteral("data")));
    env_->insert(QStringLiteral("XDG_RUNTIME_DIR"), root_->filePath(QStringLiteral("runtime")));
    env_->remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    // The session bus; it prints its address once it listens.
    bus_ = new QProcess;
    bus_->setProcessEnvironment(*env_);
    bus_->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus_->waitForStarted(kStartMs)) << "dbus-daemon: " << bus_->errorString().toStdString();
    QByteArray address;
    for (QDeadlineTimer bound(kStartMs); !address.endsWith('\n') && !bound.hasExpired();) {
      ASSERT_EQ(bus_->state(), QProcess::Running) << bus_->readAllStandardError().toStdString();
      bus_->waitForReadyRead(1000);
      address += bus_->readAllStandardOutput();
    }
    address = address.trimmed();
    ASSERT_FALSE(address.isEmpty()) << "the session bus gave no address";
    env_->insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLocal8Bit(address));

    // The keyring daemon, its login keyring made and unlocked with the password on its input.
    daemon_ = new QProcess;
    daemon_->setProcessEnvironment(*env_);
    daemon_->start(
        QStringLiteral("gnome-keyring-daemon"),
        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    ASSERT_TRUE(daemon_->waitForStarted(kStartMs))
        << "gnome-keyring-daemon: " << daemon_->errorString().toStdString();
    daemon_->write("test keyring password");
    ASSERT_TRUE(daemon_->waitForBytesWritten(kStartMs));
    daemon_->closeWriteChannel();

    // Ready once the Secret Service's name is on the bus.
    QProcess wait;
    wait.setProcessEnvironment(*env_);
    wait.start(QStringLiteral("gdbus"),
               {QStringLiteral("wait"), QStringLiteral("--session"), QStringLiteral("--timeout"),
                QString::number(kStartMs / 1000), QStringLiteral("org.freedesktop.secrets")});
    ASSERT_TRUE(wait.waitForFinished(kStartMs + 30000)) << "gdbus: " << wait.errorString().toStdString();
    ASSERT_EQ(wait.exitCode(), 0) << wait.readAllStandardError().toStdString()
                                  << daemon_->readAllStandardError().toStdString();

    // The program reads the same environment: this bus, this data folder, and a desktop whose
    // keyring is the Secret Service (whatever desktop the tests run on).
    for (const char *name : {"DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
      qunsetenv(name);
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("XDG_DATA_HOME", env_->value(QStringLiteral("XDG_DATA_HOME")).toLocal8Bit());
  }

  static void TearDownTestSuite() {
    for (QProcess *process : {daemon_, bus_})
      if (process) {
        process->terminate();
        process->waitForFinished(30000);
        delete process;
      }
    daemon_ = bus_ = nullptr;
    delete env_;
    env_ = nullptr;
    delete root_;
    root_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(daemon_, nullptr);
    ASSERT_EQ(daemon_->state(), QProcess::Running) << daemon_->readAllStandardError().toStdString();
  }

  // The keyring's own answer for an entry of the store, through the desktop's client.
  static QString lookedUp(const QString &name) {
    QProcess tool;
    tool.setProcessEnvironment(*env_);
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("server"),
                                               QStringLiteral("Kestrova"), QStringLiteral("user"), name});
    EXPECT_TRUE(tool.waitForFinished(kStartMs)) << "secret-tool: " << tool.errorString().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput());
  }
  static QByteArray fallbackBytes() {
    QFile file(SecretStore::fallbackFolder() + QStringLiteral("/secrets.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  static inline QTemporaryDir *root_ = nullptr;
  static inline QProcessEnvironment *env_ = nullptr;
  static inline QProcess *bus_ = nullptr;
  static inline QProcess *daemon_ = nullptr;
};

TEST_F(Keyring, StoresReadsAndDeletesInTheSecretService) {
  const QString name = QStringLiteral("7f3a/SMTP Password");
  QString error;
  ASSERT_TRUE(SecretStore::write(name, QStringLiteral("s3cret \u00e9"), &error)) << error.toStdString();
  EXPECT_EQ(SecretStore::read(name), QStringLiteral("s3cret \u00e9"));
  EXPECT_EQ(lookedUp(name), QStringLiteral("s3cret \u00e9"));
  EXPECT_FALSE(fallbackBytes().contains("s3cret")) << "a keyring entry is never also kept in the file";

  ASSERT_TRUE(SecretStore::write(name, QStringLiteral("changed"), &error)) << error.toStdString();
  EXPECT_EQ(SecretStore::read(name), QStringLiteral("changed"));
  EXPECT_EQ(lookedUp(name), QStringLiteral("changed"));

  SecretStore::remove(name);
  EXPECT_TRUE(SecretStore::read(name).isEmpty());
  EXPECT_TRUE(lookedUp(name).isEmpty());
}

// A secret kept in the file while no keyring answered is found until the keyring takes it
// over; then the file's copy goes.
TEST_F(Keyring, KeyringEntryReplacesACopyLeftInTheFile) {
  const QString name = QStringLiteral("91bc/FTP Login Password");
  ASSERT_TRUE(QDir().mkpath(SecretStore::fallbackFolder()));
  {
    QFile file(SecretStore::fallbackFolder() + QStringLiteral("/secrets.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    file.write(QJsonDocument(QJsonObject{{name, QStringLiteral("from the file")}}).toJson());
  }
  EXPECT_EQ(SecretStore::read(name), QStringLiteral("from the file"));
  ASSERT_TRUE(SecretStore::write(name, QStringLiteral("in the keyring")));
  EXPECT_EQ(lookedUp(name), QStringLiteral("in the keyring"));
  EXPECT_FALSE(fallbackBytes().contains("from the file"));
  EXPECT_EQ(SecretStore::read(name), QStringLiteral("in the keyring"));
  SecretStore::remove(name);
}

// An older pool document still holds its passwords: opening it moves each into the keyring
// and blanks the document's copy.
TEST_F(Keyring, PasswordsOfAnOlderPoolDocumentMoveIntoTheKeyring) {
  QTemporaryDir dir;
  FileClass prefs{QFileInfo(dir.filePath(QStringLiteral("prefs.txt")))};
  KestrovaGlobals::setSystemPrefs(&prefs);
  const QString file = dir.filePath(QStringLiteral("Older Pool.kvl"));
  ASSERT_TRUE(PoolFiles::writeEnciphered(
      file, PoolFiles::documentText(PoolFiles::generate(2),
                                    {{PoolSettings::kSMTPPassword.name(), "smtp old"},
                                     {PoolSettings::kFTPLoginPassword.name(), "ftp old"}})));
  ScriptedFeedback feedback;
  {
    PoolDocument doc;
    ASSERT_TRUE(doc.OpenFileData(file));
    const QString id = doc.fc()->GetString(PoolSettings::kSecretStoreID.name(), QString());
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(lookedUp(id + QStringLiteral("/") + PoolSettings::kSMTPPassword.name()),
              QStringLiteral("smtp old"));
    EXPECT_EQ(lookedUp(id + QStringLiteral("/") + PoolSettings::kFTPLoginPassword.name()),
              QStringLiteral("ftp old"));
    EXPECT_TRUE(doc.fc()->GetString(PoolSettings::kSMTPPassword, QString()).isEmpty());
    EXPECT_TRUE(doc.fc()->GetString(PoolSettings::kFTPLoginPassword, QString()).isEmpty());
    EXPECT_EQ(PoolSecrets::read(*doc.fc(), PoolSettings::kSMTPPassword), QStringLiteral("smtp old"));
  }
  EXPECT_FALSE(fallbackBytes().contains("old"));
  KestrovaGlobals::setSystemPrefs(nullptr);
}

} // namespace
