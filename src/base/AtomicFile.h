#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

#include <optional>

// Writes a file as a whole or not at all: the bytes go to a temporary file beside it, which
// replaces the old file only when every byte has reached it. The old file stays intact on any
// failure, and the reason is handed back. Every file the program writes goes through it.
class AtomicFile {
public:
  explicit AtomicFile(const QString &path);
  // An open file that was never committed is discarded.
  ~AtomicFile();
  AtomicFile(const AtomicFile &) = delete;
  AtomicFile &operator=(const AtomicFile &) = delete;

  // Opens the temporary file for writing. Permissions given here are set before any byte can
  // reach the file (a secret never lies in a readable file, however briefly).
  bool open(std::optional<QFileDevice::Permissions> permissions = std::nullopt);
  // Where the bytes go, once open. Writes reach the file unbuffered.
  QIODevice *device() { return &file_; }
  // Writes every byte; false, with the system's reason, when the file takes fewer.
  bool write(const QByteArray &bytes);
  // Pushes every byte out and checks it before the temporary file replaces the target; false
  // (with the old file intact) when any write failed on the way.
  bool commit();
  // Why open or commit failed: the system's own words (no space left, read-only, permission).
  QString errorString() const { return error_; }

  // The whole file in one call.
  static bool Write(const QString &path, const QByteArray &bytes, QString *error = nullptr);

private:
  bool fail();

  QSaveFile file_;
  QString error_;
};
