#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// Rows by columns of report cells: a text, an italic flag and a tag each. Cells outside the
// grid read empty and ignore writes.
//
// A what-if build fills a table of every entry for each scenario, so a grid costs in proportion
// to its cells and no more: few cells carry a tag, so tags are kept apart; a cell is a word
// that names its text, which is either the grid's own or lives in a store the grid keeps alive,
// so that the tables of many scenarios point at the same made texts instead of each holding
// copies; and rows are put in order where they stand.
class ReportCellGrid {
public:
  int rows() const { return m_rows; }
  int columns() const { return m_cols; }
  // Gives the grid that shape with every cell empty.
  void reset(int rows, int columns);
  // Appends one empty row.
  void appendRow();

  bool valid(int row, int column) const { return row >= 0 && row < m_rows && column >= 0 && column < m_cols; }
  QString text(int row, int column) const;
  // The cell's text where it stands, good until the grid changes.
  QStringView textView(int row, int column) const {
    const QString *text = valid(row, column) ? textOf(m_cell[size_t(at(row, column))]) : nullptr;
    return text ? QStringView(*text) : QStringView();
  }
  // Neither italic nor tagged: the cell is its text alone.
  bool plain(int row, int column) const { return valid(row, column) && m_mark[size_t(at(row, column))] == 0; }
  bool italic(int row, int column) const {
    return valid(row, column) && (m_mark[size_t(at(row, column))] & kItalic);
  }
  // Whether a cell of the row was given a text of the totals row's length: only such a row
  // can be the totals row.
  bool mayHoldTotals(int row) const { return row >= 0 && row < m_rows && m_totalsLength[size_t(row)]; }
  QString tag(int row, int column) const;
  // The cell's tag where it stands, good until the grid changes.
  QStringView tagView(int row, int column) const;
  void setText(int row, int column, const QString &text);
  // The cell shows `text` where it lives: a store given to keep() must hold it.
  void setKeptText(int row, int column, const QString *text);
  // The cell carries `tag` where it lives: a store given to keep() must hold it.
  void setKeptTag(int row, int column, const QString *tag);
  // Keeps a store alive as long as the grid holds cells of it.
  void keep(std::shared_ptr<const void> store);
  void setItalic(int row, int column, bool italic);
  void setTag(int row, int column, const QString &tag);
  void set(int row, int column, const QString &text, bool italic, const QString &tag);

  // Going through a large grid row by row waits on memory more than it computes: its made
  // texts lie wherever they were made. Called for a row ahead of the one read, this asks for the
  // row's texts, then for their characters, so they are in the cache when that row is reached.
  void prefetchTexts(int row) const;
  void prefetchCharacters(int row) const;

  // Row i becomes the old row order[i].
  void reorder(const QList<int> &order);

private:
  // A cell's text or tag: 0 for none; odd, its place in m_own shifted up by one; otherwise the
  // address of a text in a kept store (a QString's address is always even).
  using Cell = std::uintptr_t;
  static_assert(alignof(QString) >= 2, "a kept text's address must leave the low bit free");
  // A cell's mark: its italic flag, and its tag's place in m_tags plus one (0 for none).
  using Mark = std::uint32_t;
  static constexpr Mark kItalic = 1;
  static constexpr int kTagShift = 1;

  qsizetype at(int row, int column) const { return qsizetype(row) * m_cols + column; }
  const QString *textOf(Cell cell) const {
    if (cell & 1)
      return &m_own.at(qsizetype(cell >> 1));
    return reinterpret_cast<const QString *>(cell);
  }
  // The cell's tag where it lives; null for none.
  const QString *tagOf(int row, int column) const;
  // Calls `ask` with each kept text of the row (the grid's own lie together).
  template <class Ask> void askKeptTexts(int row, Ask ask) const;
  // The text a word names becomes `text`: the grid's own, in the place it had, if it had one.
  void storeText(Cell &held, const QString &text);
  void storeTag(qsizetype cell, const QString &tag);
  void moveRows(const QList<int> &order);
  void noteLength(int row, qsizetype length);

  int m_rows = 0;
  int m_cols = 0;
  std::vector<Cell> m_cell;
  std::vector<Mark> m_mark;
  // Per row: a cell was given a text of the totals' length (never taken back until a reset).
  std::vector<std::uint8_t> m_totalsLength;
  // The texts and tags the grid was given to hold; a word keeps its place here when its text
  // changes.
  QStringList m_own;
  std::vector<std::shared_ptr<const void>> m_kept;
  // The tags of the cells that carry one; a cell keeps its place here when its tag changes.
  std::vector<Cell> m_tags;
};
