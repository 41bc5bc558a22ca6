/*
 * Runs the window's exchange commands: it asks for a file, folder or confirmation, hands the work
 * to the importers, exporters and downloader, and tells the user the outcome. registerOn() ties
 * the commands that need only the window to it behind one busy test, while the two mail imports
 * take an extra argument and make that test themselves. An empty path means the user cancelled,
 * and a command then ends without a message. A download ends later than the call that starts it,
 * so its outcome arrives through the finished signal and reaches the window through
 * showDownloadState().
 */
#include "exchange/pane/ExchangeCommands.h"

#include "base/AtomicFile.h"
#include "base/CommandIds.h"
#include "base/Feedback.h"
#include "base/FileTypes.h"
#include "base/LiteralText.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "exchange/BracketTextFile.h"
#include "exchange/BracketXmlExport.h"
#include "exchange/EntryInfoUpdate.h"
#include "exchange/OlderPoolImport.h"
#include "exchange/PoolTeamList.h"
#include "exchange/ResultsDownload.h"
#include "exchange/WebEntryRecord.h"
#include "exchange/pane/wImportTeams.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "ui/dialogs/FolderDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

namespace ExchangeCommands {

namespace {

const QString kTextFilter = QStringLiteral("Excel;Text (Tab delimited)");
// A file's name in a message keeps to one line: Linux lets a name hold line ends.
constexpr qsizetype kLongestFileName = 255;
const QString kImportProblem = QStringLiteral("Problem occured with import. Be sure this is a text file.");

QString chooseOpenFile(PoolWindow &window, const QString &title, const QString &filter) {
  return QFileDialog::getOpenFileName(&window.widget(), title, KestrovaGlobals::DefaultFileDirectory(),
                                      FileTypeFilters::dialogFilterText(filter));
}

// The pool file's name with another extension, in the pool file's folder.
QString chooseExportFile(PoolWindow &window, const QString &extension, const QString &filter) {
  const QFileInfo pool(window.document().file());
  QFileDialog dialog(&window.widget(), QStringLiteral("Save Brackets As"), pool.absolutePath());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Name your file and choose a location."));
  dialog.setNameFilters(KestrovaGlobals::dialogNameFilters(filter));
  const QString name = pool.fileName();
  // Cuts four characters, a dot and a three-letter extension, before adding the new one:
  // "pool.abc" keeps "pool" and becomes "pool.txt". The bound of 0 matters for names under four
  // characters, since left() returns the whole string for a negative length.
  dialog.selectFile(name.left(std::max<qsizetype>(0, name.size() - 4)) + extension);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().first();
}

// A finished export says where the brackets went: nothing else shows that it ran.
void tellExported(PoolWindow &window, const QString &path) {
  // One of the pool's entries is not counted as a bracket, so 5 entries report "4 brackets were"
  // and 2 report "1 bracket was". An empty list gives 0 instead of -1.
  const qsizetype count = std::max<qsizetype>(0, window.document().poolEntries().size() - 1);
  const QString what =
      count == 1 ? QStringLiteral("1 bracket was") : QStringLiteral("%1 brackets were").arg(count);
  // Both values go into one arg() call because it fills the markers in a single pass: a path that
  // itself contains "%1" or "%2" is then left as it is.
  window.showStatus(QStringLiteral("%1 exported to \"%2\".").arg(what, QDir::toNativeSeparators(path)));
}

void exportText(PoolWindow &window) {
  const QString path = chooseExportFile(window, QStringLiteral(".txt"), kTextFilter);
  if (path.isEmpty())
    return;
  QString error;
  if (!AtomicFile::Write(path, BracketTextFile::exportText(window.document()).toUtf8(), &error)) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("Could not create the file as it is in use."), error);
    return;
  }
  tellExported(window, path);
}

