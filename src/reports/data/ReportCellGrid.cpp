#include "reports/data/ReportCellGrid.h"

#include <algorithm>
#include <utility>

void ReportCellGrid::reset(int rows, int columns) {
  m_rows = std::max(rows, 0);
  m_cols = std::max(columns, 0);
  const qsizetype count = qsizetype(m_rows) * m_cols;
  // The room a list already has is filled anew rather than given back and asked for again;
  // only far more than the new shape needs is let go.
  if (m_text.capacity() > 2 * count)
    m_text = QStringList(count);
  else
    m_text.fill(QString(), count);
  if (m_mark.capacity() > size_t(2 * count))
    m_mark = std::vector<Mark>(size_t(count), 0);
  else
    m_mark.assign(size_t(count), 0);
  m_tags.clear();
}

void ReportCellGrid::appendRow() {
  m_text.resize(m_text.size() + m_cols);
  m_mark.resize(m_mark.size() + size_t(m_cols), 0);
  ++m_rows;
}

QString ReportCellGrid::tag(int row, int column) const {
  if (!valid(row, column))
    return {};
  const Mark slot = m_mark[size_t(at(row, column))] >> kTagShift;
  return slot ? m_tags[qsizetype(slot) - 1] : QString();
}

void ReportCellGrid::setText(int row, int column, const QString &text) {
  if (valid(row, column))
    m_text[at(row, column)] = text;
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
  m_text[i] = text;
  Mark &mark = m_mark[size_t(i)];
  mark = italic ? mark | kItalic : mark & ~kItalic;
  storeTag(i, tag);
}

void ReportCellGrid::storeTag(qsizetype cell, const QString &tag) {
  Mark &mark = m_mark[size_t(cell)];
  if (const Mark slot = mark >> kTagShift) {
    m_tags[qsizetype(slot) - 1] = tag;
    return;
  }
  if (tag.isEmpty())
    return;
  m_tags.append(tag);
  mark |= Mark(m_tags.size()) << kTagShift;
}

void ReportCellGrid::reorder(const QList<int> &order) {
  // A full reordering (every row once, as a sort gives) is done where the rows stand.
  std::vector<char> seen(size_t(m_rows), 0);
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
  // tag of its own.
  ReportCellGrid out;
  out.reset(m_rows, m_cols);
  for (int i = 0; i < m_rows && i < order.size(); ++i)
    for (int c = 0; c < m_cols; ++c)
      out.set(i, c, text(order[i], c), italic(order[i], c), tag(order[i], c));
  *this = std::move(out);
}

void ReportCellGrid::moveRows(const QList<int> &order) {
  std::vector<char> placed(size_t(m_rows), 0);
  QStringList heldText(m_cols);
  std::vector<Mark> heldMark(static_cast<size_t>(m_cols));
  const auto move = [this](int to, int from) {
    for (int c = 0; c < m_cols; ++c) {
      m_text[at(to, c)] = std::move(m_text[at(from, c)]);
      m_mark[size_t(at(to, c))] = m_mark[size_t(at(from, c))];
    }
  };
  // Each cycle of the reordering: its first row is held aside, the others move up one place
  // along it, and the held row closes it.
  for (int start = 0; start < m_rows; ++start) {
    if (placed[size_t(start)])
      continue;
    placed[size_t(start)] = 1;
    if (order[start] == start)
      continue;
    for (int c = 0; c < m_cols; ++c) {
      heldText[c] = std::move(m_text[at(start, c)]);
      heldMark[size_t(c)] = m_mark[size_t(at(start, c))];
    }
    int to = start;
    for (int from = order[to]; from != start; from = order[to]) {
      move(to, from);
      placed[size_t(from)] = 1;
      to = from;
    }
    for (int c = 0; c < m_cols; ++c) {
      m_text[at(to, c)] = std::move(heldText[c]);
      m_mark[size_t(at(to, c))] = heldMark[size_t(c)];
    }
  }
}
