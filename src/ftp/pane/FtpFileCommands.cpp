/*
 * Carries out the file commands of the FTP page on the connection and keeps track of a running
 * transfer, so that closing the window can warn about it and stop it. Downloads, uploads and
 * deletions give their work to socket_ and then call started, which reads the running job back
 * from the connection, so it has to follow directly. A finished job is forgotten in ended. For a
 * stop, stopQuestion words the warning, stopping records the file in progress, and stopped reports
 * what was left. Renames and new folders are not tracked.
 */
#include "ftp/pane/FtpFileCommands.h"

#include "base/Feedback.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "ftp/engine/FTPSocket.h"
#include "ftp/engine/TransferActions.h"
#include "ftp/pane/FtpBrowser.h"
#include "ftp/pane/FtpPaneText.h"
#include "ftp/pane/FtpSiteSettings.h"
#include "model/KestrovaGlobals.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/wPromptForName.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

FtpFileCommands::FtpFileCommands(FTPSocket &socket, FtpBrowser &browser, FtpSiteSettings &site, QWidget &page)
    : QObject(&page), socket_(socket), browser_(browser), site_(site), page_(page) {
  connect(&browser_, &FtpBrowser::fileOpened, this, &FtpFileCommands::DownloadEntry);
  connect(&browser_, &FtpBrowser::itemDropped, this,
          [this](const QString &item) { UploadItem(QFileInfo(item).isDir(), item); });
  // The commands ask through chooseLocal and askName rather than calling the dialogs directly, so
  // assigning another function to either changes where the answers come from.
  chooseLocal = [this](bool folder, const QString &prompt, const QString &button) {
    return openDialog(folder, prompt, button);
  };
  askName = [this](const QString &caption, const QString &suggestion) {
    return namePrompt(caption, suggestion);
  };
  connect(&socket_, &FTPSocket::OperationCompleted, this, &FtpFileCommands::ended);
  connect(&socket_, &FTPSocket::AbortSuccess, this, &FtpFileCommands::stopped);
}

FtpFileCommands::~FtpFileCommands() = default;

// Nothing at that path means yes without a question. Any answer other than Replace counts as no.
bool FtpFileCommands::mayReplace(const QString &local) {
  const QFileInfo info(local);
  if (!info.exists())
    return true;
  Question question;
  question.icon = FeedbackIcon::Caution;
  question.message = QStringLiteral("Replace the existing \"%1\"?").arg(info.fileName());
  question.explanation = QStringLiteral("An item with that name is already in %1.").arg(info.absolutePath());
  question.actionCaption = QStringLiteral("Replace");
  question.cancelCaption = QStringLiteral("Cancel");
  // The local copy is lost once replaced: Return keeps it.
  question.cancelIsDefault = true;
  return Feedback::instance().ask(question) == Feedback::kAction;
}

// Returns an empty string when the user cancels, which the callers take as the sign to do nothing.
// Without a document window the page is the parent.
QString FtpFileCommands::openDialog(bool folder, const QString &prompt, const QString &button) {
  QWidget *parent = window_ ? &window_->widget() : &page_;
  if (folder)
    return FolderDialog::choose(parent, prompt, KestrovaGlobals::DefaultFileDirectory(), button);
  QFileDialog dialog(parent, prompt, KestrovaGlobals::DefaultFileDirectory());
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setLabelText(QFileDialog::Accept, button);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().first();
}

std::optional<QString> FtpFileCommands::namePrompt(const QString &caption, const QString &suggestion) {
  wPromptForName prompt;
  prompt.stCaption()->setText(caption);
  prompt.efName()->setText(suggestion);
  prompt.efName()->selectAll();
  prompt.ShowModalWithin(window_ ? &window_->widget() : page_.window());
  // A confirmed prompt with an empty field gives an empty string and a cancelled one gives
  // nullopt, so callers can tell the two apart.
  const std::optional<QString> name =
      prompt.save ? std::optional<QString>(prompt.efName()->text()) : std::nullopt;
  prompt.Close();
  return name;
}

// Downloads one file entry to the desktop unless downloadFolder names another place. The browser
// emits fileOpened for files only, hence the false for several in started.
void FtpFileCommands::DownloadEntry(const FTPListItemPtr &entry) {
  const QString folder = downloadFolder.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                             : downloadFolder;
  const QString local = QDir(folder).filePath(entry->Name());
  if (!mayReplace(local))
    return;
  socket_.DownloadFile(entry->Path(), local, site_.transferModeCustom(), site_.transferModeText());
  started(Kind::Download, false, entry->Name(), folder);
}

