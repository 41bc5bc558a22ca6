/*
 * Makes the names and small pieces of HTML that web report pages are put together from: file
 * names, template text, title and date lines, and drop-down menus. Both menus take their targets
 * from the link name methods, and those rest on webBase, so a menu entry and the page it leads to
 * agree as long as the report list is the same for both. The methods change no report; they read
 * the reports, the pane and the host afresh on each call.
 */
#include "reports/engine/ReportManager.h"

#include "base/Feedback.h"
#include "model/KestrovaGlobals.h"
#include "model/ReportListTable.h"
#include "reports/engine/HtmlText.h"
#include "reports/engine/PlaceholderFill.h"
#include "reports/web/templates/ReportGlobals.h"
#include "store/FileClass.h"

#include <QLocale>
#include <QSet>

namespace {
const QString kBeginMenu = QStringLiteral("<!--BEGIN REPORT MENU -->");
const QString kEndMenu = QStringLiteral("<!--END REPORT MENU -->");

// Both markers have to stay in the form, in this order: the positions found are used without a
// test for -1.
QString optionForm() {
  const QString &form = ReportManager::reportMenuForm();
  const qsizetype start = form.indexOf(kBeginMenu) + kBeginMenu.size();
  return form.mid(start, form.indexOf(kEndMenu) - start);
}

// The placeholder for the selection includes the blank before it, so an entry that is not selected
// ends in value="x"> with no space left over. Link and name are escaped because both can come from
// text the user typed.
QString option(const QString &link, const QString &name, bool selected) {
  return PlaceholderFill()
      .first(QStringLiteral("#link#"), HtmlText::escape(link))
      .first(QStringLiteral("#name#"), HtmlText::escape(name))
      .first(QStringLiteral(" #selected#"), selected ? QStringLiteral(" selected") : QString())
      .apply(optionForm());
}
} // namespace

const QString &ReportManager::reportMenuForm() {
  static const QString kForm = QStringLiteral(
      "<form name=\"form_report\" method=\"post\" action=\"\">Select Report: <select "
      "onChange=\"window.location.href=this.options[this.selectedIndex].value\" name=\"SelectReport\">"
      "<!--BEGIN REPORT MENU --><option value=\"#link#\" #selected#>#name#</option><!--END REPORT MENU -->"
      "</select></form>");
  return kForm;
}

// Builds the names of all reports up to this one again, so a name depends only on the reports
// before it and comes out the same on each call. If reports 0 and 3 both give "Stats", report 3
// becomes "Stats_3". Links take no name, as they have no page of their own.
QString ReportManager::webBase(int report) const {
  const ReportArray &reports = Reports();
  QSet<QString> used;
  QString base;
  for (int j = 0; j <= report && j < reports.size(); ++j) {
    if (!reports[j] || IsLinkName(reports[j]->name))
      continue;
    const QString raw = KestrovaGlobals::GetValidWebName(reports[j]->name);
    base = raw.isEmpty() ? QStringLiteral("Report") : raw;
    // Web servers may ignore letter case, so names are kept apart without regard to it.
    if (used.contains(base.toLower()))
      base += QStringLiteral("_%1").arg(j);
    // The numbered name may itself be taken: if report 1 is already called "Stats_3", report 3
    // ends up as "Stats_3_".
    while (used.contains(base.toLower()))
      base += u'_';
    used.insert(base.toLower());
  }
  at(report); // a report number outside the list fails here
  return base;
}

// With the extension ".html" and the base "Stats", pages 1 and 2 of a plain table are "Stats.html"
// and "Stats2.html". For a report with sub-reports, the first page of sub-report 0 is
// "Stats1.html" and the second page of sub-report 1 is "Stats2_2.html".
QString ReportManager::GetReportLinkName(int report, int page, int subreport, const QString &baseName) const {
  const ReportClass &r = at(report);
  const QString ext = pane_.webExtension();
  QString base = r.name;
  if (!baseName.isEmpty()) {
    // A base name may arrive with its extension, which is cut here so that it isn't added twice.
    // An empty extension would be found at position 0 and leave nothing of the name, hence the -1.
    const qsizetype cut = ext.isEmpty() ? -1 : baseName.indexOf(ext);
    base = cut < 0 ? baseName : baseName.left(cut);
  }
  if (IsLinkName(r.name))
    return base;
  // A given base name that has no valid characters left falls back to the report's own name from
  // webBase.
  QString safe = baseName.isEmpty() ? QString() : KestrovaGlobals::GetValidWebName(base);
  if (safe.isEmpty())
    safe = webBase(report);
  if (r.subreport < 0)
    return page == 1 ? safe + ext : safe + QString::number(page) + ext;
  // Later pages of one sub-report carry the page after "_", apart from the other sub-reports.
  const QString pagePart = page >= 2 ? QStringLiteral("_%1").arg(page) : QString();
  // The report menu passes -1 for the sub-report, which counts as the first one, so its entry
  // leads to the page ending in 1.
  return safe + QString::number(qMax(subreport, 0) + 1) + pagePart + ext;
}

