#pragma once

#include "base/TypedSort.h"
#include "ui/controls/lists/ListboxBase.h"

// A list box that sorts number and date columns by value, with tie-break columns, and tells
// its host whether the selected row has really changed.
class ZrListbox : public ListboxBase {
  Q_OBJECT
public:
  explicit ZrListbox(QWidget *parent = nullptr) : ListboxBase(parent) {}

  TypedSort::Columns columns; // ColType and ColumnTieBreaker
  QList<int> &ColType() { return columns.colType; }
  QList<int> &ColumnTieBreaker() { return columns.tieBreaker; }
  int currentListIndex = 0;

  void Initialize();
  bool ListIndexChanged();
  bool Event_CompareRows(int row1, int row2, int column, int &result) const;

protected:
  QList<int> sortOrder(int column, bool ascending) override;
};

// Report tables: every column typed, ties broken by the first column's text, and the totals
// row and "--" rows kept last whichever way a column is sorted.
class ReportListbox : public ListboxBase {
  Q_OBJECT
public:
  explicit ReportListbox(QWidget *parent = nullptr) : ListboxBase(parent) {}

  TypedSort::Columns columns;
  QList<int> &ColType() { return columns.colType; }
  QList<int> &ColumnTieBreaker() { return columns.tieBreaker; }

  void InitSort();
  bool TotalsRow(int row) const;
  bool Event_CompareRows(int row1, int row2, int column, int &result) const;

protected:
  QList<int> sortOrder(int column, bool ascending) override;
};
