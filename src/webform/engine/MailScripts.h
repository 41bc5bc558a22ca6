#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The server-side pieces of the entry form: the query-reading blocks of the shared forms and
// the mail scripts that turn a submitted form into a web entry record.
namespace MailScripts {

// PHP blocks of the shared form (title, tiebreaker field, hidden inputs from the query).
QString FORM_TITLE_PHPSCRIPT();
QString FORM_TIEBREAKER_PHP();
QString FORM_INPUT_TYPES_PHP();
// The ASP equivalents.
QString aspTitleBlock();
QString aspInputBlock();
QString aspTiebreakerBlock();

// The marker the PHP shared form posts as poolMgrKey: the key itself never leaves the program.
QString missingKeyMarker();

// A host name or IPv4 address that can stand in the ASP script's SMTP setting.
bool isHostName(const QString &text);
// "scheme://host/" of an http or https address; empty for anything else.
QString siteOf(const QString &address);

// The addresses of a send-to text: the pieces between commas, trimmed, empty ones left out.
QStringList sendToAddresses(const QString &sendTo);
// An address both mail scripts accept: a dot-atom local part, "@", and a domain of host labels
// that ends in a name of letters.
bool isMailAddress(const QString &address);
// What is wrong with a send-to text for the mail scripts (they take one or two addresses), as
// a message for the pool manager; empty when nothing is.
QString sendToProblem(const QString &sendTo);

// The PHP mail script: it mails only to the send-to addresses and redirects only within the
// site written into it here.
QString PHPscript(const QString &sendTo, const QString &site);
// The ASP mail script; nothing when the mail server is not a host name.
std::optional<QString> ASPscript(const QString &mailServer, const QString &sendTo, const QString &site);

} // namespace MailScripts
