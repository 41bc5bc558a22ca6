#pragma once

#include "ftp/engine/FTPSocket.h"

#include <QObject>
#include <QPointer>

#include <functional>

class FtpSiteSettings;
class PoolWindow;
class ProgressWin;
class QWidget;

// The FTP page's control connection: logging in with the site settings and out again, and
// what the connection's work shows the user (the progress sheet, one error sheet for each
// failure), whichever part of the page started that work.
class FtpSession : public QObject {
  Q_OBJECT
public:
  // The sheets stand over the pool's window once it is set, over the page's window until then.
  FtpSession(FtpSiteSettings &site, QWidget &page);
  ~FtpSession() override;
  void setWindow(PoolWindow &window) { window_ = &window; }

  FTPSocket *socket() const { return socket_; }
  // Logs in with the settings as they stand; autoLogin marks a connection made for the
  // automatic upload of the web reports. Nobody may watch an unattended session (a scheduled
  // run): its failures show no box, they end the session and go out by unattendedFailed.
  void StartSession(bool autoLogin, bool unattended = false);
  // Ends the session on show, as the connect button does.
  void DisconnectSession();
  // The session was made for the automatic upload; cleared by the first file transfer to end.
  bool autoLogin() const { return AutoLogin; }
  // The folder the server put the session in at login (whole path); empty until then, or when
  // the server did not say.
  QString loginFolder() const { return loginFolder_; }
  // Stops the running transfer; a login still under way is dropped. An unattended session
  // ends with it. The tidy-up that follows an abort is not stopped: it ends by itself.
  void AbortTransfer();
  // Stops the running work as AbortTransfer does, except where stopping now would cut a file the
  // work is writing in place on the server (see stopWhole): that file is let finish, nothing more
  // is sent, and then what follows an abort follows, the session's end included where nobody
  // attends it. An Abort meanwhile stops it at once.
  void StopTransfer();
  // The work that follows an abort runs (see tidyAfterAbort).
  bool tidying() const { return tidying_; }
  // StopTransfer lets a file the work writes in place finish; the work has not stopped yet.
  bool stoppingWhole() const { return stoppingWhole_; }
  ProgressWin *progressWindow() const;
  // Work that must follow an abort on the same connection before the abort has ended (the
  // reports upload removes what it left under temporary names). False when it has nothing to
  // do; otherwise it calls `done` once it has finished, and an unattended session ends only then.
  std::function<bool(std::function<void()> done)> tidyAfterAbort;
  // Asks the running work to stop once the file whose data goes in place now has gone up whole:
  // true when it will, and it then calls workStopped(); false when an abort cuts nothing.
  std::function<bool()> stopWhole;
  // The work that stopWhole let finish has stopped.
  void workStopped();

signals:
  void loggedIn();
  // The session was ended from this side: nothing of it stays on show.
  void ended();
  // The login was refused or the connection broke off; why, in one line.
  void failed(const QString &why);
  // The running work is about to be stopped (an Abort, a close): what it will leave can still be
  // read from the connection.
  void aborting();
  // An unattended session met a failure or was cancelled, said in one line; the session has
  // ended.
  void unattendedFailed(const QString &problem);

private:
  void connectSocket();
  void bConnect_Action();
  void setConnectCaption(bool connected);
  void mySocket_LoggedIn();
  void mySocket_LoginFailed(const FTPResponsePtr &reply);
  void mySocket_TimedOut();
  void mySocket_ProtocolError(const FTPResponsePtr &reply);
  void mySocket_TCPError(int code);
  void mySocket_OperationCompleted();
  void fail(const QString &title, const QString &message);
  QWidget *sheetOwner() const;
  void ShowProgress();
  void CloseProgress();
  void ShowError(const QString &title, const QString &message);
  // Ends a session nobody attends and reports why; a cancel says so first.
  void endUnattended(const QString &problem);
  void abortEnded();
  // What follows an abort: the work's tidy-up, and the end of a session nobody attends.
  void afterAbort();

  FtpSiteSettings &site_;
  QWidget &page_;
  PoolWindow *window_ = nullptr;
  FTPSocket *socket_ = nullptr;
  QPointer<ProgressWin> myProgress;
  bool AutoLogin = false;
  bool unattended_ = false;
  // The user stopped an unattended session; it ends once the abort has run its course.
  bool cancelling_ = false;
  // The work that follows an abort runs; the abort has not ended yet.
  bool tidying_ = false;
  // A stop waits for the file being written in place to go up whole.
  bool stoppingWhole_ = false;
  // From a login until the manager or the page ends the session: what the connect button
  // offers, even after the server dropped the connection under it.
  bool sessionShown_ = false;
  QString loginFolder_;
  // The listing of the pool's folder that follows a login is under way.
  bool listingLogin_ = false;
};