void FtpFileCommands::UploadItem(bool folder, const QString &item) {
  // The folder argument only picks the dialog and its prompt; whether a folder or a file is sent
  // goes by what is found on disk. An empty item means that the user has to choose.
  const QString local = item.isEmpty() ? chooseLocal(folder,
                                                     folder ? QStringLiteral("Select Folder to Upload")
                                                            : QStringLiteral("Select File to Upload"),
                                                     QStringLiteral("Upload"))
                                       : item;
  if (local.isEmpty())
    return;
  const QFileInfo info(local);
  socket_.Upload({.localPath = info.absoluteFilePath(),
                  .remoteFolder = browser_.currentPath(),
                  .remotePath = info.fileName(),
                  .folder = info.isDir(),
                  .isText = true});
  started(Kind::Upload, info.isDir(), info.fileName(), browser_.currentPath());
}

void FtpFileCommands::DownloadFiles() {
  const QString folder =
      chooseLocal(true, QStringLiteral("Download the selected files to..."), QStringLiteral("Download"));
  if (folder.isEmpty())
    return;
  // All questions about existing items are asked while the queue fills, before anything is sent to
  // the connection. A declined item is skipped and the others still go.
  auto queue = std::make_shared<FTPQueue>();
  const QDir target(folder);
  QStringList names;
  bool folders = false;
  for (const FTPListItemPtr &entry : browser_.selectedEntries()) {
    // Listed names were checked when they arrived; the local copy is replaced only on a yes.
    const QString local = target.filePath(entry->Name());
    if (!mayReplace(local))
      continue;
    if (entry->IsFile())
      queue->DownloadFile(entry->Path(), local, site_.transferModeCustom(), site_.transferModeText());
    else
      queue->DownloadDirectory(entry->Path(), local, site_.transferModeCustom(), site_.transferModeText());
    names << entry->Name();
    folders = folders || !entry->IsFile();
  }
  if (queue->Count() == 0)
    return;
  socket_.Perform(queue);
  // One file gives its name and several false; one folder gives its name and several true; three
  // files give an empty name and several true. stopQuestion tells the cases apart by this pair.
  // Declined items do not count.
  started(Kind::Download, folders || names.size() > 1, names.size() == 1 ? names.constFirst() : QString(),
          target.absolutePath());
}

// ---------------------------------------------------------------------------------------
// A transfer that a close or an Abort stops

namespace {
QString quoted(const QString &name) {
  return QLatin1Char('"') + name + QLatin1Char('"');
}
} // namespace

QString FtpFileCommands::workName(Kind kind) {
  return kind == Kind::Download ? QStringLiteral("download")
         : kind == Kind::Delete ? QStringLiteral("deletion")
                                : QStringLiteral("upload");
}

void FtpFileCommands::started(Kind kind, bool several, const QString &name, const QString &where) {
  // A command the connection refused (it was busy) or that failed at once started nothing.
  const FTPObjectPtr job = socket_.UsingSequence() ? FTPObjectPtr(socket_.CurrentSequence())
                                                   : FTPObjectPtr(socket_.CurrentAction());
  if (!socket_.IsBusy() || !job)
    return;
  transfer_ = Transfer{job, kind, several, name, where, false};
  // What an earlier stop recorded must not be reported for this transfer.
  cut_.reset();
}

bool FtpFileCommands::transferring() const {
  // A connection that no longer works on anything has ended the transfer, however it went.
  return transfer_ && socket_.IsBusy();
}

// Compared by identity with the remembered job. When that job is a sequence, the completion of a
// single item inside it does not match, and tracking goes on until the sequence itself is
// reported.
void FtpFileCommands::ended(const FTPObjectPtr &item) {
  if (transfer_ && item == transfer_->job)
    transfer_.reset();
}

void FtpFileCommands::sessionEnded() {
  // A stop the session's end overtook says what it left all the same.
  if (transfer_ && transfer_->stopped)
    stopped();
  // A transfer that nobody was stopping is dropped without a message.
  transfer_.reset();
}

