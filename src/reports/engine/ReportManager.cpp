/*
 * Gives checked access to reports and their tables by number and deletes reports. Tables of one
 * report lie next to each other in DataSource, starting at its sourceIndex, and the sub-report
 * methods rely on that. at() and table() throw on a bad number, while tableRowCount() and
 * tableTitle() answer with -1 or an empty text.
 */
#include "reports/engine/ReportManager.h"

#include "model/FileClass.h"
#include "model/PoolSettings.h"

#include <stdexcept>

ReportManager::ReportManager(ReportHost &host, ReportsPane &pane) : host_(host), pane_(&pane) {}

ReportManager::~ReportManager() = default;

QString ReportManager::webExtension() const {
  return PoolSettings::kWebReportsExtension.checked(host_.store());
}

QString ReportManager::editfieldKey(int report) {
  return PoolSettings::kEditfieldReport.key(report);
}

const ReportClass &ReportManager::at(int report) const {
  // -1 stands for the selected report. If ReportIndex is itself out of range, the test below
  // throws.
  const int n = report == -1 ? ReportIndex : report;
  const ReportArray &reports = Reports();
  if (n < 0 || n >= reports.size() || !reports[n])
    throw std::out_of_range("no such report");
  return *reports[n];
}

ReportClass &ReportManager::at(int report) {
  return const_cast<ReportClass &>(std::as_const(*this).at(report));
}

// -1 means that there is no such table, which keeps it apart from a table with no rows.
int ReportManager::tableRowCount(int number) const {
  if (number < 0 || number >= DataSource.size() || !DataSource[number])
    return -1;
  return DataSource[number]->ListCount();
}

QString ReportManager::tableTitle(int number) const {
  if (tableRowCount(number) <= 0)
    return {};
  const HTMLDataSource &t = *DataSource[number];
  // The title is read from the last column of the first row, hence the test for at least one row
  // above.
  return t.Cell(0, t.ColumnCount() - 1);
}

QString ReportManager::GetSubreportName(int report, int subreport) const {
  return tableTitle(at(report).sourceIndex + subreport);
}

int ReportManager::lastSubreport(int report) const {
  const ReportClass &r = at(report);
  // The count comes from the pool: the sub-reports are the tables built for the report, however
  // many more it claims.
  int last = -1;
  // With sourceIndex 5, subreportCount 2 and tables 5 to 7 built for this report, `last` goes from
  // -1 to 2 and the loop ends. A negative sourceIndex or a first table of another report gives -1.
  for (qsizetype t = r.sourceIndex; last < r.subreportCount && t >= 0 && t < DataSource.size(); ++t) {
    if (!DataSource[t] || DataSource[t]->DSReportIndex != r.index)
      break;
    ++last;
  }
  return last;
}

HTMLDataSource &ReportManager::table(int number) const {
  if (number < 0 || number >= DataSource.size() || !DataSource[number])
    throw std::out_of_range("no such report table");
  return *DataSource[number];
}

// ---------------------------------------------------------------------------------------
// Deleting

void ReportManager::DeleteReport(int report) {
  const int d = report == -1 ? ReportIndex : report;
  // This throws on a bad number before anything is changed. The row is copied below because the
  // reference may not be used once the report is removed.
  ReportClass &deleted = at(d);
  ReportArray &reports = Reports();
  const int count = int(reports.size());
  const int row = deleted.lbOrder;
  FileClass &store = host_.store();
  // Custom texts are stored under report numbers, so those after the deleted report move down one
  // key. They are all read before any is written: deleting 20 moves the texts of 21 and 22 to keys
  // 20 and 21, and key 22 is removed.
  QStringList texts;
  for (int i = 0; i < count; ++i)
    texts.append(i > d && reports[i] && reports[i]->subreport == -2
                     ? store.GetString(editfieldKey(i), QString())
                     : QString());
  if (deleted.subreport == -2)
    store.DeletePref(editfieldKey(d));
  int lastMoved = -1;
  for (int i = d + 1; i < count; ++i) {
    if (reports[i] && reports[i]->subreport == -2) {
      store.SetString(editfieldKey(i - 1), texts[i]);
      lastMoved = i;
    }
  }
  // The old key of the last text moved would otherwise be taken by the next custom report.
  if (lastMoved != -1)
    store.DeletePref(editfieldKey(lastMoved));
  for (const ReportRef &r : reports) {
    if (!r)
      continue;
    // Rows and numbers close up separately, since the list order can differ from the array order.
    // A deleted report with row -1 leaves the other rows as they are.
    if (row != -1 && r->lbOrder > row)
      --r->lbOrder;
    if (r->index > d)
      --r->index;
  }
  current_report = -1;
  // The pane is told while d still names the deleted report; after removeAt the same number
  // belongs to the next one.
  pane_->removeReportListbox(d);
  reports.removeAt(d);
}
