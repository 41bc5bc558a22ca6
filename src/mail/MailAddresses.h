#pragma once

#include <QString>
#include <QStringList>

// The address texts of the e-mail page: the To field's recipients, the addresses collected
// from the participant list, their count and the link handed to the mail program.
namespace MailAddresses {

// The recipients of a To text: fields separated by commas, line ends or the pool's delimiter
// character, each trimmed; empty fields are left out.
QStringList recipients(const QString &toText, const QString &delimiter);
// Participants' addresses for the To field: sorted without regard to case, each address once
// (whatever its case), those without "@" and empty ones left out, joined with the delimiter.
QString collect(QStringList addresses, const QString &delimiter);
// The number of fields the To text has between delimiters (0 for an empty text).
int count(const QString &toText, const QString &delimiter);
// The "mailto:" link for the mail program, every component percent-encoded. With bcc the
// recipients go as blind copies and the sender's own address is the one addressee.
QString mailtoLink(bool bcc, const QString &sender, const QString &toText, const QString &subject,
                   const QString &delimiter);

} // namespace MailAddresses
