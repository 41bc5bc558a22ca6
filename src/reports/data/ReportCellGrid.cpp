#include "reports/data/ReportCellGrid.h"

#include <algorithm>

void ReportCellGrid::reset(int rows, int columns) {
  m_rows = std::max(rows, 0);
  m_cols = std::max(columns, 0);
  const qsizetype count = qsizetype(m_rows) * m_cols;
  m_text = QStringList(count);
  m_tag = QStringList(count);
  m_italic.assign(size_t(count), 0);
}

void ReportCellGrid::appendRow() {
  m_text.resize(m_text.size() + m_cols);
  m_tag.resize(m_tag.size() + m_cols);
  m_italic.resize(m_italic.size() + size_t(m_cols), 0);
  ++m_rows;
}

void ReportCellGrid::setText(int row, int column, const QString &text) {
  if (valid(row, column))
    m_text[at(row, column)] = text;
}

void ReportCellGrid::setItalic(int row, int column, bool italic) {
  if (valid(row, column))
    m_italic[size_t(at(row, column))] = italic;
}

void ReportCellGrid::setTag(int row, int column, const QString &tag) {
  if (valid(row, column))
    m_tag[at(row, column)] = tag;
}

void ReportCellGrid::set(int row, int column, const QString &text, bool italic, const QString &tag) {
  if (!valid(row, column))
    return;
  const qsizetype i = at(row, column);
  m_text[i] = text;
  m_italic[size_t(i)] = italic;
  m_tag[i] = tag;
}

void ReportCellGrid::reorder(const QList<int> &order) {
  QStringList text(m_text.size());
  QStringList tag(m_tag.size());
  std::vector<char> italic(m_italic.size());
  for (int i = 0; i < m_rows && i < order.size(); ++i)
    for (int c = 0; c < m_cols; ++c) {
      const qsizetype to = at(i, c), from = at(order[i], c);
      text[to] = m_text[from];
      tag[to] = m_tag[from];
      italic[size_t(to)] = m_italic[size_t(from)];
    }
  m_text.swap(text);
  m_tag.swap(tag);
  m_italic.swap(italic);
}
