#pragma once

#include "model/ReportClass.h"
#include "reports/data/HTMLDataSource.h"
#include "reports/data/ReportDataTarget.h"
#include "reports/engine/ReportDefinitions.h"
#include "reports/engine/ReportHost.h"
#include "reports/engine/ReportWebPages.h"
#include "reports/engine/ReportsPane.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class FileClass;
class ReportListTable;
class ReportPrintSurface;
struct ReportPageSetup;

// The report engine of one pool document. It works on the document's report definitions
// (a report is addressed by its number, its position in Reports(): 0 to 8 are built in, 9 and
// up are the user's) and drives the reports pane's models; the definitions themselves are kept by
// its ReportDefinitions and the pages written by its ReportWebPages. A report's kind is its
// definition's `subreport`: 0 or more a report with sub-reports, -1 a plain table, -2 a
// custom text report (its text is the pool setting "Editfield Report (n)"), -3 neither.
//
// Operations that take a report number accept -1 for the report selected in the pane.
// A number naming no report throws std::out_of_range back to the caller, except where an
// operation reports its own failure.
class ReportManager : public ReportDataTarget {
public:
  static constexpr int kFirstUserReport = ReportClass::kBuiltInReports;

  ReportManager(ReportHost &host, ReportsPane &pane);
  ~ReportManager() override;
  ReportManager(const ReportManager &) = delete;
  ReportManager &operator=(const ReportManager &) = delete;

  using DataSourceRef = std::shared_ptr<HTMLDataSource>;

  // ---- state ----
  ReportArray &Reports() { return host_.reports(); }
  const ReportArray &Reports() const { return host_.reports(); }
  ReportHost &host() { return host_; }
  ReportsPane &pane() { return *pane_; }
  // The models the manager drives from now on: a reports pane that came or went.
  void setPane(ReportsPane &pane) { pane_ = &pane; }
  // The extension of web report page files, dot included.
  QString webExtension() const;
  int DSIndex = 0;
  int ReportIndex = 0;
  int current_report = -1;
  bool PrefDisplayReportTitle = true;
  bool PrefSortableTables = true;
  bool reordered = false;
  // The report tables; a table's position is its table number.
  QList<DataSourceRef> DataSource;

  // The pool setting that holds the text of custom report `report`.
  static QString editfieldKey(int report);

  // ---- definitions ----
  ReportDefinitions &definitions() { return definitions_; }

  // ---- report list and order ----
  void LoadReportList() override;
  void SetlbOrdersForReports();
  int GetVacantLbOrder() const;
  void SetReportOrder(int newRow, int oldRow);
  int GetReportIndex() const { return ReportIndex; }
  static int GetReportIndex(int row, const ReportListTable &list);
  bool ReportCanBeRemoved() const { return ReportIndex >= kFirstUserReport; }
  bool ReportHasSubreports(int report = -1) const;
  bool ReportIsALink(int report) const;
  static bool IsLinkName(const QString &name);
  bool ReportIsType(int kind, int report = -1) const;

  // ---- web output ----
  ReportWebPages &web() { return web_; }
  const ReportWebPages &web() const { return web_; }

  // ---- tables ----
  void AddDataSource(const QStringList &rows, int report) override;
  void AddCellTables(std::vector<CellTable> tables, int report) override;
  void ChangeDataSource(const QStringList &rows, int report);
  int GetNextDataSourceIndex() const override { return int(DataSource.size()); }
  void RemoveDataSources() override;
  void SetLastDSColumn(const QString &text) override;
  ReportClass *Report(int number) override;
  void UpdateReportLoadedStatus(int table);
  void UpdateReport(const ReportClass &report);
  void InitializeReports() override;
  void Refresh();
  void ReorderReportFields(const ReportListTable &fieldList);
  void SortReportListbox(ReportTableModel &listbox, int report);
  void UpdateSortColumn(int column, ReportTableModel &listbox);
  // The pixel width of a column from its width text, within what a list box of that width
  // leaves beside its columns' present widths.
  static int GetColumnWidth(const QString &width, int listboxWidth, const QList<int> &columnWidths);
  // Shows or hides the selected report's column in a field list row from its check box.
  void ChangeReportColumnWidth(int row, int column, const ReportListTable &fieldList);
  // The table with that number; throws std::out_of_range when there is none.
  HTMLDataSource &table(int number) const;
  // The title of a sub-report: the last cell of its table's first row.
  QString GetSubreportName(int report, int subreport) const;
  // The last sub-report of a report with sub-reports that has a table of the report's own: at
  // most its subreportCount, and -1 when it has none.
  int lastSubreport(int report) const;

  // ---- showing a report ----
  void lbReportListChangeEvent();
  void LoadSubReport();
  void LoadSubReportControl();
  void LoadEditfieldReport();
  void LoadNoReport();
  void MakeReportVisible();
  void MakeReportsNotVisible();
  static QString noDataMessage();

  // ---- printing ----
  // Prints a report, or sub-report k of a report with sub-reports, with the report's header
  // and footer put into the given fields; a grouped next report's same sub-report follows
  // on the page when the pool prints sub-reports on one page.
  void PrintReport(int report, ReportPrintSurface *graphics, const ReportPageSetup *setup,
                   ReportStyledField &header, ReportStyledField &footer, int subreport);
  void SetHeadersAndFooters(const QString &header, const QString &footer);

  // ---- deleting and duplicating ----
  void DeleteReport(int report);
  // Appends a copy of a report, named with " Copy", over its own table of the same rows.
  void DuplicateReport(const ReportClass &source);

protected:
  const ReportClass &at(int report) const;
  ReportClass &at(int report);
  // Rows of the table with that number; -1 when there is none.
  int tableRowCount(int table) const;
  // The last cell of the first row of a table; empty when there is none.
  QString tableTitle(int table) const;

private:
  // The definitions and pages read the reports and tables as the manager does.
  friend class ReportDefinitions;
  friend class ReportWebPages;

  void showChosenSubreport();
  // A new table of the report, filled by `fill`.
  void addTable(int report, const std::function<void(HTMLDataSource &)> &fill);
  void loadTableInto(int table, int report);
  // Puts a table's rows in its report's sort. Answers whether the report's list box was loaded
  // with the table to sort it; otherwise showSortedTable loads it.
  bool sortTable(int table, int report);
  // The same, leaving a table's own sort to `sorts`, which may run side by side with others.
  bool sortTable(int table, int report, std::vector<std::function<void()>> &sorts);
  void showSortedTable(int table, int report);
  // Which list positions from 0 to the number of reports some report holds.
  QList<bool> heldLbOrders() const;

  ReportHost &host_;
  ReportsPane *pane_;
  ReportDefinitions definitions_{*this};
  ReportWebPages web_{*this};
};
