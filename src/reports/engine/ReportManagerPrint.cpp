/*
 * Prints one report, either as custom text through the pane or as a table, with a grouped next
 * report's table below it where the pool asks for that. PrintReport fills the caller's header and
 * footer fields from the texts stored in the report, so SetHeadersAndFooters has to run before it
 * for new texts to appear.
 */
#include "reports/engine/ReportManager.h"

#include "model/FileClass.h"
#include "model/PoolSettings.h"
#include "reports/data/ReportPrintSurface.h"

namespace {
const QString kEvenRows = QStringLiteral("#EBEBEB");
const QString kOddRows = QStringLiteral("#FFFFFF");
constexpr double kSideMargin = 0.5; // inches
constexpr double kGroupGap = 10;    // points between two grouped tables
} // namespace

// Gives null for a number outside the list, where at() throws; an empty place in the list gives
// null too.
ReportClass *ReportManager::Report(int number) {
  const ReportArray &reports = Reports();
  return number >= 0 && number < reports.size() ? reports[number].get() : nullptr;
}

void ReportManager::SetHeadersAndFooters(const QString &header, const QString &footer) {
  for (const ReportRef &report : Reports()) {
    if (!report)
      continue;
    report->header = header;
    report->footer = footer;
  }
}

void ReportManager::PrintReport(int report, ReportPrintSurface *graphics, const ReportPageSetup *setup,
                                ReportStyledField &header, ReportStyledField &footer, int subreport) {
  const ReportClass &r = at(report);
  const FileClass &store = host_.store();
  QString title;
  bool printNext = false;
  if (PrefDisplayReportTitle) {
    if (r.subreport < 0) {
      title = r.webName;
    } else {
      title = r.webName + QStringLiteral(" -- ") + GetSubreportName(report, subreport);
      printNext = r.GroupWithNext;
    }
  }
  const double headerMargin = PoolSettings::kPrintHeaderMargin.get(store);
  const double footerMargin = PoolSettings::kPrintFooterMargin.get(store);
  const bool showDate = PoolSettings::kDisplayReportDate.get(store);
  const bool showPages = PoolSettings::kDisplayPageNumbers.get(store);
  header.setStyledXml(r.header);
  footer.setStyledXml(r.footer);
  // Custom text has no table, so this branch must return before a table is looked up by
  // sourceIndex. The job only points to the header and footer fields, which therefore have to
  // outlive the call.
  if (r.subreport == -2) {
    CustomTextPrint job;
    job.headerMargin = headerMargin;
    job.footerMargin = footerMargin;
    job.header = &header;
    job.footer = &footer;
    job.title = title;
    job.showDate = showDate;
    job.showPageNumbers = showPages;
    job.text = store.GetString(editfieldKey(report), QString());
    pane_->printCustomText(graphics, setup, job);
    return;
  }
  const auto prepare = [&](HTMLDataSource &data, const QString &tableTitle) {
    data.EvenRowColor = kEvenRows;
    data.OddRowColor = kOddRows;
    data.SetMargins(headerMargin, footerMargin, kSideMargin, kSideMargin);
    data.SetHeaderAndFooter(tableTitle, showDate, showPages, &header, &footer);
  };
  // A report without sub-reports has one table, whatever sub-report the caller names.
  const int shown = r.subreport >= 0 ? subreport : 0;
  // A report's tables stand one after another: with sourceIndex 4, sub-report 2 is table 6. A
  // missing table throws to the caller.
  HTMLDataSource &data = table(r.sourceIndex + shown);
  prepare(data, title);
  data.Print(graphics, setup, 0);
  // The bound on report + 1 is tested before at() is asked for it, as at() would throw for the
  // last report. A row count of -1 means there is no such table; an empty table has 0 and is still
  // printed.
  if (!printNext || !PoolSettings::kSubReportsOnOnePage.get(store) || report + 1 >= Reports().size() ||
      tableRowCount(at(report + 1).sourceIndex + shown) < 0)
    return;
  const double resolution = setup ? setup->horizontalResolution : 72;
  // The position is read after the first table has printed. The gap is turned from points into
  // device units: at 300 dots per inch, 300 * 10 / 72 is about 41.7, so a VPosition of 1000 gives
  // 1041. Without a setup one unit is one point.
  const int next = int(data.VPosition + resolution * kGroupGap / 72);
  const ReportClass &s = at(report + 1);
  HTMLDataSource &nextData = table(s.sourceIndex + shown);
  prepare(nextData, s.webName + QStringLiteral(" -- ") + GetSubreportName(report + 1, shown));
  nextData.Print(graphics, setup, next);
}
