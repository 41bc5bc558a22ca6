#include "ftp/pane/FtpFileCommands.h"

#include "base/Feedback.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "ftp/engine/FTPSocket.h"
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

FtpFileCommands::FtpFileCommands(FTPSocket &socket, FtpBrowser &browser, const FtpSiteSettings &site,
                                 QWidget &page)
    : QObject(&page), socket_(socket), browser_(browser), site_(site), page_(page) {
  connect(&browser_, &FtpBrowser::fileOpened, this, &FtpFileCommands::DownloadEntry);
  connect(&browser_, &FtpBrowser::itemDropped, this,
          [this](const QString &item) { UploadItem(QFileInfo(item).isDir(), item); });
  chooseLocal = [this](bool folder, const QString &prompt, const QString &button) {
    return openDialog(folder, prompt, button);
  };
  askName = [this](const QString &caption, const QString &suggestion) {
    return namePrompt(caption, suggestion);
  };
}

FtpFileCommands::~FtpFileCommands() = default;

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
  const std::optional<QString> name =
      prompt.save ? std::optional<QString>(prompt.efName()->text()) : std::nullopt;
  prompt.Close();
  return name;
}

void FtpFileCommands::DownloadEntry(const FTPListItemPtr &entry) {
  const QString folder = downloadFolder.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                             : downloadFolder;
  const QString local = QDir(folder).filePath(entry->Name());
  if (!mayReplace(local))
    return;
  socket_.DownloadFile(entry->Path(), local, site_.transferModeCustom(), site_.transferModeText());
}

void FtpFileCommands::UploadItem(bool folder, const QString &item) {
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
}

void FtpFileCommands::DownloadFiles() {
  const QString folder =
      chooseLocal(true, QStringLiteral("Download the selected files to..."), QStringLiteral("Download"));
  if (folder.isEmpty())
    return;
  auto queue = std::make_shared<FTPQueue>();
  const QDir target(folder);
  for (const FTPListItemPtr &entry : browser_.selectedEntries()) {
    // Listed names were checked when they arrived; the local copy is replaced only on a yes.
    const QString local = target.filePath(entry->Name());
    if (!mayReplace(local))
      continue;
    if (entry->IsFile())
      queue->DownloadFile(entry->Path(), local, site_.transferModeCustom(), site_.transferModeText());
    else
      queue->DownloadDirectory(entry->Path(), local, site_.transferModeCustom(), site_.transferModeText());
  }
  if (queue->Count() > 0)
    socket_.Perform(queue);
}

void FtpFileCommands::DeleteSelectedItemsFromServer() {
  if (!window_ || !window_->document().ConfirmDelete(QStringLiteral("Item(s)")))
    return;
  auto queue = std::make_shared<FTPQueue>();
  for (const FTPListItemPtr &entry : browser_.selectedEntries())
    queue->Delete(entry->Path(), entry->IsDirectory());
  socket_.Perform(queue);
}

void FtpFileCommands::RenameFile() {
  const QList<FTPListItemPtr> selected = browser_.selectedEntries();
  if (selected.isEmpty())
    return;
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
  if (!holder->isValid() || !QDir(holder->path()).mkdir(*name))
    return;
  newFolders_ = std::move(holder);
  socket_.Upload({.localPath = QDir(newFolders_->path()).filePath(*name),
                  .remoteFolder = browser_.currentPath(),
                  .remotePath = *name,
                  .folder = true,
                  .isText = true});
}
