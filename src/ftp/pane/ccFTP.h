#pragma once

#include "document/PoolPane.h"
#include "document/WebUpload.h"
#include "ftp/engine/FTPSocket.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AutoButton;
class ErrorWin;
class FileClass;
class ProgressWin;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QTemporaryDir;
class QPushButton;
class QTreeView;
class FtpListingModel;

// The FTP page of a pool's main window: the pool's FTP site settings in a column on the left
// and a browser of the server's folders on the right, over one control connection.
class ccFTP : public PoolPane, public WebUpload {
  Q_OBJECT
public:
  // The pool document keys of the site settings; the password lives in the secret store.

  explicit ccFTP(QWidget *parent = nullptr);
  ~ccFTP() override;

  // ---- PoolPane ----
  void Initialize(PoolWindow &window) override;
  void SavePrefs() override;
  void AbortTransfer() override;
  void enableMenuItems() override;

  // Logs in with the settings as they stand; autoLogin marks a connection made for the
  // automatic upload of the web reports.
  void StartSession(bool autoLogin);

  // ---- controls ----
  QTreeView *FileList() const { return fileList_; }
  FTPSocket *mySocket() const { return socket_; }
  QPushButton *RootButton() const { return rootButton_; }
  QComboBox *TypeMenu() const { return typeMenu_; }
  QLineEdit *PortField() const { return portField_; }
  QLineEdit *ServerField() const { return serverField_; }
  QLineEdit *UserField() const { return userField_; }
  QLineEdit *PassField() const { return passField_; }
  QCheckBox *AnonymousBox() const { return anonymousBox_; }
  QCheckBox *SecureBox() const { return secureBox_; }
  QPushButton *bConnect() const { return bConnect_; }
  QLineEdit *PathField() const { return pathField_; }
  QLabel *stPath() const { return stPath_; }
  AutoButton *cSetButton() const { return cSetButton_; }
  AutoButton *UpLevelButton() const { return upLevelButton_; }
  QComboBox *pmListPath() const { return pmListPath_; }
  QPushButton *bSetPath() const { return bSetPath_; }
  QLabel *stStatus() const { return stStatus_; }
  QPushButton *bTest() const { return bTest_; }

  // ---- state the other parts of the page read ----
  QString currentPath() const { return myPath; }
  bool autoLogin() const { return AutoLogin; }
  ProgressWin *progressWindow() const;
  // The listed entry of a row of FileList; nullptr outside the rows.
  FTPListItemPtr entryAt(int row) const;
  // Opens a folder entry or downloads a file entry (double-click or Return).
  void TakeAction(const FTPListItemPtr &entry);
  // Uploads the first local file or folder that a drag onto the list carries; true when one was.
  bool FileList_DropObject(const QMimeData *data);
  // Asks before a download replaces a local file; tests answer it themselves.
  std::function<bool(const QString &localFile)> confirmReplace;
  // Where double-clicked files go; the user's Desktop unless set.
  QString downloadFolder;

  // ---- upload of the web reports ----
  // Writes the pool's web site into the folder; true when it did. Set by the reports side.
  std::function<bool(const QString &folder)> writeWebSite;
  void UploadReports();
  // An upload of the web reports is under way (an automatic update waits for it).
  bool uploadingReports() const { return uploading_; }

  // ---- WebUpload ----
  WebUpload *webUpload() override { return this; }
  void setSiteWriter(std::function<bool(const QString &folder)> write) override {
    writeWebSite = std::move(write);
  }
  void startAutomaticUpload() override { StartSession(true); }
  bool holdsConnection() const override;