void exportXml(PoolWindow &window) {
  // One heading serves both ways to fail; the second argument of the box tells them apart, a pool
  // without a file or the error from the write.
  const QString failure = QStringLiteral("Could not create XML file as it is in use.");
  // The dialog offers the pool file's folder and name: a pool never saved has neither.
  if (window.document().file().isEmpty()) {
    KestrovaGlobals::MsgBoxZr(failure, QStringLiteral("Save the pool first."));
    return;
  }
  const QString path = chooseExportFile(window, QStringLiteral(".xml"), FileTypesReports::XML().toText());
  if (path.isEmpty())
    return;
  QString error;
  if (!BracketXmlExport::write(window.document(), path, &error)) {
    KestrovaGlobals::MsgBoxZr(failure, error);
    return;
  }
  tellExported(window, path);
}

void importText(PoolWindow &window) {
  const QString path =
      chooseOpenFile(window, QStringLiteral("Select a text or excel tab-delimited file"), kTextFilter);
  if (path.isEmpty())
    return;
  Question question;
  question.message = QStringLiteral(
      "Would you like to append the brackets to this file or overwrite the entire file's contents?");
  question.explanation = QStringLiteral("This action cannot be undone.");
  question.actionCaption = QStringLiteral("Append");
  question.alternateCaption = QStringLiteral("Overwrite");
  question.cancelCaption = QStringLiteral("Cancel");
  // The answer has three outcomes: kCancel leaves before the file is opened, kAction appends, and
  // what remains is Overwrite, which reaches the importer as false in its last argument.
  const int answer = Feedback::instance().ask(question);
  if (answer == Feedback::kCancel)
    return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    KestrovaGlobals::MsgBoxZr(kImportProblem);
    return;
  }
  const auto result = BracketTextFile::ImportBracketsFromTextFile(
      window.document(), file, QStringLiteral("\t"), answer == Feedback::kAction);
  // Without a valid header the window is not moved to the bracket, yet the result is still told
  // below.
  if (result.headerValid)
    window.GotoBracket();
  BracketTextFile::tellImportResult(result);
}

void updateInfo(PoolWindow &window) {
  const QString path =
      chooseOpenFile(window, QStringLiteral("Select a tab-delimited text file"), kTextFilter);
  if (path.isEmpty())
    return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    KestrovaGlobals::MsgBoxZr(kImportProblem);
    return;
  }
  const auto result =
      EntryInfoUpdate::UpdateBracketInfoFromTextFile(window.document(), file, QStringLiteral("\t"));
  if (result.ran)
    window.GotoBracket();
  EntryInfoUpdate::tellUpdateResult(result);
}

void importTeamFile(PoolWindow &window) {
  const QString path = chooseOpenFile(window, QStringLiteral("Select an Kestrova Pool Teams file"),
                                      QStringLiteral("All Files"));
  if (path.isEmpty())
    return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    KestrovaGlobals::MsgBoxZr(
        QStringLiteral("Problem occured with import. Be sure this is a 2015 Pool Teams file."));
    return;
  }
  // The follow-up work runs only on a true return. The file closes when the QFile goes out of
  // scope.
  if (PoolTeamList::importPoolTeams(window.document(), file, KestrovaGlobals::SystemPrefs()))
    PoolTeamList::afterTeamsImported(window.document());
}

void getTournamentTeams(PoolWindow &window) {
  PoolDocument &doc = window.document();
  // A single entry is no bracket, so the question is asked from two entries on.
  if (doc.poolEntries().size() > 1) {
    Question question;
    question.icon = FeedbackIcon::Caution;
    question.message =
        QStringLiteral("This pool already has brackets. Importing new Tournament Teams will make the "
                       "filled-out brackets obsolete. Are you sure you want to continue?");
    question.actionCaption = QStringLiteral("Yes");
    question.cancelCaption = QStringLiteral("Cancel");
    // New teams make every filled-out bracket obsolete: Return keeps the pool as it is.
    question.cancelIsDefault = true;
    if (Feedback::instance().ask(question) != Feedback::kAction)
      return;
  }
  wImportTeams dialog(window);
  // Starts from the dialog's own geometry; a stored rectangle is applied only when GetWindow()
  // returns true, so without one the dialog keeps its default size and place.
  QRect bounds = dialog.geometry();
  if (doc.fc()->GetWindow(PoolSettings::kImportTeamsWindow, bounds))
    dialog.setGeometry(bounds);
  dialog.exec();
  // Stored whichever way the dialog was closed, so a moved or resized window is kept even after a
  // cancel.
  doc.setWindowSetting(PoolSettings::kImportTeamsWindow, dialog.geometry());
  // Data held by the dialog wins over its request for a file; with neither set, no import runs.
  if (!dialog.Pool_Teams_Data.isEmpty()) {
    if (PoolTeamList::importPoolTeams(doc, dialog.Pool_Teams_Data, KestrovaGlobals::SystemPrefs()))
      PoolTeamList::afterTeamsImported(doc);
  } else if (dialog.importFromFile) {
    importTeamFile(window);
  }
}

