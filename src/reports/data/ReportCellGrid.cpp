/*
 * Stores a table's texts, italic flags and tags in flat row-by-row arrays, so a cell costs a few
 * machine words instead of several strings. A cell value of 0 is no text, an odd value is an index
 * into the grid's own strings, and an even one is the address of a string living in a store that
 * keep() holds on to. Tags use the same encoding in a list of their own, reached through a slot
 * number in the cell's mark. Because cells refer to strings rather than contain them, a sort moves
 * only these small values.
 */
#include "reports/data/ReportCellGrid.h"

#include "base/TypedSort.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <utility>

void ReportCellGrid::reset(int rows, int columns) {
  m_rows = std::max(rows, 0);
  m_cols = std::max(columns, 0);
  // Capacity is compared with twice the need: room for 1000 cells is reused for 500 or more and
  // let go for 400.
  const size_t count = size_t(m_rows) * size_t(m_cols);
  // The room the grid already has is filled anew rather than given back and asked for again;
  // only far more than the new shape needs is let go.
  if (m_cell.capacity() > 2 * count)
    m_cell = std::vector<Cell>(count, 0);
  else
    m_cell.assign(count, 0);
  if (m_mark.capacity() > 2 * count)
    m_mark = std::vector<Mark>(count, 0);
  else
    m_mark.assign(count, 0);
  m_totalsLength.assign(size_t(m_rows), 0);
  m_own.clear();
  m_kept.clear();
  m_tags.clear();
}

void ReportCellGrid::appendRow() {
  m_cell.resize(m_cell.size() + size_t(m_cols), 0);
  m_mark.resize(m_mark.size() + size_t(m_cols), 0);
  m_totalsLength.push_back(0);
  ++m_rows;
}

QString ReportCellGrid::text(int row, int column) const {
  const QString *text = valid(row, column) ? textOf(m_cell[size_t(at(row, column))]) : nullptr;
  return text ? *text : QString();
}

const QString *ReportCellGrid::tagOf(int row, int column) const {
  if (!valid(row, column))
    return nullptr;
  // Slot numbers start at 1 so that 0 can mean no tag; slot 3 is m_tags[2].
  const Mark slot = m_mark[size_t(at(row, column))] >> kTagShift;
  return slot ? textOf(m_tags[slot - 1]) : nullptr;
}

QString ReportCellGrid::tag(int row, int column) const {
  const QString *tag = tagOf(row, column);
  return tag ? *tag : QString();
}

QStringView ReportCellGrid::tagView(int row, int column) const {
  const QString *tag = tagOf(row, column);
  return tag ? QStringView(*tag) : QStringView();
}

// Rows outside the grid are passed over, since a caller reading ahead runs past the last row.
// Texts of the grid's own are skipped too.
template <class Ask> void ReportCellGrid::askKeptTexts(int row, Ask ask) const {
  if (row < 0 || row >= m_rows)
    return;
  for (Cell cell : std::span(m_cell).subspan(size_t(at(row, 0)), size_t(m_cols)))
    if (cell && !(cell & 1))
      ask(reinterpret_cast<const QString *>(cell));
}

void ReportCellGrid::prefetchTexts(int row) const {
  askKeptTexts(row, [](const QString *text) { __builtin_prefetch(text); });
}

// Finding the characters reads the string object itself, so this pays off only once prefetchTexts
// has had time to fetch that object, which is why PrefetchRow asks for it a row earlier.
void ReportCellGrid::prefetchCharacters(int row) const {
  askKeptTexts(row, [](const QString *text) { __builtin_prefetch(text->constData()); });
}

// The flag is set but not taken back when a text is replaced, so 1 means the row may hold a text
// as long as the totals text.
void ReportCellGrid::noteLength(int row, qsizetype length) {
  if (length == TypedSort::totalsText().size())
    m_totalsLength[size_t(row)] = 1;
}

void ReportCellGrid::setText(int row, int column, const QString &text) {
  if (!valid(row, column))
    return;
  storeText(m_cell[size_t(at(row, column))], text);
  noteLength(row, text.size());
}

// The grid stores the bare address: the string must stay in place while the cell refers to it, so
// its store belongs in keep().
void ReportCellGrid::setKeptText(int row, int column, const QString *text) {
  if (!valid(row, column))
    return;
  m_cell[size_t(at(row, column))] = reinterpret_cast<Cell>(text);
  noteLength(row, text ? text->size() : 0);
}

void ReportCellGrid::keep(std::shared_ptr<const void> store) {
  if (store && std::find(m_kept.cbegin(), m_kept.cend(), store) == m_kept.cend())
    m_kept.push_back(std::move(store));
}

// A text of the grid's own is overwritten in its slot, even by a null one. A kept text is never
// written to: the cell is pointed at a new slot instead. Index 5 is held as 11, the low bit
// telling it from an address, which is even by alignment.
void ReportCellGrid::storeText(Cell &held, const QString &text) {
  if (held & 1) {
    m_own[qsizetype(held >> 1)] = text;
    return;
  }
  if (text.isNull()) {
    held = 0;
    return;
  }
  held = (Cell(m_own.size()) << 1) | 1;
  m_own.append(text);
}

