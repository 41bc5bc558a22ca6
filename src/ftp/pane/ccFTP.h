#pragma once

#include "document/PoolPane.h"
#include "document/WebUpload.h"

#include <functional>

class FileClass;
class FtpBrowser;
class FtpFileCommands;
class FtpReportsUpload;
class FtpSession;
class FtpSiteSettings;
class QAction;
class QMenu;
struct Question;

// The FTP page of a pool's main window: the pool's FTP site settings in a column on the left
// and a browser of the server's folders on the right, over one control connection. The page
// puts its parts together and gives them the FTP menu and the page's action menu.
class ccFTP : public PoolPane, public WebUpload {
  Q_OBJECT
public:
  explicit ccFTP(QWidget *parent = nullptr);
  ~ccFTP() override;

  // ---- PoolPane ----
  void Initialize(PoolWindow &window) override;
  void SavePrefs() override;
  void AbortTransfer() override;
  void enableMenuItems() override;
  // An upload under way goes on, or stops with the user's word and then closes the window.
  std::optional<Question> closeQuestion() const override;
  bool closeAnswered(int answer) override;
  bool closeWaits() override;

  // ---- the parts of the page ----
  FtpSiteSettings &site() const { return *site_; }
  FtpSession &session() const { return *session_; }
  FtpBrowser &browser() const { return *browser_; }
  FtpFileCommands &commands() const { return *commands_; }
  FtpReportsUpload &reportsUpload() const { return *upload_; }

  // The action menu, built afresh for each showing, and its dispatch by caption.
  void MenuConstructAction(QMenu &menu) const;
  void MenuHitItemAction(const QAction *item);

  // Writes the web site into the folder the upload sends; false when the site is incomplete.
  void setSiteWriter(std::function<bool(const QString &folder, bool unattended, QString *problem)> write);

  // ---- WebUpload ----
  WebUpload *webUpload() override { return this; }
  void startAutomaticUpload(std::function<void(const QString &problem)> done) override;
  bool holdsConnection() const override;

private:
  void buildControls();
  void connectParts();
  void registerCommands();
  void popUpActionMenu();
  void bSetPath_Action();
  void markChanged();
  // The connection or the selection changed what the FTP menu's items may do.
  void menuStateChanged();
  // Closing now would cut work on the server: the web site's upload, tidy-up included, or a file
  // transfer of the user's.
  bool closingWouldCut() const;
  // Reads the folder on show again once the connection is free.
  void refreshWhenFree();
  Question siteStopQuestion() const;

  PoolWindow *w = nullptr;
  FileClass *fc = nullptr;
  FtpSiteSettings *site_ = nullptr;
  FtpSession *session_ = nullptr;
  FtpBrowser *browser_ = nullptr;
  FtpFileCommands *commands_ = nullptr;
  FtpReportsUpload *upload_ = nullptr;
  // The user stopped the upload to close the window: it closes once the upload has stopped.
  bool closeWhenStopped_ = false;
  // What a second close is told meanwhile.
  QString stoppingText_;
  // The stop lets the page being written in place finish: the progress window's Abort would cut it.
  bool abortWouldCut_ = false;
  // The window's line names pages a stop left cut short or missing, until the next login puts them
  // back and says so on the page.
  bool leftSaid_ = false;
};
