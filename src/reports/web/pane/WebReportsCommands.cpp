/*
 * Ties one pool window's web buttons and menu commands to site builds, report saving and the
 * automatic update schedule. Builds the user starts go through CreateAllWebReports and report in
 * tellBuilt. A scheduled run passes from RunAutoUpdateScript through afterDownload to publish,
 * which uploads or rebuilds according to the pool's setting and reports in tellRun. The download
 * answers later by callback, so downloading_ holds off further runs until publish begins, and
 * downloadNotes_ carries the download's remarks to the closing status line.
 */
#include "reports/web/pane/WebReportsCommands.h"

#include "base/BundlePictures.h"
#include "base/CommandIds.h"
#include "base/Feedback.h"
#include "base/FolderBrowser.h"
#include "base/WhenFree.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "document/WebUpload.h"
#include "exchange/pane/ExchangeCommands.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "reports/service/ReportService.h"
#include "reports/web/ReportSaveAs.h"
#include "reports/web/pane/wAutoUpdate.h"
#include "ui/dialogs/FolderDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>

#include <utility>

namespace {
const QString kIdleCaption = QStringLiteral("Auto Update...");
const QString kOnCaption = QStringLiteral("Turn Updates Off");

// A null picture gives an empty icon, so a button without its picture still works.
QIcon iconOf(const QImage *picture) {
  return picture ? QIcon(QPixmap::fromImage(*picture)) : QIcon();
}

// A path to a plain file fails here even when that file is writable, and so does an empty path.
bool usableSiteFolder(const QString &folder) {
  const QFileInfo info(folder);
  return info.isDir() && info.isWritable();
}

QString unusableSiteFolderText(const QString &folder) {
  return QStringLiteral("The web site folder \"") + QDir::toNativeSeparators(folder) +
         QStringLiteral("\" does not exist on this computer or cannot be written to.");
}

// A cancelled run leaves the pages it wrote: the status line says how much of the site is new.
QString cancelledBuildText(const WebSiteBuilder::Result &result) {
  const QString text = QStringLiteral("The web site build was cancelled; ");
  // With 8 reports ticked, 0 written gives "nothing was written", 3 written gives "the pages of 3
  // of its 8 reports", and 8 written reaches the last return: the cancel came after the reports,
  // before the pictures and bracket pages.
  if (!result.written || result.reportsWritten == 0)
    return text + QStringLiteral("nothing was written.");
  if (result.reportsWritten < result.reportsTicked)
    return text + QStringLiteral(
                      "the pages of %1 of its %2 reports were written, the rest of the site is as it was.")
                      .arg(result.reportsWritten)
                      .arg(result.reportsTicked);
  return text + QStringLiteral("its reports were written, its pictures and bracket pages are as they were.");
}
} // namespace

// The pane is the parent, so this object goes when the pane goes, and the connections made with it
// as context end then too.
WebReportsCommands::WebReportsCommands(PoolWindow &window, ReportService &reports, QWidget &pane,
                                       const Buttons &buttons)
    : QObject(&pane), window_(window), reports_(reports), buttons_(buttons) {
  // These members are looked up at each use, so a replacement set after construction serves
  // buttons, commands and scheduled runs alike.
  chooseFolder = [this](const QString &start) { return chooseFolderDialog(start); };
  chooseFile = [this](const QString &folder, const QString &name, const QString &filter) {
    return chooseFileDialog(folder, name, filter);
  };
  showDialog = [this](wAutoUpdate &dialog) { dialog.ShowModalWithin(&window_.widget()); };
  showFolderInBrowser = FolderBrowser::show;
  downloadResults = [this](const DownloadDone &done) { downloadResultsNow(done); };
  // The schedule knows nothing of downloads or uploads: it gets the work and the permission to
  // start it as two callbacks.
  schedule_.run = [this] { RunAutoUpdateScript(); };
  schedule_.mayRun = [this] { return mayRun(); };
  connect(&schedule_, &AutoUpdateSchedule::onChanged, this, &WebReportsCommands::showScheduleState);
  // Each button may be null and is then left unconnected; the commands registered below work
  // without it.
  if (buttons_.createWeb)
    connect(buttons_.createWeb, &QPushButton::clicked, this, [this] {
      // The setting is read at the click, not at construction, so a change to it counts from the
      // next build. No folder is passed, which makes the build ask for one.
      tellBuilt(CreateAllWebReports(PoolSettings::kShowCreatedFilesInFinder.get(*window_.document().fc())));
    });
  if (buttons_.saveAs)
    connect(buttons_.saveAs, &QPushButton::clicked, this, [this] { ReportsSaveAsAction(); });
  if (buttons_.autoUpdate) {
    buttons_.autoUpdate->setIcon(iconOf(Bundle::ftp_connect()));
    connect(buttons_.autoUpdate, &QAbstractButton::clicked, this, [this] { AutoUpdateAction(); });
  }
  registerCommands();
}

