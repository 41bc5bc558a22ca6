#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct MailMessage;

// The header lines of a message, built so that no text from a participant or the pool can
// start a header of its own or change the envelope: line breaks never reach a header, texts
// outside ASCII go as encoded words, display names are quoted and addresses are checked.
namespace MailHeaders {

// An address as it may go into the envelope and a header: one local part, "@", one domain,
// with no blanks, control characters, angle brackets, commas or semicolons.
bool isValidAddress(const QString &address);
// The text on one line: every control character (CR and LF included) becomes a blank.
QString oneLine(const QString &text);
// A header value: ASCII text as it stands (on one line), anything else as an RFC 2047
// encoded word in UTF-8.
QByteArray encodeText(const QString &text);
// "Name" <address>, or the bare address when the name is empty.
QByteArray mailbox(const QString &name, const QString &address);
// Every header line of the message (From, To, Subject, Date, X-Mailer), without line ends.
// The date is given so tests can fix it.
QList<QByteArray> lines(const MailMessage &message, const QByteArray &date);
// A Message-ID value unique to one message: <random@the sender's domain>.
QByteArray messageId(const QString &fromAddress);
// The text with every line end (LF, CR or CR LF) as CR LF.
QString crlfLines(const QString &text);
// The current time as a mail Date value, in English whatever the locale.
QByteArray dateNow();

} // namespace MailHeaders
