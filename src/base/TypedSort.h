#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// Typed ordering of list rows: number and date columns, tie-break columns, and the report
// rules that keep the totals row and "--" rows last in either direction.
namespace TypedSort {

using CellReader = std::function<QString(int row, int column)>;
// Views of cells that stay as they are while the rows are sorted: a large table is sorted
// without copying a cell.
using CellViewReader = std::function<QStringView(int row, int column)>;

inline const QString &totalsText() {
  static const QString text = QStringLiteral("*****   TOTALS   *****");
  return text;
}

// The number a text begins with ("45%" reads 45, "abc" and "" read 0), independent of locale.
double leadingNumber(QStringView text);
// A date cell as its count of seconds; text that is no date reads 0.
double dateSeconds(QStringView text);
// The value a typed column compares by: code 1 number, 2 date. Narrowed to single precision
// on purpose, so numbers that differ only beyond it tie and go to the tie-break.
float typedValue(int type, QStringView text);
int textCompare(QStringView a, QStringView b);

struct Columns {
  QList<int> colType;
  QList<int> tieBreaker;
  int type(int column) const { return column >= 0 && column < colType.size() ? colType[column] : 0; }
  int tie(int column) const { return column >= 0 && column < tieBreaker.size() ? tieBreaker[column] : -1; }
};

enum class Rules { Typed, Report };

// One pair, as a list's compare-rows handler answers it (the ascending order of the column).
// Answers false to leave the pair to the default text order.
bool compareTyped(const CellReader &cells, int row1, int row2, int column, const Columns &cols, int &result);
// direction: 1 ascending, -1 descending. columnCount bounds the totals scan.
bool compareReport(const CellReader &cells, int columnCount, int row1, int row2, int column, int direction,
                   const Columns &cols, int &result);
bool isTotalsRow(const CellReader &cells, int columnCount, int row);

// The rows 0..rowCount-1 in sorted order. Each row's keys are read once per sort.
QList<int> sortedOrder(const CellReader &cells, int rowCount, int columnCount, int column, bool ascending,
                       const Columns &cols, Rules rules);
// Whether a row may hold the totals text: a reader that knows which rows have no cell of the
// totals' length spares the sort a look at every cell of those.
using RowFilter = std::function<bool(int row)>;
QList<int> sortedViewOrder(const CellViewReader &cells, int rowCount, int columnCount, int column,
                           bool ascending, const Columns &cols, Rules rules,
                           const RowFilter &mayHoldTotals = {});

} // namespace TypedSort
