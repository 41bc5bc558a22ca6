#pragma once

#include <QString>

// A report row is cells joined by TABs, and the rows of a table travel joined by line ends: no
// text that goes into a cell may carry a TAB, CR or LF of its own, or it would move every cell
// after it.
//
// Participants' and teams' texts are data: a TAB is a blank and a marker such as "#lnk#" or
// "#image#" is made inert as the text goes into a cell. A line end (CR, LF or CR LF) is a blank
// too; with convertCRs it stays a break inside the cell instead (character 31).
namespace CellText {

void append(QString &out, const QString &text, bool convertCRs = false);
QString of(const QString &text, bool convertCRs = false);

// A text that goes into cells as it is, never read for markers (a what-if's title), or that
// shapes the program's own cells (a number pattern): each TAB and line end a blank.
QString blanked(const QString &text);

// The pool's own mark-up (the movement pictures), kept as a page reads it. Between the parts of
// a tag a TAB or line end is a blank like any other; inside a quoted value or the text it is
// written as a character reference, which the page reads as the same character. A script, a
// style sheet, a comment and a CDATA section are read without references: there it is a blank,
// and a line end in a script is U+2028, which JavaScript reads as a line end.
void appendMarkup(QString &out, const QString &html);

} // namespace CellText
