/*
 * Tests the secret store through its file fallback, first directly by entry name, then through the
 * per-pool layer that keeps passwords out of a pool's document. The fixture points XDG_DATA_HOME
 * at a scratch folder before a case touches the store and puts the old value back afterwards, so
 * the cases share no file. The checks look at both sides: what a read returns, and what
 * secrets.json or the pool document holds.
 */
#include "secrets/SecretStore.h"

#include "model/FileClass.h"
#include "model/PoolSettings.h"
#include "store/WriteFailure.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// No Secret Service answers here: the test program's session bus address leads nowhere (see
// kestrova_add_test), so the store keeps its secrets in its own file, in the user's data folder,
// which each case gets fresh.
class SecretStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").startsWith(QStringLiteral("unix:path=")));
    // The prefix "unix:path=" has 10 characters, so mid(10) leaves the socket's path; with no file
    // there, no bus can be reached.
    ASSERT_FALSE(QFileInfo::exists(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").mid(10)));
    savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
  }
  void TearDown() override { qputenv("XDG_DATA_HOME", savedData); }
  // A missing or unreadable file gives empty bytes, so a check that a secret is absent also holds
  // when there is no file.
  QByteArray fileBytes() const {
    QFile file(SecretStore::fallbackFolder() + QStringLiteral("/secrets.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir dir;
  QByteArray savedData;
  FileClass pool;
};

TEST_F(SecretStoreTest, FallbackFileIsReadableByTheUserOnly) {
  ASSERT_TRUE(SecretStore::write(QStringLiteral("a/SMTP Password"), QStringLiteral("s3cret")));
  EXPECT_EQ(SecretStore::read(QStringLiteral("a/SMTP Password")), QStringLiteral("s3cret"));
  // In the user's data folder, in a folder only the user may enter.
  EXPECT_TRUE(SecretStore::fallbackFolder().startsWith(dir.path() + u'/'));
  EXPECT_EQ(
      QFileInfo(SecretStore::fallbackFolder()).permissions() &
          (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
      QFileDevice::Permissions());
  const QFileInfo file(SecretStore::fallbackFolder() + QStringLiteral("/secrets.json"));
  ASSERT_TRUE(file.isFile());
  EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                  QFileDevice::WriteOther),
            QFileDevice::Permissions());
  SecretStore::remove(QStringLiteral("a/SMTP Password"));
  EXPECT_TRUE(SecretStore::read(QStringLiteral("a/SMTP Password")).isEmpty());
  EXPECT_FALSE(fileBytes().contains("s3cret"));
}

TEST_F(SecretStoreTest, FailedFallbackWriteKeepsTheStoredSecret) {
  ASSERT_TRUE(SecretStore::write(QStringLiteral("a/FTP Login Password"), QStringLiteral("old")));
  bool written = true;
  QString error;
  {
    // The inner braces destroy this object before the checks, so the read below runs without it.
    // The secret's 8000 characters exceed the 4096 given here.
    WriteFailure failure(4096);
    written = SecretStore::write(QStringLiteral("b/FTP Login Password"), QString(8000, u'x'), &error);
  }
  EXPECT_FALSE(written);
  EXPECT_FALSE(error.isEmpty());
  // The secret consists of x alone, so even a single x in the message counts as a leak.
  EXPECT_FALSE(error.contains(u'x')) << "no secret in the error";
  EXPECT_EQ(SecretStore::read(QStringLiteral("a/FTP Login Password")), QStringLiteral("old"));
}

TEST_F(SecretStoreTest, PoolSecretsStayOutOfThePoolDocument) {
  ASSERT_TRUE(PoolSecrets::write(pool, QStringLiteral("SMTP Password"), QStringLiteral("pw1")));
  EXPECT_FALSE(pool.GetString(QStringLiteral("SMTP Password"), QString()).contains(QStringLiteral("pw1")));
  EXPECT_FALSE(pool.GetString(PoolSettings::kSecretStoreID.name(), QString()).isEmpty());
  EXPECT_EQ(PoolSecrets::read(pool, QStringLiteral("SMTP Password")), QStringLiteral("pw1"));

  // Two pools keep separate secrets under the same key; reading adds nothing to a pool.
  FileClass other;
  EXPECT_TRUE(PoolSecrets::read(other, QStringLiteral("SMTP Password")).isEmpty());
  // The write above gave pool a store ID; a read must not do the same, so the count stays 0.
  EXPECT_EQ(other.Count(), 0);
  ASSERT_TRUE(PoolSecrets::write(other, QStringLiteral("SMTP Password"), QStringLiteral("pw2")));
  // Read again after the second write, which would have replaced pw1 if both pools shared one
  // entry.
  EXPECT_EQ(PoolSecrets::read(pool, QStringLiteral("SMTP Password")), QStringLiteral("pw1"));
  EXPECT_EQ(PoolSecrets::read(other, QStringLiteral("SMTP Password")), QStringLiteral("pw2"));
}

TEST_F(SecretStoreTest, PasswordInAnOlderDocumentMovesToTheSecretStore) {
  pool.SetString(QStringLiteral("SMTP Password"), QStringLiteral("legacy"));
  EXPECT_EQ(PoolSecrets::read(pool, QStringLiteral("SMTP Password")), QStringLiteral("legacy"));
  // With "x" as the default, an empty result means the key is still there with its text cleared,
  // not missing.
  EXPECT_TRUE(pool.GetString(QStringLiteral("SMTP Password"), QStringLiteral("x")).isEmpty());
  EXPECT_TRUE(fileBytes().contains("legacy"));
  // The document's copy is empty by now, so this value has to come from the store.
  EXPECT_EQ(PoolSecrets::read(pool, QStringLiteral("SMTP Password")), QStringLiteral("legacy"));
}

} // namespace
