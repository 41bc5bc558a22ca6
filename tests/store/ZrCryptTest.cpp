// The pool document container: header, cipher, keys, reading and atomic writing.
#include "store/ZrCrypt.h"
#include "StoreTestHelpers.h"
#include "WriteFailure.h"
#include "common/ScriptedFeedback.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/ProgramSettings.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace StoreTest;

namespace {

QByteArray header(const QByteArray &magic, int format, int flag) {
  QByteArray h = magic;
  h.append(static_cast<char>((format >> 8) & 0xFF));
  h.append(static_cast<char>(format & 0xFF));
  h.append(static_cast<char>(flag));
  return h;
}

QByteArray enciphered(const QString &text) {
  QByteArray block = text.toUtf8();
  return ZrCrypt::Encrypt(block, ZrCrypt::GenerateKey());
}

class Container : public ::testing::Test {
protected:
  QTemporaryDir dir;
  ScriptedFeedback feedback;
  QString path(const QString &name = "pool.kvl") const { return dir.filePath(name); }
};

} // namespace

TEST(Cipher, KeysHaveTheirSizes) {
  EXPECT_EQ(ZrCrypt::GenerateKey().size(), 78);
  EXPECT_EQ(ZrCrypt::GenerateKey(), ZrCrypt::GenerateKey());
  const QByteArray long64(64, 'k');
  EXPECT_EQ(ZrCrypt::EncryptionKey(long64), long64);
  for (const QByteArray &shortKey :
       {QByteArray(), QByteArray("abc"), QByteArray(11, 'x'), QByteArray(12, 'x'), QByteArray(63, 'y')})
    EXPECT_EQ(ZrCrypt::EncryptionKey(shortKey).size(), 64);
  EXPECT_NE(ZrCrypt::EncryptionKey("abc"), ZrCrypt::EncryptionKey("abd"));
}

TEST(Cipher, WrapsAroundAndZeroKeyBytesChangeNothing) {
  // Key bytes used as they are (64 or more): byte 0 odd 3, byte 1 even 4, byte 2 zero.
  QByteArray key(64, '\0');
  key[0] = 3;
  key[1] = 4;
  QByteArray block("\xff\x00\x41", 3);
  ZrCrypt::Encrypt(block, key);
  EXPECT_EQ(static_cast<unsigned char>(block[0]), 2);   // 255 + 3 - 256
  EXPECT_EQ(static_cast<unsigned char>(block[1]), 252); // 0 - 4 + 256
  EXPECT_EQ(static_cast<unsigned char>(block[2]), 0x41);
  ZrCrypt::Decrypt(block, key);
  EXPECT_EQ(block, QByteArray("\xff\x00\x41", 3));
}

TEST(Cipher, DecipheringUndoesEncipheringForAnyPayload) {
  QRandomGenerator rng(2015);
  for (int size : {0, 1, 77, 78, 79, 1000}) {
    QByteArray original(size, '\0');
    for (char &c : original)
      c = static_cast<char>(rng.bounded(256));
    for (const QByteArray &keyText : {ZrCrypt::GenerateKey(), QByteArray("short key")}) {
      QByteArray block = original;
      ZrCrypt::Encrypt(block, keyText);
      if (size > 8) {
        EXPECT_NE(block, original);
      }
      EXPECT_EQ(ZrCrypt::Decrypt(block, keyText), original);
    }
  }
}

TEST(Cipher, KeyRepeatsOverLongPayloads) {
  const QByteArray key = ZrCrypt::GenerateKey();
  QByteArray block(78 * 2, 'A');
  ZrCrypt::Encrypt(block, key);
  EXPECT_EQ(block.left(78), block.mid(78));
}

TEST_F(Container, WrittenFileHasTheHeaderAndReadsBack) {
  FileClass fc;
  fc.SetString("Application Name", "Kestrova");
  fc.SetString("Note", QString::fromUtf8("Ünïcödé\r\nline\ttab"));
  const QString text = fc.WriteDataString();
  ASSERT_TRUE(ZrCrypt::EncryptFile(text, path()));
  const QByteArray bytes = readAll(path());
  EXPECT_EQ(bytes.left(16), header("Kestrova 2015", 256, 128));
  EXPECT_EQ(bytes.size(), 16 + text.toUtf8().size());
  EXPECT_EQ(bytes.mid(16), enciphered(text));
  ZrCrypt::ContainerStatus status{};
  EXPECT_EQ(ZrCrypt::DecryptFile(path(), &status), text);
  EXPECT_EQ(status, ZrCrypt::ContainerStatus::Ok);
  EXPECT_TRUE(feedback.notices.isEmpty());
}