// These lambdas hold a bare this and, unlike the connections above, have no context object to end
// them: the commands may be invoked only while this object exists.
void WebReportsCommands::registerCommands() {
  window_.addCommand(Cmd::WebReportsCreateAll, [this] { WebReportsCreateAll(false); });
  window_.addCommand(Cmd::WebReportsReBuildWebsite, [this] { WebReportsCreateAll(true); });
  window_.addCommand(Cmd::WebReportsSaveAs, [this] { ReportsSaveAsAction(); });
  window_.addCommand(Cmd::ReportsAutoUpdate, [this] { AutoUpdateAction(); });
}

WebSiteBuilder::Result WebReportsCommands::CreateAllWebReports(bool showFolder, const QString &folder,
                                                               bool unattended) {
  // Gathered anew for each build, with whatever dialog functions are set at that moment.
  ReportService::SiteChoices choices;
  choices.chooseFolder = chooseFolder;
  choices.showFolderInBrowser = showFolderInBrowser;
  choices.unattended = unattended;
  return reports_.buildSite(showFolder, folder, choices);
}

void WebReportsCommands::WebReportsCreateAll(bool rebuild) {
  PoolDocument &doc = window_.document();
  // Stays empty for a plain build, which makes the build ask. For a rebuild it is settled before
  // the page changes, so a user who cancels stays on the page they were on.
  QString folder;
  if (rebuild && !rebuildFolder(folder))
    return;
  // The build runs with the reports page in front; the page the user came from is put back once
  // the outcome has been told.
  const int before = window_.currentPage();
  if (before != PoolWindow::kReportsPage)
    window_.GoToPanel(PoolWindow::kReportsPage);
  tellBuilt(CreateAllWebReports(PoolSettings::kShowCreatedFilesInFinder.get(*doc.fc()), folder));
  if (before != PoolWindow::kReportsPage)
    window_.GoToPanel(before);
}

bool WebReportsCommands::rebuildFolder(QString &folder) {
  const QString stored =
      WebSiteBuilder::storedSiteFolder(window_.document(), KestrovaGlobals::DefaultFileDirectory());
  if (usableSiteFolder(stored)) {
    folder = stored;
    return true;
  }
  // A pool brought from another computer names a folder of that computer: writing there, or
  // into a stand-in folder, is the user's choice.
  Question question;
  question.icon = FeedbackIcon::Caution;
  question.message = unusableSiteFolderText(stored);
  question.explanation = QStringLiteral("Choose a folder for the web site, or cancel to build nothing.");
  question.actionCaption = QStringLiteral("Choose Folder...");
  question.cancelCaption = QStringLiteral("Cancel");
  folder.clear(); // the build then asks for the folder, as Build Website does
  // Only the Choose Folder answer counts as consent; with any other reply the caller builds
  // nothing.
  return Feedback::instance().ask(question) == Feedback::kAction;
}

bool WebReportsCommands::ReportsSaveAsAction() {
  ReportSaveAs save(window_.document(), reports_.manager(), KestrovaGlobals::DefaultFileDirectory());
  save.chooseFile = chooseFile;
  // Passed as a function, so the bracket page is fetched only if the save asks for it.
  save.resultsBracketPage = [this] { return reports_.resultsBracketPage(); };
  save.showFolderInBrowser = showFolderInBrowser;
  const bool saved = save.ReportsSaveAsAction();
  if (saved && save.folderNotShown())
    window_.showStatus(FolderBrowser::notShownText());
  return saved;
}

void WebReportsCommands::tellBuilt(const WebSiteBuilder::Result &result) {
  if (result.busy)
    window_.tellBusy(QStringLiteral("The web site cannot be built while the pool is busy"));
  // A busy pool has been told above; a build that wrote nothing or was cancelled adds no success
  // line here.
  if (!result.written || result.cancelled)
    return;
  QString text =
      QStringLiteral("The web site was built in \"%1\"").arg(QDir::toNativeSeparators(result.folder));
  // A build can count as written and still have failed pages: the line then names the folder and
  // ends with "but some pages could not be written."
  text += result.failures.isEmpty() ? QStringLiteral(".")
                                    : QStringLiteral(", but some pages could not be written.");
  if (result.folderNotShown)
    text += u' ' + FolderBrowser::notShownText();
  window_.showStatus(text);
}

