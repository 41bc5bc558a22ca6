#include "app/AppClass.h"

#include "app/RecentFilesMgr.h"
#include "app/WindowlessEnd.h"
#include "base/AppFolders.h"
#include "base/BundleText.h"
#include "base/CommandIds.h"
#include "base/Feedback.h"
#include "base/FileTypes.h"
#include "base/WhenFree.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PoolWindows.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/ProgramSettings.h"
#include "ui/window/DocumentWindows.h"
#include "ui/window/MenuBars.h"
#include "ui/window/WindowMenuWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoopLocker>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {

AppClass *theApp = nullptr;
// The application preferences store; KestrovaGlobals hands it to every reader.
std::unique_ptr<FileClass> systemPrefs;

void replaceSystemPrefs(std::unique_ptr<FileClass> store) {
  KestrovaGlobals::setSystemPrefs(store.get());
  systemPrefs = std::move(store);
}

void report(const QString &message) {
  Feedback::instance().notify(message);
}

QString chooseWithDialog(const QString &title, const QString &folder, const QString &filter) {
  return QFileDialog::getOpenFileName(nullptr, title, folder, FileTypeFilters::dialogFilterText(filter));
}

void plainAboutBox() {
  QMessageBox::about(nullptr, QStringLiteral("About Kestrova"),
                     QStringLiteral("Kestrova %1").arg(QCoreApplication::applicationVersion()));
}

void quitWhenNoWindowIsLeft() {
  const QWidgetList windows = QApplication::topLevelWidgets();
  if (std::none_of(windows.cbegin(), windows.cend(), [](const QWidget *w) { return w->isVisible(); }))
    MenuRouter::endWhenNoWindowIsLeft(qApp);
}

// Runs a command, reporting any failure that escapes it with the command's fixed message.
template <typename F> void guarded(const QString &message, F &&command) {
  try {
    command();
  } catch (const std::exception &) {
    report(message);
  } catch (...) {
    report(message);
  }
}

} // namespace

AppClass *App() {
  return theApp;
}

AppClass::AppClass()
    : documents_(std::make_unique<MainWindowDocuments>()), chooseFile_(&chooseWithDialog),
      about_(&plainAboutBox) {
  theApp = this;
  // Pools open in main windows, which ask the application for what needs no pool.
  MainWindow::setApplication(this);
}

AppClass::~AppClass() {
  if (theApp == this) {
    theApp = nullptr;
    MainWindow::setApplication(nullptr);
  }
}

void AppClass::setDocuments(std::unique_ptr<DocumentWindows> documents) {
  documents_ = std::move(documents);
}

QString AppClass::shortVersion() const {
  return QCoreApplication::applicationVersion();
}

void AppClass::OpenApplication() {
  // The store is opened once and then kept: reopening it at every document event would drop
  // what was set in memory since the file was last written.
  const bool folderReady = AppFolders::ensureDataFolder();
  FileClass *current = KestrovaGlobals::SystemPrefs();
  if (folderReady && current && current->theFile == QFileInfo(AppFolders::prefsFile()).absoluteFilePath())
    return;
  std::unique_ptr<FileClass> store;
  if (folderReady)
    store = std::make_unique<FileClass>(QFileInfo(AppFolders::prefsFile()));
  if (!store || !store->inStepWithFile) {
    report(QStringLiteral("ERROR: Problem in OpenApp function."));
    // Nothing opened yet in this run: go on with an unbound store, so reads give their
    // defaults (a new pool starts) and nothing is written over a file we could not read.
    if (!current)
      replaceSystemPrefs(std::make_unique<FileClass>());
    return;
  }
  replaceSystemPrefs(std::move(store));
}

void AppClass::Event_Open() {
  RecentFilesMgr::Load();
}

// An opening may show a box before the pool's window (a damaged file's notice): the toolkit takes
// that box's close, with no window shown yet, for the last window's, and would end the program in
// a turn the opening gives, the pool never shown. Held while the opening runs, the end comes only
// if nothing is left to show once it is done.
void AppClass::Event_OpenDocument(const QString &file) {
  const QEventLoopLocker opening;
  OpenApplication();
  // The system may ask for a pool that is already open (named twice on the command line, or
  // opened again from the file manager): a second window on it would let two saves overwrite
  // each other, so its window comes forward instead.
  if (documents_->bringToFrontIfOpen(file))
    return;
  documents_->openPool(file);
}

void AppClass::Event_FilesHandedOver(const QStringList &files) {
  for (const QString &file : files)
    Event_OpenDocument(file);
  if (!files.isEmpty())
    return;
  QWidget *front = QApplication::activeWindow();
  if (!front)
    front = firstShownPoolWindow();
  if (!front) {
    Event_NewDocument();
    return;
  }
  front->setWindowState(front->windowState() & ~Qt::WindowMinimized);
  front->show();
  front->raise();
  front->activateWindow();
}

