#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// Rows by columns of report cells: a text, an italic flag and a tag each. Cells outside the
// grid read empty and ignore writes.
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
  bool italic(int row, int column) const { return valid(row, column) && m_italic[size_t(at(row, column))]; }
  QString tag(int row, int column) const { return valid(row, column) ? m_tag[at(row, column)] : QString(); }
  void setText(int row, int column, const QString &text);
  void setItalic(int row, int column, bool italic);
  void setTag(int row, int column, const QString &tag);
  void set(int row, int column, const QString &text, bool italic, const QString &tag);

  // Row i becomes the old row order[i].
  void reorder(const QList<int> &order);

private:
  qsizetype at(int row, int column) const { return qsizetype(row) * m_cols + column; }

  int m_rows = 0;
  int m_cols = 0;
  QStringList m_text;
  std::vector<char> m_italic;
  QStringList m_tag;
};
