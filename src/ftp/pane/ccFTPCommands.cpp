// The FTP page's file commands, shared by the FTP menu and the page's action menu.
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "ftp/pane/FtpListingModel.h"
#include "ftp/pane/FtpPaneText.h"
#include "ftp/pane/ccFTP.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "ui/controls/buttons/AutoButton.h"
#include "ui/dialogs/wPromptForName.h"
#include "ui/window/MenuBars.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>

// Turns menu choices and drops on the file list into requests for socket_, and ends the upload of
// the reports. A command asks for a local path or a name where it needs one, then hands socket_ a
// single transfer or a queue; the outcome comes back later through the socket's signals. The FTP
// menu and the page's action menu reach the same methods, the first by command name, the second by
// caption. UploadReports writes the pages into a temporary folder and queues them for myPath, and
// mySocket_QueueCompleted uses uploading_, AutoLogin and siteIncomplete_ to decide what is said
// and whether the session ends.
void ccFTP::registerCommands() {
  if (!w)
    return;
  w->addCommand(QStringLiteral("FTPShowFTP"), [this] { w->GoToPanel(5); });
  w->addCommand(QStringLiteral("FTPUploadReports"), [this] { UploadReports(); });
  w->addCommand(QStringLiteral("FTPRefresh"), [this] { Refresh(); });
  w->addCommand(QStringLiteral("FTPUploadFile"), [this] { UploadItem(false, QString()); });
  w->addCommand(QStringLiteral("FTPUploadFolder"), [this] { UploadItem(true, QString()); });
  w->addCommand(QStringLiteral("FTPDownload"), [this] { DownloadFiles(); });
  w->addCommand(QStringLiteral("FTPRenameItem"), [this] { RenameFile(); });
  w->addCommand(QStringLiteral("FTPDelete"), [this] { DeleteSelectedItemsFromServer(); });
  w->addCommand(QStringLiteral("FTPCreateNewFolder"), [this] { CreateFolderOnServer(); });
}

void ccFTP::enableMenuItems() {
  const bool connected = socket_->IsConnected();
  const bool selected = fileList_->selectionModel()->hasSelection();
  // The names must match those given to addCommand in registerCommands. A name the menu does not
  // know yields no item and is skipped.
  auto enable = [](const char *name, bool on) {
    if (QAction *item = Menu::instance().findItem(QLatin1String(name)))
      item->setEnabled(on);
  };
  enable("FTPShowFTP", true);
  for (const char *name :
       {"FTPCreateNewFolder", "FTPRefresh", "FTPUploadFile", "FTPUploadFolder", "FTPUploadReports"})
    enable(name, connected);
  for (const char *name : {"FTPDelete", "FTPDownload", "FTPRenameItem"})
    enable(name, selected);
}

// Walks the rows from top to bottom, so the result follows the list's order and not the order of
// clicking: rows 4 and then 1 selected give 1, 4. RenameFile relies on this when it takes the
// first entry.
QList<FTPListItemPtr> ccFTP::selectedEntries() const {
  QList<FTPListItemPtr> selected;
  for (int row = 0; row < listing_->rowCount(); ++row)
    if (fileList_->selectionModel()->isSelected(listing_->index(row, 0)))
      if (const FTPListItemPtr entry = entryAt(row))
        selected.append(entry);
  return selected;
}

// Returns an empty string when the user cancels, which callers take as "do nothing". A chooseLocal
// function, when set, answers in place of the dialog, and the button caption is then unused.
QString ccFTP::askLocal(bool folder, const QString &prompt, const QString &button) {
  if (chooseLocal)
    return chooseLocal(folder, prompt);
  QFileDialog dialog(w ? &w->widget() : this, prompt, KestrovaGlobals::DefaultFileDirectory());
  dialog.setFileMode(folder ? QFileDialog::Directory : QFileDialog::ExistingFile);
  if (folder)
    dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setLabelText(QFileDialog::Accept, button);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().first();
}

