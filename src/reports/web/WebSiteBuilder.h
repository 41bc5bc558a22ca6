#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class PoolDocument;
class ReportManager;

// Writes the pool's web site into one folder: the pages of every report ticked in the report
// list, their XML files when the pool asks for them, the tournament results bracket page and
// the entries' bracket pages. Every page goes through AtomicFile, so a page that cannot be
// written leaves the old copy in place; the failures are told once, with their causes, and
// the result says the site is incomplete (the FTP upload reports it in turn).
class WebSiteBuilder {
public:
  // The default folder is where a choice starts when the pool names no site folder yet.
  WebSiteBuilder(PoolDocument &doc, ReportManager &rc, const QString &defaultFolder);

  struct Result {
    bool written = false;   // the build ran into a folder (perhaps with failures)
    bool cancelled = false; // the folder dialog or the progress window was cancelled
    bool busy = false;      // refused: another long operation runs on the pool
    QString folder;
    QStringList failures;        // one line per page not written: the file and the system's reason
    bool folderNotShown = false; // the folder was to be shown, but no file manager could
    QStringList notices;         // what an unattended build would have shown in a box, a line each
    // The reports ticked for the site, and how many of them were written before a cancel.
    int reportsTicked = 0;
    int reportsWritten = 0;
    bool complete() const { return written && !cancelled && failures.isEmpty(); }
  };

  // Builds the site. An empty folder asks for one (chooseFolder) and stores a newly chosen
  // one as the pool's "Web Site Folder"; showFolder opens the folder when the build is done.
  Result CreateAllWebReports(bool showFolder, const QString &folder = {});

  // The folder dialog: start folder -> chosen folder, empty when cancelled.
  std::function<QString(const QString &startFolder)> chooseFolder;
  // Opens a folder in the file browser, false when none could; the desktop's own unless set.
  std::function<bool(const QString &folder)> showFolderInBrowser;
  // The static bracket page of the results entry, for the tournament results report; unset,
  // that report gets no page.
  std::function<QString()> resultsBracketPage;
  // Writes the entries' bracket pages into the folder; false (why in *error) when a page
  // could not be written. Unset, the site gets no bracket pages.
  std::function<bool(const QString &folder, QString *error)> bracketPages;

  // Unattended builds (the scheduled runs) leave telling the failures to their caller: no
  // notice may wait for a click there.
  bool tellFailuresOnScreen = true;

  // The folder the pool's site is written into when no dialog asks; the default folder while
  // the pool names none.
  static QString storedSiteFolder(const PoolDocument &doc, const QString &defaultFolder);

private:
  bool chooseTarget(Result &result);
  void writeReports(Result &result);
  // One ticked report: false when the user cancelled.
  void writeReport(int report, Result &result);
  void writeTablePages(int report, Result &result);
  void writeXml(int report, Result &result);
  void writeText(const QString &name, const QString &text, Result &result);
  void writePictures(Result &result);
  void tellFailures(const Result &result) const;

  PoolDocument &doc_;
  ReportManager &rc_;
  QString defaultFolder_;
  QString folder_;
  int rowsPerPage_ = 1000;
};
