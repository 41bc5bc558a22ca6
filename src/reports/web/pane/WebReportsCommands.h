#pragma once

#include "reports/web/AutoUpdateSchedule.h"
#include "reports/web/WebSiteBuilder.h"

#include <QObject>
#include <QString>

#include <functional>

class PoolWindow;
class QAbstractButton;
class QPushButton;
class ReportService;
class wAutoUpdate;

// The web publishing commands of one pool's reports page: building the web site through the
// pool's report service (by its button and the Build Website and Re-Build Website items), saving
// the selected report as a file, and the automatic update schedule with its dialog and runs.
class WebReportsCommands : public QObject {
  Q_OBJECT
public:
  struct Buttons {
    QPushButton *createWeb = nullptr;
    QPushButton *saveAs = nullptr;
    QAbstractButton *autoUpdate = nullptr;
  };

  WebReportsCommands(PoolWindow &window, ReportService &reports, QWidget &pane, const Buttons &buttons);

  // The site build on this pool with this page's dialogs. An unattended build shows no notice
  // of its failures: the result carries them.
  WebSiteBuilder::Result CreateAllWebReports(bool showFolder, const QString &folder = {},
                                             bool unattended = false);
  // Build Website (asks for a folder) or Re-Build Website (the stored one), from any page.
  void WebReportsCreateAll(bool rebuild);
  bool ReportsSaveAsAction();
  // Turns a running schedule off, else sets one up through the dialog.
  void AutoUpdateAction();
  // One automatic run: the results are downloaded, then the site is uploaded or rebuilt. Nobody
  // may be there: whatever fails says why on the status line, with nothing that waits for a
  // click, and the status line shows how the latest run ended. The run waits in no loop of its
  // own; it goes on when the download's reply is in, and is under way until it has ended.
  void RunAutoUpdateScript();

  AutoUpdateSchedule &schedule() { return schedule_; }

  // The outcome of the scheduled run's download: whether the results were stored; if not, why,
  // and if so, what storing them would have shown (the run's status line tells it).
  using DownloadDone = std::function<void(bool stored, const QString &why)>;

  // The user's side, replaced by tests: the folder and file dialogs, the dialog's showing,
  // the folder shown in the file browser, the results download (its outcome comes by `done`).
  std::function<QString(const QString &startFolder)> chooseFolder;
  std::function<QString(const QString &folder, const QString &name, const QString &filter)> chooseFile;
  std::function<void(wAutoUpdate &dialog)> showDialog;
  std::function<bool(const QString &folder)> showFolderInBrowser;
  std::function<void(const DownloadDone &done)> downloadResults;

private:
  void registerCommands();
  // The folder Re-Build Website writes to: the stored one when it is a writable folder here;
  // otherwise, after the user agreed, none (the build asks for one). False: build nothing.
  bool rebuildFolder(QString &folder);
  // A scheduled run's rebuild of the stored web site folder.
  void rebuildSiteUnattended();
  // The word a scheduled run leaves on the status line: what went wrong, or nothing.
  void tellRun(const QString &problem);
  bool mayRun() const;
  // The word on the status line after a build the user started.
  void tellBuilt(const WebSiteBuilder::Result &result);
  void showScheduleState(bool on);
  void releaseButton();
  QString chooseFolderDialog(const QString &start) const;
  QString chooseFileDialog(const QString &folder, const QString &name, const QString &filter) const;
  // The scheduled run's own download, which asks nothing.
  void downloadResultsNow(const DownloadDone &done);
  // The run goes on once the results are in, and the program is free for it.
  void afterDownload(bool stored, const QString &why);
  void publish(bool stored, const QString &why);

  PoolWindow &window_;
  ReportService &reports_;
  Buttons buttons_;
  AutoUpdateSchedule schedule_;
  // From a run's start until its download's outcome is in.
  bool downloading_ = false;
  // What storing the run's results would have shown, for the line that tells how the run ended.
  QString downloadNotes_;
};
