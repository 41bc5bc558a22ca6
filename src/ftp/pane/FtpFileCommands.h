#pragma once

#include "ftp/engine/FTPListItem.h"
#include "ftp/engine/FTPResponse.h"

#include <QDateTime>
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
struct Question;

// The file commands of the FTP page, shared by the FTP menu and the page's action menu: upload,
// download, rename, delete and new folder on the folder the browser shows, with the questions
// they ask first.
class FtpFileCommands : public QObject {
public:
  FtpFileCommands(FTPSocket &socket, FtpBrowser &browser, FtpSiteSettings &site, QWidget &page);
  ~FtpFileCommands() override;
  void setWindow(PoolWindow &window) { window_ = &window; }

  void UploadItem(bool folder, const QString &item);
  void DownloadFiles();
  void RenameFile();
  void DeleteSelectedItemsFromServer();
  void CreateFolderOnServer();
  // Downloads one listed file into the download folder (a double-click or Return on it).
  void DownloadEntry(const FTPListItemPtr &entry);

  // Work the user started here on the server (Upload File, Upload Folder, Download, Delete) is
  // under way: a close would cut it.
  bool transferring() const;
  // What a close asks before it stops the work; pool: the document's title.
  Question stopQuestion(const QString &pool) const;
  // What the window says while the work stops.
  QString stoppingText() const;
  // The connection's work is about to be aborted: what the transfer will leave is noted, and
  // said on the page once the abort has run.
  void stopping();
  // The session ended under the transfer.
  void sessionEnded();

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
  FtpSiteSettings &site_;
  QWidget &page_;
  PoolWindow *window_ = nullptr;
  // New folders are made here and uploaded; removed with the page.
  std::unique_ptr<QTemporaryDir> newFolders_;

  // The work under way, from its start until the connection has finished with it.
  enum class Kind { Upload, Download, Delete };
  struct Transfer {
    FTPObjectPtr job;
    Kind kind = Kind::Upload;
    bool several = false; // a folder or more than one item
    QString name;         // the file's or folder's name; empty for several items
    QString where;        // the server's folder an upload goes to or a deletion takes from, the
                          // local one a download fills
    bool stopped = false;
  };
  std::optional<Transfer> transfer_;
  // What a stop cut: the server's file an upload was writing, the local file a download was
  // receiving, as it was before.
  struct Cut {
    QString remote;
    QString local;
    bool existed = false;
    qint64 size = 0;
    QDateTime modified;
  };
  std::optional<Cut> cut_;
  // Notes the work that the socket runs now, if it took it.
  void started(Kind kind, bool several, const QString &name, const QString &where);
  void ended(const FTPObjectPtr &item);
  void stopped();
  QString leftByStop() const;
  // The work's name in what the close asks and the window says: "upload", "download", "deletion".
  static QString workName(Kind kind);
};
