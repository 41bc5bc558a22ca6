/*
 * Keeps the cells of all rows in one flat list of pointers, where ends_ holds the place just past
 * each row's last cell, so a row starts where the one before it ended.
 */
#include "reports/data/ReportCellRows.h"

#include "reports/data/DataSourceClass.h"

#include <algorithm>

MadeCell::MadeCell(const QString &text) : made(text), text(text) {
  marked = text.contains(u'#');
  if (marked)
    DataSourceClass::ParseCell(this->text, tag, italic);
}

QString ReportCellRows::record(int row) const {
  QString text;
  for (int c = 0; c < columns(row); ++c) {
    if (c > 0)
      text += u'\t';
    text += cell(row, c).made;
  }
  return text;
}

void ReportCellRows::prefetch(int row) const {
  if (row < 0 || row >= rows())
    return;
  for (size_t c = start(row); c < ends_[size_t(row)]; ++c)
    __builtin_prefetch(cells_[c]);
}

void ReportCellRows::reserve(int rows, int columns) {
  ends_.reserve(size_t(std::max(rows, 0)));
  cells_.reserve(size_t(std::max(rows, 0)) * size_t(std::max(columns, 0)));
}

void ReportCellRows::appendRow(const MadeCell *const *cells, int count) {
  cells_.insert(cells_.end(), cells, cells + std::max(count, 0));
  // Must follow the insert, as the new size is this row's end: rows of 3 and 2 cells give ends 3
  // and 5.
  ends_.push_back(cells_.size());
}
