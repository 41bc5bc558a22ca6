/*
 * Fills two button rows with a fixed set of actions. Both constructors go through the same
 * helpers, which parent an action to its bar, give it its object name and append it, so the order
 * of the calls is both the order on screen and the position that item() counts. Separators are
 * actions too and take a position of their own.
 */
#include "ui/window/Toolbars.h"

#include "base/BundlePictures.h"
#include "base/CommandIds.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>

namespace {

// The separator joins the bar's action list like a button. On the main bar ToolItem2 is therefore
// item 3 and tbBrackets item 4; adding or removing one shifts the positions after it.
QAction *separator(QToolBar *bar, const char *name) {
  auto *action = new QAction(QStringLiteral("Untitled"), bar);
  action->setObjectName(QString::fromLatin1(name));
  action->setSeparator(true);
  action->setProperty("helpTag", QString());
  bar->addAction(action);
  return action;
}

// `icon` is called once, here, and its picture is converted to a pixmap, so the action keeps no
// pointer to the image. The bar is the action's parent and deletes it.
QAction *button(QToolBar *bar, CommandId name, const char *caption, QImage *(*icon)()) {
  auto *action = new QAction(QString::fromUtf8(caption), bar);
  action->setObjectName(name);
  action->setEnabled(true);
  action->setProperty("helpTag", QString());
  // A missing picture leaves the button without an icon rather than failing the window.
  if (const QImage *picture = icon())
    action->setIcon(QIcon(QPixmap::fromImage(*picture)));
  bar->addAction(action);
  return action;
}

// Positions run from 0 to size - 1: with the main bar's 15 items, 14 gives tbFTP, while 15 and -1
// give nullptr.
QAction *itemAt(const QToolBar *bar, int position) {
  const QList<QAction *> items = bar->actions();
  return position >= 0 && position < items.size() ? items[position] : nullptr;
}

} // namespace

MainToolbar::MainToolbar(QWidget *parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("MainToolbar1"));
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  setIconSize(QSize(32, 32));
  setMovable(false);
  tbNew = button(this, Cmd::tbNew, "New", &Bundle::newFile);
  tbOpen = button(this, Cmd::tbOpen, "Open...", &Bundle::open_folder);
  tbSave = button(this, Cmd::tbSave, "Save", &Bundle::save);
  ToolItem2 = separator(this, "ToolItem2");
  tbBrackets = button(this, Cmd::tbBrackets, "Brackets", &Bundle::bracket);
  tbReports = button(this, Cmd::tbReports, "Reports", &Bundle::reports_toolbar);
  tbManager = button(this, Cmd::tbManager, "Manager", &Bundle::mail);
  ToolItem3 = separator(this, "ToolItem3");
  tbTeams = button(this, Cmd::tbTeams, "Teams", &Bundle::logo);
  tbWebForm = button(this, Cmd::tbWebForm, "Web Form", &Bundle::webform);
  tbDatabase = button(this, Cmd::tbDatabase, "Import", &Bundle::import);
  ToolItem7 = separator(this, "ToolItem7");
  tbPrint = button(this, Cmd::tbPrint, "Print", &Bundle::print);
  tbPrefs = button(this, Cmd::tbPrefs, "Preferences", &Bundle::settings);
  tbFTP = button(this, Cmd::tbFTP, "FTP", &Bundle::ftp2);
}

QAction *MainToolbar::item(int position) const {
  return itemAt(this, position);
}

// Without separators the positions follow the buttons directly, 0 for tbTeams to 8 for tbInternet.
// The names Cmd::tbTeams and Cmd::tbReports stand on the main bar as well, so a name alone does
// not tell which bar was clicked.
PrefsToolbar::PrefsToolbar(QWidget *parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("PrefsToolbar1"));
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  setIconSize(QSize(32, 32));
  setMovable(false);
  tbTeams = button(this, Cmd::tbTeams, "Teams", &Bundle::logo);
  tbScoring = button(this, Cmd::tbScoring, "Scoring", &Bundle::scoring);
  tbAppearance = button(this, Cmd::tbAppearance, "Appearance", &Bundle::appearance);
  tbFieldNames = button(this, Cmd::tbFieldNames, "Field Names", &Bundle::fields);
  tbPayouts = button(this, Cmd::tbPayouts, "Payouts", &Bundle::payouts);
  tbReports = button(this, Cmd::tbReports, "Reports", &Bundle::reports_toolbar);
  tbPrinting = button(this, Cmd::tbPrinting, "Printing", &Bundle::print);
  tbEmail = button(this, Cmd::tbEmail, "Email", &Bundle::mail_pref);
  tbInternet = button(this, Cmd::tbInternet, "Internet", &Bundle::Web);
}

QAction *PrefsToolbar::item(int position) const {
  return itemAt(this, position);
}