TEST_F(Container, EmptyTextGivesTheHeaderAlone) {
  ASSERT_TRUE(ZrCrypt::EncryptFile(QString(), path()));
  EXPECT_EQ(readAll(path()), header("Kestrova 2015", 256, 128));
  EXPECT_EQ(ZrCrypt::DecryptFile(path()), QString());
  EXPECT_TRUE(feedback.notices.isEmpty());
}

struct HeaderCase {
  const char *name;
  QByteArray bytes; // whole file; payload "A\t1\r"
  bool accepted;
};

class ContainerHeaders : public ::testing::TestWithParam<HeaderCase> {
protected:
  QTemporaryDir dir;
};

TEST_P(ContainerHeaders, AcceptedOrPlainWithoutAMessage) {
  ScriptedFeedback feedback;
  const QString path = dir.filePath("x.kvl");
  writeAll(path, GetParam().bytes);
  const QString text = ZrCrypt::DecryptFile(path);
  EXPECT_EQ(text, GetParam().accepted ? QStringLiteral("A\t1\r") : QString());
  EXPECT_TRUE(feedback.notices.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Store, ContainerHeaders,
    ::testing::Values(
        HeaderCase{"current", header("Kestrova 2015", 256, 128) + enciphered("A\t1\r"), true},
        HeaderCase{"otherYear", header("Kestrova 2011", 256, 128) + enciphered("A\t1\r"), true},
        HeaderCase{"capitals", header("KESTROVA 2015", 256, 128) + enciphered("A\t1\r"), true},
        HeaderCase{"format32767", header("Kestrova 2015", 32767, 128) + enciphered("A\t1\r"), true},
        HeaderCase{"plainFlag", header("Kestrova 2015", 256, 0) + QByteArray("A\t1\r"), true},
        HeaderCase{"format255", header("Kestrova 2015", 255, 128) + enciphered("A\t1\r"), false},
        HeaderCase{"format65535", header("Kestrova 2015", 65535, 128) + enciphered("A\t1\r"), false},
        HeaderCase{"otherProduct", header("Kestrel  2015", 256, 128) + enciphered("A\t1\r"), false},
        HeaderCase{"plainText", QByteArray("A\t1\rB\t2\r"), false},
        HeaderCase{"emptyFile", QByteArray(), false},
        HeaderCase{"shortMagic", QByteArray("Kestrova "), false},
        HeaderCase{"magicOnly", QByteArray("Kestrova 2015"), false},
        HeaderCase{"random", QByteArray::fromHex("8f00ff12aa55aa55e3e3e3e3010203040506"), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Container, MissingFileSaysSoOnce) {
  ZrCrypt::ContainerStatus status{};
  EXPECT_EQ(ZrCrypt::DecryptFile(path("missing.kvl"), &status), QString());
  EXPECT_EQ(status, ZrCrypt::ContainerStatus::Missing);
  EXPECT_EQ(feedback.notices, QStringList{"File does not exist"});
}

TEST_F(Container, HeaderWithoutFlagIsUnreadable) {
  writeAll(path(), header("Kestrova 2015", 256, 128).left(15));
  ZrCrypt::ContainerStatus status{};
  EXPECT_EQ(ZrCrypt::DecryptFile(path(), &status), QString());
  EXPECT_EQ(status, ZrCrypt::ContainerStatus::Unreadable);
  EXPECT_EQ(feedback.notices,
            QStringList{"File could not opened\n\nFile may be corrupted or is not the right format."});
}

TEST_F(Container, FailedWriteKeepsTheOldFileAndIsReported) {
  ASSERT_TRUE(ZrCrypt::EncryptFile("Old\tpool\r", path()));
  const QByteArray before = readAll(path());
  bool written = true;
  {
    WriteFailure failure;
    written = ZrCrypt::EncryptFile("New\tpool\r", path());
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(readAll(path()), before);
  EXPECT_EQ(feedback.notices,
            QStringList{"File could not be created.\n\nFile too large\n\nChoose File --> Save As and "
                        "select a folder which has read/write permissions."});
}

TEST_F(Container, KeyTextIsASettingWithTheBuiltInDefault) {
  ASSERT_TRUE(ZrCrypt::EncryptFile("A\t1\r", path("default.kvl")));
  FileClass prefs;
  prefs.SetString(ProgramSettings::kPoolFileCipherKeyText.name(), "another base text entirely");
  ZrCrypt::LoadKeySetting(prefs.GetString(ProgramSettings::kPoolFileCipherKeyText.name(), QString()));
  EXPECT_EQ(ZrCrypt::KeyBaseText(), "another base text entirely");
  EXPECT_NE(ZrCrypt::DecryptFile(path("default.kvl")), "A\t1\r");
  ASSERT_TRUE(ZrCrypt::EncryptFile("B\t2\r", path("other.kvl")));
  EXPECT_EQ(ZrCrypt::DecryptFile(path("other.kvl")), "B\t2\r");
  ZrCrypt::LoadKeySetting(QString());
  EXPECT_EQ(ZrCrypt::KeyBaseText(), ZrCrypt::DefaultKeyBaseText());
  EXPECT_EQ(ZrCrypt::DecryptFile(path("default.kvl")), "A\t1\r");
  ZrCrypt::SetKeyBaseText(QString());
}

// The program's preferences carry the setting: no call at start-up is needed for it to count.
TEST_F(Container, KeyTextSettingIsReadFromTheProgramsPreferences) {
  ZrCrypt::SetKeyBaseText(QString());
  ASSERT_TRUE(ZrCrypt::EncryptFile("A\t1\r", path("default.kvl")));
  FileClass prefs;
  KestrovaGlobals::setSystemPrefs(&prefs);
  EXPECT_EQ(ZrCrypt::KeyBaseText(), ZrCrypt::DefaultKeyBaseText());
  EXPECT_EQ(ZrCrypt::DecryptFile(path("default.kvl")), "A\t1\r");
  prefs.SetString(ProgramSettings::kPoolFileCipherKeyText.name(), "a base text of this site's own");
  EXPECT_EQ(ZrCrypt::KeyBaseText(), "a base text of this site's own");
  EXPECT_NE(ZrCrypt::DecryptFile(path("default.kvl")), "A\t1\r");
  ASSERT_TRUE(ZrCrypt::EncryptFile("B\t2\r", path("site.kvl")));
  EXPECT_EQ(ZrCrypt::DecryptFile(path("site.kvl")), "B\t2\r");
  // An empty setting is no key at all: the built-in text stands.
  prefs.SetString(ProgramSettings::kPoolFileCipherKeyText.name(), QString());
  EXPECT_EQ(ZrCrypt::DecryptFile(path("default.kvl")), "A\t1\r");
  KestrovaGlobals::setSystemPrefs(nullptr);
  EXPECT_EQ(ZrCrypt::KeyBaseText(), ZrCrypt::DefaultKeyBaseText());
}

// The store is handed a reader of the setting by whoever owns it, and follows its later changes.
TEST_F(Container, KeyTextFollowsTheHandedPreferences) {
  ZrCrypt::SetKeyBaseText(QString());
  FileClass prefs;
  prefs.SetString(ProgramSettings::kPoolFileCipherKeyText.name(), "handed base text");
  ZrCrypt::SetKeySettingReader(
      [&prefs] { return prefs.GetString(ProgramSettings::kPoolFileCipherKeyText.name(), QString()); });
  EXPECT_EQ(ZrCrypt::KeyBaseText(), "handed base text");
  prefs.SetString(ProgramSettings::kPoolFileCipherKeyText.name(), "changed base text");
  EXPECT_EQ(ZrCrypt::KeyBaseText(), "changed base text");
  ZrCrypt::SetKeySettingReader(nullptr);
  EXPECT_EQ(ZrCrypt::KeyBaseText(), ZrCrypt::DefaultKeyBaseText());
}

TEST_F(Container, NoFileGivenIsMissingWithoutAMessage) {
  ZrCrypt::ContainerStatus status{};
  EXPECT_EQ(ZrCrypt::DecryptFile(QString(), &status), QString());
  EXPECT_EQ(status, ZrCrypt::ContainerStatus::Missing);
  EXPECT_TRUE(feedback.notices.isEmpty());
  EXPECT_FALSE(ZrCrypt::EncryptFile("A\t1\r", QString()));
  EXPECT_TRUE(feedback.notices.isEmpty());
}

// Pool files on disk depend on the built-in key: a file written by an earlier build must still
// open. The fuzzing seed is such a file.
TEST_F(Container, FileWrittenWithTheBuiltInKeyStillOpens) {
  const QString fixtures = QStringLiteral(KESTROVA_SOURCE_DIR "/fuzz/corpus/");
  const QString expected = QString::fromUtf8(readAll(fixtures + "text_parser/pool.txt"));
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(ZrCrypt::DecryptFile(fixtures + "container/enciphered.kvl"), expected);
}
