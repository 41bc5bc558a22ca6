#include "app/PlainDocumentWindow.h"

#include "model/ProgramSettings.h"
#include "ui/controls/WindowPlacement.h"

#include "app/AppClass.h"
#include "app/RecentFilesMgr.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "ui/window/MenuBars.h"
#include "ui/window/Toolbars.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenuBar>

PlainDocumentWindow::PlainDocumentWindow(const QString &file) : file_(file), toolbar_(new MainToolbar(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("wMainWin"));
  Menu::instance().installOn(menuBar());
  addToolBar(toolbar_);
  connect(toolbar_, &QToolBar::actionTriggered, this, &PlainDocumentWindow::toolbarAction);
  setWindowTitle(file.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(file).fileName());
  resize(900, 600);
}

PlainDocumentWindow::~PlainDocumentWindow() = default;

void PlainDocumentWindow::toolbarAction(QAction *item) {
  const QString name = item->objectName();
  if (name == QLatin1String("tbNew"))
    App()->MenuAction_FileNew();
  else if (name == QLatin1String("tbOpen"))
    App()->MenuAction_FileOpen();
}

void PlainDocumentWindow::closeEvent(QCloseEvent *event) {
  if (!file_.isEmpty()) {
    FileClass *prefs = KestrovaGlobals::SystemPrefs();
    if (prefs && prefs->Created()) {
      prefs->SetFolderItem(ProgramSettings::kLastFileOpened2015, QFileInfo(file_).absoluteFilePath());
      prefs->WriteFile();
    }
  }
  event->accept();
}

QWidget *PlainDocumentWindows::openNewPool() {
  auto *window = new PlainDocumentWindow(QString());
  WindowPlacement::placeForShowing(*window);
  window->show();
  return window;
}

QWidget *PlainDocumentWindows::openPool(const QString &path) {
  if (!QFileInfo(path).isFile())
    return nullptr;
  auto *window = new PlainDocumentWindow(QFileInfo(path).absoluteFilePath());
  WindowPlacement::placeForShowing(*window);
  window->show();
  RecentFilesMgr::Add(path);
  return window;
}

bool PlainDocumentWindows::bringToFrontIfOpen(const QString &path) {
  const QString wanted = QFileInfo(path).canonicalFilePath();
  if (wanted.isEmpty())
    return false;
  // Backmost to frontmost, as the document-level lookup has always gone.
  const QList<QWidget *> order = WindowMenuManager::windowsFrontToBack();
  for (auto it = order.crbegin(); it != order.crend(); ++it) {
    auto *window = qobject_cast<PlainDocumentWindow *>(*it);
    if (window && !window->isClosed() && QFileInfo(window->file()).canonicalFilePath() == wanted) {
      window->show();
      window->raise();
      window->activateWindow();
      return true;
    }
  }
  return false;
}

int PlainDocumentWindows::entriesUpperBound(QWidget *) {
  return 0;
}
void PlainDocumentWindows::reassignIDs(QWidget *) {}
