/*
 * Checks the main and wizard menu bars against text tables, then checks the lookups, shortcuts,
 * command ids and handler routing that hang on those bars. Each live menu tree is flattened into
 * rows of the same form as its table, so a mismatch shows as one differing line of text. The bars
 * are single shared objects reached through instance(), so what one test changes is still there
 * for the next one in the same process. For that reason the tests that alter captions, check
 * marks, enabled states or handlers put them back before they end.
 */
#include "ui/window/MenuBars.h"
#include "ui/window/MenuItems.h"
#include "ui/window/Toolbars.h"

#include <QAction>
#include <QKeySequence>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The main bar as the program's command vocabulary defines it, one line per item in order:
// depth (1 menu, 2 item, 3 submenu item) | name | caption | shortcut | AutoEnable (1/0).
const char *const kMainBar[] = {
    "1|FileMenu|File||0",
    "2|FileNew|New...||1",
    "2|FileOpen|Open...|Cmd+O|1",
    "2|FileOpenRecent|Open Recent||1",
    "3|UntitledSeparator4|-||1",
    "3|OpenRecentClearMenu|Clear Menu||1",
    "2|FileOpenPreviousVersions|Open 2005 or Later File...||1",
    "2|FileClose|Close|Cmd+W|1",
    "2|UntitledMenu24|-||0",
    "2|FileSave|Save|Cmd+S|0",
    "2|FileSaveAs|Save As...|Cmd+Shift+S|1",
    "2|FileSaveEntries|Save Brackets as...||0",
    "2|UntitledMenu22|-||0",
    "2|FileImportKVFile|Import from Kestrova File...||1",
    "2|FileImportfromTextFile|Import from Text File...||1",
    "2|UntitledSeparator7|-||1",
    "2|FileExportSelectedBrackets|Export Selected Brackets...||1",
    "2|FileExportFile|Export File...||1",
    "2|UntitledMenu21|-||1",
    "2|FileCreateWebEntryForm|Create Web Entry Form...||1",
    "2|FileGetTournamentTeams|Get Tournament Teams...||1",
    "2|UntitledMenu19|-||0",
    "2|FilePageSetup|Page Setup...||1",
    "2|FilePrint|Print...|Cmd+P|1",
    "2|UntitledMenu18|-||0",
    "2|FileQuit|Quit|Q|1",
    "1|EditMenu|Edit||0",
    "2|EditCut|Cut|Cmd+X|0",
    "2|EditCopy|Copy|Cmd+C|0",
    "2|EditPaste|Paste|Cmd+V|0",
    "2|UntitledMenu16|-||0",
    "2|EditSelectAll|Select All|Cmd+A|1",
    "2|EditShowFonts|Show Fonts|Cmd+T|1",
    "2|UntitledItem03|-||1",
    "2|EditPreferences|Preferences...|Cmd+Shift+P|1",
    "1|ViewMenu|View||1",
    "2|ShowBrackets|Go to Brackets|Cmd+1|1",
    "2|ShowReports|Go to Reports|Cmd+2|1",
    "2|ShowPoolManager|Pool Manager/Email|Cmd+3|1",
    "2|UntitledSeparator5|-||1",
    "2|ViewResetSplitterViews|Reset Splitter Views||1",
    "1|UntitledMenu8|Brackets||0",
    "2|BracketsNewEntry|New Bracket|Cmd+N|1",
    "2|BracketsDeleteEntry|Delete Bracket...||0",
    "2|UntitledSeparator6|-||1",
    "2|BracketsImport|Import Brackets|Cmd+I|1",
    "2|UpdateBracketInfoFromTextFile|Update Info From Text File...||1",
    "2|UntitledItem01|-||1",
    "2|EditDuplicateEntry|Duplicate Bracket||0",
    "2|BracketsRemoveDuplicates|Remove Duplicates...||0",
    "2|BracketsRemoveDuplicatesbyEmail|Remove Duplicates by Email...||0",
    "2|UntitledItem|-||1",
    "2|BracketsFindBracket|Find Bracket...|Cmd+Shift+F|1",
    "2|EditClearAll|Clear Picks|Cmd+B|0",
    "2|BracketsPickFavorites|Pick Favorites||1",
    "3|PickFavoritesAll|All Rounds|Cmd+F|1",
    "3|PickFavoritesRndOf32|Round of 32||1",
    "3|PickFavoritesSweet16|Sweet 16||1",
    "3|PickFavoritesGreat8|Great 8||1",
    "3|PickFavoritesFinalFour|Final Four||1",
    "2|UntitledSeparator0|-||1",
    "2|BracketsGenerateQuikPiks|Generate QuikPiks...|Cmd+G|1",
    "2|BracketsCreateFromMostPicked|Create From Most Picked||1",
    "2|BracketsMakeFirstFourCorrect|Make First Four Correct...||1",
    "2|UntitledMenu12|-||1",
    "2|BracketsEnterResults|Enter Results|Cmd+E|1",
    "2|BracketsDownloadResults|Download Results||1",
    "2|UntitledMenu11|-||0",
    "2|BracketsMarkAsPaid|Mark as Paid|Cmd+Option+M|0",
    "2|BracketsMarkasBogus|Mark as Bogus|Cmd+Shift+M|0",
    "2|UntitledMenu9|-||1",
    "2|BracketsLockBrackets|Lock Brackets|Cmd+L|1",
    "2|BracketsShowIncorrects|Show Incorrect Picks|Cmd+/|1",
    "1|ReportsMenu|Reports||1",
    "2|ReportsWebReports|Web Reports||1",
    "3|WebReportsCreateAll|Build Website...|Cmd+R|0",
    "3|WebReportsReBuildWebsite|Re-Build Website|Cmd+Shift+R|0",
    "3|UntitledItem|-||1",
    "3|WebReportsSaveAs|Save As...||0",
    "3|WebReportsPreview|Preview...||0",
    "2|ToolsBaselines|Baselines...|Cmd+Shift+B|0",
    "2|ReportsAutoUpdate|Auto-Update...||1",
    "2|UntitledItem|-||1",
    "2|ReportsEditReport|Edit Report...|Cmd+Option+R|0",
    "2|ReportsFields|Fields||1",
    "3|ReportsEditField|Edit Field...|Cmd+Option+F|1",
    "3|UntitledItem|-||1",
    "3|FieldsCheckAll|Check All|Cmd+Option+C|1",
    "3|FieldsUncheckAll|Uncheck All|Cmd+Option+U|1",
    "3|FieldsToggleSelected|Toggle Selected|Cmd+Option+T|1",
    "2|ReportsResetReports|Reset Reports...||1",
    "2|UntitledItem|-||1",
    "2|ReportsAddReport|Add Custom Report or Link||0",
    "2|ReportsDeleteReport|Delete Report||1",
    "2|ReportsDuplicateReport|Duplicate Report||0",
    "2|UntitledItem02|-||1",
    "2|ModifyReportStyles|Modify Styles...||1",
    "2|ReportsRestoreDefaultTemplates|Restore Default Templates...||1",
    "2|ReportsEditTemplates|Edit Templates...||1",
    "1|FTPMenu|FTP||1",
    "2|FTPShowFTP|Show FTP|Cmd+4|1",
    "2|UntitledSeparator3|-||1",
    "2|FTPUploadReports|Upload Reports|Cmd+U|1",
    "2|UntitledSeparator2|-||1",
    "2|FTPRefresh|Refresh Listing||1",
    "2|FTPUploadFile|Upload File...||1",
    "2|FTPUploadFolder|Upload Folder...||1",
    "2|UntitledSeparator1|-||1",
    "2|FTPDownload|Download...||1",
    "2|FTPRenameItem|Rename Item...||1",
    "2|UntitledSeparator|-||1",
    "2|FTPDelete|Delete...||1",
    "2|FTPCreateNewFolder|Create New Folder||1",
    "1|WindowMenu|Window||1",
    "2|WindowMinimize|Minimize|Cmd+M|0",
    "2|WindowZoom|Zoom||0",
    "2|UntitledItem|-||1",
    "2|WindowBringAlltoFront|Bring All to Front||1",
    "2|UntitledItem|-||1",
    "1|HelpMenu|Help||0",
    "2|HelpShowTips|Show Tips||1",
    "2|HelpHelpTags|Help Tags||1",
    "2|HelpDocumentation|Documentation||1",
    "2|UntitledMenu2|-||1",
    "2|HelpOnTheWeb|On The Web||1",
    "3|OnTheWebQuickStart|Quick Start||1",
    "3|HelpCheckForLatestRelease|Check For Latest Release||1",
    "3|UntitledItem|-||1",
    "3|HelpSubmitFeatureRequest|Submit Feature Request||1",
    "3|HelpSubmitBugReport|Submit Bug Report||1",
    "3|HelpContactUs|Contact Us||1",
    "2|UntitledMenu1|-||1",
    "2|AppleAbout|About Kestrova||1",
};