void ReportCellGrid::setItalic(int row, int column, bool italic) {
  if (!valid(row, column))
    return;
  Mark &mark = m_mark[size_t(at(row, column))];
  mark = italic ? mark | kItalic : mark & ~kItalic;
}

void ReportCellGrid::setTag(int row, int column, const QString &tag) {
  if (valid(row, column))
    storeTag(at(row, column), tag);
}

void ReportCellGrid::set(int row, int column, const QString &text, bool italic, const QString &tag) {
  if (!valid(row, column))
    return;
  const qsizetype i = at(row, column);
  storeText(m_cell[size_t(i)], text);
  noteLength(row, text.size());
  Mark &mark = m_mark[size_t(i)];
  mark = italic ? mark | kItalic : mark & ~kItalic;
  storeTag(i, tag);
}

// A cell that has a slot keeps it, even when its tag becomes empty; a cell without one gets none
// for an empty tag.
void ReportCellGrid::storeTag(qsizetype cell, const QString &tag) {
  Mark &mark = m_mark[size_t(cell)];
  if (const Mark slot = mark >> kTagShift) {
    storeText(m_tags[slot - 1], tag);
    return;
  }
  if (tag.isEmpty())
    return;
  m_tags.push_back(0);
  storeText(m_tags.back(), tag);
  mark |= Mark(m_tags.size()) << kTagShift;
}

void ReportCellGrid::setKeptTag(int row, int column, const QString *tag) {
  if (!valid(row, column))
    return;
  Mark &mark = m_mark[size_t(at(row, column))];
  if (const Mark slot = mark >> kTagShift) {
    m_tags[slot - 1] = reinterpret_cast<Cell>(tag);
    return;
  }
  if (!tag || tag->isEmpty())
    return;
  m_tags.push_back(reinterpret_cast<Cell>(tag));
  mark |= Mark(m_tags.size()) << kTagShift;
}

void ReportCellGrid::reorder(const QList<int> &order) {
  // A full reordering (every row once, as a sort gives) is done where the rows stand.
  std::vector<char> seen(size_t(m_rows), 0);
  // order[i] names the present row that goes to place i. Equal size, range and no repeats together
  // prove that each row occurs once.
  bool permutation = order.size() == m_rows;
  for (qsizetype i = 0; permutation && i < order.size(); ++i) {
    const int from = order[i];
    permutation = from >= 0 && from < m_rows && !seen[size_t(from)];
    if (permutation)
      seen[size_t(from)] = 1;
  }
  if (permutation) {
    moveRows(order);
    return;
  }
  // Otherwise rows given twice are copied and rows not given become empty; each cell gets a
  // text and a tag of its own.
  ReportCellGrid out;
  out.reset(m_rows, m_cols);
  for (int i = 0; i < m_rows && i < order.size(); ++i)
    for (int c = 0; c < m_cols; ++c)
      out.set(i, c, text(order[i], c), italic(order[i], c), tag(order[i], c));
  *this = std::move(out);
}

// The order must be a full permutation, or a cycle would not lead back to its start. Own texts and
// tags stay put, as the moved values still refer to them.
void ReportCellGrid::moveRows(const QList<int> &order) {
  std::vector<std::uint8_t> lengths(static_cast<size_t>(m_rows));
  for (int i = 0; i < m_rows; ++i)
    lengths[size_t(i)] = m_totalsLength[size_t(order[i])];
  m_totalsLength.swap(lengths);
  std::vector<char> placed(size_t(m_rows), 0);
  std::vector<Cell> heldCell(static_cast<size_t>(m_cols));
  std::vector<Mark> heldMark(static_cast<size_t>(m_cols));
  const auto move = [this](int to, int from) {
    std::copy_n(m_cell.begin() + at(from, 0), m_cols, m_cell.begin() + at(to, 0));
    std::copy_n(m_mark.begin() + at(from, 0), m_cols, m_mark.begin() + at(to, 0));
  };
  // Each cycle of the reordering: its first row is held aside, the others move up one place
  // along it, and the held row closes it.
  for (int start = 0; start < m_rows; ++start) {
    if (placed[size_t(start)])
      continue;
    placed[size_t(start)] = 1;
    if (order[start] == start)
      continue;
    std::copy_n(m_cell.begin() + at(start, 0), m_cols, heldCell.begin());
    std::copy_n(m_mark.begin() + at(start, 0), m_cols, heldMark.begin());
    int to = start;
    // With order 2, 0, 1: row 0 is held, row 2 goes to place 0, row 1 to place 2, and the held row
    // to place 1.
    for (int from = order[to]; from != start; from = order[to]) {
      move(to, from);
      placed[size_t(from)] = 1;
      to = from;
    }
    std::copy_n(heldCell.begin(), m_cols, m_cell.begin() + at(to, 0));
    std::copy_n(heldMark.begin(), m_cols, m_mark.begin() + at(to, 0));
  }
}
