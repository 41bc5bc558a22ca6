#include "ui/window/MenuBars.h"

#include "base/CommandTable.h"
#include "ui/window/MenuCommandTarget.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace {

constexpr auto kOn = true;
constexpr auto kOff = false;
constexpr auto kQuit = MenuItemKind::Quit;
constexpr auto kPrefs = MenuItemKind::Preferences;
constexpr auto kAbout = MenuItemKind::ApplicationMenu;
constexpr auto kNormal = MenuItemKind::Normal;

const MenuItemRow kFileRows[] = {
    {nullptr, "FileNew", "New...", "", kOn},
    {nullptr, "FileOpen", "Open...", "Cmd+O", kOn},
    {nullptr, "FileOpenRecent", "Open Recent", "", kOn, kNormal, true},
    {"FileOpenRecent", "UntitledSeparator4", "-", "", kOn},
    {"FileOpenRecent", "OpenRecentClearMenu", "Clear Menu", "", kOn},
    {nullptr, "FileOpenPreviousVersions", "Open 2005 or Later File...", "", kOn},
    {nullptr, "FileClose", "Close", "Cmd+W", kOn},
    {nullptr, "UntitledMenu24", "-", "", kOff},
    {nullptr, "FileSave", "Save", "Cmd+S", kOff},
    {nullptr, "FileSaveAs", "Save As...", "Cmd+Shift+S", kOn},
    {nullptr, "FileSaveEntries", "Save Brackets as...", "", kOff},
    {nullptr, "UntitledMenu22", "-", "", kOff},
    {nullptr, "FileImportKVFile", "Import from Kestrova File...", "", kOn},
    {nullptr, "FileImportfromTextFile", "Import from Text File...", "", kOn},
    {nullptr, "UntitledSeparator7", "-", "", kOn},
    {nullptr, "FileExportSelectedBrackets", "Export Selected Brackets...", "", kOn},
    {nullptr, "FileExportFile", "Export File...", "", kOn},
    {nullptr, "UntitledMenu21", "-", "", kOn},
    {nullptr, "FileCreateWebEntryForm", "Create Web Entry Form...", "", kOn},
    {nullptr, "FileGetTournamentTeams", "Get Tournament Teams...", "", kOn},
    {nullptr, "UntitledMenu19", "-", "", kOff},
    {nullptr, "FilePageSetup", "Page Setup...", "", kOn},
    {nullptr, "FilePrint", "Print...", "Cmd+P", kOn},
    {nullptr, "UntitledMenu18", "-", "", kOff},
    {nullptr, "FileQuit", "Quit", "Q", kOn, kQuit},
};

const MenuItemRow kEditRows[] = {
    {nullptr, "EditCut", "Cut", "Cmd+X", kOff},
    {nullptr, "EditCopy", "Copy", "Cmd+C", kOff},
    {nullptr, "EditPaste", "Paste", "Cmd+V", kOff},
    {nullptr, "UntitledMenu16", "-", "", kOff},
    {nullptr, "EditSelectAll", "Select All", "Cmd+A", kOn},
    {nullptr, "EditShowFonts", "Show Fonts", "Cmd+T", kOn},
    {nullptr, "UntitledItem03", "-", "", kOn},
    {nullptr, "EditPreferences", "Preferences...", "Cmd+Shift+P", kOn, kPrefs},
};

const MenuItemRow kViewRows[] = {
    {nullptr, "ShowBrackets", "Go to Brackets", "Cmd+1", kOn},
    {nullptr, "ShowReports", "Go to Reports", "Cmd+2", kOn},
    {nullptr, "ShowPoolManager", "Pool Manager/Email", "Cmd+3", kOn},
    {nullptr, "UntitledSeparator5", "-", "", kOn},
    {nullptr, "ViewResetSplitterViews", "Reset Splitter Views", "", kOn},
};

