#pragma once

#include "ftp/engine/FTPListItem.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FTPSocket;
class FtpBrowser;
class FtpSiteSettings;
class PoolWindow;
class QTemporaryDir;
class QWidget;

// The file commands of the FTP page, shared by the FTP menu and the page's action menu: upload,
// download, rename, delete and new folder on the folder the browser shows, with the questions
// they ask first.
class FtpFileCommands : public QObject {
public:
  FtpFileCommands(FTPSocket &socket, FtpBrowser &browser, const FtpSiteSettings &site, QWidget &page);
  ~FtpFileCommands() override;
  void setWindow(PoolWindow &window) { window_ = &window; }

  void UploadItem(bool folder, const QString &item);
  void DownloadFiles();
  void RenameFile();
  void DeleteSelectedItemsFromServer();
  void CreateFolderOnServer();
  // Downloads one listed file into the download folder (a double-click or Return on it).
  void DownloadEntry(const FTPListItemPtr &entry);

  // Where double-clicked files go; the user's Desktop unless set.
  QString downloadFolder;
  // The dialogs the commands ask through, set to the program's own when made: chooseLocal
  // (the open dialog, with its button's caption) answers an empty text when cancelled; askName
  // (the name prompt) nothing when cancelled.
  std::function<QString(bool folder, const QString &prompt, const QString &button)> chooseLocal;
  std::function<std::optional<QString>(const QString &caption, const QString &suggestion)> askName;

private:
  // Asks before a download lands on an existing local file or folder.
  bool mayReplace(const QString &local);
  QString openDialog(bool folder, const QString &prompt, const QString &button);
  std::optional<QString> namePrompt(const QString &caption, const QString &suggestion);

  FTPSocket &socket_;
  FtpBrowser &browser_;
  const FtpSiteSettings &site_;
  QWidget &page_;
  PoolWindow *window_ = nullptr;
  // New folders are made here and uploaded; removed with the page.
  std::unique_ptr<QTemporaryDir> newFolders_;
};
