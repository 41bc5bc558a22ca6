#include "ui/window/MenuBars.h"

#include "base/CommandTable.h"
#include "base/WhenFree.h"
#include "base/WorkUnderWay.h"
#include "ui/dialogs/wProgressBar.h"
#include "ui/window/MenuCommandTarget.h"
#include "ui/window/QuitRound.h"
#include "ui/window/WindowMenuWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

constexpr auto kOn = true;
constexpr auto kOff = false;
constexpr auto kQuit = MenuItemKind::Quit;
constexpr auto kPrefs = MenuItemKind::Preferences;
constexpr auto kAbout = MenuItemKind::ApplicationMenu;
constexpr auto kNormal = MenuItemKind::Normal;

// Separators carry names of their own, but no command.
constexpr CommandId kSeparator(const char *name) {
  return CommandId{name};
}

const MenuItemRow kFileRows[] = {
    {nullptr, Cmd::FileNew, "New...", "", kOn},
    {nullptr, Cmd::FileOpen, "Open...", "Cmd+O", kOn},
    {nullptr, Cmd::FileOpenRecent, "Open Recent", "", kOn, kNormal, true},
    {Cmd::FileOpenRecent, kSeparator("UntitledSeparator4"), "-", "", kOn},
    {Cmd::FileOpenRecent, Cmd::OpenRecentClearMenu, "Clear Menu", "", kOn},
    {nullptr, Cmd::FileOpenPreviousVersions, "Open 2005 or Later File...", "", kOn},
    {nullptr, Cmd::FileClose, "Close", "Cmd+W", kOn},
    {nullptr, kSeparator("UntitledMenu24"), "-", "", kOff},
    {nullptr, Cmd::FileSave, "Save", "Cmd+S", kOff},
    {nullptr, Cmd::FileSaveAs, "Save As...", "Cmd+Shift+S", kOn},
    {nullptr, Cmd::FileSaveEntries, "Save Brackets as...", "", kOff},
    {nullptr, kSeparator("UntitledMenu22"), "-", "", kOff},
    {nullptr, Cmd::FileImportKVFile, "Import from Kestrova File...", "", kOn},
    {nullptr, Cmd::FileImportfromTextFile, "Import from Text File...", "", kOn},
    {nullptr, kSeparator("UntitledSeparator7"), "-", "", kOn},
    {nullptr, Cmd::FileExportSelectedBrackets, "Export Selected Brackets...", "", kOn},
    {nullptr, Cmd::FileExportFile, "Export File...", "", kOn},
    {nullptr, kSeparator("UntitledMenu21"), "-", "", kOn},
    {nullptr, Cmd::FileCreateWebEntryForm, "Create Web Entry Form...", "", kOn},
    {nullptr, Cmd::FileGetTournamentTeams, "Get Tournament Teams...", "", kOn},
    {nullptr, kSeparator("UntitledMenu19"), "-", "", kOff},
    {nullptr, Cmd::FilePageSetup, "Page Setup...", "", kOn},
    {nullptr, Cmd::FilePrint, "Print...", "Cmd+P", kOn},
    {nullptr, kSeparator("UntitledMenu18"), "-", "", kOff},
    {nullptr, Cmd::FileQuit, "Quit", "Q", kOn, kQuit},
};

const MenuItemRow kEditRows[] = {
    {nullptr, Cmd::EditCut, "Cut", "Cmd+X", kOff},
    {nullptr, Cmd::EditCopy, "Copy", "Cmd+C", kOff},
    {nullptr, Cmd::EditPaste, "Paste", "Cmd+V", kOff},
    {nullptr, kSeparator("UntitledMenu16"), "-", "", kOff},
    {nullptr, Cmd::EditSelectAll, "Select All", "Cmd+A", kOn},
    {nullptr, Cmd::EditShowFonts, "Show Fonts", "Cmd+T", kOn},
    {nullptr, kSeparator("UntitledItem03"), "-", "", kOn},
    {nullptr, Cmd::EditPreferences, "Preferences...", "Cmd+Shift+P", kOn, kPrefs},
};