// Rows have the same five fields as kMainBar. The & in a caption marks the mnemonic letter and is
// part of the compared text, because QAction::text() returns it unstripped. FileQuit differs from
// its main bar namesake: here it has no shortcut and AutoEnable 0.
const char *const kWizardBar[] = {
    "1|FileMenu|&File||1",
    "2|FileQuit|Quit||0",
    "1|EditMenu|&Edit||1",
    "2|EditUndo|&Undo|Cmd+Z|1",
    "2|UntitledMenu1|-||1",
    "2|EditCut|Cu&t|Cmd+X|1",
    "2|EditCopy|&Copy|Cmd+C|1",
    "2|EditPaste|&Paste|Cmd+V|1",
    "2|EditClear|&Delete||1",
    "2|UntitledMenu0|-||1",
    "2|EditSelectAll|Select &All|Cmd+A|1",
};

// Builds one row in the form of the tables: FileOpen at depth 2 gives
// "2|FileOpen|Open...|Cmd+O|1". The shortcut and the last field come from the item's dynamic
// properties, not from shortcut() and isEnabled(), so the row keeps the table's "Cmd" spelling and
// does not change when an item is enabled or disabled.
QString describe(QAction *a, int depth) {
  // The tables write a separator's caption as "-", whatever text the action itself holds.
  const QString caption = a->isSeparator() ? QStringLiteral("-") : a->text();
  // The first arg() fills %1, the three-string call fills %2 to %4 in one pass, and the last fills
  // %5.
  return QStringLiteral("%1|%2|%3|%4|%5")
      .arg(depth)
      .arg(a->objectName(), caption, a->property("keyboardShortcut").toString())
      .arg(a->property("autoEnable").toBool() ? 1 : 0);
}

