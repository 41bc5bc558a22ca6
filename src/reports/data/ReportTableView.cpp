/*
 * Lays a report model out in columns whose widths come from the model's width text, and keeps the
 * heading arrow on the model's sort. pixelWidths turns the text into pixels, and applyWidths puts
 * them on the columns after a resize, a model reset or a change of header data. A heading press
 * leaves as a signal, and the arrow is then read back from the model.
 */
#include "reports/data/ReportTableView.h"

#include "reports/data/ReportTableModel.h"
#include "reports/data/ReportWidthEntry.h"

#include <QHeaderView>
#include <QScreen>
#include <QStyleOptionHeader>

#include <algorithm>

namespace {

// Headings are centred: one wider than its column would lose its start as well as its end.
// It keeps its start and ends in an ellipsis instead; its tooltip tells it whole.
class ReportHeaderView : public QHeaderView {
public:
  explicit ReportHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
  void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The section's rectangle is set on a copy, so the caller's option changes only in its text.
    QStyleOptionHeader measured = *option;
    measured.rect = QRect(0, 0, sectionSize(logicalIndex), height());
    const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &measured, this).width();
    option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, std::max(room, 0));
  }
};

} // namespace

ReportTableView::ReportTableView(QWidget *parent) : QTableView(parent) {
  setHorizontalHeader(new ReportHeaderView(this));
  setSortingEnabled(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  verticalHeader()->hide();
  // Rows of one height let long tables scroll without measuring every row.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setSortIndicatorShown(true);
  // QHeaderView moves its arrow by itself on a click. Reading the model again after the signal
  // puts the arrow right, even if the owner left the sort alone; a directly connected slot has
  // sorted by then.
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    emit headingPressed(column);
    showSortIndicator();
  });
}

void ReportTableView::showSortIndicator() {
  // Column -1 makes Qt show no arrow, as when there is no model.
  const int column = m_model ? m_model->sortedColumn() : -1;
  const bool ascending = !m_model || m_model->sortDirection() > 0;
  horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void ReportTableView::setReportModel(ReportTableModel *model) {
  // Without this a former model's resets would still run the slots here.
  if (m_model)
    disconnect(m_model, nullptr, this, nullptr);
  m_model = model;
  setModel(model);
  if (!model) {
    showSortIndicator();
    return;
  }
  // Connected after setModel, so on a reset the base view's own slots run first and the header has
  // the new columns when the widths are set. A changed layout moves only the arrow.
  connect(model, &QAbstractItemModel::modelReset, this, &ReportTableView::applyWidths);
  connect(model, &QAbstractItemModel::headerDataChanged, this, &ReportTableView::applyWidths);
  connect(model, &QAbstractItemModel::modelReset, this, &ReportTableView::showSortIndicator);
  connect(model, &QAbstractItemModel::layoutChanged, this, &ReportTableView::showSortIndicator);
  applyWidths();
  showSortIndicator();
}

// Fixed and percentage columns are taken off first, and the shares divide what is left. For
// "3*,*,25%,40" over 400 pixels at 1.5 pixels a point, 100 and 60 are taken, and the remaining 240
// gives 180 and 60.
QList<int> ReportTableView::pixelWidths(const QString &widths, int columns, int available,
                                        double pixelsPerPoint) {
  const QList<ReportWidthEntry> entries = ReportWidthEntry::parseAll(widths);
  QList<int> out(columns, 0);
  QList<double> weights(columns, 0);
  double weightSum = 0;
  int fixed = 0;
  for (int c = 0; c < columns; ++c) {
    // Columns past the end of the text weigh 1.
    const ReportWidthEntry e = c < entries.size() ? entries[c] : ReportWidthEntry{ReportWidthEntry::Share, 1};
    if (e.kind == ReportWidthEntry::Share) {
      weights[c] = std::max(0.0, e.number);
      weightSum += weights[c];
    } else {
      out[c] =
          int(e.kind == ReportWidthEntry::Percent ? e.number * available / 100 : e.number * pixelsPerPoint);
    }
    fixed += std::max(0, out[c]);
  }
  // A share gets at least 20 pixels even when nothing is left, so the sum can exceed the space
  // available.
  const int left = std::max(0, available - fixed);
  for (int c = 0; c < columns; ++c)
    if (weights[c] > 0)
      out[c] = std::max(20, int(weights[c] / weightSum * left));
  return out;
}

void ReportTableView::applyWidths() {
  if (!m_model)
    return;
  const int columns = m_model->columnCount();
  const double ppp = logicalDpiX() / 72.0;
  const QList<int> widths = pixelWidths(m_model->columnWidths(), columns, viewport()->width(), ppp);
  for (int c = 0; c < columns; ++c) {
    // Set both ways, so a column hidden by an earlier width text comes back.
    setColumnHidden(c, widths[c] <= 0);
    if (widths[c] > 0)
      setColumnWidth(c, widths[c]);
  }
}

void ReportTableView::resizeEvent(QResizeEvent *event) {
  QTableView::resizeEvent(event);
  applyWidths();
}

ListboxToText::List ReportTableView::exportList() const {
  ListboxToText::List list;
  list.model = m_model;
  list.headings = horizontalHeader()->isVisible();
  if (m_model)
    for (int c = 0; c < m_model->columnCount(); ++c)
      list.hidden << isColumnHidden(c);
  return list;
}
