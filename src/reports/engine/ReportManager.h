#pragma once

#include "model/ReportClass.h"
#include "reports/data/HTMLDataSource.h"
#include "reports/data/ReportDataTarget.h"
#include "reports/engine/ReportHost.h"
#include "reports/engine/ReportsPane.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class FileClass;
class ReportListTable;
class ReportPrintSurface;
struct ReportPageSetup;

// The report engine of one pool document. It works on the document's report definitions
// (a report is addressed by its number, its position in Reports(): 0 to 8 are built in, 9 and
// up are the user's) and drives the reports pane's models. A report's kind is its
// definition's `subreport`: 0 or more a report with sub-reports, -1 a plain table, -2 a
// custom text report (its text is the pool setting "Editfield Report (n)"), -3 neither.
//
// Operations that take a report number accept -1 for the report selected in the pane.
// A number naming no report throws std::out_of_range back to the caller, except where an
// operation reports its own failure.
class ReportManager : public ReportDataTarget {
public:
  static constexpr int kFirstUserReport = 9;

  ReportManager(ReportHost &host, ReportsPane &pane);
  ~ReportManager() override;
  ReportManager(const ReportManager &) = delete;
  ReportManager &operator=(const ReportManager &) = delete;

  using DataSourceRef = std::shared_ptr<HTMLDataSource>;

  // ---- state ----
  ReportArray &Reports() { return host_.reports(); }
  const ReportArray &Reports() const { return host_.reports(); }
  ReportHost &host() { return host_; }
  ReportsPane &pane() { return pane_; }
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
  // The bundle's report definition list; tests hand in their own.
  std::function<QString()> definitionListText;

  // The text stored for a new custom report when none is given.
  static QString customReportHint();
  static QString editfieldKey(int report);

  // ---- definitions ----
  void LoadDefaultReportsArray(ReportArray &reports);
  void SetDefaultReports();
  // Reads the pool's definitions and upgrades those of older pools.
  void SetReports(FileClass &store);
  void AddCustomReport(const QString &text);
  void ChangeReportProperties(int row, int column);
  // A deep copy (its columns are new objects, ReportLoaded false); null on failure.
  ReportRef CopyReport(const ReportClass &report);
  void CopyReportFields(const ReportClass &source, ReportClass &target);
  void AppendReportFields(const ReportClass &source, ReportClass &target);
  void AddFieldToReport(int report, const QString &description);
  void AddField_notused(int report, const QString &text, int placement);
  void AddUpsetScoreFieldToReports();
  void ConvertReports(FileClass &store);
  void CheckForLatestReportTemplate();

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

  // ---- web page pieces ----
  static const QString &reportMenuForm();
  // The file name of a report's page (from 1) or sub-report (-1 counts as 0); a base name
  // (a chosen file's name) replaces the report's name. A link report's name is its link.
  QString GetReportLinkName(int report, int page, int subreport, const QString &baseName) const;
  QString GetSubreportLinkName(int report, int subreport) const;
  // The title of a sub-report: the last cell of its table's first row.
  QString GetSubreportName(int report, int subreport) const;
  // The pool's own copy of a template or style sheet, else the program's.
  QString GetTemplateContents(const QString &fileName) const;
  // Fills the first "#date#" and "#web_title#" of a page text.
  QString GetTitleAndDateString(const QString &page) const;
  QString Get_HTML_Report_Menu(int report) const;
  QString Get_HTML_Subreport_Menu(int report, int subreport) const;
  // The date line and the pool title line of a page, escaped for HTML.
  QString dateLine() const;
  QString webTitleLine() const;
  // A report's file name base: its web-safe name, never empty and never the same as an
  // earlier report's (such names get "_" and the report number).
  QString webBase(int report) const;
  // The current time; tests fix it.
  std::function<QDateTime()> clock;

  // ---- web report pages ----
  // Writes the pages of a report or sub-report: into a folder under their own names, or, for
  // a chosen file, that file and its further pages beside it. A link report writes nothing.
  // False when a page could not be written (why in *error); pages written before stay.
  bool CreateWebReport(const QString &target, int report, int rowsPerPage, int subreport,
                       QString *error = nullptr);
  QString CreateWebReportOnePage(int report, int firstRow, int lastRow, int subreport);
  QString CreatePageLinks(int current, int pages, const QString &baseName) const;
  QString Add_CSS_Styles(const QString &page) const;

  // ---- tables ----
  void AddDataSource(const QStringList &rows, int report) override;
  void ChangeDataSource(const QStringList &rows, int report);
  int GetNextDataSourceIndex() const override { return int(DataSource.size()); }
  void RemoveDataSources() override { DataSource.clear(); }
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
  // Deletes a template file from the program's data folder; a name that is not a plain file
  // name is refused. True when a file was deleted.
  bool DeleteTemplate(const QString &fileName);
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
  struct PageHead;
  PageHead makeHead(int report, int subreport);
  QString tablePage(const PageHead &head, int firstRow, int lastRow, const QString &links);
  QString textPage(const PageHead &head) const;
  QString fillPage(const PageHead &head, const QString &body, const QString &links, bool everyLinks) const;
  QString pageLinks(int current, int pages, const std::function<QString(int)> &nameOf) const;
  void showChosenSubreport();
  void loadTableInto(int table, int report);
  QString menuWithOptions(const QString &options) const;
  QString loadDefinitionListText() const;
  void replaceByDefinitionList(ReportArray &defaults);

  ReportHost &host_;
  ReportsPane &pane_;
};
