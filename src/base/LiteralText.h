#pragma once

#include <QString>

// Participants' names, team lists and pool files reach widgets that read mark-up whenever a
// text looks like it (tool tips above all): such text must show as written, and a name such
// as <img src="..."> must never make the program open a file.
namespace LiteralText {

// The text as a paragraph of mark-up that shows it as written, line breaks and runs of spaces
// kept, wrapping where the widget wraps.
QString paragraph(const QString &text);

// The text as a tool tip shows it as written: unchanged where Qt would show it as plain text
// anyway, else as a paragraph.
QString toolTip(const QString &text);

// The text on one line, as a message names a participant or a file: every run of line ends a
// space, and no more than `longest` characters, a cut text ending in an ellipsis.
QString oneLine(QStringView text, qsizetype longest);

} // namespace LiteralText
