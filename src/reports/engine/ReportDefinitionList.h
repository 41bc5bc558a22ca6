#pragma once

#include "model/ReportClass.h"

#include <QString>

// The built-in report definitions, kept as a tab-separated text in the bundle
// ("ReportsList.txt"): two free heading lines, a count line whose second field is the number
// of report blocks, then per block one report line (name, shown, web title, column count,
// table number, kind, grouped with next), its column lines (name, shown, heading, order,
// alignment, width, data column, type) and one separator line.
namespace ReportDefinitionList {

// Styled-text header and footer a built-in report gets when no earlier one is kept.
QString defaultHeader();
QString defaultFooter();

// Empties `reports` in place and fills it from the list text. The headers and footers the
// array held are kept by position. Line ends may be CR, LF or CR LF; missing lines and
// fields read as empty.
void load(const QString &text, ReportArray &reports);

} // namespace ReportDefinitionList
