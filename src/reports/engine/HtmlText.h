#pragma once

#include <QString>

// Escaping of the program's and participants' texts for the web pages it writes.
namespace HtmlText {
// Text between tags: & < > and both quotes become entities, so it is also safe in attributes.
QString escape(const QString &text);
// Text inside a double- or single-quoted JavaScript string literal in a script element: quotes,
// backslashes, line ends and control characters are escaped, and < > & never appear as
// themselves, so no text can end the literal or the script around it.
QString jsString(const QString &text);
} // namespace HtmlText
