#include "app/RecentFilesMgr.h"

#include "app/AppClass.h"
#include "app/RecentItemsFile.h"
#include "base/AppFolders.h"
#include "ui/window/DocumentWindows.h"
#include "ui/window/MenuBars.h"
#include "ui/window/MenuItems.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {

QList<RecentMenuItem *> &items() {
  static QList<RecentMenuItem *> list;
  return list;
}

QMenu *submenu() {
  QAction *item = MenuItems::FileOpenRecent();
  return item ? item->menu() : nullptr;
}

// Removes the item at position i from both the list and the submenu.
void removeAt(int i) {
  RecentMenuItem *item = items().takeAt(i);
  if (QMenu *menu = submenu())
    menu->removeAction(item);
  item->deleteLater();
}

// The items' enabling drops entries whose file has gone: it runs whenever the list changes.
void listChanged() {
  if (Menu *menu = Menu::existing())
    menu->scheduleRefresh();
}

bool isFile(const QString &path) {
  return !path.isEmpty() && QFileInfo(path).isFile();
}

// Linux paths are case-sensitive: two paths name one file only when they resolve alike.
bool sameFile(const QString &a, const QString &b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  const QString cb = QFileInfo(b).canonicalFilePath();
  if (!ca.isEmpty() && !cb.isEmpty())
    return ca == cb;
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

RecentMenuItem::RecentMenuItem(const QString &file) {
  if (file.isEmpty())
    return;
  File = QFileInfo(file).absoluteFilePath();
  setText(QFileInfo(File).fileName());
  if (QMenu *menu = submenu()) {
    setParent(menu);
    const QList<QAction *> actions = menu->actions();
    menu->insertAction(actions.isEmpty() ? nullptr : actions.first(), this);
  }
  connect(this, &QAction::triggered, this, &RecentMenuItem::Event_Action);
  connect(&Menu::instance(), &SharedMenuBar::enableMenu, this, &RecentMenuItem::Event_EnableMenu);
}

void RecentMenuItem::Event_EnableMenu() {
  if (isFile(File)) {
    setEnabled(true);
    return;
  }
  if (QMenu *menu = submenu())
    menu->removeAction(this);
  RecentFilesMgr::Remove(this);
  deleteLater();
}

void RecentMenuItem::Event_Action() {
  AppClass *app = App();
  if (!app)
    return;
  if (app->documents().bringToFrontIfOpen(File))
    return;
  app->OpenDocument(File);
}

namespace RecentFilesMgr {

const QList<RecentMenuItem *> &Items() {
  return items();
}

void Add(const QString &file) {
  if (!isFile(file))
    return;
  auto *item = new RecentMenuItem(file);
  items().prepend(item);
  for (int i = static_cast<int>(items().size()) - 1; i >= 1; --i)
    if (sameFile(items()[i]->File, item->File))
      removeAt(i);
  for (int i = static_cast<int>(items().size()) - 1; i >= kMaxItems; --i)
    removeAt(i);
  listChanged();
}

void Remove(RecentMenuItem *item) {
  items().removeOne(item);
}

void Clear() {
  for (int i = static_cast<int>(items().size()) - 1; i >= 0; --i)
    removeAt(i);
  listChanged();
}

void Load() {
  // Oldest first in the file: inserting each at the top gives back the saved order.
  for (const QString &ref : RecentItemsFile::read(AppFolders::recentItemsFile())) {
    // Our references are absolute paths; anything else would resolve against whatever folder
    // the program was started in.
    if (!QDir::isAbsolutePath(ref) || !isFile(ref))
      continue;
    items().prepend(new RecentMenuItem(ref));
  }
  listChanged();
}

bool Save() {
  QStringList oldestFirst;
  for (int i = static_cast<int>(items().size()) - 1; i >= 0; --i)
    oldestFirst << items()[i]->File;
  if (!AppFolders::ensureDataFolder())
    return false;
  return RecentItemsFile::write(AppFolders::recentItemsFile(), oldestFirst);
}

QStringList files() {
  QStringList out;
  for (const RecentMenuItem *item : items())
    out << item->File;
  return out;
}

} // namespace RecentFilesMgr