const MenuItemRow kBracketsRows[] = {
    {nullptr, "BracketsNewEntry", "New Bracket", "Cmd+N", kOn},
    {nullptr, "BracketsDeleteEntry", "Delete Bracket...", "", kOff},
    {nullptr, "UntitledSeparator6", "-", "", kOn},
    {nullptr, "BracketsImport", "Import Brackets", "Cmd+I", kOn},
    {nullptr, "UpdateBracketInfoFromTextFile", "Update Info From Text File...", "", kOn},
    {nullptr, "UntitledItem01", "-", "", kOn},
    {nullptr, "EditDuplicateEntry", "Duplicate Bracket", "", kOff},
    {nullptr, "BracketsRemoveDuplicates", "Remove Duplicates...", "", kOff},
    {nullptr, "BracketsRemoveDuplicatesbyEmail", "Remove Duplicates by Email...", "", kOff},
    {nullptr, "UntitledItem", "-", "", kOn},
    {nullptr, "BracketsFindBracket", "Find Bracket...", "Cmd+Shift+F", kOn},
    {nullptr, "EditClearAll", "Clear Picks", "Cmd+B", kOff},
    {nullptr, "BracketsPickFavorites", "Pick Favorites", "", kOn, kNormal, true},
    {"BracketsPickFavorites", "PickFavoritesAll", "All Rounds", "Cmd+F", kOn},
    {"BracketsPickFavorites", "PickFavoritesRndOf32", "Round of 32", "", kOn},
    {"BracketsPickFavorites", "PickFavoritesSweet16", "Sweet 16", "", kOn},
    {"BracketsPickFavorites", "PickFavoritesGreat8", "Great 8", "", kOn},
    {"BracketsPickFavorites", "PickFavoritesFinalFour", "Final Four", "", kOn},
    {nullptr, "UntitledSeparator0", "-", "", kOn},
    {nullptr, "BracketsGenerateQuikPiks", "Generate QuikPiks...", "Cmd+G", kOn},
    {nullptr, "BracketsCreateFromMostPicked", "Create From Most Picked", "", kOn},
    {nullptr, "BracketsMakeFirstFourCorrect", "Make First Four Correct...", "", kOn},
    {nullptr, "UntitledMenu12", "-", "", kOn},
    {nullptr, "BracketsEnterResults", "Enter Results", "Cmd+E", kOn},
    {nullptr, "BracketsDownloadResults", "Download Results", "", kOn},
    {nullptr, "UntitledMenu11", "-", "", kOff},
    {nullptr, "BracketsMarkAsPaid", "Mark as Paid", "Cmd+Option+M", kOff},
    {nullptr, "BracketsMarkasBogus", "Mark as Bogus", "Cmd+Shift+M", kOff},
    {nullptr, "UntitledMenu9", "-", "", kOn},
    {nullptr, "BracketsLockBrackets", "Lock Brackets", "Cmd+L", kOn},
    {nullptr, "BracketsShowIncorrects", "Show Incorrect Picks", "Cmd+/", kOn},
};