void FileImport2004orNewerFile(PoolWindow &window) {
  const QString path =
      chooseOpenFile(window, QStringLiteral("Select an Kestrova file"),
                     QStringLiteral("2011 Document;2009 Document;2008 Document;2007 Document;"
                                    "2006 Document;2005 Document;2004 Document"));
  if (path.isEmpty())
    return;
  // An import that reads the file tells the document of the entries it added.
  const auto result = OlderPoolImport::Import_File(window.document(), path);
  // Without a result there is nothing for tellImportResult() to read, so this return must come
  // before the dereference below.
  if (!result) {
    KestrovaGlobals::MsgBoxZr(
        QStringLiteral("Problem occured with import. Be sure this is a 2004 or newer Kestrova file."));
    return;
  }
  OlderPoolImport::tellImportResult(*result);
}

// The download runs on the window's own downloader; its progress and outcome show beside the
// bracket's update button (the window's status line when the bracket page is missing).
void showDownloadState(PoolWindow &window, bool running, const QString &status) {
  if (auto *bar = window.widget().findChild<QProgressBar *>(QStringLiteral("socket_pb")))
    bar->setVisible(running);
  if (auto *label = window.widget().findChild<QLabel *>(QStringLiteral("socket_status")))
    label->setText(status);
  else
    window.showStatus(status);
}

// Returns the one downloader a window keeps for downloads made by hand, creating it at first use
// with the window's widget as owner. The finished handler is connected only at creation;
// connecting it on each call would show the same outcome several times.
ResultsDownload &windowDownload(PoolWindow &window) {
  // Only direct children count, so a ResultsDownload held by an object further down, as a
  // scheduled one may be, is not taken for the window's own.
  auto *download = window.widget().findChild<ResultsDownload *>(QString(), Qt::FindDirectChildrenOnly);
  if (!download) {
    download = new ResultsDownload(window.document(), KestrovaGlobals::SystemPrefs(), &window.widget());
    QObject::connect(
        download, &ResultsDownload::finished, &window.widget(),
        [&window](bool, const QString &status, bool invalid) {
          showDownloadState(window, false, status);
          if (invalid)
            KestrovaGlobals::MsgBoxZr(
                QStringLiteral("Invalid File Format."),
                QStringLiteral("Either this file is temporarily unavailable or does not exist. Try "
                               "again in a few minutes. If this error persists, please send in a bug "
                               "report."));
        });
  }
  return *download;
}

// Drops the bool so that the function fits the void signature guarded() expects.
void downloadResults(PoolWindow &window) {
  Download_Results_Action(window);
}

const QString kMailProblem = QStringLiteral(
    "Kestrova encountered a problem with a file. Be sure to include only Web Entry Files in a folder "
    "you are importing or be sure you are importing a compatible Web Enty file.");

// The item chosen, a file or a folder however large, held no web entry record.
void tellNoRecords(const QString &path, const QString &holder) {
  KestrovaGlobals::MsgBoxZr(QStringLiteral("Could not import ") +
                            LiteralText::oneLine(QFileInfo(path).fileName(), kLongestFileName) +
                            QStringLiteral(". ") + holder +
                            QStringLiteral(" did not contain any valid 2015 Web Entry Emails"));
}

} // namespace