const MenuItemRow kViewRows[] = {
    {nullptr, Cmd::ShowBrackets, "Go to Brackets", "Cmd+1", kOn},
    {nullptr, Cmd::ShowReports, "Go to Reports", "Cmd+2", kOn},
    {nullptr, Cmd::ShowPoolManager, "Pool Manager/Email", "Cmd+3", kOn},
    {nullptr, kSeparator("UntitledSeparator5"), "-", "", kOn},
    {nullptr, Cmd::ViewResetSplitterViews, "Reset Splitter Views", "", kOn},
};

const MenuItemRow kBracketsRows[] = {
    {nullptr, Cmd::BracketsNewEntry, "New Bracket", "Cmd+N", kOn},
    {nullptr, Cmd::BracketsDeleteEntry, "Delete Bracket...", "", kOff},
    {nullptr, kSeparator("UntitledSeparator6"), "-", "", kOn},
    {nullptr, Cmd::BracketsImport, "Import Brackets", "Cmd+I", kOn},
    {nullptr, Cmd::UpdateBracketInfoFromTextFile, "Update Info From Text File...", "", kOn},
    {nullptr, kSeparator("UntitledItem01"), "-", "", kOn},
    {nullptr, Cmd::EditDuplicateEntry, "Duplicate Bracket", "", kOff},
    {nullptr, Cmd::BracketsRemoveDuplicates, "Remove Duplicates...", "", kOff},
    {nullptr, Cmd::BracketsRemoveDuplicatesbyEmail, "Remove Duplicates by Email...", "", kOff},
    {nullptr, kSeparator("UntitledItem"), "-", "", kOn},
    {nullptr, Cmd::BracketsFindBracket, "Find Bracket...", "Cmd+Shift+F", kOn},
    {nullptr, Cmd::EditClearAll, "Clear Picks", "Cmd+B", kOff},
    {nullptr, Cmd::BracketsPickFavorites, "Pick Favorites", "", kOn, kNormal, true},
    {Cmd::BracketsPickFavorites, Cmd::PickFavoritesAll, "All Rounds", "Cmd+F", kOn},
    {Cmd::BracketsPickFavorites, Cmd::PickFavoritesRndOf32, "Round of 32", "", kOn},
    {Cmd::BracketsPickFavorites, Cmd::PickFavoritesSweet16, "Sweet 16", "", kOn},
    {Cmd::BracketsPickFavorites, Cmd::PickFavoritesGreat8, "Great 8", "", kOn},
    {Cmd::BracketsPickFavorites, Cmd::PickFavoritesFinalFour, "Final Four", "", kOn},
    {nullptr, kSeparator("UntitledSeparator0"), "-", "", kOn},
    {nullptr, Cmd::BracketsGenerateQuikPiks, "Generate QuikPiks...", "Cmd+G", kOn},
    {nullptr, Cmd::BracketsCreateFromMostPicked, "Create From Most Picked", "", kOn},
    {nullptr, Cmd::BracketsMakeFirstFourCorrect, "Make First Four Correct...", "", kOn},
    {nullptr, kSeparator("UntitledMenu12"), "-", "", kOn},
    {nullptr, Cmd::BracketsEnterResults, "Enter Results", "Cmd+E", kOn},
    {nullptr, Cmd::BracketsDownloadResults, "Download Results", "", kOn},
    {nullptr, kSeparator("UntitledMenu11"), "-", "", kOff},
    {nullptr, Cmd::BracketsMarkAsPaid, "Mark as Paid", "Cmd+Option+M", kOff},
    {nullptr, Cmd::BracketsMarkasBogus, "Mark as Bogus", "Cmd+Shift+M", kOff},
    {nullptr, kSeparator("UntitledMenu9"), "-", "", kOn},
    {nullptr, Cmd::BracketsLockBrackets, "Lock Brackets", "Cmd+L", kOn},
    {nullptr, Cmd::BracketsShowIncorrects, "Show Incorrect Picks", "Cmd+/", kOn},
};

