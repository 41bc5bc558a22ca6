/*
 * Builds the pool's web site in one folder. CreateAllWebReports brings the report data up to date,
 * settles the folder, holds the pool busy and then runs the report pages, the arrow pictures and
 * the bracket pages in that order. The private writers share folder_ and rowsPerPage_, which must
 * be set before they run. They do not stop at a page that fails: each adds a line to
 * Result::failures and the build goes on, while a cancel ends it and keeps the pages already
 * written.
 */
#include "reports/web/WebSiteBuilder.h"

#include "base/AtomicFile.h"
#include "base/Feedback.h"
#include "base/FolderBrowser.h"
#include "base/ResourcePaths.h"
#include "base/TimeBudget.h"
#include "document/PoolDocument.h"
#include "model/EntryClass.h"
#include "model/PoolSettings.h"
#include "reports/engine/BuiltInReports.h"
#include "reports/engine/ReportManager.h"
#include "reports/web/ReportListExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {
const QString kReportsLeft = QStringLiteral("Number of Reports left to create: ");
const QString kSubreportsLeft = QStringLiteral("Number of SubReports left to create: ");
} // namespace

WebSiteBuilder::WebSiteBuilder(PoolDocument &doc, ReportManager &rc, const QString &defaultFolder)
    : doc_(doc), rc_(rc), defaultFolder_(defaultFolder) {
  showFolderInBrowser = FolderBrowser::show;
}

// Static so that the folder can be learned from the document alone, without a builder.
QString WebSiteBuilder::storedSiteFolder(const PoolDocument &doc, const QString &defaultFolder) {
  return doc.fc()->GetFolderItem(PoolSettings::kWebSiteFolder, defaultFolder, false);
}

WebSiteBuilder::Result WebSiteBuilder::CreateAllWebReports(bool showFolder, const QString &folder) {
  Result result;
  // Pages are written from the data as it stands, so it is brought up to date first, even
  // when the folder dialog is then cancelled. Data that could not be made current is not
  // published: a failed rebuild has said why, and a busy pool (the data being rebuilt) waits.
  if (!doc_.CheckReportStatus()) {
    // Tells the two refusals apart: busy is true when another operation holds the pool and false
    // when the rebuild itself failed.
    result.busy = doc_.busy();
    return result;
  }
  result.folder = folder;
  if (!chooseTarget(result))
    return result;
  // A page written to a folder that is gone would land beside it under the folder's name.
  if (!QFileInfo(result.folder).isDir()) {
    result.failures.append(
        QStringLiteral("%1: the folder does not exist").arg(QDir::toNativeSeparators(result.folder)));
    if (tellFailuresOnScreen)
      tellFailures(result);
    return result;
  }
  const BusyGuard guard = doc_.holdBusy();
  const ProgressOwner owner(&doc_);
  // The page writers read these two members, so both are fixed here before the first page, and a
  // build uses one page size throughout.
  folder_ = result.folder;
  rowsPerPage_ = PoolSettings::kWebTableRowsCount.get(*doc_.fc());
  // Set before any page exists: it says that the build started in a folder, while complete() also
  // looks at cancelled and failures.
  result.written = true;
  {
    // Every page's report menu names every published report: the names are worked out once.
    const ReportWebPages::NamesHeld names(rc_.web());
    writeReports(result);
    // A cancel during the reports skips the pictures and bracket pages too, but still passes
    // through progressEnd and the telling of failures below.
    if (!result.cancelled)
      writePictures(result);
    if (!result.cancelled && bracketPages) {
      QString why;
      if (!bracketPages(folder_, &why))
        result.failures.append(why);
    }
  }
  Feedback::instance().progressEnd();
  if (!result.failures.isEmpty() && tellFailuresOnScreen)
    tellFailures(result);
  if (showFolder && !result.cancelled && showFolderInBrowser)
    result.folderNotShown = !showFolderInBrowser(folder_);
  return result;
}

// Leaves a folder given by the caller alone and does not store it. Otherwise it asks, starting
// from the stored folder; an unset callback counts as a cancel.
bool WebSiteBuilder::chooseTarget(Result &result) {
  if (!result.folder.isEmpty())
    return true;
  const QString start = storedSiteFolder(doc_, defaultFolder_);
  const QString chosen = chooseFolder ? chooseFolder(start) : QString();
  if (chosen.isEmpty()) {
    result.cancelled = true;
    return false;
  }
  result.folder = chosen;
  // Linux paths differ by case, so only the very same folder counts as unchanged.
  if (QDir::cleanPath(QFileInfo(chosen).absoluteFilePath()) !=
      QDir::cleanPath(QFileInfo(start).absoluteFilePath())) {
    // Accepting the suggested folder stores nothing, so a pool that names no folder goes on
    // following the default. Cleaning both paths makes "/srv/site/" and "/srv/a/../site" equal.
    doc_.setFolderSetting(PoolSettings::kWebSiteFolder, chosen);
  }
  return true;
}

