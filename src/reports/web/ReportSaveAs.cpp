/*
 * Saves the report selected in the reports pane as one file, in the format that the ending of the
 * chosen name asks for. ReportsSaveAsAction drives it: it checks that the pool is ready, maps the
 * selected row to a report, runs the chooseFile callback, checks the pool again, holds it busy and
 * hands over to saveText, saveWebPage or saveXml. Those writers use the report index unchecked, so
 * they rely on the range and null tests made there. A text or web page save also stores its ending
 * in the pool's settings, which orders the file types in a later dialog.
 */
#include "reports/web/ReportSaveAs.h"

#include "base/AtomicFile.h"
#include "base/Feedback.h"
#include "base/FileTypes.h"
#include "base/FolderBrowser.h"
#include "document/PoolDocument.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "reports/engine/BuiltInReports.h"
#include "reports/engine/ReportManager.h"
#include "reports/web/ReportListExport.h"
#include "reports/web/WebSiteBuilder.h"

#include <QFileInfo>

namespace {

// Keeps the letter case: "table.v2.HTM" gives "HTM", and a name without a dot gives an empty
// string. Callers pass a bare file name, since a dot in a folder name would count too.
QString suffixOf(const QString &fileName) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  return dot < 0 ? QString() : fileName.mid(dot + 1);
}
} // namespace

ReportSaveAs::ReportSaveAs(PoolDocument &doc, ReportManager &rc, const QString &defaultFolder)
    : doc_(doc), rc_(rc), defaultFolder_(defaultFolder) {
  showFolderInBrowser = FolderBrowser::show;
}

// The folder part is stripped first, so "/out.txt/standings" has no ending and gives None, as does
// a name that ends in a dot.
ReportSaveAs::Format ReportSaveAs::formatOf(const QString &fileName) {
  const QString suffix = suffixOf(QFileInfo(fileName).fileName()).toLower();
  if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
    return Format::WebPage;
  if (suffix == QLatin1String("txt") || suffix == QLatin1String("xls"))
    return Format::TabText;
  if (suffix == QLatin1String("prn"))
    return Format::SpaceText;
  if (suffix == QLatin1String("xml"))
    return Format::Xml;
  return Format::None;
}

// The matching type is moved to the front and the others follow in table order: "XLS" gives xls,
// htm, txt, prn, xml.
QString ReportSaveAs::GetLastFilter(const QString &extension) {
  using Type = FileType &(*)();
  struct Entry {
    const char *extension;
    Type type;
  };
  static const Entry kTypes[] = {
      {"htm", &FileTypesReports::WebPage},       {"txt", &FileTypesReports::Text},
      {"prn", &FileTypesReports::FormattedText}, {"xls", &FileTypesReports::Excel},
      {"xml", &FileTypesReports::XML},
  };
  const Entry *first = nullptr;
  for (const Entry &e : kTypes)
    if (extension.compare(QLatin1String(e.extension), Qt::CaseInsensitive) == 0)
      first = &e;
  if (!first)
    return {};
  QString filter = first->type().toText();
  for (const Entry &e : kTypes)
    if (&e != first)
      filter = filter + e.type();
  return filter;
}

bool ReportSaveAs::ReportsSaveAsAction() {
  // The file holds the pool as it is now; a rebuild keeps the report chosen.
  if (!doc_.reportsReadyFor(QStringLiteral("The report cannot be saved while the pool is busy")))
    return false;
  ReportListTable &list = rc_.pane().reportList();
  const int row = rc_.pane().selectedReportRow();
  if (row < 0)
    return false;
  // The row on screen and the report's index are different numbers. The writers below need the
  // index, and they dereference its slot without testing it again.
  const int report = ReportManager::GetReportIndex(row, list);
  if (report < 0 || report >= rc_.Reports().size() || !rc_.Reports()[report])
    return false;
  const FileClass &fc = *doc_.fc();
  const QString folder = fc.GetFolderItem(PoolSettings::kSaveReportAsFolder, defaultFolder_, false);
  const QString name = KestrovaGlobals::GetValidWebName(list.cell(row, 1)) + rc_.webExtension();
  // The results entry is offered as a web page only; for other reports the ending stored by an
  // earlier save decides which type leads.
  const QString filter = report == BuiltInReports::kTournamentResults
                             ? FileTypesReports::WebPage().toText()
                             : GetLastFilter(PoolSettings::kLastFilter.get(fc));
  // An unset callback ends the save just as a cancelled dialog does, before any setting is stored.
  const QString path = chooseFile ? chooseFile(folder, name, filter) : QString();
  if (path.isEmpty())
    return false;
  // The file dialog waits in an event loop of its own, in which a scheduled run may have rebuilt
  // the tables; from here until the file is written nothing may change or free them.
  if (!doc_.reportsReadyFor(QStringLiteral("The report cannot be saved while the pool is busy")))
    return false;
  // The guard lives until this method returns, so it also covers the writer called from the
  // switch.
  const BusyGuard busy = doc_.holdBusy();
  const Format format = formatOf(path);
  switch (format) {
  case Format::TabText:
  case Format::SpaceText:
    return saveText(report, format, path);
  case Format::WebPage:
    return saveWebPage(report, path);
  case Format::Xml:
    return saveXml(report, path);
  // An ending that names no format leaves the switch for the message below; nothing is written or
  // remembered.
  case Format::None:
    break;
  }
  KestrovaGlobals::MsgBoxZr(
      QStringLiteral("Incorrect File Name."),
      QStringLiteral(
          "Be sure File Name has an extension associated with it (e.g. .htm). File was not saved."));
  return false;
}

