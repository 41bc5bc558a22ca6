#include "reports/engine/ReportWebPages.h"

#include "reports/engine/ReportManager.h"

#include "base/AppFolders.h"
#include "base/Feedback.h"
#include "base/FileNames.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "model/ReportListTable.h"
#include "reports/engine/HtmlText.h"
#include "reports/engine/PlaceholderFill.h"
#include "reports/engine/ReportGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace {
const QString kBeginMenu = QStringLiteral("<!--BEGIN REPORT MENU -->");
const QString kEndMenu = QStringLiteral("<!--END REPORT MENU -->");

QString optionForm() {
  const QString &form = ReportWebPages::reportMenuForm();
  const qsizetype start = form.indexOf(kBeginMenu) + kBeginMenu.size();
  return form.mid(start, form.indexOf(kEndMenu) - start);
}

QString option(const QString &link, const QString &name, bool selected) {
  return PlaceholderFill()
      .first(QStringLiteral("#link#"), HtmlText::escape(link))
      .first(QStringLiteral("#name#"), HtmlText::escape(name))
      .first(QStringLiteral(" #selected#"), selected ? QStringLiteral(" selected") : QString())
      .apply(optionForm());
}
} // namespace

const QString &ReportWebPages::reportMenuForm() {
  static const QString kForm = QStringLiteral(
      "<form name=\"form_report\" method=\"post\" action=\"\">Select Report: <select "
      "onChange=\"window.location.href=this.options[this.selectedIndex].value\" name=\"SelectReport\">"
      "<!--BEGIN REPORT MENU --><option value=\"#link#\" #selected#>#name#</option><!--END REPORT MENU -->"
      "</select></form>");
  return kForm;
}

namespace {
bool allDigits(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A page's file name is its report's base followed by nothing, by a number, or by a number, "_"
// and a number (page and sub-report numbers, never with a leading zero). Two bases therefore
// share a file name when one is the other followed by such a tail: "What If" with sub-report 2
// and "What If 2", page 2 of "Week 1" and "Week 12". Web servers may ignore letter case, so
// names are compared without regard to it.
bool sharesFileNames(const QString &a, const QString &b) {
  const QString &shorter = a.size() <= b.size() ? a : b;
  const QString &longer = a.size() <= b.size() ? b : a;
  if (!longer.startsWith(shorter, Qt::CaseInsensitive))
    return false;
  const QStringView tail = QStringView(longer).mid(shorter.size());
  if (tail.isEmpty())
    return true;
  const qsizetype bar = tail.indexOf(u'_');
  const QStringView number = bar < 0 ? tail : tail.left(bar);
  if (number.isEmpty() || number[0] == u'0' || !allDigits(number))
    return false;
  if (bar < 0)
    return true;
  const QStringView page = tail.mid(bar + 1);
  return allDigits(page) && (page.isEmpty() || page[0] != u'0');
}
} // namespace

QString ReportWebPages::webBase(int report) const {
  const ReportArray &reports = rm_.Reports();
  // The entries' bracket pages are "Bracket" and "bracket" followed by the entry's number.
  QStringList used{QStringLiteral("bracket")};
  QString base;
  const auto taken = [&used](const QString &name) {
    return std::any_of(used.cbegin(), used.cend(),
                       [&](const QString &u) { return sharesFileNames(u, name); });
  };
  for (int j = 0; j <= report && j < reports.size(); ++j) {
    if (!reports[j] || ReportManager::IsLinkName(reports[j]->name))
      continue;
    const QString raw = KestrovaGlobals::GetValidWebName(reports[j]->name);
    base = raw.isEmpty() ? QStringLiteral("Report") : raw;
    if (taken(base)) {
      // The later report takes its number; after a name that ends in a number "_" would lead
      // on to the earlier report's page names, so "-" parts them there.
      const QString plain = base;
      base = plain + QStringLiteral("_%1").arg(j);
      if (taken(base))
        base = plain + QStringLiteral("-%1").arg(j);
      // A name ending in a letter is no other name's page.
      while (taken(base))
        base += u'x';
    }
    used.append(base);
  }
  rm_.at(report); // a report number outside the list fails here
  return base;
}

QString ReportWebPages::GetReportLinkName(int report, int page, int subreport,
                                          const QString &baseName) const {
  const ReportClass &r = rm_.at(report);
  const QString ext = rm_.webExtension();
  QString base = r.name;
  if (!baseName.isEmpty()) {
    const qsizetype cut = ext.isEmpty() ? -1 : baseName.indexOf(ext);
    base = cut < 0 ? baseName : baseName.left(cut);
  }
  if (ReportManager::IsLinkName(r.name))
    return base;
  QString safe = baseName.isEmpty() ? QString() : KestrovaGlobals::GetValidWebName(base);
  if (safe.isEmpty())
    safe = webBase(report);
  if (r.subreport < 0)
    return page == 1 ? safe + ext : safe + QString::number(page) + ext;
  // Later pages of one sub-report carry the page after "_", apart from the other sub-reports.
  const QString pagePart = page >= 2 ? QStringLiteral("_%1").arg(page) : QString();
  return safe + QString::number(qMax(subreport, 0) + 1) + pagePart + ext;
}

QString ReportWebPages::GetSubreportLinkName(int report, int subreport) const {
  return webBase(report) + QString::number(subreport + 1) + rm_.webExtension();
}

QString ReportWebPages::GetTemplateContents(const QString &fileName) const {
  try {
    const FileClass &store = rm_.host().store();
    if (store.HasKey(fileName))
      return store.GetString(fileName, QString());
    return ReportGlobals::GetTemplate(fileName, store);
  } catch (const std::exception &) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("ERROR: Problem occured in GetTemplateContents method."));
    return {};
  }
}