void AppClass::Event_NewDocument() {
  const QEventLoopLocker opening;
  OpenApplication();
  FileClass *prefs = KestrovaGlobals::SystemPrefs();
  const QString last =
      prefs ? prefs->GetFolderItemNil(ProgramSettings::kLastFileOpened2015, QString()) : QString();
  if (!last.isEmpty() && QFileInfo(last).isFile()) {
    documents_->openPool(QFileInfo(last).absoluteFilePath());
  } else {
    MenuAction_FileNew();
  }
  quitWhenNoWindowIsLeft();
}

void AppClass::Event_Close() {
  RecentFilesMgr::Save();
}

void AppClass::OpenDocument(const QString &file) {
  Event_OpenDocument(file);
}

void AppClass::_AppleAbout_Action() {
  about_();
}
void AppClass::_FileNew_Action() {
  MenuAction_FileNew();
}
void AppClass::_FileOpen_Action() {
  MenuAction_FileOpen();
}
void AppClass::_FileOpenPreviousVersions_Action() {
  MenuAction_FileOpenPrevVers();
}
void AppClass::_OpenRecentClearMenu_Action() {
  RecentFilesMgr::Clear();
}
void AppClass::_WindowBringAlltoFront_Action() {
  WindowMenuManager::BringAllToFront();
}

void AppClass::ConstructDatabaseMenuItem() {
  if (QMenu *file = Menu::instance().menuNamed(Cmd::FileMenu))
    file->addAction(new QAction(QStringLiteral("Database..."), file));
}

void AppClass::addRecentFile(const QString &path) {
  RecentFilesMgr::Add(path);
}

void AppClass::MenuAction_FileNew() {
  guarded(QStringLiteral("ERROR: Problem in MenuAction_FileNew function."),
          [this] { documents_->openNewPool(); });
}

QWidget *AppClass::openChosenFile(const QString &title, const QString &filter) {
  const QString chosen = chooseFile_(title, KestrovaGlobals::DefaultFileDirectory(), filter);
  if (chosen.isEmpty())
    return nullptr;
  KestrovaGlobals::DefaultFileDirectorySet(QFileInfo(chosen).absolutePath());
  // A pool already open is brought to the front: a second window on the same file would let
  // two saves overwrite each other.
  if (documents_->bringToFrontIfOpen(chosen))
    return nullptr;
  return documents_->openPool(QFileInfo(chosen).absoluteFilePath());
}

void AppClass::MenuAction_FileOpen() {
  guarded(QStringLiteral("Problem occured opening a file. Be sure this is a Kestrova 2015 file."), [this] {
    openChosenFile(QStringLiteral("Select a File to Open"), KestrovaGlobals::DIALOG_FILTER());
  });
}

void AppClass::MenuAction_FileOpenPrevVers() {
  guarded(
      QStringLiteral("Problem occured opening a file. Be sure this is a 2005 through 2009 Kestrova file."),
      [this] {
        QWidget *window =
            openChosenFile(QStringLiteral("Select an Kestrova file"), KestrovaGlobals::DIALOG_FILTER_2005());
        if (window && documents_->entriesUpperBound(window) > 0)
          documents_->reassignIDs(window);
      });
}

void _InitFileTypes() {
  FileTypes::_Initialize();
  FileTypesReports::_Initialize();
}

void _NewAppInstance() {
  auto *app = new AppClass;
  app->setParent(QCoreApplication::instance());
  new WindowlessEnd(app);
  (void)Menu::instance();
}

void _ApplicationAddMenuHandlers() {
  MenuRouter::addMenuHandler(Cmd::AppleAbout, [] { App()->_AppleAbout_Action(); });
  MenuRouter::addMenuHandler(Cmd::FileNew, [] { App()->_FileNew_Action(); });
  MenuRouter::addMenuHandler(Cmd::FileOpen, [] { App()->_FileOpen_Action(); });
  MenuRouter::addMenuHandler(Cmd::FileOpenPreviousVersions,
                             [] { App()->_FileOpenPreviousVersions_Action(); });
  MenuRouter::addMenuHandler(Cmd::OpenRecentClearMenu, [] { App()->_OpenRecentClearMenu_Action(); });
  MenuRouter::addMenuHandler(Cmd::WindowBringAlltoFront, [] { App()->_WindowBringAlltoFront_Action(); });
}

void _Startup() {
  _InitFileTypes();
  _NewAppInstance();
  _ApplicationAddMenuHandlers();
}

void _RaiseLaunchEvents(const QStringList &files) {
  App()->Event_Open();
  if (files.isEmpty()) {
    App()->Event_NewDocument();
    return;
  }
  for (const QString &file : files)
    App()->Event_OpenDocument(QFileInfo(file).absoluteFilePath());
  quitWhenNoWindowIsLeft();
}

void _Shutdown() {
  if (App())
    App()->Event_Close();
  RecentFilesMgr::Clear();
  MenuRouter::clearMenuHandlers();
  Bundle::releaseTexts();
  delete App();
  Menu::releaseInstance();
  MenuBar1::releaseInstance();
  FileTypesReports::_Finalize();
  FileTypes::_Finalize();
  replaceSystemPrefs(nullptr);
}
