#include "store/ZrCrypt.h"

#include "base/AtomicFile.h"
#include "base/Feedback.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <optional>

namespace ZrCrypt {

namespace {

const QByteArray kMagic = QByteArrayLiteral("Kestrova 2015");
const QByteArray kMagicPrefix = QByteArrayLiteral("Kestrova ");
constexpr int kFormatNumber = 256;
constexpr unsigned char kCipherFlag = 128;
constexpr int kKeyLength = 78;

// Built-in base text of the key; every pool document written so far depends on it.
const char kBuiltInBaseText[] = "KestrovaBracketPool2015Key";

// A base text given for this run (SetKeyBaseText, LoadKeySetting); without one the program's
// preferences decide, and without those the built-in text.
std::optional<QString> &baseTextOverride() {
  static std::optional<QString> text;
  return text;
}

// Reads the program's key setting as last handed over (SetKeySettingReader).
std::function<QString()> &keySettingReader() {
  static std::function<QString()> reader;
  return reader;
}

QString baseTextSetting() {
  if (baseTextOverride())
    return *baseTextOverride();
  QString text;
  if (keySettingReader())
    text = keySettingReader()();
  return text.isEmpty() ? DefaultKeyBaseText() : text;
}

QByteArray md5(const QByteArray &bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

QString unreadableMessage() {
  return QStringLiteral("File could not opened") + QStringLiteral("\n\n") +
         QStringLiteral("File may be corrupted or is not the right format.");
}

// The system's reason (a full disk, a read-only folder, no permission) tells the user what to
// change before choosing another folder.
QString uncreatableMessage(const QString &reason) {
  return QStringLiteral("File could not be created.") + QStringLiteral("\n\n") +
         (reason.isEmpty() ? QString() : reason + QStringLiteral("\n\n")) +
         QStringLiteral("Choose File --> Save As and select a folder which has read/write permissions.");
}

void setStatus(ContainerStatus *status, ContainerStatus value) {
  if (status)
    *status = value;
}

} // namespace

QString DefaultKeyBaseText() {
  return QString::fromLatin1(kBuiltInBaseText);
}
QString KeyBaseText() {
  return baseTextSetting();
}

void SetKeyBaseText(const QString &baseText) {
  if (baseText.isEmpty())
    baseTextOverride().reset();
  else
    baseTextOverride() = baseText;
}

void SetKeySettingReader(std::function<QString()> reader) {
  keySettingReader() = std::move(reader);
}

void LoadKeySetting(const QString &settingText) {
  baseTextOverride() = settingText.isEmpty() ? DefaultKeyBaseText() : settingText;
}

QByteArray Header() {
  QByteArray header = kMagic;
  header.append(static_cast<char>((kFormatNumber >> 8) & 0xFF));
  header.append(static_cast<char>(kFormatNumber & 0xFF));
  header.append(static_cast<char>(kCipherFlag));
  return header;
}

QByteArray GenerateKey() {
  const QByteArray base = baseTextSetting().toUtf8();
  QByteArray chain = md5(base + base.left(2));
  chain += md5(chain + QByteArray::number(base.size() * 3 + 7));
  chain += md5(chain + base.mid(base.size() / 3, 4));
  chain += md5(chain + base);
  chain += md5(chain + base.right(6));
  return chain.mid(1, kKeyLength);
}

QByteArray EncryptionKey(const QByteArray &keyText) {
  if (keyText.size() >= 64)
    return keyText;
  const qsizetype length = keyText.size();
  QByteArray t = keyText;
  if (length < 12)
    t += QByteArrayLiteral("q7#Zv!m2K");
  t = md5(t + QByteArray::number(length * 7 + 3)) + md5(t + QByteArrayLiteral("Brk5t"));
  t = t + md5(t + QByteArray::number(length * 13 + 1)) + md5(t + QByteArrayLiteral("P9ol!"));
  return t;
}

namespace {

template <bool Forward> QByteArray &applyCipher(QByteArray &block, const QByteArray &keyText) {
  const QByteArray key = EncryptionKey(keyText);
  const qsizetype m = key.size();
  if (m == 0 || block.isEmpty())
    return block;
  // Each key byte adds or subtracts itself; as one amount to add (unsigned bytes wrap modulo
  // 256, the cipher's own wrap-around) the loop below has no branch and vectorises.
  QByteArray amounts(m, Qt::Uninitialized);
  auto *delta = reinterpret_cast<unsigned char *>(amounts.data());
  const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
  for (qsizetype i = 0; i < m; ++i) {
    const bool add = ((k[i] & 1) != 0) == Forward;
    delta[i] = static_cast<unsigned char>(add ? k[i] : 256 - k[i]);
  }
  auto *bytes = reinterpret_cast<unsigned char *>(block.data());
  const qsizetype n = block.size();
  for (qsizetype start = 0; start < n; start += m) {
    const qsizetype length = std::min(m, n - start);
    unsigned char *chunk = bytes + start;
    for (qsizetype i = 0; i < length; ++i)
      chunk[i] = static_cast<unsigned char>(chunk[i] + delta[i]);
  }
  return block;
}

} // namespace

QByteArray &Encrypt(QByteArray &block, const QByteArray &keyText) {
  return applyCipher<true>(block, keyText);
}
QByteArray &Decrypt(QByteArray &block, const QByteArray &keyText) {
  return applyCipher<false>(block, keyText);
}

bool EncryptFile(const QString &text, const QString &path) {
  if (path.isEmpty())
    return false;
  QByteArray block = text.toUtf8();
  Encrypt(block, GenerateKey());
  // Header and payload go out one after the other: a pool's payload runs to megabytes, and a
  // joined copy costs as much again.
  AtomicFile file(path);
  const bool ok = file.open() && file.write(Header()) && file.write(block) && file.commit();
  if (!ok)
    Feedback::instance().notify(uncreatableMessage(file.errorString()));
  return ok;
}

QString DecryptFile(const QString &path, ContainerStatus *status) {
  if (path.isEmpty()) {
    setStatus(status, ContainerStatus::Missing);
    return {};
  }
  QFile file(path);
  if (!file.exists()) {
    Feedback::instance().notify(QStringLiteral("File does not exist"));
    setStatus(status, ContainerStatus::Missing);
    return {};
  }
  if (!file.open(QIODevice::ReadOnly)) {
    Feedback::instance().notify(unreadableMessage());
    setStatus(status, ContainerStatus::Unreadable);
    return {};
  }
  // A file shorter than the magic or the format number cannot carry the header: it is read as
  // plain text by the caller, like any other file without one.
  const QByteArray magic = file.read(kMagic.size());
  const bool magicOk = magic.compare(kMagic, Qt::CaseInsensitive) == 0 ||
                       (magic.size() == kMagic.size() &&
                        magic.left(kMagicPrefix.size()).compare(kMagicPrefix, Qt::CaseInsensitive) == 0);
  bool headerOk = false;
  if (magicOk) {
    const QByteArray format = file.read(2);
    if (format.size() == 2) {
      const auto number = static_cast<qint16>((static_cast<unsigned char>(format[0]) << 8) |
                                              static_cast<unsigned char>(format[1]));
      headerOk = number > 255;
    }
  }
  if (!headerOk) {
    setStatus(status, ContainerStatus::NoHeader);
    return {};
  }
  const QByteArray flag = file.read(1);
  if (flag.size() != 1 || file.error() != QFileDevice::NoError) {
    Feedback::instance().notify(unreadableMessage());
    setStatus(status, ContainerStatus::Unreadable);
    return {};
  }
  QByteArray block = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    Feedback::instance().notify(unreadableMessage());
    setStatus(status, ContainerStatus::Unreadable);
    return {};
  }
  if (static_cast<unsigned char>(flag[0]) == kCipherFlag)
    Decrypt(block, GenerateKey());
  setStatus(status, ContainerStatus::Ok);
  return QString::fromUtf8(block);
}

} // namespace ZrCrypt
