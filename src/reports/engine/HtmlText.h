#pragma once

#include <QString>

// Escaping of the program's and participants' texts for the web pages it writes.
namespace HtmlText {
// Text between tags: & < > and both quotes become entities, so it is also safe in attributes.
QString escape(const QString &text);
} // namespace HtmlText
