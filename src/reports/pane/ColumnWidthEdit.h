#pragma once

#include <QString>

// A report column's width as the column editor shows and stores it. Widths are a number
// followed by "*" (a share of the room left), "%" (a percentage) or nothing (pixels).
namespace ColumnWidthEdit {
// The number the editor shows: the width without its unit ("2*" gives "2", "20%" gives "20",
// "50" stays "50").
QString shownNumber(const QString &stored);
// The width kept after OK. An untouched number keeps the stored width and its unit; a number
// the user changed becomes a share ("3" gives "3*", an empty field "*").
QString afterEdit(const QString &stored, const QString &typed);
} // namespace ColumnWidthEdit