const MenuItemRow kReportsRows[] = {
    {nullptr, Cmd::ReportsWebReports, "Web Reports", "", kOn, kNormal, true},
    {Cmd::ReportsWebReports, Cmd::WebReportsCreateAll, "Build Website...", "Cmd+R", kOff},
    {Cmd::ReportsWebReports, Cmd::WebReportsReBuildWebsite, "Re-Build Website", "Cmd+Shift+R", kOff},
    {Cmd::ReportsWebReports, kSeparator("UntitledItem"), "-", "", kOn},
    {Cmd::ReportsWebReports, Cmd::WebReportsSaveAs, "Save As...", "", kOff},
    {Cmd::ReportsWebReports, Cmd::WebReportsPreview, "Preview...", "", kOff},
    {nullptr, Cmd::ToolsBaselines, "Baselines...", "Cmd+Shift+B", kOff},
    {nullptr, Cmd::ReportsAutoUpdate, "Auto-Update...", "", kOn},
    {nullptr, kSeparator("UntitledItem"), "-", "", kOn},
    {nullptr, Cmd::ReportsEditReport, "Edit Report...", "Cmd+Option+R", kOff},
    {nullptr, Cmd::ReportsFields, "Fields", "", kOn, kNormal, true},
    {Cmd::ReportsFields, Cmd::ReportsEditField, "Edit Field...", "Cmd+Option+F", kOn},
    {Cmd::ReportsFields, kSeparator("UntitledItem"), "-", "", kOn},
    {Cmd::ReportsFields, Cmd::FieldsCheckAll, "Check All", "Cmd+Option+C", kOn},
    {Cmd::ReportsFields, Cmd::FieldsUncheckAll, "Uncheck All", "Cmd+Option+U", kOn},
    {Cmd::ReportsFields, Cmd::FieldsToggleSelected, "Toggle Selected", "Cmd+Option+T", kOn},
    {nullptr, Cmd::ReportsResetReports, "Reset Reports...", "", kOn},
    {nullptr, kSeparator("UntitledItem"), "-", "", kOn},
    {nullptr, Cmd::ReportsAddReport, "Add Custom Report or Link", "", kOff},
    {nullptr, Cmd::ReportsDeleteReport, "Delete Report", "", kOn},
    {nullptr, Cmd::ReportsDuplicateReport, "Duplicate Report", "", kOff},
    {nullptr, kSeparator("UntitledItem02"), "-", "", kOn},
    {nullptr, Cmd::ModifyReportStyles, "Modify Styles...", "", kOn},
    {nullptr, Cmd::ReportsRestoreDefaultTemplates, "Restore Default Templates...", "", kOn},
    {nullptr, Cmd::ReportsEditTemplates, "Edit Templates...", "", kOn},
};

const MenuItemRow kFTPRows[] = {
    {nullptr, Cmd::FTPShowFTP, "Show FTP", "Cmd+4", kOn},
    {nullptr, kSeparator("UntitledSeparator3"), "-", "", kOn},
    {nullptr, Cmd::FTPUploadReports, "Upload Reports", "Cmd+U", kOn},
    {nullptr, kSeparator("UntitledSeparator2"), "-", "", kOn},
    {nullptr, Cmd::FTPRefresh, "Refresh Listing", "", kOn},
    {nullptr, Cmd::FTPUploadFile, "Upload File...", "", kOn},
    {nullptr, Cmd::FTPUploadFolder, "Upload Folder...", "", kOn},
    {nullptr, kSeparator("UntitledSeparator1"), "-", "", kOn},
    {nullptr, Cmd::FTPDownload, "Download...", "", kOn},
    {nullptr, Cmd::FTPRenameItem, "Rename Item...", "", kOn},
    {nullptr, kSeparator("UntitledSeparator"), "-", "", kOn},
    {nullptr, Cmd::FTPDelete, "Delete...", "", kOn},
    {nullptr, Cmd::FTPCreateNewFolder, "Create New Folder", "", kOn},
};