QString ReportWebPages::dateLine() const {
  const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
  const QLocale locale;
  const QString date = locale.toString(now.date(), QLocale::ShortFormat);
  const QString time = locale.toString(now.time(), QLocale::ShortFormat);
  const bool showDate = rm_.host().displayReportDate();
  const bool showTime = rm_.host().displayReportTime();
  if (showDate && showTime)
    return QStringLiteral("<br>(as of %1, %2)").arg(HtmlText::escape(date), HtmlText::escape(time));
  if (showDate)
    return QStringLiteral("<br>(as of %1)").arg(HtmlText::escape(date));
  if (showTime)
    return QStringLiteral("<br>(as of %1)").arg(HtmlText::escape(time));
  return {};
}

QString ReportWebPages::webTitleLine() const {
  if (!rm_.host().displayWebTitle())
    return {};
  const FileClass &store = rm_.host().store();
  return HtmlText::escape(PoolSettings::kWebPoolTitle.get(store, QString())) + QStringLiteral("<p>");
}

QString ReportWebPages::GetTitleAndDateString(const QString &page) const {
  return PlaceholderFill()
      .first(QStringLiteral("#date#"), dateLine())
      .first(QStringLiteral("#web_title#"), webTitleLine())
      .apply(page);
}

QString ReportWebPages::menuWithOptions(const QString &options) const {
  const QString &form = reportMenuForm();
  const qsizetype start = form.indexOf(kBeginMenu) + kBeginMenu.size();
  const qsizetype end = form.indexOf(kEndMenu);
  return form.left(start) + options + form.mid(end);
}

QString ReportWebPages::Get_HTML_Report_Menu(int report) const {
  const ReportListTable &list = rm_.pane().reportList();
  QString options;
  for (int row = 0; row < list.rowCount(); ++row) {
    if (!list.checked(row))
      continue;
    const int n = ReportManager::GetReportIndex(row, list);
    if (n < 0 || n >= rm_.Reports().size())
      continue;
    options += option(GetReportLinkName(n, 1, -1, QString()), list.cell(row, 1), n == report);
  }
  return menuWithOptions(options);
}

QString ReportWebPages::Get_HTML_Subreport_Menu(int report, int subreport) const {
  const int last = rm_.lastSubreport(report);
  QString options;
  for (int k = 0; k <= last; ++k)
    options += option(GetSubreportLinkName(report, k), rm_.GetSubreportName(report, k), k == subreport);
  return menuWithOptions(options);
}

void ReportWebPages::CheckForLatestReportTemplate() {
  if (GetTemplateContents(QStringLiteral("ReportTemplate.htm")).contains(QLatin1String("#web_title")))
    return;
  Question question;
  question.icon = FeedbackIcon::Caution;
  question.message = QStringLiteral(
      "The ReportTemplate.htm file needs to be replaced. Would you like to save the old file and create a "
      "new one? "
      "Selecting 'No' means you will still be using the old version and some features may not be available.");
  question.actionCaption = QStringLiteral("Yes");
  question.cancelCaption = QStringLiteral("No");
  if (Feedback::instance().ask(question) != Feedback::kAction)
    return;
  const QDir folder(AppFolders::dataFolder());
  QFile::rename(folder.filePath(QStringLiteral("ReportTemplate.htm")),
                folder.filePath(QStringLiteral("Copy of ReportTemplate.htm")));
}

bool ReportWebPages::DeleteTemplate(const QString &fileName) {
  // Only a plain file name directly inside the data folder may be deleted.
  if (!FileNames::IsPlainFileName(fileName))
    return false;
  const QFileInfo folder(AppFolders::dataFolder());
  if (!folder.isDir())
    return false;
  const QFileInfo file(QDir(folder.absoluteFilePath()).filePath(fileName));
  if (!file.exists() && !file.isSymLink())
    return false;
  if (file.isDir() && !file.isSymLink())
    return false;
  return QFile::remove(file.absoluteFilePath());
}
