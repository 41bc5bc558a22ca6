#include "ftp/pane/ccFTP.h"

#include "base/CommandIds.h"
#include "base/Feedback.h"
#include "base/WhenFree.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "ftp/engine/FTPSocket.h"
#include "ftp/pane/FtpBrowser.h"
#include "ftp/pane/FtpFileCommands.h"
#include "ftp/pane/FtpReportsUpload.h"
#include "ftp/pane/FtpSession.h"
#include "ftp/pane/FtpSiteSettings.h"
#include "model/PoolSettings.h"
#include "ui/controls/buttons/AutoButton.h"
#include "ui/window/MenuBars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

#include <utility>

ccFTP::ccFTP(QWidget *parent) : PoolPane(parent) {
  setFocusPolicy(Qt::NoFocus);
  buildControls();
  connectParts();
}

ccFTP::~ccFTP() {
  // The parts go with the page after this: nothing they report may reach the window any more.
  browser_->disconnect(this);
  session_->disconnect(this);
  session_->socket()->disconnect(this);
}

void ccFTP::buildControls() {
  site_ = new FtpSiteSettings(this);
  session_ = new FtpSession(*site_, *this);
  browser_ = new FtpBrowser(*session_, this);
  commands_ = new FtpFileCommands(*session_->socket(), *browser_, *site_, *this);
  upload_ = new FtpReportsUpload(*session_, *site_);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 14, 20, 14);
  layout->setSpacing(14);
  layout->addWidget(site_, 0);
  layout->addWidget(browser_, 1);
  setTabOrder(site_->ServerField(), site_->PathField());
  setTabOrder(site_->PathField(), site_->PortField());
  setTabOrder(site_->PortField(), site_->UserField());
  setTabOrder(site_->UserField(), site_->PassField());
  setTabOrder(site_->PassField(), site_->AnonymousBox());
  setTabOrder(site_->AnonymousBox(), site_->SecureBox());
  setTabOrder(site_->SecureBox(), browser_->FileList());
  setTabOrder(browser_->FileList(), site_->bConnect());
  setTabOrder(site_->bConnect(), browser_->pmListPath());
  setTabOrder(browser_->pmListPath(), site_->bSetPath());
}

void ccFTP::connectParts() {
  connect(site_, &FtpSiteSettings::edited, this, &ccFTP::markChanged);
  connect(site_->bSetPath(), &QPushButton::clicked, this, &ccFTP::bSetPath_Action);
  connect(site_->RootButton(), &QPushButton::clicked, this,
          [this] { session_->socket()->ListFiles(QStringLiteral("/"), false); });
  connect(browser_->bTest(), &QPushButton::clicked, this, [this] { session_->StartSession(true); });
  connect(browser_->cSetButton(), &AutoButton::MouseDown, this, &ccFTP::popUpActionMenu);
  QTreeView *list = browser_->FileList();
  connect(list, &QTreeView::customContextMenuRequested, this, [this, list](const QPoint &at) {
    QMenu menu;
    MenuConstructAction(menu);
    MenuHitItemAction(menu.exec(list->viewport()->mapToGlobal(at)));
  });
  for (auto changed : {&FtpSession::loggedIn, &FtpSession::ended})
    connect(session_, changed, this, &ccFTP::menuStateChanged);
  connect(session_, &FtpSession::failed, this, &ccFTP::menuStateChanged);
  // What a stopped file transfer left is said on the page once the stop has run.
  connect(session_, &FtpSession::aborting, commands_, &FtpFileCommands::stopping);
  // An Abort while a close waits for the page being written to finish cuts that page: the window's
  // line no longer says that it closes once every page is whole.
  connect(session_, &FtpSession::aborting, this, [this] {
    if (!closeWhenStopped_ || !std::exchange(abortWouldCut_, false))
      return;
    stoppingText_ =
        QStringLiteral("The upload is being aborted: the window closes once it has stopped only if "
                       "every page on the server is whole.");
    w->showStatus(stoppingText_);
  });
  connect(session_, &FtpSession::loggedIn, this, [this] {
    if (std::exchange(leftSaid_, false))
      w->showStatus(QString());
  });
  connect(session_, &FtpSession::ended, commands_, &FtpFileCommands::sessionEnded);
  connect(session_, &FtpSession::failed, commands_, &FtpFileCommands::sessionEnded);
  // A stopped upload or deletion changed the folder on show, and no queue's end reads it again:
  // the list is read once the stop and what follows it (a tidy-up) have let the connection go,
  // unless the window is closing with it. Not from inside the abort's report, whose other
  // listeners still look at the connection.
  connect(session_->socket(), &FTPSocket::AbortSuccess, this, &ccFTP::refreshWhenFree, Qt::QueuedConnection);
  connect(browser_, &FtpBrowser::selectionChanged, this, &ccFTP::menuStateChanged);
}