const MenuItemRow kReportsRows[] = {
    {nullptr, "ReportsWebReports", "Web Reports", "", kOn, kNormal, true},
    {"ReportsWebReports", "WebReportsCreateAll", "Build Website...", "Cmd+R", kOff},
    {"ReportsWebReports", "WebReportsReBuildWebsite", "Re-Build Website", "Cmd+Shift+R", kOff},
    {"ReportsWebReports", "UntitledItem", "-", "", kOn},
    {"ReportsWebReports", "WebReportsSaveAs", "Save As...", "", kOff},
    {"ReportsWebReports", "WebReportsPreview", "Preview...", "", kOff},
    {nullptr, "ToolsBaselines", "Baselines...", "Cmd+Shift+B", kOff},
    {nullptr, "ReportsAutoUpdate", "Auto-Update...", "", kOn},
    {nullptr, "UntitledItem", "-", "", kOn},
    {nullptr, "ReportsEditReport", "Edit Report...", "Cmd+Option+R", kOff},
    {nullptr, "ReportsFields", "Fields", "", kOn, kNormal, true},
    {"ReportsFields", "ReportsEditField", "Edit Field...", "Cmd+Option+F", kOn},
    {"ReportsFields", "UntitledItem", "-", "", kOn},
    {"ReportsFields", "FieldsCheckAll", "Check All", "Cmd+Option+C", kOn},
    {"ReportsFields", "FieldsUncheckAll", "Uncheck All", "Cmd+Option+U", kOn},
    {"ReportsFields", "FieldsToggleSelected", "Toggle Selected", "Cmd+Option+T", kOn},
    {nullptr, "ReportsResetReports", "Reset Reports...", "", kOn},
    {nullptr, "UntitledItem", "-", "", kOn},
    {nullptr, "ReportsAddReport", "Add Custom Report or Link", "", kOff},
    {nullptr, "ReportsDeleteReport", "Delete Report", "", kOn},
    {nullptr, "ReportsDuplicateReport", "Duplicate Report", "", kOff},
    {nullptr, "UntitledItem02", "-", "", kOn},
    {nullptr, "ModifyReportStyles", "Modify Styles...", "", kOn},
    {nullptr, "ReportsRestoreDefaultTemplates", "Restore Default Templates...", "", kOn},
    {nullptr, "ReportsEditTemplates", "Edit Templates...", "", kOn},
};

const MenuItemRow kFTPRows[] = {
    {nullptr, "FTPShowFTP", "Show FTP", "Cmd+4", kOn},
    {nullptr, "UntitledSeparator3", "-", "", kOn},
    {nullptr, "FTPUploadReports", "Upload Reports", "Cmd+U", kOn},
    {nullptr, "UntitledSeparator2", "-", "", kOn},
    {nullptr, "FTPRefresh", "Refresh Listing", "", kOn},
    {nullptr, "FTPUploadFile", "Upload File...", "", kOn},
    {nullptr, "FTPUploadFolder", "Upload Folder...", "", kOn},
    {nullptr, "UntitledSeparator1", "-", "", kOn},
    {nullptr, "FTPDownload", "Download...", "", kOn},
    {nullptr, "FTPRenameItem", "Rename Item...", "", kOn},
    {nullptr, "UntitledSeparator", "-", "", kOn},
    {nullptr, "FTPDelete", "Delete...", "", kOn},
    {nullptr, "FTPCreateNewFolder", "Create New Folder", "", kOn},
};

const MenuItemRow kWindowRows[] = {
    {nullptr, "WindowMinimize", "Minimize", "Cmd+M", kOff},
    {nullptr, "WindowZoom", "Zoom", "", kOff},
    {nullptr, "UntitledItem", "-", "", kOn},
    {nullptr, "WindowBringAlltoFront", "Bring All to Front", "", kOn},
    {nullptr, "UntitledItem", "-", "", kOn},
};

const MenuItemRow kHelpRows[] = {
    {nullptr, "HelpShowTips", "Show Tips", "", kOn},
    {nullptr, "HelpHelpTags", "Help Tags", "", kOn},
    {nullptr, "HelpDocumentation", "Documentation", "", kOn},
    {nullptr, "UntitledMenu2", "-", "", kOn},
    {nullptr, "HelpOnTheWeb", "On The Web", "", kOn, kNormal, true},
    {"HelpOnTheWeb", "OnTheWebQuickStart", "Quick Start", "", kOn},
    {"HelpOnTheWeb", "HelpCheckForLatestRelease", "Check For Latest Release", "", kOn},
    {"HelpOnTheWeb", "UntitledItem", "-", "", kOn},
    {"HelpOnTheWeb", "HelpSubmitFeatureRequest", "Submit Feature Request", "", kOn},
    {"HelpOnTheWeb", "HelpSubmitBugReport", "Submit Bug Report", "", kOn},
    {"HelpOnTheWeb", "HelpContactUs", "Contact Us", "", kOn},
    {nullptr, "UntitledMenu1", "-", "", kOn},
    {nullptr, "AppleAbout", "About Kestrova", "", kOn, kAbout},
};

