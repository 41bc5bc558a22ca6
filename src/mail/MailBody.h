#pragma once

#include <QString>

// The text typed for a mail's body as the body goes out.
namespace MailBody {

// The typed text as an HTML body that a mail reader shows as typed: mark-up characters are
// text, every line end (LF, CR, CR LF, a line or paragraph separator) breaks the line, and
// runs of blanks and a line's leading blanks stay; long lines still wrap.
QString html(const QString &typed);

} // namespace MailBody