  // ---- file commands (both menus) ----
  void UploadItem(bool folder, const QString &item);
  void DownloadFiles();
  void RenameFile();
  void DeleteSelectedItemsFromServer();
  void CreateFolderOnServer();
  void Refresh();
  // The action menu, built afresh for each showing, and its dispatch by caption.
  void MenuConstructAction(QMenu &menu) const;
  void MenuHitItemAction(const QAction *item);
  // The questions the commands ask; the dialogs unless a test answers them. chooseLocal
  // answers an empty text when cancelled; askName nothing when cancelled.
  std::function<QString(bool folder, const QString &prompt)> chooseLocal;
  std::function<std::optional<QString>(const QString &caption, const QString &suggestion)> askName;

private:
  void buildControls();
  QWidget *buildSettingsColumn();
  QWidget *buildBrowser();
  void connectControls();
  void connectSocket();
  // ---- settings ----
  void updateConnectButton();
  void settingEdited();
  void AnonymousBox_Action();
  // ---- session ----
  void bConnect_Action();
  void DisconnectSession();
  void setConnectCaption(bool connected);
  void mySocket_LoggedIn();
  void mySocket_LoginFailed(const FTPResponsePtr &reply);
  void mySocket_TimedOut();
  void mySocket_ProtocolError(const FTPResponsePtr &reply);
  void mySocket_TCPError(int code);
  // ---- browser ----
  void mySocket_ListReceived(const FTPListingPtr &listing);
  void LoadPopupPath(const QString &path);
  void showEntries(const FTPListingPtr &visible);
  void pmListPath_Change(int row);
  void UpLevelButton_Action();
  void bSetPath_Action();
  void FileList_DoubleClick();
  // Asks before a download lands on an existing local file or folder.
  bool mayReplace(const QString &local);
  bool transferModeCustom() const;
  bool transferModeText() const;
  // ---- progress and errors ----
  void ShowProgress();
  void CloseProgress();
  void ShowError(const QString &title, const QString &message);
  void mySocket_OperationCompleted();
  void mySocket_FileComplete(bool upload);
  void mySocket_DirectoryComplete(bool upload);
  void markChanged();
  bool eventFilter(QObject *watched, QEvent *event) override;
  void registerCommands();
  QList<FTPListItemPtr> selectedEntries() const;
  QString askLocal(bool folder, const QString &prompt, const QString &button);
  std::optional<QString> askForName(const QString &caption, const QString &suggestion);
  void popUpActionMenu();
  void mySocket_QueueCompleted(const FTPQueuePtr &queue);
  void finishAutoUpload(const QString &message);

  bool AutoLogin = false;
  FileClass *fc = nullptr;
  bool LoadingPopup = false;
  bool loading_ = false;
  QString myPath;
  QPointer<ProgressWin> myProgress;
  PoolWindow *w = nullptr;
  FtpListingModel *listing_ = nullptr;
  // New folders are made here and uploaded; removed with the pane.
  std::unique_ptr<QTemporaryDir> newFolders_;
  // The web site written for the last upload; a fresh folder of this process each time.
  std::unique_ptr<QTemporaryDir> reportFolder_;
  bool uploading_ = false;
  // From a login until the manager or the pane ends the session: what the connect button
  // offers, even after the server dropped the connection under it.
  bool sessionShown_ = false;
  bool siteIncomplete_ = false; // some pages of the uploaded site could not be written

  QTreeView *fileList_ = nullptr;
  FTPSocket *socket_ = nullptr;
  QPushButton *rootButton_ = nullptr;
  QComboBox *typeMenu_ = nullptr;
  QLineEdit *portField_ = nullptr;
  QLineEdit *serverField_ = nullptr;
  QLineEdit *userField_ = nullptr;
  QLineEdit *passField_ = nullptr;
  QCheckBox *anonymousBox_ = nullptr;
  QCheckBox *secureBox_ = nullptr;
  QPushButton *bConnect_ = nullptr;
  QLineEdit *pathField_ = nullptr;
  QLabel *stPath_ = nullptr;
  AutoButton *cSetButton_ = nullptr;
  AutoButton *upLevelButton_ = nullptr;
  QComboBox *pmListPath_ = nullptr;
  QPushButton *bSetPath_ = nullptr;
  QLabel *stStatus_ = nullptr;
  QPushButton *bTest_ = nullptr;
};