const MenuItemRow kWizardFileRows[] = {
    {nullptr, "FileQuit", "Quit", "", kOff, kQuit},
};

const MenuItemRow kWizardEditRows[] = {
    {nullptr, "EditUndo", "&Undo", "Cmd+Z", kOn},   {nullptr, "UntitledMenu1", "-", "", kOn},
    {nullptr, "EditCut", "Cu&t", "Cmd+X", kOn},     {nullptr, "EditCopy", "&Copy", "Cmd+C", kOn},
    {nullptr, "EditPaste", "&Paste", "Cmd+V", kOn}, {nullptr, "EditClear", "&Delete", "", kOn},
    {nullptr, "UntitledMenu0", "-", "", kOn},       {nullptr, "EditSelectAll", "Select &All", "Cmd+A", kOn},
};

template <size_t N> constexpr size_t count(const MenuItemRow (&)[N]) {
  return N;
}

std::unique_ptr<Menu> &mainBar() {
  static std::unique_ptr<Menu> bar;
  return bar;
}
std::unique_ptr<MenuBar1> &wizardBar() {
  static std::unique_ptr<MenuBar1> bar;
  return bar;
}

CommandTable &handlers() {
  static CommandTable table;
  return table;
}

// The standard editing commands go to the focused text control, which has slots of these names.
const char *textControlSlot(const QString &itemName) {
  static const QHash<QString, const char *> slotNames = {
      {QStringLiteral("EditCut"), "cut"},     {QStringLiteral("EditCopy"), "copy"},
      {QStringLiteral("EditPaste"), "paste"}, {QStringLiteral("EditSelectAll"), "selectAll"},
      {QStringLiteral("EditUndo"), "undo"},   {QStringLiteral("EditClear"), "del"},
  };
  return slotNames.value(itemName, nullptr);
}

bool hasSlot(QObject *object, const char *slot) {
  return object && object->metaObject()->indexOfMethod(
                       QMetaObject::normalizedSignature((QByteArray(slot) + "()").constData())) >= 0;
}

void quitApplication() {
  QApplication::closeAllWindows();
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isWindow() && !qobject_cast<QMenu *>(w))
      return; // a window refused to close, which cancels quitting
  QCoreApplication::quit();
}

} // namespace

SharedMenuBar::SharedMenuBar() {
  // Cut, Copy and Paste follow the focused control, everything else the window in front.
  connect(qApp, &QApplication::focusChanged, this, &SharedMenuBar::scheduleRefresh);
  connect(qApp, &QGuiApplication::focusWindowChanged, this, &SharedMenuBar::scheduleRefresh);
  qApp->installEventFilter(this);
}

SharedMenuBar::~SharedMenuBar() {
  qDeleteAll(menus_);
}

void SharedMenuBar::installOn(QMenuBar *bar) const {
  for (QMenu *menu : menus_)
    bar->addMenu(menu);
}

QMenu *SharedMenuBar::menuNamed(const QString &name) const {
  for (QMenu *menu : menus_)
    if (menu->menuAction()->objectName() == name)
      return menu;
  return nullptr;
}

static QAction *findIn(const QList<QAction *> &actions, const QString &name) {
  for (QAction *action : actions) {
    if (action->objectName() == name)
      return action;
    if (action->menu())
      if (QAction *found = findIn(action->menu()->actions(), name))
        return found;
  }
  return nullptr;
}

QAction *SharedMenuBar::findItem(const QString &name) const {
  QList<QAction *> top;
  for (QMenu *menu : menus_)
    top << menu->menuAction();
  return findIn(top, name);
}

