#include "reports/engine/ReportWebPages.h"

#include "reports/engine/ReportManager.h"

#include "base/AtomicFile.h"
#include "base/BundleText.h"
#include "base/Parallel.h"
#include "base/TimeBudget.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "reports/engine/HtmlText.h"
#include "reports/engine/PlaceholderFill.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

namespace {} // namespace

ReportWebPages::ReportWebPages(ReportManager &reports)
    : clock([] { return QDateTime::currentDateTime(); }), rm_(reports) {}

// What every page of one call shares, made once: the filled head places and the page kind.
struct ReportWebPages::PageHead {
  int report = 0;
  int subreport = 0;
  bool textPage = false;
  bool sortable = false;
  QString title;
  QString date;
  QString webTitle;
  QString script;
  QString reportLinks;
  QString subreportMenu;
  QString styles;
  QString pageTemplate;
  // The same sub-report of the next report, shown whole below the first page's rows under its
  // title: its table is made with the first page, side by side with the others.
  QString partnerTitle;
  const HTMLDataSource *partner = nullptr;
};

ReportWebPages::PageHead ReportWebPages::makeHead(int report, int subreport) {
  const ReportClass &r = rm_.at(report);
  PageHead head;
  head.report = report;
  head.pageTemplate = GetTemplateContents(QStringLiteral("ReportTemplate.htm"));
  head.title = rm_.PrefDisplayReportTitle ? HtmlText::escape(r.webName) : QString();
  head.date = dateLine();
  head.webTitle = webTitleLine();
  head.textPage = r.fields.size() == 1;
  head.sortable = rm_.PrefSortableTables && !head.textPage;
  head.script = head.sortable ? QStringLiteral("<script>") + Bundle::SortTable() + QStringLiteral("</script>")
                              : QString();
  // The menu names every published report: a page whose template leaves it out would otherwise
  // make a site's work grow with the square of its report count.
  if (head.pageTemplate.contains(QLatin1String("#report_links#")))
    head.reportLinks = Get_HTML_Report_Menu(report);
  if (r.subreport >= 0) {
    head.subreportMenu = Get_HTML_Subreport_Menu(report, subreport);
    head.subreport = subreport;
  }
  head.styles = GetTemplateContents(PoolSettings::kMasterStylesCss.name());
  if (!head.textPage)
    groupedPartner(head);
  return head;
}

void ReportWebPages::groupedPartner(PageHead &head) {
  const ReportClass &r = rm_.at(head.report);
  // The partner's table is added only when it exists: a group whose partner has no such
  // sub-report shows its own table alone.
  const bool grouped = r.subreport >= 0 && r.GroupWithNext && head.report + 1 < rm_.Reports().size() &&
                       PoolSettings::kSubReportsOnOnePage.get(rm_.host().store()) &&
                       rm_.tableRowCount(rm_.at(head.report + 1).sourceIndex + head.subreport) >= 0;
  if (!grouped || rm_.tableRowCount(r.sourceIndex + head.subreport) < 0)
    return;
  const ReportClass &next = rm_.at(head.report + 1);
  HTMLDataSource &nextData = rm_.table(next.sourceIndex + head.subreport);
  nextData.table_is_sortable = head.sortable;
  nextData.PrepareHTML();
  head.partnerTitle =
      QStringLiteral("<br><p align=\"center\">") + HtmlText::escape(next.webName) + QStringLiteral("</p>");
  head.partner = &nextData;
}

QString ReportWebPages::fillPage(const PageHead &head, const QString &body, const QString &links,
                                 bool everyLinks) const {
  PlaceholderFill fill;
  fill.first(QStringLiteral("#report_title#"), head.title)
      .first(QStringLiteral("#date#"), head.date)
      .first(QStringLiteral("#web_title#"), head.webTitle)
      .first(QStringLiteral("#SortTableScript#"), head.script)
      .first(QStringLiteral("#report_links#"), head.reportLinks)
      .first(QStringLiteral("#subreport_title#"), QString())
      .first(QStringLiteral("#report#"), body)
      .first(kMasterStylesImport, head.styles);
  if (everyLinks)
    fill.every(QStringLiteral("#subreport_links#"), links);
  else
    fill.first(QStringLiteral("#subreport_links#"), links);
  return fill.apply(head.pageTemplate);
}

QString ReportWebPages::tablePage(const PageHead &head, int firstRow, int lastRow, const QString &links) {
  const ReportClass &r = rm_.at(head.report);
  // A report whose table was never built (no entry has anything for it) still has its page,
  // with no table on it.
  if (rm_.tableRowCount(r.sourceIndex + head.subreport) < 0)
    return fillPage(head, QString(), head.subreportMenu + u' ' + links, true);
  HTMLDataSource &data = rm_.table(r.sourceIndex + head.subreport);
  data.table_is_sortable = head.sortable;
  return tablePageOf(head, data.CreateHTML(firstRow, lastRow), firstRow, links);
}

QString ReportWebPages::tablePageOf(const PageHead &head, QString body, int firstRow,
                                    const QString &links) const {
  // The partner's whole table follows the rows of the first page only: on every page it would
  // repeat the same table as many times as the sub-report has pages.
  if (firstRow == 0 && head.partner) {
    body += head.partnerTitle;
    body += head.partner->PreparedHTML(0, -1);
  }
  return fillPage(head, body, head.subreportMenu + u' ' + links, true);
}

QString ReportWebPages::textPage(const PageHead &head) const {
  const QString text = rm_.host().store().GetString(ReportManager::editfieldKey(head.report), QString());
  return fillPage(head, text, head.subreportMenu, false);
}