// Choices 0 and 1 import from a folder or a file; any other value adds nothing and leaves the
// report empty. The two import calls return no value when the source holds no record, which gets
// its own message here, while a count of 0 is left to the report to explain.
void importEmails(PoolWindow &window, int choice) {
  PoolDocument &doc = window.document();
  if (doc.busy())
    return;
  // Must be read before the import adds entries: with 5 entries it is 4, so the new ones begin at
  // index 5. Read afterwards, it would already point at the last new entry.
  const int lastIndex = static_cast<int>(doc.poolEntries().size()) - 1;
  const QString start = WebEntryMail::startFolder(doc, KestrovaGlobals::DefaultFileDirectory());
  WebEntryRecord::ImportReport report;
  int added = 0;
  try {
    if (choice == 0) {
      const QString folder = FolderDialog::choose(
          &window.widget(), QStringLiteral("Select a Folder with Web Entry Emails"), start);
      if (folder.isEmpty())
        return;
      const std::optional<int> result = WebEntryMail::importFolder(doc, folder, &report);
      if (!result) {
        tellNoRecords(folder, QStringLiteral("The folder"));
        return;
      }
      added = *result;
    } else if (choice == 1) {
      const QString path =
          QFileDialog::getOpenFileName(&window.widget(), QStringLiteral("Select a Web Entry Email file"),
                                       start, FileTypeFilters::dialogFilterText(QStringLiteral("All Files")));
      if (path.isEmpty())
        return;
      const std::optional<int> result = WebEntryMail::importItem(doc, path, &report);
      if (!result) {
        tellNoRecords(path, QStringLiteral("File"));
        return;
      }
      added = *result;
    }
  } catch (const std::exception &) {
    // An exception thrown while choosing or importing ends the command here, ahead of the
    // selection and the report.
    KestrovaGlobals::MsgBoxZr(kMailProblem);
    return;
  }
  // Without a new entry the page and selection stay, but the report is still told, as the records
  // may all have been refused or repeated.
  if (added > 0) {
    window.selectEntriesAddedAfter(lastIndex);
    window.GotoBracket();
  }
  WebEntryRecord::tellNotImported(report);
}

void importContents(PoolWindow &window, const QString &pasted) {
  if (window.document().busy())
    return;
  const int lastIndex = static_cast<int>(window.document().poolEntries().size()) - 1;
  WebEntryRecord::ImportReport report;
  const std::optional<int> added = WebEntryMail::importPasted(window.document(), pasted, &report);
  // No value means the pasted text holds no record; a count of 0 passes this test.
  if (!added) {
    KestrovaGlobals::MsgBoxZr(
        QStringLiteral("Could not import. Contents in import field are not from a Web Entry Email"));
    return;
  }
  window.selectEntriesAddedAfter(lastIndex);
  window.GotoBracket();
  WebEntryRecord::tellNotImported(report);
}

namespace {

// Each command refuses to run while the pool is busy with other work.
std::function<void()> guarded(PoolWindow &window, void (*command)(PoolWindow &)) {
  // The busy test is inside the returned function, so it is made each time the command runs, not
  // once at registration. The window is held by reference and must outlive the command.
  return [&window, command] {
    if (window.document().busy())
      return;
    command(window);
  };
}

} // namespace

// A variable instead of a function, so the way of asking for the path can be replaced. A
// replacement must return an empty string for a cancel and must not be an empty std::function, as
// calling one throws std::bad_function_call.
std::function<QString(PoolWindow &window)> chooseResultsFile = [](PoolWindow &window) {
  QFileDialog dialog(&window.widget(), QStringLiteral("Save Results As"),
                     KestrovaGlobals::DefaultFileDirectory());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(KestrovaGlobals::dialogNameFilters(QStringLiteral("Text (Tab delimited)")));
  dialog.selectFile(QStringLiteral("results.txt"));
  // The cancel path names QString() in full because the lambda's return type is deduced, and both
  // returns must give the same type.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return QString();
  return dialog.selectedFiles().first();
};

