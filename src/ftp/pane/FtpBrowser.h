#pragma once

#include "ftp/engine/FTPListing.h"

#include <QList>
#include <QString>
#include <QWidget>

class AutoButton;
class FTPSocket;
class FtpListingModel;
class FtpSession;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMimeData;
class QPushButton;
class QTreeView;

// The right side of the FTP page: the server's folder on show, the path popup and the way up,
// and what a double-click or a drop on the list asks for. The list follows every listing the
// connection receives and every upload that changed the folder.
class FtpBrowser : public QWidget {
  Q_OBJECT
public:
  explicit FtpBrowser(FtpSession &session, QWidget *parent = nullptr);

  QTreeView *FileList() const { return fileList_; }
  QLabel *stPath() const { return stPath_; }
  AutoButton *cSetButton() const { return cSetButton_; }
  AutoButton *UpLevelButton() const { return upLevelButton_; }
  QComboBox *pmListPath() const { return pmListPath_; }
  QPushButton *bTest() const { return bTest_; }

  // The server's folder the last listing showed.
  QString currentPath() const { return myPath; }
  // The listed entry of a row of FileList; nullptr outside the rows.
  FTPListItemPtr entryAt(int row) const;
  QList<FTPListItemPtr> selectedEntries() const;
  bool hasSelection() const;
  // Lists the folder on show again.
  void Refresh();
  // Opens a folder entry; a file entry is handed on as fileOpened.
  void TakeAction(const FTPListItemPtr &entry);
  // Hands on the first local file or folder that a drag onto the list carries; true when one was.
  bool FileList_DropObject(const QMimeData *data);

signals:
  // The selected rows changed, or a new listing replaced the rows under the selection.
  void selectionChanged();
  // A file entry was double-clicked or chosen with Return.
  void fileOpened(const FTPListItemPtr &entry);
  // A local file or folder was dropped on the list.
  void itemDropped(const QString &localPath);

private:
  QHBoxLayout *buildBar();
  QTreeView *buildList();
  void connectControls();
  void mySocket_ListReceived(const FTPListingPtr &listing);
  void LoadPopupPath(const QString &path);
  void pmListPath_Change(int row);
  void UpLevelButton_Action();
  void FileList_DoubleClick();
  void clear();
  bool eventFilter(QObject *watched, QEvent *event) override;

  FtpSession &session_;
  FTPSocket *socket_ = nullptr;
  FtpListingModel *listing_ = nullptr;
  QString myPath;
  bool LoadingPopup = false;
  QTreeView *fileList_ = nullptr;
  QLabel *stPath_ = nullptr;
  AutoButton *cSetButton_ = nullptr;
  AutoButton *upLevelButton_ = nullptr;
  QComboBox *pmListPath_ = nullptr;
  QPushButton *bTest_ = nullptr;
};
