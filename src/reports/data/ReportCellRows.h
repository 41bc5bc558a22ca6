#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

// A cell as its builder made it (markers and all) and as a table loads it: its text with the
// markers taken off, its tag and its italic flag, worked out once when the cell is made.
struct MadeCell {
  explicit MadeCell(const QString &text);

  QString made;
  QString text;
  QString tag;
  bool italic = false;
  // The made text holds a marker's '#': only then does loading touch the tag and italic flag.
  bool marked = false;
};

// Where made cells live: a row of a table points at its cells, and every table made of them
// keeps them alive.
using MadeCellStore = std::deque<MadeCell>;

// Rows whose cells are made once and shared: the tables of many scenarios over the same
// entries cost a pointer per cell, and none of their cells is parsed again.
class ReportCellRows {
public:
  ReportCellRows() = default;

  int rows() const { return int(ends_.size()); }
  bool isEmpty() const { return ends_.empty(); }
  int columns(int row) const { return int(ends_[size_t(row)] - start(row)); }
  const MadeCell &cell(int row, int column) const { return *cells_[start(row) + size_t(column)]; }
  // The row as its builder made it.
  QString record(int row) const;

  // Asks for a row's cells ahead of reading them: they lie wherever they were made.
  void prefetch(int row) const;

  void reserve(int rows, int columns);
  // Keeps a store alive as long as these rows: every cell they point at lives in one kept.
  void keep(std::shared_ptr<const MadeCellStore> store) { stores_.push_back(std::move(store)); }
  const std::vector<std::shared_ptr<const MadeCellStore>> &stores() const { return stores_; }
  void appendRow(const MadeCell *const *cells, int count);
  void setCell(int row, int column, const MadeCell *cell) { cells_[start(row) + size_t(column)] = cell; }

private:
  size_t start(int row) const { return row > 0 ? ends_[size_t(row) - 1] : 0; }

  std::vector<const MadeCell *> cells_;
  std::vector<size_t> ends_;
  std::vector<std::shared_ptr<const MadeCellStore>> stores_;
};