// Appends rows in reading order: an item first, then its submenu one level deeper. FileOpenRecent
// thus gives a row at depth 2, followed by UntitledSeparator4 and OpenRecentClearMenu at depth 3.
void walk(QMenu *menu, int depth, QStringList &out) {
  for (QAction *a : menu->actions()) {
    out << describe(a, depth);
    if (a->menu())
      walk(a->menu(), depth + 1, out);
  }
}

// A top-level menu is described through its menuAction(), which carries its name and caption, at
// depth 1; its items then start at depth 2.
QStringList treeOf(const SharedMenuBar &bar) {
  QStringList out;
  for (QMenu *menu : bar.menus()) {
    out << describe(menu->menuAction(), 1);
    walk(menu, 2, out);
  }
  return out;
}

// The array is taken by reference so that N is deduced from it; adding a row to a table needs no
// count to be changed here.
template <size_t N> QStringList expected(const char *const (&rows)[N]) {
  QStringList out;
  for (const char *row : rows)
    out << QString::fromLatin1(row);
  return out;
}

// Gathers the actions below a menu at any depth, including separators and the items that open
// submenus. The action of the menu passed in is not added.
void collect(QMenu *menu, QList<QAction *> &out) {
  for (QAction *a : menu->actions()) {
    out << a;
    if (a->menu())
      collect(a->menu(), out);
  }
}

} // namespace

