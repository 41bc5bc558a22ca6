#pragma once

#include <QString>

// Participants' and teams' texts are data: a TAB would split the report cell and a marker such
// as "#lnk#" or "#image#" would turn into mark-up, so both are made inert as the text goes
// into a cell. With convertCRs a line break stays a break inside the cell instead of ending
// the report row.
namespace CellText {

void append(QString &out, const QString &text, bool convertCRs = false);
QString of(const QString &text, bool convertCRs = false);

} // namespace CellText