Question FtpFileCommands::stopQuestion(const QString &pool) const {
  Question question;
  question.icon = FeedbackIcon::Caution;
  // Without a transfer the question comes back with its icon but no text or captions, so ask
  // transferring first.
  if (!transfer_)
    return question;
  const Transfer &t = *transfer_;
  QString what;
  // No name means several picked items, a name without several means a single file, and a name
  // with several means a folder. The empty name has to be tested first, or the later texts would
  // quote nothing.
  if (t.name.isEmpty())
    what = QStringLiteral("The selected items are");
  else if (!t.several)
    what = QStringLiteral("The file %1 is").arg(quoted(t.name));
  else if (t.kind == Kind::Upload)
    what = QStringLiteral("The folder %1 is").arg(quoted(t.name));
  else if (t.kind == Kind::Delete)
    what = QStringLiteral("The folder %1 and what it holds are").arg(quoted(t.name));
  else
    what = QStringLiteral("%1 and what it holds are").arg(quoted(t.name));
  const QString closing = QStringLiteral("If you close the document '%1' now, the ").arg(pool);
  if (t.kind == Kind::Delete) {
    // arg applies to the literal alone, before the two strings are joined, so a %1 inside a file
    // name already in what is left as it is. The upload and download messages are built the same
    // way.
    question.message = what + QStringLiteral(" still being deleted from %1 on the server.").arg(t.where);
    question.explanation =
        closing + QStringLiteral("deletion stops, and what has not been deleted yet stays on the server.");
    question.actionCaption = QStringLiteral("Stop Deleting");
  } else if (t.kind == Kind::Upload) {
    question.message = what + QStringLiteral(" still being uploaded to %1 on the server.").arg(t.where);
    question.explanation =
        closing +
        (t.several
             ? QStringLiteral("upload stops: the file being sent may be left cut short on the server, and "
                              "the rest of the folder is not sent.")
             : QStringLiteral("upload stops, and the server's copy of %1 may be left cut short.")
                   .arg(quoted(t.name)));
    question.actionCaption = QStringLiteral("Stop Upload");
  } else {
    question.message = what + QStringLiteral(" still being downloaded into %1.").arg(t.where);
    question.explanation =
        closing + (t.several ? QStringLiteral("download stops: the file being received is not saved, and "
                                              "what has not come yet is not downloaded.")
                             : QStringLiteral("download stops, and %1 is not saved.").arg(quoted(t.name)));
    question.actionCaption = QStringLiteral("Stop Download");
  }
  question.explanation += QStringLiteral(" The window closes once the %1 has stopped.").arg(workName(t.kind));
  question.cancelCaption = QStringLiteral("Cancel");
  // A stop cuts a file or leaves a folder half deleted: Return keeps the work going.
  question.cancelIsDefault = true;
  return question;
}

QString FtpFileCommands::stoppingText() const {
  return QStringLiteral("The %1 is stopping: the window closes once the server has answered.")
      .arg(workName(transfer_ ? transfer_->kind : Kind::Upload));
}

// Has to run while the connection still holds its current action, since the paths are read from
// it. A second call changes nothing, so the state recorded first stays. A deletion matches neither
// cast and leaves cut_ empty.
void FtpFileCommands::stopping() {
  if (!transfer_ || transfer_->stopped)
    return;
  transfer_->stopped = true;
  // The server's file is cut once its transfer command has gone; a local file only takes the
  // place of the old one once it came whole, so a download's is named only when that changed.
  const FTPActionPtr action = socket_.CurrentAction();
  // The current action is looked at rather than the remembered job, because a sequence as a whole
  // has no single file that could be cut.
  if (const auto upload = std::dynamic_pointer_cast<UploadAction>(action)) {
    if (socket_.TransferOpen())
      cut_ = Cut{upload->RemotePath(), {}, false, 0, {}};
  } else if (const auto download = std::dynamic_pointer_cast<DownloadAction>(action)) {
    // Existence, size and modification time are noted now, so that leftByStop can compare them
    // with the file after the stop.
    const QFileInfo local(download->File());
    cut_ = Cut{download->Path(), local.absoluteFilePath(), local.exists(), local.size(),
               local.exists() ? local.lastModified() : QDateTime()};
  }
}

// An abort that did not go through stopping is ignored here and reports nothing.
void FtpFileCommands::stopped() {
  if (!transfer_ || !transfer_->stopped)
    return;
  // The text is made before the resets because leftByStop reads both transfer_ and cut_.
  site_.showStatus(leftByStop());
  transfer_.reset();
  cut_.reset();
}