// ---------------------------------------------------------------------------------------
// Site settings

void ccFTP::Initialize(PoolWindow &window) {
  PoolPane::Initialize(window);
  w = &window;
  fc = window.document().fc();
  session_->setWindow(window);
  commands_->setWindow(window);
  registerCommands();
  if (fc)
    site_->Load(*fc);
}

void ccFTP::SavePrefs() {
  // The site's fields are written on the way to a save: no edit of their own.
  if (fc && w)
    w->document().editSettings([this](FileClass &store) {
      site_->Save(store);
      return false;
    });
}

void ccFTP::markChanged() {
  // The fields are stored with the next save.
  if (w)
    w->document().markSettingsChanged(
        QStringList{PoolSettings::kFTPServerName.name(), PoolSettings::kFTPServerPort.name(),
                    PoolSettings::kFTPServerPath.name(), PoolSettings::kFTPLoginUserName.name(),
                    PoolSettings::kFTPAnonymous.name(), PoolSettings::kFTPSecure.name()});
}

void ccFTP::bSetPath_Action() {
  if (session_->socket()->IsConnected())
    site_->PathField()->setText(browser_->currentPath());
  markChanged();
}

void ccFTP::menuStateChanged() {
  if (w)
    w->updateMenuItems();
}

// ---------------------------------------------------------------------------------------
// Menus

void ccFTP::registerCommands() {
  if (!w)
    return;
  w->addCommand(Cmd::FTPShowFTP, [this] { w->GoToPanel(5); });
  w->addCommand(Cmd::FTPUploadReports, [this] { upload_->UploadReports(); });
  w->addCommand(Cmd::FTPRefresh, [this] { browser_->Refresh(); });
  w->addCommand(Cmd::FTPUploadFile, [this] { commands_->UploadItem(false, QString()); });
  w->addCommand(Cmd::FTPUploadFolder, [this] { commands_->UploadItem(true, QString()); });
  w->addCommand(Cmd::FTPDownload, [this] { commands_->DownloadFiles(); });
  w->addCommand(Cmd::FTPRenameItem, [this] { commands_->RenameFile(); });
  w->addCommand(Cmd::FTPDelete, [this] { commands_->DeleteSelectedItemsFromServer(); });
  w->addCommand(Cmd::FTPCreateNewFolder, [this] { commands_->CreateFolderOnServer(); });
}

void ccFTP::enableMenuItems() {
  const bool connected = session_->socket()->IsConnected();
  const bool selected = browser_->hasSelection();
  auto enable = [](CommandId name, bool on) {
    if (QAction *item = Menu::instance().findItem(name))
      item->setEnabled(on);
  };
  enable(Cmd::FTPShowFTP, true);
  for (const CommandId name : {Cmd::FTPCreateNewFolder, Cmd::FTPRefresh, Cmd::FTPUploadFile,
                               Cmd::FTPUploadFolder, Cmd::FTPUploadReports})
    enable(name, connected);
  for (const CommandId name : {Cmd::FTPDelete, Cmd::FTPDownload, Cmd::FTPRenameItem})
    enable(name, selected);
}

void ccFTP::MenuConstructAction(QMenu &menu) const {
  const bool connected = session_->socket()->IsConnected();
  const bool selected = browser_->hasSelection();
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
  if (!item)
    return;
  const QString caption = item->text();
  const std::pair<const char *, std::function<void()>> commands[] = {
      {"Refresh", [this] { browser_->Refresh(); }},
      {"Upload File...", [this] { commands_->UploadItem(false, QString()); }},
      {"Upload Folder...", [this] { commands_->UploadItem(true, QString()); }},
      {"Download...", [this] { commands_->DownloadFiles(); }},
      {"Rename...", [this] { commands_->RenameFile(); }},
      {"Delete", [this] { commands_->DeleteSelectedItemsFromServer(); }},
      {"New Folder", [this] { commands_->CreateFolderOnServer(); }},
      {"Upload Reports", [this] { upload_->UploadReports(); }},
  };
  for (const auto &[name, command] : commands)
    if (caption.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
      command();
      return;
    }
}