const MenuItemRow kWindowRows[] = {
    {nullptr, Cmd::WindowMinimize, "Minimize", "Cmd+M", kOff},
    {nullptr, Cmd::WindowZoom, "Zoom", "", kOff},
    {nullptr, kSeparator("UntitledItem"), "-", "", kOn},
    {nullptr, Cmd::WindowBringAlltoFront, "Bring All to Front", "", kOn},
    {nullptr, kSeparator("UntitledItem"), "-", "", kOn},
};

const MenuItemRow kHelpRows[] = {
    {nullptr, Cmd::HelpShowTips, "Show Tips", "", kOn},
    {nullptr, Cmd::HelpHelpTags, "Help Tags", "", kOn},
    {nullptr, Cmd::HelpDocumentation, "Documentation", "", kOn},
    {nullptr, kSeparator("UntitledMenu2"), "-", "", kOn},
    {nullptr, Cmd::HelpOnTheWeb, "On The Web", "", kOn, kNormal, true},
    {Cmd::HelpOnTheWeb, Cmd::OnTheWebQuickStart, "Quick Start", "", kOn},
    {Cmd::HelpOnTheWeb, Cmd::HelpCheckForLatestRelease, "Check For Latest Release", "", kOn},
    {Cmd::HelpOnTheWeb, kSeparator("UntitledItem"), "-", "", kOn},
    {Cmd::HelpOnTheWeb, Cmd::HelpSubmitFeatureRequest, "Submit Feature Request", "", kOn},
    {Cmd::HelpOnTheWeb, Cmd::HelpSubmitBugReport, "Submit Bug Report", "", kOn},
    {Cmd::HelpOnTheWeb, Cmd::HelpContactUs, "Contact Us", "", kOn},
    {nullptr, kSeparator("UntitledMenu1"), "-", "", kOn},
    {nullptr, Cmd::AppleAbout, "About Kestrova", "", kOn, kAbout},
};

const MenuItemRow kWizardFileRows[] = {
    {nullptr, Cmd::FileQuit, "Quit", "", kOff, kQuit},
};

const MenuItemRow kWizardEditRows[] = {
    {nullptr, Cmd::EditUndo, "&Undo", "Cmd+Z", kOn},
    {nullptr, kSeparator("UntitledMenu1"), "-", "", kOn},
    {nullptr, Cmd::EditCut, "Cu&t", "Cmd+X", kOn},
    {nullptr, Cmd::EditCopy, "&Copy", "Cmd+C", kOn},
    {nullptr, Cmd::EditPaste, "&Paste", "Cmd+V", kOn},
    {nullptr, Cmd::EditClear, "&Delete", "", kOn},
    {nullptr, kSeparator("UntitledMenu0"), "-", "", kOn},
    {nullptr, Cmd::EditSelectAll, "Select &All", "Cmd+A", kOn},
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
      {Cmd::EditCut, "cut"},     {Cmd::EditCopy, "copy"},
      {Cmd::EditPaste, "paste"}, {Cmd::EditSelectAll, "selectAll"},
      {Cmd::EditUndo, "undo"},   {Cmd::EditClear, "del"},
  };
  return slotNames.value(itemName, nullptr);
}

bool hasSlot(QObject *object, const char *slot) {
  return object && object->metaObject()->indexOfMethod(
                       QMetaObject::normalizedSignature((QByteArray(slot) + "()").constData())) >= 0;
}

// A box or dialog that waits in a loop of its own stands over the window or a window of its own.
bool boxUpOver(const QWidget *window) {
  for (QWidget *w : QApplication::topLevelWidgets()) {
    if (w == window || !w->isVisible() || !w->isModal() || stopsWorkAround(w) == w)
      continue;
    for (const QWidget *over = w->parentWidget(); over; over = over->parentWidget())
      if (over == window)
        return true;
  }
  return false;
}

// The Quit or logout under way: one for the whole program, whichever window it came from.
std::shared_ptr<QuitRound> &currentRound() {
  static std::shared_ptr<QuitRound> round;
  return round;
}

