#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Rows by columns of report cells: a text, an italic flag and a tag each. Cells outside the
// grid read empty and ignore writes.
//
// A what-if build fills a table of every entry for each scenario, so a grid costs in proportion
// to its cells and no more: few cells carry a tag, so tags are kept apart and each cell holds
// only its text and a small mark; a grid given a new shape keeps the room it already has, and
// rows are put in order where they stand.
class ReportCellGrid {
public:
  int rows() const { return m_rows; }
  int columns() const { return m_cols; }
  // Gives the grid that shape with every cell empty.
  void reset(int rows, int columns);
  // Appends one empty row.
  void appendRow();

  bool valid(int row, int column) const { return row >= 0 && row < m_rows && column >= 0 && column < m_cols; }
  QString text(int row, int column) const { return valid(row, column) ? m_text[at(row, column)] : QString(); }
  // The cell's text where it stands, good until the grid changes.
  QStringView textView(int row, int column) const {
    return valid(row, column) ? QStringView(m_text[at(row, column)]) : QStringView();
  }
  // Neither italic nor tagged: the cell is its text alone.
  bool plain(int row, int column) const { return valid(row, column) && m_mark[size_t(at(row, column))] == 0; }
  bool italic(int row, int column) const {
    return valid(row, column) && (m_mark[size_t(at(row, column))] & kItalic);
  }
  QString tag(int row, int column) const;
  void setText(int row, int column, const QString &text);
  void setItalic(int row, int column, bool italic);
  void setTag(int row, int column, const QString &tag);
  void set(int row, int column, const QString &text, bool italic, const QString &tag);

  // Row i becomes the old row order[i].
  void reorder(const QList<int> &order);

private:
  // A cell's mark: its italic flag, and its tag's place in m_tags plus one (0 for none).
  using Mark = std::uint32_t;
  static constexpr Mark kItalic = 1;
  static constexpr int kTagShift = 1;

  qsizetype at(int row, int column) const { return qsizetype(row) * m_cols + column; }
  void storeTag(qsizetype cell, const QString &tag);
  void moveRows(const QList<int> &order);

  int m_rows = 0;
  int m_cols = 0;
  QStringList m_text;
  std::vector<Mark> m_mark;
  // The tags of the cells that carry one; a cell keeps its place here when its tag changes.
  QStringList m_tags;
};