void WebReportsCommands::AutoUpdateAction() {
  // One button and one command serve both ways: while a schedule is on, the same action ends it
  // and no dialog opens.
  if (schedule_.on()) {
    schedule_.TurnOff();
    return;
  }
  wAutoUpdate dialog(*window_.document().fc(), &window_.widget());
  // Turns plan's yes or no into the dialog's convention: an empty text accepts the schedule, a
  // reason refuses it and keeps the dialog open.
  dialog.checkSchedule = [this](const QString &start, const QString &period, const QString &stop) {
    QString why;
    return schedule_.plan(start, period, stop, &why) ? QString() : why;
  };
  // The dialog keeps its choices in the pool's store without marking the pool unsaved.
  window_.document().editSettings([&](FileClass &) {
    showDialog(dialog);
    return false;
  });
  // The dialog has only hidden itself by now, so its boxes can still be read. Begin leaves the
  // button down for the running schedule; the other answers let it up again.
  switch (dialog.UserAction) {
  case wAutoUpdate::kBegin:
    schedule_.Begin(dialog.cbStart()->currentText(), dialog.cbPeriod()->currentText(),
                    dialog.cbStop()->currentText());
    break;
  case wAutoUpdate::kTest:
    schedule_.Test();
    releaseButton();
    break;
  default:
    releaseButton();
    break;
  }
  // Closing comes last for every answer, since it is the dialog's close event that stores the
  // three texts in the pool.
  dialog.Close();
}

// Nobody may be at the computer: what went wrong goes on the status line, and nothing waits
// for a click that would hold up the next run.
void WebReportsCommands::RunAutoUpdateScript() {
  // Set before the download is asked for: if the reply came within that call and the flag were set
  // afterwards, it would stay set and mayRun would refuse every later run.
  downloading_ = true;
  // The reply may come after the pane and this object are gone; the guarded pointer is null then
  // and the reply is dropped.
  const QPointer<WebReportsCommands> self(this);
  if (downloadResults)
    downloadResults([self](bool stored, const QString &why) {
      if (self)
        self->afterDownload(stored, why);
    });
  else
    afterDownload(false, QString());
}

// The outcome is captured by value because it must outlast this call. A closed document does not
// count as busy, so its wait is not prolonged, and publish then leaves without writing.
void WebReportsCommands::afterDownload(bool stored, const QString &why) {
  // The run writes nothing inside a dialog, box or menu the user has up over its pool or the whole
  // program, inside another run's turn or the user's wait, nor while its pool is busy: it goes on
  // once all are over, and stays under way meanwhile.
  WhenFree::call(
      this, [this] { return window_.document().busy() && !window_.document().closed(); },
      [this, stored, why] { publish(stored, why); });
}

void WebReportsCommands::publish(bool stored, const QString &why) {
  // Cleared before the first return, so each way out lets later runs start. During an upload,
  // mayRun looks at the upload's connection instead.
  downloading_ = false;
  PoolDocument &doc = window_.document();
  // The window may be on its way out: its pool is written no more.
  if (doc.closed())
    return;
  // On success `why` holds remarks to show at the end of the run. On failure it is the reason,
  // told just below, and remarks left from an earlier run are dropped.
  downloadNotes_ = stored ? why : QString();
  if (!stored) {
    QString reason = why;
    // The reason goes into brackets inside a sentence: "Host not found." becomes "(Host not
    // found), so nothing was written."
    if (reason.endsWith(u'.'))
      reason.chop(1);
    tellRun(QStringLiteral("The results could not be downloaded") +
            (reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)) +
            QStringLiteral(", so nothing was written."));
    return;
  }
  FileClass &fc = *doc.fc();
  // Read before publishing and written back after either branch has returned, so the pool keeps
  // its own choice whatever that step does to the setting.
  const bool dontAsk = PoolSettings::kDontAskForPossibleOutcomes.get(fc);
  // Only 0 means upload; every other stored kind rebuilds the site folder.
  if (PoolSettings::kAutoUpdateType.get(fc) == 0) {
    window_.GoToPanel(PoolWindow::kFtpPage);
    WebUpload *upload = window_.webUpload();
    if (!upload) {
      tellRun(QStringLiteral("This window has no FTP page, so nothing was uploaded."));
    } else {
      const QPointer<WebReportsCommands> self(this);
      // Returns before the outcome is told: the line comes through the callback, guarded like the
      // download's in case the window has gone by then.
      upload->startAutomaticUpload([self](const QString &problem) {
        if (self)
          self->tellRun(problem);
      });
    }
  } else {
    rebuildSiteUnattended();
  }
  doc.setSetting(PoolSettings::kDontAskForPossibleOutcomes, dontAsk);
}