// The round that still goes on, held for the length of the caller's call: a report that ends it
// or starts another leaves it whole until then.
std::shared_ptr<QuitRound> roundUnderWay() {
  const std::shared_ptr<QuitRound> round = currentRound();
  return round && !round->over() ? round : nullptr;
}

// The documents' windows, front to back, the window the Quit came from first (the pool's, for a
// sheet over it): it is the one the user looks at.
QList<QWidget *> documentsFrontFirst() {
  QList<QWidget *> documents;
  for (QWidget *w : WindowMenuManager::windowsFrontToBack())
    if (qobject_cast<WindowMenuWindow *>(w))
      documents.append(w);
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible() && qobject_cast<WindowMenuWindow *>(w) && !documents.contains(w))
      documents.append(w);
  std::stable_partition(documents.begin(), documents.end(),
                        [front = WorkUnderWay::windowOf(QApplication::activeWindow())](const QWidget *w) {
                          return w == front;
                        });
  return documents;
}

// Every window of the Quit's round has closed: the other windows close too, but for the pools
// opened since the Quit began (a pool a later start handed over, which keeps the program). Quitting
// closes no dialog or box: each is answered by its own buttons, and one that stands over no window
// keeps the program.
void quitTheRest() {
  QList<QPointer<QWidget>> others;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible() && !qobject_cast<QMenu *>(w) && !qobject_cast<WindowMenuWindow *>(w))
      others.append(w);
  for (const QPointer<QWidget> &window : std::as_const(others))
    if (window && window->isVisible() && (qobject_cast<QDialog *>(window) || !window->close()))
      return;
  MenuRouter::endWhenNoWindowIsLeft(qApp);
}

