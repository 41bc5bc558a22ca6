#pragma once

#include "ftp/engine/FTPResponse.h"

#include <QByteArray>
#include <QString>
#include <QStringConverter>

// Cuts the bytes of the control connection into whole replies: one line each, or the lines of a
// multi-line reply joined by CR. It holds what has come and not yet made a reply.
class FTPReplyReader {
public:
  // Limits far above what real servers send, so a hostile one cannot exhaust memory: one
  // reply line, all lines of one multi-line reply (bytes).
  static constexpr qsizetype kMaxReplyLine = 64 * 1024;
  static constexpr qsizetype kMaxReply = 1024 * 1024;

  enum class Outcome { NeedMore, Reply, LineTooLong, ReplyTooLong };

  void append(const QByteArray &bytes) { input_.append(bytes); }
  // The next whole reply, its lines decoded with the connection's encoding. A line or reply
  // beyond the limits ends the reading: the session cannot be trusted past it.
  Outcome next(QStringConverter::Encoding encoding, FTPResponsePtr &reply);
  // Drops the bytes waiting; a multi-line reply begun stays.
  void dropInput();
  // Drops everything, as a new session starts.
  void clear();

private:
  // The end of the first whole line waiting in the input, or -1.
  qsizetype lineEnd();
  QString readLine(QStringConverter::Encoding encoding);

  QByteArray input_;
  qsizetype scanned_ = 0;
  QString message_;
};