QString SharedMenuBar::toKeySequenceText(const QString &shortcut) {
  if (shortcut.isEmpty())
    return {};
  QStringList parts = shortcut.split(QLatin1Char('+'));
  // "Cmd+/" splits into a trailing key of its own; a key "+" would split into two empties.
  if (shortcut.endsWith(QLatin1String("++"))) {
    parts.removeLast();
    parts.last() = QStringLiteral("+");
  }
  QStringList out;
  for (int i = 0; i < parts.size(); ++i) {
    const QString &part = parts[i];
    const bool isKey = i == parts.size() - 1;
    if (isKey)
      out << part;
    else if (part == QLatin1String("Cmd"))
      out << QStringLiteral("Ctrl");
    else if (part == QLatin1String("Option"))
      out << QStringLiteral("Alt");
    else
      out << part; // Shift
  }
  // The toolkit adds its command modifier to a bare key (the quit item stores "Q").
  if (parts.size() == 1)
    out.prepend(QStringLiteral("Ctrl"));
  return out.join(QLatin1Char('+'));
}

void SharedMenuBar::appendMenu(const char *name, const char *caption, bool autoEnable) {
  auto *menu = new QMenu(QString::fromUtf8(caption));
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setProperty("autoEnable", autoEnable);
  menus_ << menu;
}

QAction *SharedMenuBar::makeItem(const MenuItemRow &row, QMenu *parentMenu) {
  const QString name = QString::fromLatin1(row.name);
  const QString caption = QString::fromUtf8(row.caption);
  QAction *action = nullptr;
  if (row.isSubmenu) {
    auto *submenu = new QMenu(caption, parentMenu);
    action = submenu->menuAction();
  } else {
    // A separator's caption "-" stays out of its text: some styles draw a separator's text as a
    // section heading.
    const bool separator = caption == QLatin1String("-");
    action = new QAction(separator ? QString() : caption, parentMenu);
    action->setSeparator(separator);
  }
  action->setObjectName(name);
  action->setProperty("autoEnable", row.autoEnable);
  action->setProperty("keyboardShortcut", QString::fromLatin1(row.shortcut));
  if (row.shortcut[0])
    action->setShortcut(QKeySequence(toKeySequenceText(QString::fromLatin1(row.shortcut))));
  switch (row.kind) {
  case MenuItemKind::Quit:
    action->setMenuRole(QAction::QuitRole);
    break;
  case MenuItemKind::Preferences:
    action->setMenuRole(QAction::PreferencesRole);
    break;
  case MenuItemKind::ApplicationMenu:
    action->setMenuRole(QAction::AboutRole);
    break;
  case MenuItemKind::Normal:
    action->setMenuRole(QAction::NoRole);
    break;
  }
  if (!row.isSubmenu && !action->isSeparator()) {
    if (row.kind == MenuItemKind::Quit)
      connect(action, &QAction::triggered, this, [] { quitApplication(); });
    else
      connect(action, &QAction::triggered, this, [name] { MenuRouter::dispatch(name); });
  }
  action->setEnabled(row.autoEnable || action->isSeparator());
  tableItems_ << action;
  parentMenu->addAction(action);
  return action;
}

void SharedMenuBar::appendItems(const char *menuName, const MenuItemRow *rows, size_t n) {
  QMenu *menu = menuNamed(QString::fromLatin1(menuName));
  for (size_t i = 0; i < n; ++i) {
    QMenu *target = menu;
    if (rows[i].submenu) {
      // A submenu is found by name among the children of its menu.
      for (QAction *child : menu->actions())
        if (child->menu() && child->objectName() == QLatin1String(rows[i].submenu))
          target = child->menu();
    }
    makeItem(rows[i], target);
  }
}

void SharedMenuBar::scheduleRefresh() {
  if (refreshPending_)
    return;
  refreshPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (refreshPending_)
          refresh();
      },
      Qt::QueuedConnection);
}

bool SharedMenuBar::eventFilter(QObject *watched, QEvent *event) {
  // The shortcut map reads the items' enabled state right after this event. A key read in the
  // same turn as the click before it (both queued while the program was busy) must find the
  // items as that click left them.
  if (refreshPending_ && event->type() == QEvent::ShortcutOverride)
    refresh();
  return QObject::eventFilter(watched, event);
}