TEST(MenuBars, MainBarMatchesTheCommandTableItemByItem) {
  const QStringList actual = treeOf(Menu::instance());
  const QStringList wanted = expected(kMainBar);
  // A fatal check, because the loop below indexes both lists by the same i.
  ASSERT_EQ(actual.size(), wanted.size());
  for (qsizetype i = 0; i < wanted.size(); ++i)
    EXPECT_EQ(actual[i].toStdString(), wanted[i].toStdString()) << "row " << i;
}

TEST(MenuBars, WizardBarMatchesItsTableAndSharesNoItemWithTheMainBar) {
  EXPECT_EQ(treeOf(MenuBar1::instance()), expected(kWizardBar));
  // Both bars have an item named EditCut, but they must be two separate actions, so that changing
  // one leaves the other alone.
  EXPECT_NE(MenuBar1::instance().findItem(QStringLiteral("EditCut")),
            Menu::instance().findItem(QStringLiteral("EditCut")));
  EXPECT_EQ(&Menu::instance(), &Menu::instance());
}

TEST(MenuBars, ShortcutsMapToCtrlAndAltAndNoTwoItemsShareOne) {
  struct Case {
    const char *name;
    const char *keys;
  };
  // Cmd becomes Ctrl and Option becomes Alt, so "Cmd+Option+M" is expected as Ctrl+Alt+M. FileQuit
  // covers the bare "Q" of the table, which must also come out as Ctrl+Q.
  const Case cases[] = {{"FileOpen", "Ctrl+O"},
                        {"FileSaveAs", "Ctrl+Shift+S"},
                        {"BracketsMarkAsPaid", "Ctrl+Alt+M"},
                        {"BracketsShowIncorrects", "Ctrl+/"},
                        {"FileQuit", "Ctrl+Q"},
                        {"ShowBrackets", "Ctrl+1"}};
  for (const Case &c : cases)
    EXPECT_EQ(Menu::instance().findItem(QLatin1String(c.name))->shortcut(),
              QKeySequence(QLatin1String(c.keys)))
        << c.name;
  QMap<QKeySequence, QString> seen;
  // Only the main bar is searched: the wizard bar repeats shortcuts such as Cmd+X and Cmd+C, which
  // would count as clashes here.
  for (const SharedMenuBar *bar : {static_cast<const SharedMenuBar *>(&Menu::instance())}) {
    QList<QAction *> all;
    for (QMenu *menu : bar->menus())
      collect(menu, all);
    for (QAction *a : all) {
      // Items without a shortcut all hold the same empty key sequence and would otherwise be
      // reported as sharing one.
      if (a->shortcut().isEmpty())
        continue;
      // Looked up before the insert below, so that on a clash the message can still name the
      // earlier holder of the shortcut.
      EXPECT_FALSE(seen.contains(a->shortcut()))
          << a->objectName().toStdString() << " and " << seen.value(a->shortcut()).toStdString();
      seen.insert(a->shortcut(), a->objectName());
    }
  }
  // The number of rows in kMainBar with a shortcut field that is not empty. A table row gaining or
  // losing a shortcut changes this number too.
  EXPECT_EQ(seen.size(), 37);
}

TEST(MenuBars, RefreshEnablesExactlyTheAutoEnableItems) {
  // Run first so that the checks do not depend on enabled states left by other tests. The names
  // below are samples from rows with AutoEnable 0, then from rows with 1; each group includes a
  // submenu item, WebReportsPreview and PickFavoritesAll.
  Menu::instance().refresh();
  for (const char *name :
       {"FileSave", "FileSaveEntries", "EditCut", "BracketsDeleteEntry", "WebReportsPreview",
        "ToolsBaselines", "ReportsDuplicateReport", "WindowMinimize", "WindowZoom"})
    EXPECT_FALSE(Menu::instance().findItem(QLatin1String(name))->isEnabled()) << name;
  for (const char *name : {"FileNew", "FileSaveAs", "PickFavoritesAll", "FieldsToggleSelected", "AppleAbout"})
    EXPECT_TRUE(Menu::instance().findItem(QLatin1String(name))->isEnabled()) << name;
}