// Returns true only once the list is written. It gives false without a message when the pool has
// no results entry or the user cancels; a failed write is shown.
bool Save_Results_For_Upload(PoolWindow &window) {
  const EntryRef results = window.document().results();
  if (!results)
    return false;
  const QString path = chooseResultsFile(window);
  if (path.isEmpty())
    return false;
  QString error;
  if (!AtomicFile::Write(path, ResultsDownload::ResultsList(*results).toUtf8(), &error)) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("Could not create the file as it is in use."), error);
    return false;
  }
  return true;
}

// A true return means that the download started, not that it is done; the outcome comes through
// the handler set in windowDownload().
bool Download_Results_Action(PoolWindow &window) {
  window.GotoBracket();
  ResultsDownload &download = windowDownload(window);
  // The running test comes first: the short circuit keeps CheckHTTPSettings() from being called
  // while a download is under way.
  if (download.running() || !window.CheckHTTPSettings())
    return false;
  if (!ResultsDownload::networkAvailable()) {
    showDownloadState(window, false, ResultsDownload::kNoNetworkStatus);
    return false;
  }
  // Shown before start() so that an outcome reported during that call is not overwritten by the
  // running state. The empty status also clears the text of the last download.
  showDownloadState(window, true, QString());
  const bool started = download.start();
  if (!started)
    showDownloadState(window, false, QString());
  return started;
}

// Calls done() at once on each early return, and otherwise later from the finished handler, with a
// reason as text when it failed. Callers must therefore accept done() being called before this
// function returns.
void startScheduledDownload(PoolWindow &window, QObject &owner, const DownloadDone &done) {
  window.GotoBracket();
  // A pool's first download asks for its connection in a dialog, which nobody may be there to
  // answer: that one waits for a download made by hand.
  if (PoolSettings::kProxyConnectionType.get(*window.document().fc(), -1) == -1) {
    done(false, QStringLiteral("the pool's Connection Settings were never chosen; Download Results "
                               "asks for them"));
    return;
  }
  if (!ResultsDownload::networkAvailable()) {
    showDownloadState(window, false, ResultsDownload::kNoNetworkStatus);
    done(false, QStringLiteral("no Internet connection"));
    return;
  }
  // A download of its own, which shows no box when the reply is no results list. It goes with
  // its owner, and with it the request and the call below.
  auto *download = new ResultsDownload(window.document(), KestrovaGlobals::SystemPrefs(), &owner);
  download->setObjectName(QStringLiteral("scheduledDownload"));
  download->setUnattended(true);
  // done is captured by copy, as the handler runs when the reference passed in may be gone.
  QObject::connect(download, &ResultsDownload::finished, download,
                   [&window, download, done](bool stored, const QString &status, bool invalid) {
                     // deleteLater() and not delete, because the object is still emitting the
                     // signal; it stays valid for the notices() call below.
                     download->deleteLater();
                     showDownloadState(window, false, status);
                     // On success the text is the notices joined by spaces; on failure a reply in
                     // the wrong form gets a fixed reason, and other failures pass on the status.
                     if (stored)
                       done(true, download->notices().join(u' '));
                     else
                       done(false,
                            invalid ? QStringLiteral("the reply was no results list of this pool") : status);
                   });
  showDownloadState(window, true, QString());
  download->start();
}

// A function added here must take only the window, the one signature guarded() accepts.
void registerOn(PoolWindow &window) {
  window.addCommand(Cmd::FileExportFile, guarded(window, exportText));
  window.addCommand(Cmd::ExportXMLFile, guarded(window, exportXml));
  window.addCommand(Cmd::FileImportfromTextFile, guarded(window, importText));
  window.addCommand(Cmd::UpdateBracketInfoFromTextFile, guarded(window, updateInfo));
  window.addCommand(Cmd::BracketsDownloadResults, guarded(window, downloadResults));
  window.addCommand(Cmd::FileImportKVFile, guarded(window, FileImport2004orNewerFile));
  window.addCommand(Cmd::FileGetTournamentTeams, guarded(window, getTournamentTeams));
}

} // namespace ExchangeCommands