// No value means the prompt was left without saving; an empty string means it was saved with an
// empty field. Callers have to tell the two apart.
std::optional<QString> ccFTP::askForName(const QString &caption, const QString &suggestion) {
  if (askName)
    return askName(caption, suggestion);
  wPromptForName prompt;
  prompt.stCaption()->setText(caption);
  prompt.efName()->setText(suggestion);
  prompt.efName()->selectAll();
  prompt.ShowModalWithin(w ? &w->widget() : window());
  const std::optional<QString> name =
      prompt.save ? std::optional<QString>(prompt.efName()->text()) : std::nullopt;
  prompt.Close();
  return name;
}

// Only sends the request: the list on show changes when mySocket_ListReceived gets the answer.
void ccFTP::Refresh() {
  socket_->ListFiles(myPath, false);
}

void ccFTP::UploadItem(bool folder, const QString &item) {
  // An item given by the caller, as from a drop, is used as it is; an empty one brings up the
  // dialog.
  const QString local = item.isEmpty() ? askLocal(folder,
                                                  folder ? QStringLiteral("Select Folder to Upload")
                                                         : QStringLiteral("Select File to Upload"),
                                                  QStringLiteral("Upload"))
                                       : item;
  if (local.isEmpty())
    return;
  const QFileInfo info(local);
  // Whether a folder is sent is read from the disk: the folder argument only chooses the kind of
  // dialog. The item keeps its own name and goes into the folder on show.
  socket_->Upload({.localPath = info.absoluteFilePath(),
                   .remoteFolder = myPath,
                   .remotePath = info.fileName(),
                   .folder = info.isDir(),
                   .isText = true});
}

void ccFTP::DownloadFiles() {
  const QString folder =
      askLocal(true, QStringLiteral("Download the selected files to..."), QStringLiteral("Download"));
  if (folder.isEmpty())
    return;
  auto queue = std::make_shared<FTPQueue>();
  const QDir target(folder);
  for (const FTPListItemPtr &entry : selectedEntries()) {
    // Listed names were checked when they arrived; the local copy is replaced only on a yes.
    const QString local = target.filePath(entry->Name());
    if (!mayReplace(local))
      continue;
    // A folder is queued as one request for the whole directory, a file as a request of its own,
    // both with the mode chosen in the type menu.
    if (entry->IsFile())
      queue->DownloadFile(entry->Path(), local, transferModeCustom(), transferModeText());
    else
      queue->DownloadDirectory(entry->Path(), local, transferModeCustom(), transferModeText());
  }
  // The queue is empty when nothing was selected or every replacement was declined. With three
  // entries and one declined, the other two are still fetched.
  if (queue->Count() > 0)
    socket_->Perform(queue);
}

void ccFTP::DeleteSelectedItemsFromServer() {
  // The document's confirmation comes before anything is queued, and one answer covers the whole
  // selection.
  if (!w || !w->document().ConfirmDelete(QStringLiteral("Item(s)")))
    return;
  auto queue = std::make_shared<FTPQueue>();
  for (const FTPListItemPtr &entry : selectedEntries())
    queue->Delete(entry->Path(), entry->IsDirectory());
  socket_->Perform(queue);
}

void ccFTP::RenameFile() {
  const QList<FTPListItemPtr> selected = selectedEntries();
  if (selected.isEmpty())
    return;
  // Only the topmost selected entry is renamed, however many are selected. Its present name is
  // offered as the suggestion, and cancelling the prompt sends nothing.
  const FTPListItemPtr entry = selected.first();
  if (const std::optional<QString> name = askForName(QStringLiteral("Enter New Name:"), entry->Name()))
    socket_->Rename(entry->Name(), *name);
}

void ccFTP::CreateFolderOnServer() {
  const std::optional<QString> name =
      askForName(QStringLiteral("Enter Folder Name:"), QStringLiteral("NewFolder"));
  // Only a plain name becomes a folder; nothing is ever deleted by a typed name.
  if (!name || !FtpPaneText::IsSafeName(*name))
    return;
  // A fresh empty folder each time, in this process's own temporary folder.
  auto holder = std::make_unique<QTemporaryDir>();
  // The server's folder is made by uploading an empty local one of the same name, so that folder
  // has to exist on disk first.
  if (!holder->isValid() || !QDir(holder->path()).mkdir(*name))
    return;
  // The member keeps the temporary folder on disk after this method returns, while the upload may
  // still read it. Assigning it removes the folder of the previous call, which is why this waits
  // until the new one is ready.
  newFolders_ = std::move(holder);
  socket_->Upload({.localPath = QDir(newFolders_->path()).filePath(*name),
                   .remoteFolder = myPath,
                   .remotePath = *name,
                   .folder = true,
                   .isText = true});
}

