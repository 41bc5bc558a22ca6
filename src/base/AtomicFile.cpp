#include "base/AtomicFile.h"

AtomicFile::AtomicFile(const QString &path) : file_(path) {}

AtomicFile::~AtomicFile() {
  if (file_.isOpen())
    file_.cancelWriting();
}

bool AtomicFile::fail() {
  error_ = file_.errorString();
  if (file_.isOpen())
    file_.cancelWriting();
  return false;
}

bool AtomicFile::open(std::optional<QFileDevice::Permissions> permissions) {
  error_.clear();
  // Unbuffered, a short write shows at once and the next attempt names its cause (a buffered
  // flush reports a cut file only as an unknown error).
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return fail();
  if (permissions && !file_.setPermissions(*permissions))
    return fail();
  return true;
}

bool AtomicFile::commit() {
  if (!file_.isOpen()) {
    if (error_.isEmpty())
      error_ = QStringLiteral("The file was not open for writing.");
    return false;
  }
  // QSaveFile::commit() does not notice a short write found only while flushing (a full disk,
  // a size limit), so every byte is pushed out and checked before the rename.
  if (!file_.flush() || file_.error() != QFileDevice::NoError)
    return fail();
  if (!file_.commit()) {
    error_ = file_.errorString();
    return false;
  }
  return true;
}

bool AtomicFile::write(const QByteArray &bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const qint64 n = file_.write(bytes.constData() + done, bytes.size() - done);
    if (n <= 0)
      return fail();
    done += n;
  }
  return true;
}

bool AtomicFile::Write(const QString &path, const QByteArray &bytes, QString *error) {
  AtomicFile file(path);
  const bool ok = file.open() && file.write(bytes) && file.commit();
  if (!ok && error)
    *error = file.errorString();
  return ok;
}