void SharedMenuBar::refresh() {
  refreshPending_ = false;
  for (QAction *action : std::as_const(tableItems_))
    if (!action->isSeparator())
      action->setEnabled(action->property("autoEnable").toBool());
  // The standard editing items follow the focused text control.
  if (QWidget *focus = QApplication::focusWidget()) {
    for (const char *item : {"EditCut", "EditCopy", "EditPaste"}) {
      QAction *action = findItem(QString::fromLatin1(item));
      if (action && hasSlot(focus, textControlSlot(QString::fromLatin1(item))))
        action->setEnabled(true);
    }
  }
  emit enableMenu();
  // The windows' enabling handlers set the main bar's items: the wizard's bar, refreshed on the
  // same focus changes, would only run them a second time.
  if (this != Menu::existing())
    return;
  if (auto *target = dynamic_cast<MenuCommandTarget *>(QApplication::activeWindow()))
    target->enableMenuItems();
}

Menu::Menu() {
  FileMenu();
  EditMenu();
  ViewMenu();
  UntitledMenu8();
  ReportsMenu();
  FTPMenu();
  WindowMenu();
  HelpMenu();
}

Menu &Menu::instance() {
  if (!mainBar())
    mainBar().reset(new Menu);
  return *mainBar();
}
void Menu::releaseInstance() {
  mainBar().reset();
}
Menu *Menu::existing() {
  return mainBar().get();
}

void Menu::FileMenu() {
  appendMenu("FileMenu", "File", kOff);
  appendItems("FileMenu", kFileRows, count(kFileRows));
}
void Menu::EditMenu() {
  appendMenu("EditMenu", "Edit", kOff);
  appendItems("EditMenu", kEditRows, count(kEditRows));
}
void Menu::ViewMenu() {
  appendMenu("ViewMenu", "View", kOn);
  appendItems("ViewMenu", kViewRows, count(kViewRows));
}
void Menu::UntitledMenu8() {
  appendMenu("UntitledMenu8", "Brackets", kOff);
  appendItems("UntitledMenu8", kBracketsRows, count(kBracketsRows));
}
void Menu::ReportsMenu() {
  appendMenu("ReportsMenu", "Reports", kOn);
  appendItems("ReportsMenu", kReportsRows, count(kReportsRows));
}
void Menu::FTPMenu() {
  appendMenu("FTPMenu", "FTP", kOn);
  appendItems("FTPMenu", kFTPRows, count(kFTPRows));
}
void Menu::WindowMenu() {
  appendMenu("WindowMenu", "Window", kOn);
  appendItems("WindowMenu", kWindowRows, count(kWindowRows));
}
void Menu::HelpMenu() {
  appendMenu("HelpMenu", "Help", kOff);
  appendItems("HelpMenu", kHelpRows, count(kHelpRows));
}

MenuBar1::MenuBar1() {
  FileMenu();
  EditMenu();
}

MenuBar1 &MenuBar1::instance() {
  if (!wizardBar())
    wizardBar().reset(new MenuBar1);
  return *wizardBar();
}
void MenuBar1::releaseInstance() {
  wizardBar().reset();
}

void MenuBar1::FileMenu() {
  appendMenu("FileMenu", "&File", kOn);
  appendItems("FileMenu", kWizardFileRows, count(kWizardFileRows));
}
void MenuBar1::EditMenu() {
  appendMenu("EditMenu", "&Edit", kOn);
  appendItems("EditMenu", kWizardEditRows, count(kWizardEditRows));
}

namespace MenuRouter {

void addMenuHandler(const QString &itemName, std::function<void()> handler) {
  handlers().add(itemName, std::move(handler));
}

void clearMenuHandlers() {
  handlers().clear();
}

bool dispatch(const QString &itemName) {
  if (auto *target = dynamic_cast<MenuCommandTarget *>(QApplication::activeWindow()))
    if (target->menuCommand(itemName))
      return true;
  if (handlers().run(itemName))
    return true;
  QWidget *focus = QApplication::focusWidget();
  const char *slot = textControlSlot(itemName);
  if (slot && hasSlot(focus, slot))
    return QMetaObject::invokeMethod(focus, slot);
  return false;
}

} // namespace MenuRouter
