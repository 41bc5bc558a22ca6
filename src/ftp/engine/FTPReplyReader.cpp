#include "ftp/engine/FTPReplyReader.h"

#include <QStringDecoder>

FTPReplyReader::Outcome FTPReplyReader::next(QStringConverter::Encoding encoding, FTPResponsePtr &reply) {
  while (true) {
    const qsizetype end = lineEnd();
    if (end > kMaxReplyLine || (end < 0 && input_.size() > kMaxReplyLine))
      return Outcome::LineTooLong;
    if (end < 0)
      return Outcome::NeedMore;
    auto line = std::make_shared<FTPResponse>(readLine(encoding));
    if (line->Partial()) {
      if (!message_.isEmpty())
        message_ += QLatin1Char('\r');
      message_ += line->Message();
      if (message_.size() > kMaxReply)
        return Outcome::ReplyTooLong;
      continue;
    }
    if (!message_.isEmpty()) {
      line->SetMessage(message_ + QLatin1Char('\r') + line->Message());
      message_.clear();
    }
    reply = line;
    return Outcome::Reply;
  }
}

void FTPReplyReader::dropInput() {
  input_.clear();
  scanned_ = 0;
}

void FTPReplyReader::clear() {
  dropInput();
  message_.clear();
}

qsizetype FTPReplyReader::lineEnd() {
  // Only the bytes that came since the last look are searched (one byte back for a split CR LF).
  const qsizetype end = input_.indexOf("\r\n", qMax<qsizetype>(0, scanned_ - 1));
  scanned_ = end < 0 ? input_.size() : 0;
  return end;
}

QString FTPReplyReader::readLine(QStringConverter::Encoding encoding) {
  const qsizetype end = input_.indexOf("\r\n");
  const QByteArray bytes = input_.left(end);
  input_.remove(0, end + 2);
  scanned_ = 0;
  QStringDecoder decoder(encoding);
  return decoder.decode(bytes);
}