bool ccFTP::FileList_DropObject(const QMimeData *data) {
  if (!data || !data->hasUrls() || data->urls().isEmpty())
    return false;
  // Only the first item of a drag is uploaded, and only when it is a local file or folder.
  const QUrl first = data->urls().constFirst();
  if (!first.isLocalFile() || !QFileInfo::exists(first.toLocalFile()))
    return false;
  const QString item = first.toLocalFile();
  // Passing the path as the item makes UploadItem skip its dialog.
  UploadItem(QFileInfo(item).isDir(), item);
  return true;
}

// Handles drags over the file list's viewport only. Returning true keeps the viewport from
// handling the event itself; whatever is not a drag or a drop goes on to PoolPane.
bool ccFTP::eventFilter(QObject *watched, QEvent *event) {
  if (watched != fileList_->viewport())
    return PoolPane::eventFilter(watched, event);
  switch (event->type()) {
  case QEvent::DragEnter:
  case QEvent::DragMove: {
    // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
    auto *drag = static_cast<QDragMoveEvent *>(event);
    const QMimeData *data = drag->mimeData();
    // This runs for every move of the pointer and looks only at the kind of the first URL. Whether
    // the file exists is checked at the drop, which can therefore still be refused.
    const bool local =
        data && data->hasUrls() && !data->urls().isEmpty() && data->urls().constFirst().isLocalFile();
    if (local)
      drag->acceptProposedAction();
    else
      drag->ignore();
    return true;
  }
  case QEvent::Drop: {
    auto *drop = static_cast<QDropEvent *>(event);
    if (FileList_DropObject(drop->mimeData()))
      drop->acceptProposedAction();
    else
      drop->ignore();
    return true;
  }
  default:
    return PoolPane::eventFilter(watched, event);
  }
}

// The captions are also the keys that MenuHitItemAction looks up: a caption changed here must be
// changed there too, or its item does nothing.
void ccFTP::MenuConstructAction(QMenu &menu) const {
  const bool connected = socket_->IsConnected();
  const bool selected = fileList_->selectionModel()->hasSelection();
  auto add = [&](const QString &caption, bool enabled) { menu.addAction(caption)->setEnabled(enabled); };
  QAction *upload = menu.addAction(QStringLiteral("Upload Reports"));
  upload->setEnabled(connected);
  upload->setShortcut(QKeySequence(QStringLiteral("U")));
  menu.addSeparator();
  add(QStringLiteral("Refresh"), connected);
  add(QStringLiteral("Upload File..."), connected);
  add(QStringLiteral("Upload Folder..."), connected);
  menu.addSeparator();
  add(QStringLiteral("Download..."), selected);
  menu.addSeparator();
  add(QStringLiteral("Rename..."), selected);
  add(QStringLiteral("Delete"), selected);
  menu.addSeparator();
  add(QStringLiteral("New Folder"), connected);
}

void ccFTP::MenuHitItemAction(const QAction *item) {
  // QMenu::exec returns null when the menu is dismissed without a choice.
  if (!item)
    return;
  const QString caption = item->text();
  const std::pair<const char *, std::function<void()>> commands[] = {
      {"Refresh", [this] { Refresh(); }},
      {"Upload File...", [this] { UploadItem(false, QString()); }},
      {"Upload Folder...", [this] { UploadItem(true, QString()); }},
      {"Download...", [this] { DownloadFiles(); }},
      {"Rename...", [this] { RenameFile(); }},
      {"Delete", [this] { DeleteSelectedItemsFromServer(); }},
      {"New Folder", [this] { CreateFolderOnServer(); }},
      {"Upload Reports", [this] { UploadReports(); }},
  };
  for (const auto &[name, command] : commands)
    if (caption.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
      command();
      return;
    }
}