void quitApplication() {
  // The documents' windows close one by one. One whose close asks, or waits for its work to stop,
  // is waited on, and the Quit goes on once it has closed; the first that refuses, or is kept by a
  // Cancel, ends the Quit, and the windows left say so. A progress window shown for a pool's work
  // refuses with no word, and goes with its pool's window. A Quit while one is under way is the
  // same Quit.
  const QList<QWidget *> documents = documentsFrontFirst();
  if (const std::shared_ptr<QuitRound> round = roundUnderWay()) {
    round->add(documents);
    round->goOn();
    return;
  }
  const auto round = std::make_shared<QuitRound>(
      QuitRound::Kind::Quit, documents, [](QWidget &window) { return MenuRouter::closeWindow(window); },
      quitTheRest);
  currentRound() = round;
  round->goOn();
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

void SharedMenuBar::appendMenu(CommandId name, const char *caption, bool autoEnable) {
  auto *menu = new QMenu(QString::fromUtf8(caption));
  menu->menuAction()->setObjectName(name);
  menu->menuAction()->setProperty("autoEnable", autoEnable);
  menus_ << menu;
}

QAction *SharedMenuBar::makeItem(const MenuItemRow &row, QMenu *parentMenu) {
  const QString name = row.name;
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

void SharedMenuBar::appendItems(CommandId menuName, const MenuItemRow *rows, size_t n) {
  QMenu *menu = menuNamed(menuName);
  for (size_t i = 0; i < n; ++i) {
    QMenu *target = menu;
    if (!rows[i].submenu.isNull()) {
      // A submenu is found by name among the children of its menu.
      for (QAction *child : menu->actions())
        if (child->menu() && child->objectName() == rows[i].submenu)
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
  if (event->type() == QEvent::ShortcutOverride) {
    // Each key press comes with its own override first: a press refused before is over.
    refusedKey_.reset();
    // The shortcut map reads the items' enabled state right after this event. A key read in the
    // same turn as the click before it (both queued while the program was busy) must find the
    // items as that click left them.
    if (refreshPending_)
      refresh();
    // Text fields claim command keys for their own editing before the menus see them (on Linux
    // a line edit deletes its line on Ctrl+U and goes to its end on Ctrl+E): a key an item of
    // the window's bar shows is that item's in every field, but for the editing items', which
    // act on the field. Refused here, the key goes on to the shortcut map.
    auto *widget = qobject_cast<QWidget *>(watched);
    const auto &key = *static_cast<QKeyEvent *>(event);
    const QAction *item = widget ? commandItemFor(*widget, key) : nullptr;
    if (!item)
      return QObject::eventFilter(watched, event);
    if (canAct(*item)) {
      event->ignore();
      return true;
    }
    // An item that cannot act now keeps its key all the same: the field does not take it, the
    // shortcut map (which passes a disabled item's key on to the field) does not see it, and the
    // user hears that it went nowhere.
    if (!key.isAutoRepeat())
      QApplication::beep();
    refusedKey_ = key.keyCombination();
    event->accept();
    return true;
  }
  if (event->type() == QEvent::KeyPress && refusedKey_ &&
      static_cast<QKeyEvent *>(event)->keyCombination() == *refusedKey_) {
    refusedKey_.reset();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

bool SharedMenuBar::canAct(const QAction &item) {
  if (!item.isEnabled())
    return false;
  // An item of a disabled submenu is as disabled as the submenu.
  for (auto *menu = qobject_cast<QMenu *>(item.parent()); menu; menu = qobject_cast<QMenu *>(menu->parent()))
    if (!menu->menuAction()->isEnabled())
      return false;
  return true;
}

bool SharedMenuBar::showsIn(const QWidget &window) const {
  if (menus_.isEmpty())
    return false;
  const QList<QObject *> bars = menus_.first()->menuAction()->associatedObjects();
  return std::any_of(bars.begin(), bars.end(), [&window](QObject *bar) {
    return qobject_cast<QMenuBar *>(bar) && static_cast<QMenuBar *>(bar)->window() == &window;
  });
}

const QAction *SharedMenuBar::commandItemFor(const QWidget &widget, const QKeyEvent &key) const {
  if (key.modifiers() == Qt::NoModifier || !showsIn(*widget.window()))
    return nullptr;
  const QAction *item = itemForKey(key);
  return item && !textControlSlot(item->objectName()) ? item : nullptr;
}

const QAction *SharedMenuBar::itemForKey(const QKeyEvent &key) const {
  const QKeySequence typed(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
  for (const QAction *action : tableItems_)
    if (!action->shortcut().isEmpty() && action->shortcut().matches(typed) == QKeySequence::ExactMatch)
      return action;
  return nullptr;
}

void SharedMenuBar::refresh() {
  refreshPending_ = false;
  for (QAction *action : std::as_const(tableItems_))
    if (!action->isSeparator())
      action->setEnabled(action->property("autoEnable").toBool());
  // The standard editing items follow the focused text control.
  if (QWidget *focus = QApplication::focusWidget()) {
    for (const CommandId item : {Cmd::EditCut, Cmd::EditCopy, Cmd::EditPaste}) {
      QAction *action = findItem(item);
      if (action && hasSlot(focus, textControlSlot(item)))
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
  appendMenu(Cmd::FileMenu, "File", kOff);
  appendItems(Cmd::FileMenu, kFileRows, count(kFileRows));
}
void Menu::EditMenu() {
  appendMenu(Cmd::EditMenu, "Edit", kOff);
  appendItems(Cmd::EditMenu, kEditRows, count(kEditRows));
}
void Menu::ViewMenu() {
  appendMenu(Cmd::ViewMenu, "View", kOn);
  appendItems(Cmd::ViewMenu, kViewRows, count(kViewRows));
}
void Menu::UntitledMenu8() {
  appendMenu(Cmd::UntitledMenu8, "Brackets", kOff);
  appendItems(Cmd::UntitledMenu8, kBracketsRows, count(kBracketsRows));
}
void Menu::ReportsMenu() {
  appendMenu(Cmd::ReportsMenu, "Reports", kOn);
  appendItems(Cmd::ReportsMenu, kReportsRows, count(kReportsRows));
}
void Menu::FTPMenu() {
  appendMenu(Cmd::FTPMenu, "FTP", kOn);
  appendItems(Cmd::FTPMenu, kFTPRows, count(kFTPRows));
}
void Menu::WindowMenu() {
  appendMenu(Cmd::WindowMenu, "Window", kOn);
  appendItems(Cmd::WindowMenu, kWindowRows, count(kWindowRows));
}
void Menu::HelpMenu() {
  appendMenu(Cmd::HelpMenu, "Help", kOff);
  appendItems(Cmd::HelpMenu, kHelpRows, count(kHelpRows));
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
  appendMenu(Cmd::FileMenu, "&File", kOn);
  appendItems(Cmd::FileMenu, kWizardFileRows, count(kWizardFileRows));
}
void MenuBar1::EditMenu() {
  appendMenu(Cmd::EditMenu, "&Edit", kOn);
  appendItems(Cmd::EditMenu, kWizardEditRows, count(kWizardEditRows));
}

namespace MenuRouter {

void addMenuHandler(CommandId id, std::function<void()> handler) {
  handlers().add(id, std::move(handler));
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

void quit() {
  quitApplication();
}

bool quitCloses(const QWidget &window) {
  const std::shared_ptr<QuitRound> round = roundUnderWay();
  return round && round->kind() == QuitRound::Kind::Quit && round->closing(window);
}

bool closeWindow(QWidget &window) {
  // The toolkit gives a window a box or dialog stands over no close of its own, and one whose
  // close is already asking counts itself closed: either would end or pass a Quit unsaid, and a
  // close from the title bar would come to nothing. The window says why it stays, or asks.
  if (boxUpOver(&window)) {
    if (auto *listed = qobject_cast<WindowMenuWindow *>(&window))
      listed->closeWhileBoxUp();
    return false;
  }
  if (!window.close())
    return false;
  if (const std::shared_ptr<QuitRound> round = roundUnderWay())
    round->closed(window);
  return true;
}

void closeWaits(const QWidget &window) {
  if (const std::shared_ptr<QuitRound> round = roundUnderWay())
    round->waits(window);
}

void closeRefused(const QWidget &window, const QString &why) {
  if (const std::shared_ptr<QuitRound> round = roundUnderWay())
    round->refused(window, why);
}

void closeKept(const QWidget &window, const QString &why) {
  if (const std::shared_ptr<QuitRound> round = roundUnderWay())
    round->kept(window, why);
}

void endWhenNoWindowIsLeft(QObject *context) {
  const auto noWindowShown = [] {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::none_of(windows.cbegin(), windows.cend(), [](const QWidget *w) { return w->isVisible(); });
  };
  // In a later turn (a window that goes is still shown while it says so), behind what waits on the one hook (a pool a later start handed over, which
  // waits while a box is up): the program ends only when nothing came up by then.
  // The look that finds no window looks once more behind whatever waits by then: an end asked
  // for while a box was up must not go before a pool handed over after it.
  QTimer::singleShot(0, context, [context, noWindowShown] {
    WhenFree::call(context, {}, [context, noWindowShown] {
      if (noWindowShown())
        WhenFree::call(context, {}, [noWindowShown] {
          if (noWindowShown())
            QCoreApplication::quit();
        });
    });
  });
}

bool askBeforeLogout() {
  // Front first, as Quit goes: each window asks what its close would ask and goes once answered,
  // and the first that stays ends the asking. The logout takes the place of a Quit that waits on a
  // stop: it asks every window itself.
  QList<QWidget *> documents;
  for (QWidget *w : WindowMenuManager::windowsFrontToBack())
    if (qobject_cast<WindowMenuWindow *>(w))
      documents.append(w);
  const auto round = std::make_shared<QuitRound>(QuitRound::Kind::Logout, documents, [](QWidget &window) {
    auto *listed = qobject_cast<WindowMenuWindow *>(&window);
    return !listed || listed->answerForLogout();
  });
  currentRound() = round;
  return round->goOn();
}

} // namespace MenuRouter