// Needs transfer_ to be set, as it is read without a check; stopped makes sure of that.
QString FtpFileCommands::leftByStop() const {
  const Transfer &t = *transfer_;
  // Each item goes in one command: one the server took is gone, the rest stay.
  if (t.kind == Kind::Delete)
    return QStringLiteral("The deletion was stopped: what had not been deleted yet is still on the server.");
  QStringList left;
  // Stopping the folder "site" while /www/a.html is being sent gives: /www/a.html on the server
  // may be cut short, and the rest of the folder "site" was not sent. A single file whose transfer
  // was not yet open has no cut_, so nothing of it was written.
  if (t.kind == Kind::Upload) {
    if (cut_)
      left << QStringLiteral("%1 on the server may be cut short").arg(cut_->remote);
    if (t.several)
      left << QStringLiteral("the rest of the folder %1 was not sent").arg(quoted(t.name));
    if (left.isEmpty())
      left << QStringLiteral("nothing of %1 was written on the server").arg(quoted(t.name));
    return QStringLiteral("The upload was stopped: ") + left.join(QStringLiteral(", and ")) +
           QLatin1Char('.');
  }
  if (cut_) {
    // A new QFileInfo reads the file's present state from disk.
    const QFileInfo local(cut_->local);
    // True when the file was missing and still is, or when its size and time are unchanged. A file
    // that has appeared or changed since counts as received, so it is not listed as missing.
    const bool asBefore =
        local.exists() == cut_->existed &&
        (!local.exists() || (local.size() == cut_->size && local.lastModified() == cut_->modified));
    if (asBefore)
      left << (cut_->existed ? QStringLiteral("%1 was not downloaded and the file there is as it was")
                             : QStringLiteral("%1 was not downloaded"))
                  .arg(cut_->local);
  }
  if (t.several)
    left << QStringLiteral("what had not come yet was not downloaded into %1").arg(t.where);
  // Reached by a single download whose file changed before the stop took effect, or for which no
  // cut_ was recorded.
  if (left.isEmpty())
    left << QStringLiteral("every file that came was saved whole");
  return QStringLiteral("The download was stopped: ") + left.join(QStringLiteral(", and ")) +
         QLatin1Char('.');
}

void FtpFileCommands::DeleteSelectedItemsFromServer() {
  // Without a document window there is nobody to confirm the deletion, so nothing is deleted.
  if (!window_ || !window_->document().ConfirmDelete(QStringLiteral("Item(s)")))
    return;
  auto queue = std::make_shared<FTPQueue>();
  const QList<FTPListItemPtr> selected = browser_.selectedEntries();
  bool folders = false;
  for (const FTPListItemPtr &entry : selected) {
    // The flag tells the queue whether the entry is a folder or a file.
    queue->Delete(entry->Path(), entry->IsDirectory());
    folders = folders || entry->IsDirectory();
  }
  if (queue->Count() == 0)
    return;
  socket_.Perform(queue);
  // A folder goes file by file: a close meanwhile would leave part of it on the server unsaid.
  started(Kind::Delete, folders || selected.size() > 1,
          selected.size() == 1 ? selected.constFirst()->Name() : QString(), browser_.currentPath());
}

void FtpFileCommands::RenameFile() {
  const QList<FTPListItemPtr> selected = browser_.selectedEntries();
  if (selected.isEmpty())
    return;
  // Only one entry is renamed: with several selected, the topmost in the list.
  const FTPListItemPtr entry = selected.first();
  if (const std::optional<QString> name = askName(QStringLiteral("Enter New Name:"), entry->Name()))
    socket_.Rename(entry->Name(), *name);
}

void FtpFileCommands::CreateFolderOnServer() {
  const std::optional<QString> name =
      askName(QStringLiteral("Enter Folder Name:"), QStringLiteral("NewFolder"));
  // Only a plain name becomes a folder; nothing is ever deleted by a typed name.
  if (!name || !FtpPaneText::IsSafeName(*name))
    return;
  // A fresh empty folder each time, in this process's own temporary folder.
  auto holder = std::make_unique<QTemporaryDir>();
  // mkdir also fails when the name cannot be used on this machine; the command then ends without
  // sending anything.
  if (!holder->isValid() || !QDir(holder->path()).mkdir(*name))
    return;
  // The upload goes on after this method returns, and a QTemporaryDir removes its folder when
  // destroyed, so the holder has to live in a member. Taking its place there removes the previous
  // temporary folder.
  newFolders_ = std::move(holder);
  // The server's folder comes from uploading the empty local one under the same name, into the
  // folder on show.
  socket_.Upload({.localPath = QDir(newFolders_->path()).filePath(*name),
                  .remoteFolder = browser_.currentPath(),
                  .remotePath = *name,
                  .folder = true,
                  .isText = true});
}
