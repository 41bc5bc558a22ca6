/*
 * Takes the unit off a width for the editor and decides on return, by comparing the typed text
 * with the number shown, whether the stored width stays; "20%" edited to "25" becomes "25*".
 */
#include "reports/pane/ColumnWidthEdit.h"

namespace ColumnWidthEdit {

QString shownNumber(const QString &stored) {
  const QString width = stored.trimmed();
  if (width.endsWith(u'*') || width.endsWith(u'%'))
    return width.chopped(1);
  return width;
}

QString afterEdit(const QString &stored, const QString &typed) {
  if (typed == shownNumber(stored))
    return stored;
  return typed + QLatin1Char('*');
}

} // namespace ColumnWidthEdit