void WebSiteBuilder::writeReports(Result &result) {
  Feedback &feedback = Feedback::instance();
  const ReportListTable &list = rc_.pane().reportList();
  const int n = list.rowCount();
  feedback.progressBegin(kReportsLeft + QString::number(n), n);
  feedback.progressOfferCancel();
  // Counted before the first page is written, so that after a cancel the result can still show how
  // many reports were asked for.
  for (int row = 0; row < n; ++row)
    result.reportsTicked += list.checked(row) ? 1 : 0;
  TimeBudget budget;
  for (int row = 0; row < n; ++row) {
    // Looked at between rows only: a report that has begun is finished, with all its subreports,
    // before a cancel takes effect.
    if (feedback.progressCancelled()) {
      result.cancelled = true;
      return;
    }
    if (list.checked(row)) {
      writeReport(ReportManager::GetReportIndex(row, list), result);
      // Counts reports dealt with, including those that added failures.
      ++result.reportsWritten;
    }
    // Unticked rows move the bar as well. With 5 rows, finishing row 1 sets the value to 2 and the
    // label to 3 left.
    feedback.progressSetValue(row + 1);
    feedback.progressSetLabel(kReportsLeft + QString::number(n - 1 - row));
    budget.tick();
  }
}

void WebSiteBuilder::writeReport(int report, Result &result) {
  if (report < 0 || report >= rc_.Reports().size() || !rc_.Reports()[report])
    return;
  const ReportClass &r = *rc_.Reports()[report];
  try {
    if (report == BuiltInReports::kTournamentResults) {
      if (resultsBracketPage)
        writeText(rc_.web().GetReportLinkName(report, 1, -1, QString()), resultsBracketPage(), result);
      // Leaves before writeXml, so the results report gets no XML file.
      return;
    }
    if (rc_.ReportHasSubreports(report)) {
      // The last index is inclusive: a value of 3 writes subreports 0 to 3, and the label counts
      // from 3 down to 0.
      const int last = rc_.lastSubreport(report);
      for (int k = 0; k <= last; ++k) {
        Feedback::instance().progressSetLabel(kSubreportsLeft + QString::number(last - k));
        QString why;
        if (!rc_.web().CreateWebReport(folder_, report, rowsPerPage_, k, &why))
          result.failures.append(why);
      }
    } else {
      writeTablePages(report, result);
    }
    // Reached even if pages failed to be written, but not after an exception, which skips the XML
    // of that report.
    writeXml(report, result);
  } catch (const std::exception &) {
    // A report whose data were never built has no table to write from.
    result.failures.append(QStringLiteral("%1: the report has no data to publish").arg(r.name));
  }
}

void WebSiteBuilder::writeTablePages(int report, Result &result) {
  const ReportClass &r = *rc_.Reports()[report];
  // The same test as in ReportSaveAs::saveWebPage; keep the two alike, so that a saved report and
  // its published page treat an empty table the same way.
  const bool table = r.subreport < 0 && r.subreport != -2 && r.fields.size() != 1;
  if (table && rc_.table(r.sourceIndex).ListCount() == 0) {
    // The report menu of every page links here, so an empty report still gets its page.
    writeText(rc_.web().GetReportLinkName(report, 1, -1, QString()),
              rc_.web().CreateWebReportOnePage(report, 0, -1, 0), result);
    return;
  }
  QString why;
  if (!rc_.web().CreateWebReport(folder_, report, rowsPerPage_, 0, &why))
    result.failures.append(why);
}

void WebSiteBuilder::writeXml(int report, Result &result) {
  const ReportClass &r = *rc_.Reports()[report];
  if (!PoolSettings::kCreateXMLFiles.get(*doc_.fc()) || r.subreport == -2)
    return;
  const QString path = QDir(folder_).filePath(rc_.web().webBase(report) + QStringLiteral(".xml"));
  const ReportTableModel *listbox = rc_.pane().listbox(report);
  // Caught in writeReport, which turns it into the line saying the report has no data to publish.
  if (!listbox)
    throw std::out_of_range("no list box");
  QString why;
  if (ListboxToText::ToXMLFile(reportListExport(listbox), path, &why).isEmpty())
    result.failures.append(QStringLiteral("%1: %2").arg(path, why));
}

// Takes a bare file name and puts it into the site folder; a failure is recorded with the full
// path and the reason.
void WebSiteBuilder::writeText(const QString &name, const QString &text, Result &result) {
  const QString path = QDir(folder_).filePath(name);
  QString why;
  if (!AtomicFile::Write(path, text.toUtf8(), &why))
    result.failures.append(QStringLiteral("%1: %2").arg(path, why));
}

void WebSiteBuilder::writePictures(Result &result) {
  const MovementImages images = MovementImages::read(*doc_.fc());
  for (const QString &name : MovementImages::pictures()) {
    // Only pictures the pool uses for up or down movement are copied; the rest of the list is
    // passed over.
    if (!images.up.contains(name) && !images.down.contains(name))
      continue;
    QFile picture(ResourcePaths::file(name));
    // An unreadable picture costs one failure line, and the remaining ones are still copied.
    if (!picture.open(QIODevice::ReadOnly)) {
      result.failures.append(QStringLiteral("%1: %2").arg(picture.fileName(), picture.errorString()));
      continue;
    }
    const QString path = QDir(folder_).filePath(name);
    QString why;
    if (!AtomicFile::Write(path, picture.readAll(), &why))
      result.failures.append(QStringLiteral("%1: %2").arg(path, why));
  }
}

void WebSiteBuilder::tellFailures(const Result &result) const {
  Feedback::instance().notify(
      QStringLiteral("Some web pages could not be written. Their earlier copies, if any, were kept."),
      result.failures.join(u'\n'));
}