// Has to give the same name as GetReportLinkName does for page 1 without a base name, or the
// sub-report menu would point to pages of another name.
QString ReportManager::GetSubreportLinkName(int report, int subreport) const {
  return webBase(report) + QString::number(subreport + 1) + pane_.webExtension();
}

QString ReportManager::GetSubreportName(int report, int subreport) const {
  return tableTitle(at(report).sourceIndex + subreport);
}

// An entry in the store wins over the built-in template even when it is empty, since the key is
// tested and not the text. A failure is told to the user and gives an empty template, so the
// caller carries on.
QString ReportManager::GetTemplateContents(const QString &fileName) const {
  try {
    const FileClass &store = host_.store();
    if (store.HasKey(fileName))
      return store.GetString(fileName, QString());
    return ReportGlobals::GetTemplate(fileName, store);
  } catch (const std::exception &) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("ERROR: Problem occured in GetTemplateContents method."));
    return {};
  }
}

QString ReportManager::dateLine() const {
  // Date and time come from one reading, so they cannot fall on either side of midnight.
  const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
  const QLocale locale;
  const QString date = locale.toString(now.date(), QLocale::ShortFormat);
  const QString time = locale.toString(now.time(), QLocale::ShortFormat);
  const bool showDate = host_.displayReportDate();
  const bool showTime = host_.displayReportTime();
  if (showDate && showTime)
    return QStringLiteral("<br>(as of %1, %2)").arg(HtmlText::escape(date), HtmlText::escape(time));
  if (showDate)
    return QStringLiteral("<br>(as of %1)").arg(HtmlText::escape(date));
  if (showTime)
    return QStringLiteral("<br>(as of %1)").arg(HtmlText::escape(time));
  return {};
}

QString ReportManager::webTitleLine() const {
  if (!host_.displayWebTitle())
    return {};
  const FileClass &store = host_.store();
  return HtmlText::escape(store.GetString(QStringLiteral("Web Pool Title"), QString())) +
         QStringLiteral("<p>");
}

QString ReportManager::GetTitleAndDateString(const QString &page) const {
  return PlaceholderFill()
      .first(QStringLiteral("#date#"), dateLine())
      .first(QStringLiteral("#web_title#"), webTitleLine())
      .apply(page);
}

// The markers themselves stay in the result; only what stands between them is replaced.
QString ReportManager::menuWithOptions(const QString &options) const {
  const QString &form = reportMenuForm();
  const qsizetype start = form.indexOf(kBeginMenu) + kBeginMenu.size();
  const qsizetype end = form.indexOf(kEndMenu);
  return form.left(start) + options + form.mid(end);
}

// Entries follow the order of the pane's list, and only checked rows get one.
QString ReportManager::Get_HTML_Report_Menu(int report) const {
  const ReportListTable &list = pane_.reportList();
  QString options;
  for (int row = 0; row < list.rowCount(); ++row) {
    if (!list.checked(row))
      continue;
    const int n = GetReportIndex(row, list);
    // A row whose number names no report is passed over, because GetReportLinkName would throw and
    // the whole menu would be lost.
    if (n < 0 || n >= Reports().size())
      continue;
    options += option(GetReportLinkName(n, 1, -1, QString()), list.cell(row, 1), n == report);
  }
  return menuWithOptions(options);
}

QString ReportManager::Get_HTML_Subreport_Menu(int report, int subreport) const {
  const ReportClass &r = at(report);
  QString options;
  // Here subreportCount is the number of the last sub-report, so a value of 3 gives four entries,
  // 0 to 3.
  for (int k = 0; k <= r.subreportCount; ++k)
    options += option(GetSubreportLinkName(report, k), GetSubreportName(report, k), k == subreport);
  return menuWithOptions(options);
}