void WebReportsCommands::rebuildSiteUnattended() {
  // An unusable folder ends the run with a message. Asking for another, as rebuildFolder does,
  // would wait for a user who may not be there.
  const QString folder =
      WebSiteBuilder::storedSiteFolder(window_.document(), KestrovaGlobals::DefaultFileDirectory());
  QString problem;
  if (!usableSiteFolder(folder)) {
    problem = unusableSiteFolderText(folder) + QStringLiteral(" Nothing was written.");
  } else {
    const WebSiteBuilder::Result result = CreateAllWebReports(false, folder, true);
    // The build's own notices come first, then at most one reason why the build stopped short.
    // Failed pages may follow that reason, except after a busy pool, where nothing was tried.
    QStringList said = result.notices;
    if (result.busy)
      said << QStringLiteral("The pool was busy, so nothing was written; the next run writes the site.");
    else if (result.cancelled)
      said << cancelledBuildText(result);
    else if (result.failures.isEmpty() && !result.written)
      said << QStringLiteral("The reports could not be brought up to date, so nothing was written.");
    if (!result.busy && !result.failures.isEmpty())
      said << QStringLiteral("Some web pages could not be written: ") +
                  result.failures.join(QStringLiteral("; "));
    problem = said.join(u' ');
  }
  // Told even when empty, so a run without trouble clears the line an earlier failed run left.
  tellRun(problem);
}

void WebReportsCommands::tellRun(const QString &problem) {
  // One line: a server's reply may hold several.
  QString line = QStringList{std::exchange(downloadNotes_, {}), problem}.join(u' ').trimmed();
  line.replace(u'\r', u' ').replace(u'\n', u' ');
  window_.showStatus(line.isEmpty() ? QString() : QStringLiteral("Auto-update: ") + line);
}

bool WebReportsCommands::mayRun() const {
  // Nor while other work holds the program or hands out a turn, nor inside a dialog, box or menu
  // the user has up over this pool or the whole program: each runs a loop of its own, in which
  // timers fire. Another pool's holds it nothing.
  if (downloading_ || window_.document().busy() || !WhenFree::now(this))
    return false;
  // A window without an FTP page has no connection that could hold up a run.
  const WebUpload *upload = window_.webUpload();
  // An automatic session stays connected until its upload has finished.
  return !upload || !upload->holdsConnection();
}

void WebReportsCommands::downloadResultsNow(const DownloadDone &done) {
  // `done` has to be called on failure too: downloading_ is cleared only on the path it starts,
  // and until then no further run may begin.
  ExchangeCommands::startScheduledDownload(window_, *this, done);
}

void WebReportsCommands::showScheduleState(bool on) {
  if (!buttons_.autoUpdate)
    return;
  // Caption and picture tell what the next click does: while the schedule is on, AutoUpdateAction
  // turns it off.
  buttons_.autoUpdate->setText(on ? kOnCaption : kIdleCaption);
  buttons_.autoUpdate->setIcon(iconOf(on ? Bundle::ftp_stop() : Bundle::ftp_connect()));
  // The stop timer ends a schedule on its own: the button comes back up.
  if (!on && !schedule_.timerRunAutoUpdate.isActive())
    releaseButton();
}

void WebReportsCommands::releaseButton() {
  // setChecked does not emit clicked, so letting the button up does not start AutoUpdateAction
  // again.
  if (buttons_.autoUpdate)
    buttons_.autoUpdate->setChecked(false);
}

QString WebReportsCommands::chooseFolderDialog(const QString &start) const {
  return FolderDialog::choose(&window_.widget(), QString(), start, QStringLiteral("Select Folder"),
                              QStringLiteral("Choose a Folder to Save the Web files"));
}

QString WebReportsCommands::chooseFileDialog(const QString &folder, const QString &name,
                                             const QString &filter) const {
  QFileDialog dialog(&window_.widget(), QStringLiteral("Save File As..."), folder);
  // In save mode Qt's dialog itself asks before an existing file is replaced.
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Name your file and choose a location."));
  if (!filter.isEmpty())
    dialog.setNameFilters(KestrovaGlobals::dialogNameFilters(filter));
  dialog.selectFile(name);
  // Cancelling gives an empty path.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().first();
}
