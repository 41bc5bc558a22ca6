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
#include <vector>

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
bool isDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// A page's file name is its report's base followed by nothing, by a number, or by a number, "_"
// and a number (page and sub-report numbers, never with a leading zero). Two bases therefore
// share a file name when one is the other followed by such a tail: "What If" with sub-report 2
// and "What If 2", page 2 of "Week 1" and "Week 12". Where such a tail may start in a name:
std::vector<qsizetype> pageTailStarts(QStringView name) {
  std::vector<qsizetype> starts;
  qsizetype digits = name.size();
  while (digits > 0 && isDigit(name[digits - 1]))
    --digits;
  // A number alone.
  for (qsizetype p = digits; p < name.size(); ++p)
    if (name[p] != u'0')
      starts.push_back(p);
  // A number, "_" and the digits after it, which may be none.
  const qsizetype bar = digits - 1;
  if (bar < 0 || name[bar] != u'_' || (digits < name.size() && name[digits] == u'0'))
    return starts;
  qsizetype number = bar;
  while (number > 0 && isDigit(name[number - 1]))
    --number;
  for (qsizetype p = number; p < bar; ++p)
    if (name[p] != u'0')
      starts.push_back(p);
  return starts;
}

// The bases handed out so far, looked up by what their file names could share, so that a site
// of many reports is named in time proportional to their count. Web servers may ignore letter
// case, so names are compared in lower case (bases are plain ASCII).
class UsedBases {
public:
  bool taken(const QString &base) const {
    const QString name = base.toLower();
    if (startsOfUsed_.contains(name))
      return true;
    const std::vector<qsizetype> tails = pageTailStarts(name);
    return std::any_of(tails.cbegin(), tails.cend(),
                       [&](qsizetype p) { return used_.contains(name.left(p)); });
  }
  void add(const QString &base) {
    const QString name = base.toLower();
    used_.insert(name);
    startsOfUsed_.insert(name);
    for (const qsizetype p : pageTailStarts(name))
      startsOfUsed_.insert(name.left(p));
  }

private:
  QSet<QString> used_;
  // Every used base, and each with a page tail cut off it.
  QSet<QString> startsOfUsed_;
};
} // namespace

QStringList ReportWebPages::webBases() const {
  const ReportArray &reports = rm_.Reports();
  UsedBases used;
  // The entries' bracket pages are "Bracket" and "bracket" followed by the entry's number.
  used.add(QStringLiteral("bracket"));
  QStringList bases;
  bases.reserve(reports.size());
  QString base;
  for (int j = 0; j < reports.size(); ++j) {
    // A link has no pages; it keeps the base before it, which nothing writes under its number.
    if (!reports[j] || ReportManager::IsLinkName(reports[j]->name)) {
      bases.append(base);
      continue;
    }
    const QString raw = KestrovaGlobals::GetValidWebName(reports[j]->name);
    base = raw.isEmpty() ? QStringLiteral("Report") : raw;
    if (used.taken(base)) {
      // The later report takes its number; after a name that ends in a number "_" would lead
      // on to the earlier report's page names, so "-" parts them there.
      const QString plain = base;
      base = plain + QStringLiteral("_%1").arg(j);
      if (used.taken(base))
        base = plain + QStringLiteral("-%1").arg(j);
      // A name ending in a letter is no other name's page.
      while (used.taken(base))
        base += u'x';
    }
    used.add(base);
    bases.append(base);
  }
  return bases;
}

QString ReportWebPages::webBase(int report) const {
  rm_.at(report); // a report number outside the list fails here
  if (held_ && report < held_->bases.size())
    return held_->bases.value(report);
  return webBases().value(report);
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

QString ReportWebPages::menuWithOptions(const QList<QStringView> &options) {
  const QString &form = reportMenuForm();
  const qsizetype start = form.indexOf(kBeginMenu) + kBeginMenu.size();
  const qsizetype end = form.indexOf(kEndMenu);
  // Every page of a site carries the report menu: it is put together in one piece.
  qsizetype size = form.size();
  for (const QStringView part : options)
    size += part.size();
  QString menu;
  menu.reserve(size);
  menu += QStringView(form).left(start);
  for (const QStringView part : options)
    menu += part;
  menu += QStringView(form).mid(end);
  return menu;
}

ReportWebPages::Menu ReportWebPages::menuEntries() const {
  const ReportListTable &list = rm_.pane().reportList();
  Menu menu;
  for (int row = 0; row < list.rowCount(); ++row) {
    if (!list.checked(row))
      continue;
    const int n = ReportManager::GetReportIndex(row, list);
    if (n < 0 || n >= rm_.Reports().size())
      continue;
    MenuEntry entry{n, GetReportLinkName(n, 1, -1, QString()), list.cell(row, 1), menu.options.size(), 0};
    menu.options += option(entry.link, entry.name, false);
    entry.end = menu.options.size();
    menu.entries.append(entry);
  }
  return menu;
}

QString ReportWebPages::Get_HTML_Report_Menu(int report) const {
  const NamesHeld names(*this);
  const Menu &menu = held_->menu;
  const QStringView options(menu.options);
  QStringList selected;
  QList<QStringView> parts;
  qsizetype copied = 0;
  for (const MenuEntry &entry : menu.entries) {
    if (entry.report != report)
      continue;
    selected.append(option(entry.link, entry.name, true));
    parts << options.mid(copied, entry.begin - copied) << selected.constLast();
    copied = entry.end;
  }
  parts << options.mid(copied);
  return menuWithOptions(parts);
}

ReportWebPages::NamesHeld::NamesHeld(const ReportWebPages &pages) : pages_(pages) {
  if (pages_.held_)
    return;
  pages_.held_ = std::make_unique<Held>(Held{pages_.webBases(), {}});
  try {
    // The menu's links name the pages by the bases now held.
    pages_.held_->menu = pages_.menuEntries();
  } catch (...) {
    pages_.held_.reset();
    throw;
  }
  owner_ = true;
}

ReportWebPages::NamesHeld::~NamesHeld() {
  if (owner_)
    pages_.held_.reset();
}

QString ReportWebPages::Get_HTML_Subreport_Menu(int report, int subreport) const {
  const int last = rm_.lastSubreport(report);
  QString options;
  for (int k = 0; k <= last; ++k)
    options += option(GetSubreportLinkName(report, k), rm_.GetSubreportName(report, k), k == subreport);
  return menuWithOptions({options});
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
