/*
 * Reads cell text as numbers or dates and orders table rows by one column. Column type 1 is read
 * as a number, type 2 as a date, and other types compare as text without regard to case.
 * compareTyped and compareReport judge one pair of rows, while sortedOrder and sortedViewOrder
 * share orderOf, which reads each row into a key once and then sorts row indexes. The plain and
 * report rules for ties, dashes and totals rows appear in both the pairwise and the whole-table
 * code, so a change to one belongs in the other too.
 */
#include "base/TypedSort.h"

#include "base/NumberText.h"
#include "base/PixelMath.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <type_traits>
#include <vector>

namespace TypedSort {

// Trimmed first because Parse accepts no leading space: " 12" would otherwise read as 0.
double leadingNumber(QStringView text) {
  return NumberText::Parse(text.trimmed());
}

// Empty or unreadable text gives 0, the same value as the start of 1970, so such cells sort before
// later dates and after earlier ones.
double dateSeconds(QStringView text) {
  const QString t = text.trimmed().toString();
  if (t.isEmpty())
    return 0;
  QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
  if (!dt.isValid()) {
    static const char *const formats[] = {"M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP",   "M/d/yyyy h:mm:ss",
                                          "M/d/yyyy h:mm",       "M/d/yyyy",           "M/d/yy",
                                          "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm",   "MMM d, yyyy",
                                          "MMMM d, yyyy",        "dddd, MMMM d, yyyy", "ddd, MMM d, yyyy",
                                          "d MMM yyyy"};
    const QLocale c = QLocale::c();
    // ISO text has been tried already; here the first pattern that fits the whole text wins, read
    // with the C locale so that month and day names are English whatever the user's settings.
    for (const char *f : formats) {
      dt = c.toDateTime(t, QString::fromLatin1(f));
      if (dt.isValid())
        break;
    }
  }
  if (!dt.isValid())
    return 0;
  // Text that names no zone keeps its clock reading and is counted as UTC: "1/2/1970" gives 86400
  // everywhere. A time that carries its own zone is left alone.
  if (dt.timeSpec() == Qt::LocalTime)
    dt.setTimeSpec(Qt::UTC); // the same reading on every machine
  return double(dt.toSecsSinceEpoch());
}

float typedValue(int type, QStringView text) {
  return static_cast<float>(type == 2 ? dateSeconds(text) : leadingNumber(text));
}

int textCompare(QStringView a, QStringView b) {
  const int c = a.compare(b, Qt::CaseInsensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

int sign(float a, float b) {
  return b < a ? 1 : (a < b ? -1 : 0);
}

// Ties compare as whole numbers, the fraction dropped: 3.2 and 3.9 both give 3 and stay tied. A
// tie column of text gives 0 for every row and so decides nothing.
int typedTie(int type, QStringView text) {
  if (type != 1 && type != 2)
    return 0;
  return PixelMath::toInt(type == 2 ? dateSeconds(text) : leadingNumber(text));
}

} // namespace

// Returns false for a text column and leaves result untouched, so the caller must compare the text
// itself. A tie column of -1 means there is none.
bool compareTyped(const CellReader &cells, int row1, int row2, int column, const Columns &cols, int &result) {
  const int k = cols.type(column);
  if (k != 1 && k != 2)
    return false;
  const float a = typedValue(k, cells(row1, column));
  const float b = typedValue(k, cells(row2, column));
  const int t = cols.tie(column);
  int ta = 0, tb = 0;
  if (t != -1) {
    const int kt = cols.type(t);
    ta = typedTie(kt, cells(row1, t));
    tb = typedTie(kt, cells(row2, t));
  }
  result = sign(a, b);
  if (result == 0 && t != -1)
    result = ta < tb ? -1 : (tb < ta ? 1 : 0);
  return true;
}

namespace {

template <typename Reader> bool totalsRow(const Reader &cells, int columnCount, int row) {
  const QString &totals = totalsText();
  for (int c = 0; c < columnCount; ++c) {
    const auto cell = cells(row, c);
    // Case folding keeps a text's length: only a cell of the totals' length can match them.
    if (cell.size() == totals.size() && textCompare(cell, totals) == 0)
      return true;
  }
  return false;
}

bool isDash(QStringView s) {
  return s == QLatin1String("--");
}

} // namespace

bool isTotalsRow(const CellReader &cells, int columnCount, int row) {
  return totalsRow(cells, columnCount, row);
}

bool compareReport(const CellReader &cells, int columnCount, int row1, int row2, int column, int direction,
                   const Columns &cols, int &result) {
  // Two totals rows, or two "--" cells, tie in that rule and go on to the values, so the
  // answer stays a consistent ordering.
  const bool tot1 = isTotalsRow(cells, columnCount, row1), tot2 = isTotalsRow(cells, columnCount, row2);
  if (tot1 != tot2) {
    // The direction is folded in here: a caller that multiplies result by a direction of 1 or -1
    // gets 1 whenever row1 is the totals row, which keeps totals last either way.
    result = tot1 ? direction : -direction;
    return true;
  }
  if (!tot1) {
    const bool dash1 = isDash(cells(row1, column)), dash2 = isDash(cells(row2, column));
    if (dash1 != dash2) {
      result = dash1 ? direction : -direction;
      return true;
    }
  }
  // The totals and dash rules above hold for text columns as well; only a pair they leave
  // undecided returns false here.
  const int k = cols.type(column);
  if (k != 1 && k != 2)
    return false;
  result = sign(typedValue(k, cells(row1, column)), typedValue(k, cells(row2, column)));
  const int t = cols.tie(column);
  // Report ties compare as text, unlike compareTyped: "10" comes before "9".
  if (result == 0 && t != -1)
    result = textCompare(cells(row1, t), cells(row2, t));
  return true;
}

namespace {

// Text is the reader's own cell type: a view of a cell that stays, or a copy.
template <typename Text> struct RowKey {
  int group = 0; // 0 ordinary, 1 "--" in the sort column, 2 totals: always in this order
  float value = 0;
  int tieNumber = 0;
  Text text; // the sort column's text for text columns, else the tie-break text
};

// Cells are read and parsed here once per row, not in the comparison, which runs many times per
// row while sorting.
template <typename Reader>
QList<int> orderOf(const Reader &cells, int rowCount, int columnCount, int column, bool ascending,
                   const Columns &cols, Rules rules, const RowFilter &mayHoldTotals = {}) {
  using Text = std::decay_t<decltype(cells(0, 0))>;
  const int k = cols.type(column);
  const bool typed = k == 1 || k == 2;
  const int t = cols.tie(column);
  // Asked even when there is no tie column, so cols.type must accept -1.
  const int kt = cols.type(t);
  std::vector<RowKey<Text>> keys(size_t(std::max(rowCount, 0)));
  for (int r = 0; r < rowCount; ++r) {
    RowKey<Text> &key = keys[size_t(r)];
    const Text cell = cells(r, column);
    if (rules == Rules::Report) {
      // Without a filter every row is searched for the totals text. A row the filter turns down is
      // never grouped as totals, so the filter must accept every row that could hold it.
      if ((!mayHoldTotals || mayHoldTotals(r)) && totalsRow(cells, columnCount, r))
        key.group = 2;
      else if (isDash(cell))
        key.group = 1;
    }
    // A text column uses no tie column; rows with equal text keep their original order.
    if (!typed) {
      key.text = cell;
      continue;
    }
    key.value = typedValue(k, cell);
    if (t == -1)
      continue;
    if (rules == Rules::Report)
      key.text = cells(r, t);
    else
      key.tieNumber = typedTie(kt, cells(r, t));
  }
  const int dir = ascending ? 1 : -1;
  QList<int> order(rowCount);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int r1, int r2) {
    const RowKey<Text> &a = keys[size_t(r1)], &b = keys[size_t(r2)];
    // Groups are compared before the direction applies. Sorting rows 5, "--", totals, 7 in
    // descending order gives 3, 0, 1, 2: the numbers turn round, the dash and the totals stay at
    // the end.
    if (a.group != b.group)
      return a.group < b.group;
    int c;
    if (!typed) {
      c = textCompare(a.text, b.text);
    } else {
      c = sign(a.value, b.value);
      if (c == 0 && t != -1)
        c = rules == Rules::Report ? textCompare(a.text, b.text)
                                   : (a.tieNumber < b.tieNumber ? -1 : (b.tieNumber < a.tieNumber ? 1 : 0));
    }
    // Equal rows give false in both directions, so the stable sort keeps them in row order even
    // when descending; sorting ascending and reversing the list would not.
    return c * dir < 0;
  });
  return order;
}

} // namespace

QList<int> sortedOrder(const CellReader &cells, int rowCount, int columnCount, int column, bool ascending,
                       const Columns &cols, Rules rules) {
  return orderOf(cells, rowCount, columnCount, column, ascending, cols, rules);
}

QList<int> sortedViewOrder(const CellViewReader &cells, int rowCount, int columnCount, int column,
                           bool ascending, const Columns &cols, Rules rules, const RowFilter &mayHoldTotals) {
  return orderOf(cells, rowCount, columnCount, column, ascending, cols, rules, mayHoldTotals);
}

} // namespace TypedSort
