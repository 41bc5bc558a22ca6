/*
 * Keeps a report table's cells in a grid and serves them, with headings, alignments and widths, to
 * Qt views. A load runs from beginLoad, which opens a model reset, through the cell, heading and
 * alignment setters to endLoad, which closes it. Sorting stores a column and direction, gets a row
 * order from TypedSort, and lets applyOrder move the rows and the persistent indexes together.
 */
#include "reports/data/ReportTableModel.h"

#include "base/LiteralText.h"

#include <QFont>

ReportTableModel::ReportTableModel(QObject *parent) : QAbstractTableModel(parent) {}

int ReportTableModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : m_grid.rows();
}

int ReportTableModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : m_grid.columns();
}

QVariant ReportTableModel::data(const QModelIndex &index, int role) const {
  const int row = index.row(), column = index.column();
  if (!m_grid.valid(row, column))
    return {};
  switch (role) {
  case Qt::DisplayRole:
    return m_grid.text(row, column);
  case Qt::FontRole:
    if (m_grid.italic(row, column)) {
      // Only italic is set on this font, so the standard delegate takes family and size from the
      // view.
      QFont font;
      font.setItalic(true);
      return font;
    }
    return {};
  case Qt::TextAlignmentRole: {
    const int code = alignment(index.column());
    // Codes other than 2 and 3, such as the 0 that beginLoad fills in, align left.
    const Qt::Alignment h = code == 2 ? Qt::AlignHCenter : code == 3 ? Qt::AlignRight : Qt::AlignLeft;
    return QVariant::fromValue(h | Qt::AlignVCenter);
  }
  case kTagRole:
    return m_grid.tag(row, column);
  default:
    return {};
  }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= m_grid.columns())
    return QAbstractTableModel::headerData(section, orientation, role);
  if (role == Qt::DisplayRole)
    return heading(section);
  if (role == Qt::ToolTipRole)
    return LiteralText::toolTip(heading(section));
  if (role == kWidthRole)
    return columnWidth(section);
  return {};
}

void ReportTableModel::sort(int column, Qt::SortOrder order) {
  setSortedColumn(column, order == Qt::AscendingOrder ? 1 : -1);
  Sort();
}

void ReportTableModel::beginLoad(int rows, int columnTotal) {
  beginResetModel();
  // A 300-column table under the default limit of 256 is cut here. The per-column lists below take
  // their length from the grid, so they match it. The width string and the sorted column are not
  // reset and carry over into the next load.
  m_grid.reset(rows, std::clamp(columnTotal, 0, m_maxColumns));
  const int cols = m_grid.columns();
  m_heading = QStringList(cols);
  m_alignment = QList<int>(cols, 0);
  columns.colType = QList<int>(cols, 0);
  columns.tieBreaker = QList<int>(cols, -1);
}

void ReportTableModel::endLoad() {
  endResetModel();
}

// Sends no dataChanged, so views learn of the new text from the reset that endLoad finishes.
void ReportTableModel::setCell(int row, int column, const QString &text, bool italic, const QString &tag) {
  m_grid.set(row, column, text, italic, tag);
}

void ReportTableModel::setCells(const ReportCellGrid &cells) {
  // A list of the table's shape shares its texts rather than copying each one.
  if (cells.rows() == m_grid.rows() && cells.columns() == m_grid.columns()) {
    m_grid = cells;
    return;
  }
  for (int r = 0; r < std::min(cells.rows(), m_grid.rows()); ++r)
    for (int k = 0; k < std::min(cells.columns(), m_grid.columns()); ++k)
      m_grid.set(r, k, cells.text(r, k), cells.italic(r, k), cells.tag(r, k));
}

void ReportTableModel::setHeading(int column, const QString &text) {
  if (column >= 0 && column < m_grid.columns())
    m_heading[column] = text;
}

void ReportTableModel::setAlignment(int column, int code) {
  if (column >= 0 && column < m_grid.columns())
    m_alignment[column] = code;
}

void ReportTableModel::setColumnWidths(const QString &widths) {
  m_widths = widths;
  // Without columns the last section would be -1, which is no range to signal.
  if (m_grid.columns() > 0)
    emit headerDataChanged(Qt::Horizontal, 0, m_grid.columns() - 1);
}

void ReportTableModel::InitSort() {
  columns.colType = QList<int>(m_grid.columns(), 1);
  columns.tieBreaker = QList<int>(m_grid.columns(), 0);
}

bool ReportTableModel::TotalsRow(int row) const {
  return TypedSort::isTotalsRow([this](int r, int c) { return cell(r, c); }, m_grid.columns(), row);
}

void ReportTableModel::setSortedColumn(int column, int direction) {
  m_sortColumn = column;
  m_direction = direction < 0 ? -1 : 1;
}

void ReportTableModel::Sort() {
  // The sorted column can be left over from a wider table; the rows then keep their present order.
  if (m_sortColumn < 0 || m_sortColumn >= m_grid.columns() || m_grid.rows() < 2)
    return;
  applyOrder(TypedSort::sortedViewOrder(
      [this](int r, int c) { return m_grid.textView(r, c); }, m_grid.rows(), m_grid.columns(), m_sortColumn,
      m_direction > 0, columns, TypedSort::Rules::Report, [this](int r) { return m_grid.mayHoldTotals(r); }));
}

void ReportTableModel::applyOrder(const QList<int> &order) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Read after the signal, since receivers may create persistent indexes in answer to it.
  const QModelIndexList before = persistentIndexList();
  // order[i] is the old row that goes to place i, and newRowOf is the inverse: order {2, 0, 1}
  // gives newRowOf {1, 2, 0}, so an index on old row 0 follows its cell to row 1.
  QList<int> newRowOf(order.size());
  for (int i = 0; i < order.size(); ++i)
    newRowOf[order[i]] = i;
  m_grid.reorder(order);
  QModelIndexList after;
  for (const QModelIndex &index : before)
    after.append(index.isValid() ? createIndex(newRowOf[index.row()], index.column()) : index);
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
