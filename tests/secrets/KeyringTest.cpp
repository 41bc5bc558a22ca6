// The secret store against a real keyring of the test's own (SessionKeyring). What the store keeps is looked
// up again with the desktop's own command-line client, so an entry that only reached the fallback file does
// not count.
#include "InsideTheWait.h"
#include "SessionKeyring.h"

#include "../mainwindow/PoolFiles.h"
#include "base/InputHold.h"
#include "common/ScriptedFeedback.h"
#include "common/WaitUntil.h"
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
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class Keyring : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    keyring_ = new SessionKeyring;
    ASSERT_NO_FATAL_FAILURE(keyring_->start());
  }

  static void TearDownTestSuite() {
    delete keyring_;
    keyring_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(keyring_, nullptr);
    ASSERT_EQ(keyring_->daemon.state(), QProcess::Running)
        << keyring_->daemon.readAllStandardError().toStdString();
  }

  static QString lookedUp(const QString &name) { return SessionKeyring::lookedUp(name, keyring_->env); }
  static QByteArray fallbackBytes() {
    QFile file(SecretStore::fallbackFolder() + QStringLiteral("/secrets.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  static inline SessionKeyring *keyring_ = nullptr;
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

// The keyring may take its time: the program's input is refused while it is waited for, and
// none of it is done once the answer is in.
TEST_F(Keyring, InputMadeWhileTheKeyringIsWaitedForIsRefused) {
  QLineEdit field;
  field.show();
  field.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&field, TestWait::kHangBoundMs));
  field.setFocus();
  bool held = false;
  InsideTheWait wait([&] {
    held = InputHold::active();
    // As the window system hands keys in: to the window.
    for (const char key : {'t', 'y', 'p', 'e', 'd'})
      QTest::keyClick(field.windowHandle(), key);
  });
  const QString name = QStringLiteral("c4d1/DB Password");
  ASSERT_TRUE(SecretStore::write(name, QStringLiteral("while typing")));
  ASSERT_TRUE(wait.stop()) << "the call handed the event loop no turn while it waited";
  EXPECT_TRUE(held);
  // Turns enough for anything kept back to come out, were it handed on one event a turn.
  for (int turn = 0; turn < 50; ++turn)
    QCoreApplication::processEvents();
  EXPECT_EQ(field.text().toStdString(), "");
  SecretStore::remove(name);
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
