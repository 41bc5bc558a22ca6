#pragma once

#include "reports/data/ListboxToText.h"

#include <QTableView>

class ReportTableModel;

// A report's list box: shows a ReportTableModel with the table's column widths (points, per
// cent of the width, shares of what is left, "0" hidden). A heading press is handed to the
// owner, which stores the report's new sort and sorts the model; the view never sorts itself.
class ReportTableView : public QTableView {
  Q_OBJECT
public:
  explicit ReportTableView(QWidget *parent = nullptr);

  void setReportModel(ReportTableModel *model);
  ReportTableModel *reportModel() const { return m_model; }

  // Pixel widths for a width text over the space available.
  static QList<int> pixelWidths(const QString &widths, int columns, int available, double pixelsPerPoint);
  // The list as the text exports read it: shown headings, hidden columns of width 0.
  ListboxToText::List exportList() const;

signals:
  void headingPressed(int column);

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  void applyWidths();
  // The heading's arrow stands over the column the model is sorted by, wherever that column's
  // field has moved to and whichever report is shown.
  void showSortIndicator();

  ReportTableModel *m_model = nullptr;
};
