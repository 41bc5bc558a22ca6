/*
 * Checks and formats the pieces of a mail's header, and evens out the line ends of its text. Free
 * text passes through oneLine() and then encodeText(), and display names get quoted on top of
 * that. Addresses are not checked while the lines are built, so isValidAddress() has to be called
 * before lines() or mailbox(). Blind copy recipients get no header line.
 */
#include "mail/MailHeaders.h"

#include "mail/MailMessage.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>
#include <QUrl>

namespace MailHeaders {

bool isValidAddress(const QString &address) {
  if (address.isEmpty() || address.size() > 254)
    return false;
  // The last "@" must have text on both sides; the closing comparison with the first "@" then
  // refuses a second one, as in "a@b@c".
  const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
  if (at <= 0 || at == address.size() - 1)
    return false;
  for (const QChar c : address) {
    if (c.unicode() < 0x21 || c.unicode() == 0x7f || c.isSpace())
      return false;
    if (QStringLiteral("<>,;\"()[]\\").contains(c))
      return false;
  }
  return address.indexOf(QLatin1Char('@')) == at;
}

// Characters are replaced one for one, so the length stays the same and a CR LF becomes two
// blanks.
QString oneLine(const QString &text) {
  QString line = text;
  for (QChar &c : line)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator)
      c = QLatin1Char(' ');
  return line;
}

namespace {
bool plainAscii(const QString &text) {
  for (const QChar c : text)
    if (c.unicode() > 0x7e)
      return false;
  // A text that looks like an encoded word itself is encoded, so it reads as typed.
  return !text.contains(QLatin1String("=?"));
}
} // namespace

QByteArray encodeText(const QString &text) {
  const QString line = oneLine(text);
  if (plainAscii(line))
    return line.toLatin1();
  // Encoded words are kept short (RFC 2047: 75 characters) by cutting between characters.
  QByteArray out;
  QString chunk;
  // The blank between two encoded words is dropped by a mail reader, so it adds nothing to the
  // text.
  auto flush = [&] {
    if (chunk.isEmpty())
      return;
    if (!out.isEmpty())
      out += ' ';
    out += "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
    chunk.clear();
  };
  for (qsizetype i = 0; i < line.size(); ++i) {
    // A surrogate pair is taken whole, as half of one has no valid UTF-8 form.
    QString next = line.mid(i, line.at(i).isHighSurrogate() ? 2 : 1);
    // 45 bytes make 60 base64 characters, 72 with the 12 around them; 48 bytes would make 76, over
    // the limit. Thirty two-byte letters are cut after 22, since the 23rd would bring 46 bytes.
    if ((chunk + next).toUtf8().size() > 45)
      flush();
    chunk += next;
    i += next.size() - 1;
  }
  flush();
  return out;
}

QByteArray mailbox(const QString &name, const QString &address) {
  const QByteArray bare = address.toLatin1();
  if (name.isEmpty())
    return bare;
  QByteArray shown = encodeText(name);
  // plainAscii() rejects any text with "=?" in it, so this start marks an encoded word. Those stay
  // unquoted, because readers do not decode them inside quotes.
  if (!shown.startsWith("=?")) {
    // Backslashes go first; otherwise those added before the quotes would be doubled as well.
    shown.replace('\\', "\\\\");
    shown.replace('"', "\\\"");
    shown = '"' + shown + '"';
  }
  return shown + " <" + bare + '>';
}

QList<QByteArray> lines(const MailMessage &message, const QByteArray &date) {
  QList<QByteArray> headers;
  headers.append("From: " + mailbox(message.fromName, message.fromAddress));
  if (!message.to.isEmpty()) {
    QByteArrayList to;
    for (const QString &address : message.to)
      to.append(address.toLatin1());
    headers.append("To: " + to.join(", "));
  }
  headers.append("Subject: " + encodeText(message.subject));
  headers.append("Date: " + date);
  if (!message.mailer.isEmpty())
    headers.append("X-Mailer: " + encodeText(message.mailer));
  return headers;
}

QByteArray messageId(const QString &fromAddress) {
  quint32 random[4];
  QRandomGenerator::system()->fillRange(random);
  // 16 random bytes give 32 hex digits.
  const QByteArray unique = QByteArray(reinterpret_cast<const char *>(random), sizeof random).toHex();
  // The sender's address was checked before sending; its domain goes in as ASCII.
  QByteArray domain = QUrl::toAce(fromAddress.mid(fromAddress.lastIndexOf(QLatin1Char('@')) + 1));
  if (domain.isEmpty())
    domain = "localhost";
  return '<' + unique + '@' + domain + '>';
}

QString crlfLines(const QString &text) {
  QString lines = text;
  // CR LF is reduced first, or it would count as two line ends. "a\r\nb\rc" becomes "a\nb\nc", and
  // only then does each line feed get its CR.
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  lines.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  return lines;
}

QByteArray dateNow() {
  const QDateTime now = QDateTime::currentDateTime();
  // The offset is in minutes and its sign is written separately, so the digits come from the
  // absolute value: -210 gives "-0330".
  const int offset = now.offsetFromUtc() / 60;
  const QString zone = QStringLiteral("%1%2%3")
                           .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                           .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                           .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
  return (QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

} // namespace MailHeaders