TEST(MenuItems, EveryAccessorReturnsTheLiveItemOfItsName) {
  // KESTROVA_NAME turns each entry of the accessor list into a string literal with a trailing
  // comma, so the names tested here follow that list without being typed again.
  const QStringList names = {
#define KESTROVA_NAME(name) QStringLiteral(#name),
      KESTROVA_MENU_ITEM_ACCESSORS(KESTROVA_NAME)
#undef KESTROVA_NAME
  };
  // Adding an accessor to the list or dropping one means changing this count.
  ASSERT_EQ(names.size(), 102);
  for (const QString &name : names) {
    QAction *item = MenuItems::find(name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    EXPECT_EQ(item->objectName(), name);
    // A second lookup must give the same pointer, not a fresh copy, or state set through one call
    // would be lost to the next.
    EXPECT_EQ(item, MenuItems::find(name));
  }
  EXPECT_EQ(MenuItems::PickFavoritesFinalFour()->text(), QStringLiteral("Final Four"));
  EXPECT_EQ(MenuItems::WebReportsPreview()->text(), QStringLiteral("Preview..."));
  EXPECT_EQ(MenuItems::WindowMenu()->menu(), Menu::instance().menuNamed(QStringLiteral("WindowMenu")));
  // Lookup goes by object name, not caption: the menu captioned "Brackets" is named UntitledMenu8,
  // so neither "Brackets" nor "BracketsMenu" may find anything.
  EXPECT_EQ(MenuItems::find(QStringLiteral("Brackets")), nullptr);
  EXPECT_EQ(MenuItems::find(QStringLiteral("BracketsMenu")), nullptr);
  EXPECT_NE(Menu::instance().menuNamed(QStringLiteral("UntitledMenu8")), nullptr);

  // Callers keep state in the item: what one sets, the next call reads.
  MenuItems::EditShowFonts()->setText(QStringLiteral("Hide Fonts"));
  EXPECT_EQ(MenuItems::EditShowFonts()->text(), QStringLiteral("Hide Fonts"));
  // Put back because the bar is shared: the table test would read "Hide Fonts" if it ran after
  // this one.
  MenuItems::EditShowFonts()->setText(QStringLiteral("Show Fonts"));
  MenuItems::BracketsLockBrackets()->setCheckable(true);
  MenuItems::BracketsLockBrackets()->setChecked(true);
  EXPECT_TRUE(MenuItems::BracketsLockBrackets()->isChecked());
  // Only the check mark is taken back; the item stays checkable, which the table rows do not
  // record.
  MenuItems::BracketsLockBrackets()->setChecked(false);
}

TEST(MenuBars, EveryWindowShowsTheSameMenus) {
  QMenuBar first, second;
  Menu::instance().installOn(&first);
  Menu::instance().installOn(&second);
  // One action for each depth 1 row of kMainBar, from FileMenu to HelpMenu.
  ASSERT_EQ(first.actions().size(), 8);
  // Compares lists of pointers, so the bars must hold the very same actions, not merely ones that
  // look alike.
  EXPECT_EQ(first.actions(), second.actions());
  // Enabling Save through one window's bar enables it in every bar.
  QAction *save = first.actions()[0]->menu()->actions()[6];
  // Guards the index 6 used above. Counting from 0 in the File menu, FileOpenRecent takes one
  // place whatever its submenu holds, and the separator UntitledMenu24 is 5, so FileSave is 6.
  ASSERT_EQ(save->objectName(), QStringLiteral("FileSave"));
  save->setEnabled(true);
  EXPECT_TRUE(second.actions()[0]->menu()->actions()[6]->isEnabled());
  EXPECT_TRUE(MenuItems::find(QStringLiteral("FileSave"))->isEnabled());
  // Back to disabled, the state refresh() gives this AutoEnable 0 item.
  save->setEnabled(false);
}

TEST(MenuBars, ChosenCommandsGoToTheApplicationHandlerOfTheirName) {
  int calls = 0;
  // The handler holds a reference to the local calls, so it must not outlive this test.
  MenuRouter::addMenuHandler(Cmd::ViewResetSplitterViews, [&calls] { ++calls; });
  Menu::instance().findItem(QStringLiteral("ViewResetSplitterViews"))->trigger();
  // Checked straight after trigger() with no event loop in between, so the handler has to run
  // within that call, and only once.
  EXPECT_EQ(calls, 1);
  // A name with no handler is reported by a false return.
  EXPECT_FALSE(MenuRouter::dispatch(QStringLiteral("NoSuchItem")));
  // Drops the handler before calls goes out of scope. The checks above are non-fatal, so this line
  // is reached even when one of them fails.
  MenuRouter::clearMenuHandlers();
}

namespace {
// The object names of a tree of items, separators left out.
void commandNamesIn(const QList<QAction *> &items, QSet<QString> &out) {
  for (QAction *item : items) {
    // Separators carry names too, such as the UntitledItem used several times in kMainBar, but no
    // command belongs to them.
    if (!item->isSeparator())
      out << item->objectName();
    // An item that opens a submenu counts itself, by the insert above, and its children as well.
    if (item->menu())
      commandNamesIn(item->menu()->actions(), out);
  }
}
} // namespace

// A misspelt or forgotten id would leave an item no command reaches, or a command no item shows.
TEST(CommandIds, EveryIdNamesABarItemAndEveryBarItemHasAnId) {
  QSet<QString> menuIds, toolbarIds, buttonIds;
// Each list macro applies the macro it is given to its ids, so every id becomes one insert
// statement. Redefining the helper for the next list sends those ids to a different set.
#define KESTROVA_MENU_ID(id) menuIds << Cmd::id.name();
  KESTROVA_MENUS(KESTROVA_MENU_ID)
  KESTROVA_MENU_COMMANDS(KESTROVA_MENU_ID)
  KESTROVA_WIZARD_MENU_COMMANDS(KESTROVA_MENU_ID)
#undef KESTROVA_MENU_ID
#define KESTROVA_TOOLBAR_ID(id) toolbarIds << Cmd::id.name();
  KESTROVA_TOOLBAR_COMMANDS(KESTROVA_TOOLBAR_ID)
#undef KESTROVA_TOOLBAR_ID
#define KESTROVA_BUTTON_ID(id) buttonIds << Cmd::id.name();
  KESTROVA_BUTTON_COMMANDS(KESTROVA_BUTTON_ID)
#undef KESTROVA_BUTTON_ID

  QSet<QString> menuItems;
  // Items of both bars go into one set because menuIds also mixes the main and wizard lists; a
  // name in both bars, such as EditCut, counts once. The casts give the two pointers one type,
  // which a braced list in a range-for needs.
  for (const SharedMenuBar *bar : {static_cast<const SharedMenuBar *>(&Menu::instance()),
                                   static_cast<const SharedMenuBar *>(&MenuBar1::instance())})
    for (QMenu *menu : bar->menus())
      commandNamesIn({menu->menuAction()}, menuItems);
  MainToolbar mainToolbar;
  PrefsToolbar prefsToolbar;
  QSet<QString> toolbarItems;
  commandNamesIn(mainToolbar.actions(), toolbarItems);
  commandNamesIn(prefsToolbar.actions(), toolbarItems);

  // Set equality checks both directions at once: an id without an item and an item without an id
  // each make the sets differ.
  EXPECT_EQ(menuIds, menuItems);
  EXPECT_EQ(toolbarIds, toolbarItems);
  // Button ids are the opposite case: they name commands that must not appear in a menu or on
  // either toolbar.
  for (const QString &name : buttonIds) {
    EXPECT_FALSE(menuItems.contains(name)) << name.toStdString();
    EXPECT_FALSE(toolbarItems.contains(name)) << name.toStdString();
  }
  // The id's text keeps the exact spelling of its identifier, here with a small "as", as in the
  // kMainBar row.
  EXPECT_EQ(Cmd::BracketsMarkasBogus.name(), QStringLiteral("BracketsMarkasBogus"));
  EXPECT_TRUE(QStringLiteral("FTPShowFTP") == Cmd::FTPShowFTP);
  // Comparing a string with an id is case-sensitive: "Ftp" does not match "FTP".
  EXPECT_FALSE(QStringLiteral("FTPShowFtp") == Cmd::FTPShowFTP);
}