// A subreport value of -2 marks a report whose text comes from the pane's custom field instead of
// a list box. The index must already have been checked.
bool ReportSaveAs::customText(int report) const {
  return rc_.Reports()[report]->subreport == -2;
}

bool ReportSaveAs::saveText(int report, Format format, const QString &path) {
  // The ending as typed; a later dialog lists its type first whatever its case.
  doc_.setSetting(PoolSettings::kLastFilter, suffixOf(QFileInfo(path).fileName()));
  if (customText(report))
    return writeOut(path, rc_.pane().customField().text);
  // A missing list box comes through reportListExport as a null model, so it is tested before
  // either text writer sees it.
  const ListboxToText::List list = reportListExport(rc_.pane().listbox(report));
  if (!list.model) {
    tellFailure(path, QStringLiteral("The report has no data to save."));
    return false;
  }
  ListboxToText writer;
  return writeOut(path, format == Format::SpaceText ? writer.ToSpaceDelimitedText(list, 3)
                                                    : ListboxToText::ToTabDelimitedText(list));
}

bool ReportSaveAs::saveWebPage(int report, const QString &path) {
  // "html" is remembered as "htm": the dialog's types are keyed by three letters.
  doc_.setSetting(PoolSettings::kLastFilter, suffixOf(QFileInfo(path).fileName()).left(3));
  if (report == BuiltInReports::kTournamentResults)
    return writeOut(path, resultsBracketPage ? resultsBracketPage() : QString());
  const ReportClass &r = *rc_.Reports()[report];
  bool ok = false;
  QString why;
  try {
    // Only a report of this kind has its row count looked up; with a subreport value of -2 or 0
    // and above, or with exactly one field, rc_.table is not asked and CreateWebReport takes over.
    const bool table = r.subreport < 0 && r.subreport != -2 && r.fields.size() != 1;
    if (table && rc_.table(r.sourceIndex).ListCount() == 0) {
      // A report without rows is still saved: as a page with an empty table.
      ok = AtomicFile::Write(path, rc_.web().CreateWebReportOnePage(report, 0, -1, 0).toUtf8(), &why);
    } else {
      // A menu with nothing selected can give a negative index, which qMax below turns into
      // subreport 0.
      const int subreport = rc_.ReportHasSubreports(report) ? rc_.pane().subReportMenu().selectedIndex() : 0;
      ok = rc_.web().CreateWebReport(path, report, PoolSettings::kWebTableRowsCount.get(*doc_.fc()),
                                     qMax(subreport, 0), &why);
    }
  } catch (const std::exception &) {
    // An exception from the table lookup or the page building becomes an ordinary failure with
    // this reason, reported after the try block.
    why = QStringLiteral("The report has no data to save.");
  }
  // Done before the result is looked at, so the folder is remembered even when the write failed.
  rememberFolder(path);
  if (!ok) {
    tellFailure(path, why);
    return false;
  }
  showFolderOf(path);
  return true;
}

bool ReportSaveAs::saveXml(int report, const QString &path) {
  if (customText(report))
    return writeOut(path, rc_.pane().customField().text);
  const ListboxToText::List list = reportListExport(rc_.pane().listbox(report));
  // This reason stands for the case of no model, where the test below stops before ToXMLFile is
  // called. An empty return from ToXMLFile counts as failure.
  QString why = QStringLiteral("The report has no data to save.");
  if (!list.model || ListboxToText::ToXMLFile(list, path, &why).isEmpty()) {
    tellFailure(path, why);
    return false;
  }
  showFolderOf(path);
  return true;
}

// Shared end of the saves whose whole content is already in memory as text; it is encoded as
// UTF-8.
bool ReportSaveAs::writeOut(const QString &path, const QString &text) {
  rememberFolder(path);
  QString why;
  if (!AtomicFile::Write(path, text.toUtf8(), &why)) {
    tellFailure(path, why);
    return false;
  }
  showFolderOf(path);
  return true;
}

void ReportSaveAs::rememberFolder(const QString &path) {
  doc_.setFolderSetting(PoolSettings::kSaveReportAsFolder, QFileInfo(path).absolutePath());
}

// Runs after a successful write, and a folder that cannot be shown does not turn the save into a
// failure; it is only noted for folderNotShown.
void ReportSaveAs::showFolderOf(const QString &path) {
  if (PoolSettings::kShowCreatedFilesInFinder.get(*doc_.fc()) && showFolderInBrowser)
    folderNotShown_ = !showFolderInBrowser(QFileInfo(path).absolutePath());
}

void ReportSaveAs::tellFailure(const QString &path, const QString &why) const {
  Feedback::instance().notify(
      QStringLiteral("The report could not be saved as \"%1\".").arg(QFileInfo(path).fileName()), why);
}
