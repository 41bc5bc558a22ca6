#pragma once

#include "store/ListBoxContents.h"

#include <QList>

// The contents of the reports pane's report list and field list: a list box table whose rows
// also carry a check box in column 0, and which can be hidden while it is refilled. The pane's
// views render it.
class ReportListTable : public ListBoxTable {
public:
  explicit ReportListTable(int columns = 1, const QString &widths = {}) : ListBoxTable(columns, widths) {}

  void addRow(const QString &firstCell) override {
    ListBoxTable::addRow(firstCell);
    checked_.append(false);
  }
  void deleteAllRows() override {
    clear();
    checked_.clear();
  }
  void removeRow(int row) {
    if (!validRow(row))
      return;
    ListBoxTable::removeRow(row);
    checked_.removeAt(row);
  }
  void moveRow(int from, int to) {
    if (!validRow(from) || !validRow(to))
      return;
    ListBoxTable::moveRow(from, to);
    checked_.move(from, to);
  }
  bool validRow(int row) const { return row >= 0 && row < rowCount(); }
  void setChecked(int row, bool value) {
    if (validRow(row))
      checked_[row] = value;
  }
  bool checked(int row) const { return checked_.value(row); }

  bool visible = true;

private:
  QList<bool> checked_;
};