QString ReportWebPages::pageLinks(int current, int pages, const std::function<QString(int)> &nameOf) const {
  if (pages < 2)
    return {};
  QString out;
  TimeBudget budget;
  for (int i = 1; i <= pages; ++i) {
    if (i > 1)
      out += QStringLiteral(" | ");
    if (i == current) {
      out += QString::number(i);
    } else {
      const QString href = QString::fromUtf8(QUrl::toPercentEncoding(nameOf(i)));
      out += QStringLiteral("<a href=\"%1\">%2</a>").arg(HtmlText::escape(href)).arg(i);
    }
    budget.tick();
  }
  return out;
}

QString ReportWebPages::CreatePageLinks(int current, int pages, const QString &baseName) const {
  const QString safe = KestrovaGlobals::GetValidWebName(baseName);
  const QString ext = rm_.webExtension();
  return pageLinks(current, pages,
                   [&](int i) { return i >= 2 ? safe + QString::number(i) + ext : safe + ext; });
}

QString ReportWebPages::Add_CSS_Styles(const QString &page) const {
  return PlaceholderFill()
      .first(kMasterStylesImport, GetTemplateContents(PoolSettings::kMasterStylesCss.name()))
      .apply(page);
}

QString ReportWebPages::CreateWebReportOnePage(int report, int firstRow, int lastRow, int subreport) {
  const NamesHeld names(*this);
  const PageHead head = makeHead(report, subreport);
  return head.textPage ? textPage(head) : tablePage(head, firstRow, lastRow, QString());
}

bool ReportWebPages::CreateWebReport(const QString &target, int report, int rowsPerPage, int subreport,
                                     QString *error) {
  if (rm_.ReportIsALink(report))
    return true;
  // The pages are made on worker threads from the report's table while this thread hands the
  // event loop turns: until the last page is written, nothing may rebuild and so free the tables.
  const BusyGuard busy = rm_.host().holdBusy();
  // Every page names the report's other pages and every report in its menu.
  const NamesHeld names(*this);
  const PageHead head = makeHead(report, subreport);
  const QFileInfo targetInfo(target);
  const bool toFolder = targetInfo.isDir();
  const QDir folder(toFolder ? targetInfo.absoluteFilePath() : targetInfo.absolutePath());
  const QString chosen = toFolder ? QString() : targetInfo.fileName();
  // A chosen file is written itself and its further pages take its name with their number;
  // a sub-report's page always carries its number, as the site's own links name it.
  const bool numbered = rm_.ReportHasSubreports(report);
  const auto nameOf = [&](int page) {
    if (toFolder)
      return GetReportLinkName(report, page, subreport, QString());
    return page == 1 && !numbered ? chosen : GetReportLinkName(report, page, -1, chosen);
  };
  const auto write = [](const QString &path, const QByteArray &text, QString *error) {
    QString why;
    if (AtomicFile::Write(path, text, &why))
      return true;
    if (error)
      *error = QStringLiteral("%1: %2").arg(path, why);
    return false;
  };
  if (head.textPage)
    return write(folder.filePath(nameOf(1)), textPage(head).toUtf8(), error);
  const ReportClass &r = rm_.at(report);
  const int rows = rm_.table(r.sourceIndex + head.subreport).ListCount();
  // Rows per page of 0 or less put every row on one page; a plain table without rows has
  // no page, a sub-report always has its first.
  int pages = 1;
  int perPage = rows;
  if (rowsPerPage > 0) {
    perPage = rowsPerPage;
    pages = (rows + rowsPerPage - 1) / rowsPerPage;
    if (pages == 0 && r.subreport >= 0)
      pages = 1;
  }
  const auto rangeOf = [&](int page) {
    return std::pair((page - 1) * perPage, rowsPerPage > 0 ? page * perPage - 1 : rows);
  };
  HTMLDataSource *data = nullptr;
  if (rm_.tableRowCount(r.sourceIndex + head.subreport) >= 0) {
    data = &rm_.table(r.sourceIndex + head.subreport);
    data->table_is_sortable = head.sortable;
    data->PrepareHTML();
  }
  // Pages are made and saved side by side (they only read the table and the page's parts). A
  // page being saved waits on the disk, whose commits take the pages waiting together: more
  // pages than processors are in hand at once. A batch tells of its first page that could not
  // be saved, and no later batch is made.
  const int workers = std::max(16, 2 * Parallel::threads());
  const int batch = 2 * workers;
  TimeBudget budget;
  for (int start = 1; start <= pages; start += batch) {
    const int count = std::min(pages - start + 1, batch);
    std::vector<QString> links, paths, errors(static_cast<size_t>(count));
    for (int page = start; page < start + count; ++page) {
      links.push_back(pageLinks(page, pages, nameOf));
      paths.push_back(folder.filePath(nameOf(page)));
    }
    std::vector<char> saved(static_cast<size_t>(count), 0);
    Parallel::forEach(
        count,
        [&](int i) {
          const auto [first, last] = rangeOf(start + i);
          const QString text =
              data ? tablePageOf(head, data->PreparedHTML(first, last), first, links[size_t(i)])
                   : fillPage(head, QString(), head.subreportMenu + u' ' + links[size_t(i)], true);
          saved[size_t(i)] = write(paths[size_t(i)], text.toUtf8(), &errors[size_t(i)]);
        },
        workers);
    for (int i = 0; i < count; ++i) {
      if (!saved[size_t(i)]) {
        if (error)
          *error = errors[size_t(i)];
        return false;
      }
      budget.tick();
    }
  }
  return true;
}