void ccFTP::popUpActionMenu() {
  AutoButton *button = browser_->cSetButton();
  button->DrawPressed();
  QMenu menu;
  MenuConstructAction(menu);
  const QAction *chosen = menu.exec(button->mapToGlobal(QPoint(0, button->height() + 5)));
  button->mePainted = false;
  button->DrawIt();
  button->update();
  // Over the picture backdrop the menu leaves a hole that only a fresh showing of the page fills.
  if (fc && PoolSettings::kBackgroundAppearanceState.get(*fc) == 0) {
    hide();
    show();
  }
  MenuHitItemAction(chosen);
}

// ---------------------------------------------------------------------------------------
// Web reports upload and transfers

void ccFTP::setSiteWriter(
    std::function<bool(const QString &folder, bool unattended, QString *problem)> write) {
  upload_->writeWebSite = std::move(write);
}

void ccFTP::startAutomaticUpload(std::function<void(const QString &problem)> done) {
  upload_->startUnattended(std::move(done));
}

bool ccFTP::holdsConnection() const {
  return upload_->holdsConnection();
}

void ccFTP::AbortTransfer() {
  session_->AbortTransfer();
}

// A window closed under its work on the server would cut it: an upload of the web site leaves
// pages cut or missing and copies under temporary names, a file transfer a file cut short. The
// work stops only with the user's word, through its Abort, whose tidy-up leaves every page whole
// and removes the copies; the window closes once that has run its course.
std::optional<Question> ccFTP::closeQuestion() const {
  if (!closingWouldCut() || closeWhenStopped_)
    return std::nullopt;
  return upload_->uploadingReports() ? siteStopQuestion() : commands_->stopQuestion(w->document().title());
}

bool ccFTP::closeWaits() {
  if (!closingWouldCut() || !closeWhenStopped_)
    return false;
  w->showStatus(stoppingText_);
  return true;
}

bool ccFTP::closeAnswered(int answer) {
  if (answer != Feedback::kAction)
    return true;
  // The work may have ended while the question was up.
  if (!closingWouldCut())
    return false;
  const bool site = upload_->uploadingReports();
  closeWhenStopped_ = true;
  leftSaid_ = false;
  stoppingText_ = site ? QStringLiteral("The upload is stopping: the window closes once every page on the "
                                        "server is whole and the temporary copies are removed.")
                       : commands_->stoppingText();
  w->showStatus(stoppingText_);
  // An abort already in its tidy-up goes on to its end, which is what the stop asks for, and a page
  // being written in place is finished first.
  session_->StopTransfer();
  abortWouldCut_ = site && session_->stoppingWhole();
  WhenFree::call(
      this, [this] { return closingWouldCut(); },
      [this, site] {
        closeWhenStopped_ = false;
        abortWouldCut_ = false;
        // The question promised every page whole. Where the stop left one cut short or missing (the
        // progress window's Abort cut it, or the server went away), the window stays with the line
        // that names it, which closing would take away before anyone could read it. A Quit that
        // waits on the window ends there, and its end names the pages on this line too.
        if (const QString left = site ? upload_->leftPages() : QString(); !left.isEmpty()) {
          w->showStatus(QStringLiteral("The window stays open. ") + left);
          leftSaid_ = true;
          MenuRouter::closeKept(
              w->widget(), QStringLiteral("The pool \"%1\" stays open. %2").arg(w->document().title(), left));
          return;
        }
        // The page says how the work ended; the window's line no longer waits on it.
        w->showStatus(QString());
        // A Quit that waits on the window goes on once it has closed.
        MenuRouter::closeWindow(w->widget());
      });
  return true;
}

void ccFTP::refreshWhenFree() {
  FTPSocket *socket = session_->socket();
  WhenFree::call(
      this, [socket] { return socket->IsBusy(); },
      [this, socket] {
        if (!closeWhenStopped_ && w && w->widget().isVisible() && socket->IsLoggedIn())
          browser_->Refresh();
      });
}

bool ccFTP::closingWouldCut() const {
  return upload_->uploadingReports() || commands_->transferring();
}

Question ccFTP::siteStopQuestion() const {
  Question question;
  question.icon = FeedbackIcon::Caution;
  question.message =
      QStringLiteral("The web site of the document '%1' is still being uploaded.").arg(w->document().title());
  question.explanation =
      QStringLiteral("If you close it now, the upload stops: every page on the server is left "
                     "whole, old or new, and the temporary copies are removed. The window "
                     "closes once the upload has stopped.");
  question.actionCaption = QStringLiteral("Stop Upload");
  question.cancelCaption = QStringLiteral("Cancel");
  question.cancelIsDefault = true;
  return question;
}