void ccFTP::popUpActionMenu() {
  // Drawn before exec, which does not return until the menu has closed, so the button looks
  // pressed for as long as the menu is up.
  cSetButton_->DrawPressed();
  QMenu menu;
  MenuConstructAction(menu);
  const QAction *chosen = menu.exec(cSetButton_->mapToGlobal(QPoint(0, cSetButton_->height() + 5)));
  cSetButton_->mePainted = false;
  cSetButton_->DrawIt();
  cSetButton_->update();
  // Over the picture backdrop the menu leaves a hole that only a fresh showing of the page fills.
  if (fc && PoolSettings::kBackgroundAppearanceState.get(*fc) == 0) {
    hide();
    show();
  }
  // The chosen action belongs to the local menu, so it has to be used before this method returns.
  // It runs last, once the button and the page are drawn again, because a command may open a
  // dialog of its own.
  MenuHitItemAction(chosen);
}

void ccFTP::UploadReports() {
  if (!socket_->IsConnected()) {
    stStatus_->setText(QStringLiteral("Not connected to server. Make sure FTP settings are correct."));
    return;
  }
  auto folder = std::make_unique<QTemporaryDir>();
  if (!folder->isValid())
    return;
  // Kept in a member because the queue reads the files after this method has returned. The folder
  // of the previous upload is removed here.
  reportFolder_ = std::move(folder);
  // With no writer set the site does not count as incomplete; the folder is simply empty, which
  // the check on files below handles.
  siteIncomplete_ = writeWebSite && !writeWebSite(reportFolder_->path());
  // Uploads replace the server's copies, so nothing is deleted first: a remote folder that
  // happens to share a report's name stays, and its upload fails visibly instead.
  auto queue = std::make_shared<FTPQueue>();
  // Hidden files are included and subfolders are not: only files directly in the folder are sent.
  const QFileInfoList files =
      QDir(reportFolder_->path()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
  // Queued in reverse name order: a, b and c go in as c, b, a.
  for (auto file = files.crbegin(); file != files.crend(); ++file)
    queue->Upload({.localPath = file->absoluteFilePath(),
                   .remoteFolder = myPath,
                   .remotePath = file->fileName(),
                   .isText = true});
  // An automatic session has nothing left to do and is ended with a message. One started by hand
  // stays connected.
  if (files.isEmpty()) {
    if (AutoLogin)
      finishAutoUpload(QStringLiteral("No reports were written, so nothing was uploaded."));
    return;
  }
  // Set before Perform, so that a queue that ends inside the call is still recognised as the
  // reports' own.
  uploading_ = true;
  socket_->Perform(queue);
  // Follows the socket afterwards, so the flag does not stay set when nothing is under way.
  uploading_ = socket_->IsBusy();
}

// DisconnectSession empties the list and the path menu but leaves the status line alone, so the
// message can still be read after the session has ended.
void ccFTP::finishAutoUpload(const QString &message) {
  stStatus_->setText(message);
  DisconnectSession();
}

void ccFTP::mySocket_QueueCompleted(const FTPQueuePtr &queue) {
  // Taken and cleared first, so each path below leaves the flag down, and the queue can still be
  // told apart from one of the user's.
  const bool reports = uploading_;
  uploading_ = false;
  // In a session started by hand any finished queue may have changed the folder, so it is listed
  // again and the connection stays open.
  if (!AutoLogin) {
    Refresh();
    return;
  }
  // Only the reports' queue may end an automatic session.
  if (!reports)
    return;
  // Every reply goes on a line of its own under the path; null replies are left out.
  if (queue && queue->HasErrors()) {
    QStringList replies;
    for (const FTPResponsePtr &reply : queue->Errors())
      if (reply)
        replies.append(reply->Text());
    finishAutoUpload(QStringLiteral("Some reports could not be uploaded to the following FTP Server Path: ") +
                     myPath + QLatin1Char('\n') + replies.join(QLatin1Char('\n')));
    return;
  }
  // The pages that could not be written were not sent: the status must not claim them.
  finishAutoUpload(siteIncomplete_
                       ? QStringLiteral("Some reports could not be written; the others have been "
                                        "uploaded to the following FTP Server Path: ") +
                             myPath
                       : QStringLiteral("All Selected Reports have been uploaded to the following "
                                        "FTP Server Path: ") +
                             myPath);
}
