/*
 * Turns five lists of command names into typed constants that carry their own spelling as text.
 * Each list entry becomes one constant in namespace Cmd, and a CommandId is no more than a pointer
 * to that text, or null for no command. Code names commands through the constants; where a string
 * key is needed, as in the command table's hash, the id converts to QString, and names that arrive
 * as QString can be compared with ids directly. Lookup by name thus depends on the exact spelling
 * in the lists, capitals included.
 */
#pragma once

#include <QLatin1String>
#include <QString>

#include <cstddef>
#include <cstring>

// A command's item name: the object name of its menu item, toolbar item or button. Ids are
// declared once, below, so that a misspelt command is a compile error rather than an item that
// silently does nothing.
class CommandId {
public:
  // Leaves the pointer at its null initializer, so a default id equals one made from nullptr. A
  // struct with a CommandId member, such as CommandTable::Row, therefore starts with a definite
  // "no command" value when nothing is given for it, not with an indeterminate pointer.
  constexpr CommandId() = default;
  // Lets an item table say "no submenu" as it always has.
  constexpr CommandId(std::nullptr_t) {}
  // Explicit, so a bare string literal can't slip in where a command is expected: passing
  // "FileNew" to CommandTable::remove does not compile, while Cmd::FileNew does. Only the pointer
  // is kept and the characters are not copied, so the text must outlive the id and all its copies;
  // a string literal does, the buffer of a temporary QByteArray does not. A char pointer that is
  // null at run time gives a null id, the same as the nullptr constructor.
  constexpr explicit CommandId(const char *name) : name_(name) {}

  // Tests the pointer, not the text. CommandId("") is not null, although its name is just as empty
  // as that of a null id. The two also compare unequal as ids, yet become equal once converted to
  // QString, so a check for "no command" belongs here, before the conversion.
  constexpr bool isNull() const { return name_ == nullptr; }
  // Hands out the stored pointer itself, without allocating or copying, so it can be used in
  // constant expressions. It is nullptr for a null id, which C string functions such as strcmp do
  // not accept; test isNull first. The caller does not own the characters and must not free them.
  constexpr const char *latin1() const { return name_; }
  // Builds a new QString at each call, turning each Latin-1 byte into one UTF-16 unit. A null id
  // gives a null QString, which Qt treats as equal to the empty string; used as a hash key, it
  // would share the entry of an empty name. The implicit conversion below comes through here too,
  // so each id passed to CommandTable's QHash calls pays for one such string. For a plain
  // comparison the operators further down avoid that cost.
  QString name() const { return QString::fromLatin1(name_); }
  // Item names are what the menus, the command table and stored contexts hold.
  operator QString() const { return name(); }

  // The pointer test comes first and settles two cases at once: copies of one constant, which
  // share an address, and two null ids, which are equal. If the addresses differ, both pointers
  // must be non-null before strcmp may read them, so a null id against a named one is false. The
  // text comparison is still needed because equal literals may sit at different addresses:
  // CommandId("FileNew") written elsewhere must equal Cmd::FileNew. Case counts, so "Filenew"
  // would not match.
  friend bool operator==(CommandId a, CommandId b) {
    return a.name_ == b.name_ || (a.name_ && b.name_ && std::strcmp(a.name_, b.name_) == 0);
  }
  // Compares a name held as QString, such as a widget's object name, with an id. The null check is
  // what keeps an unnamed item from matching "no command": QLatin1String made from a null pointer
  // is empty, so without the check an empty itemName would equal a null id. Being an exact match
  // for these operand types, this overload is chosen over converting the id to QString, and the
  // Latin-1 view compares the characters in place without building a string.
  friend bool operator==(const QString &itemName, CommandId id) {
    return !id.isNull() && itemName == QLatin1String(id.name_);
  }

private:
  // The only data member and not owned, so an id is as cheap to copy as a pointer and is passed by
  // value throughout. For the constants below it points at a string literal, which lives as long
  // as the program. The null initializer serves the default and the nullptr constructor alike.
  const char *name_ = nullptr;
};

// The main bar's and the wizard bar's menus.
#define KESTROVA_MENUS(X)                                                                                    \
  X(FileMenu)                                                                                                \
  X(EditMenu)                                                                                                \
  X(ViewMenu)                                                                                                \
  X(UntitledMenu8)                                                                                           \
  X(ReportsMenu)                                                                                             \
  X(FTPMenu)                                                                                                 \
  X(WindowMenu)                                                                                              \
  X(HelpMenu)
// Every item of the main bar that is not a separator, submenus included.
#define KESTROVA_MENU_COMMANDS(X)                                                                            \
  X(FileNew)                                                                                                 \
  X(FileOpen)                                                                                                \
  X(FileOpenRecent)                                                                                          \
  X(OpenRecentClearMenu)                                                                                     \
  X(FileOpenPreviousVersions)                                                                                \
  X(FileClose)                                                                                               \
  X(FileSave)                                                                                                \
  X(FileSaveAs)                                                                                              \
  X(FileSaveEntries)                                                                                         \
  X(FileImportKVFile)                                                                                        \
  X(FileImportfromTextFile)                                                                                  \
  X(FileExportSelectedBrackets)                                                                              \
  X(FileExportFile)                                                                                          \
  X(FileCreateWebEntryForm)                                                                                  \
  X(FileGetTournamentTeams)                                                                                  \
  X(FilePageSetup)                                                                                           \
  X(FilePrint)                                                                                               \
  X(FileQuit)                                                                                                \
  X(EditCut)                                                                                                 \
  X(EditCopy)                                                                                                \
  X(EditPaste)                                                                                               \
  X(EditSelectAll)                                                                                           \
  X(EditShowFonts)                                                                                           \
  X(EditPreferences)                                                                                         \
  X(ShowBrackets)                                                                                            \
  X(ShowReports)                                                                                             \
  X(ShowPoolManager)                                                                                         \
  X(ViewResetSplitterViews)                                                                                  \
  X(BracketsNewEntry)                                                                                        \
  X(BracketsDeleteEntry)                                                                                     \
  X(BracketsImport)                                                                                          \
  X(UpdateBracketInfoFromTextFile)                                                                           \
  X(EditDuplicateEntry)                                                                                      \
  X(BracketsRemoveDuplicates)                                                                                \
  X(BracketsRemoveDuplicatesbyEmail)                                                                         \
  X(BracketsFindBracket)                                                                                     \
  X(EditClearAll)                                                                                            \
  X(BracketsPickFavorites)                                                                                   \
  X(PickFavoritesAll)                                                                                        \
  X(PickFavoritesRndOf32)                                                                                    \
  X(PickFavoritesSweet16)                                                                                    \
  X(PickFavoritesGreat8)                                                                                     \
  X(PickFavoritesFinalFour)                                                                                  \
  X(BracketsGenerateQuikPiks)                                                                                \
  X(BracketsCreateFromMostPicked)                                                                            \
  X(BracketsMakeFirstFourCorrect)                                                                            \
  X(BracketsEnterResults)                                                                                    \
  X(BracketsDownloadResults)                                                                                 \
  X(BracketsMarkAsPaid)                                                                                      \
  X(BracketsMarkasBogus)                                                                                     \
  X(BracketsLockBrackets)                                                                                    \
  X(BracketsShowIncorrects)                                                                                  \
  X(ReportsWebReports)                                                                                       \
  X(WebReportsCreateAll)                                                                                     \
  X(WebReportsReBuildWebsite)                                                                                \
  X(WebReportsSaveAs)                                                                                        \
  X(WebReportsPreview)                                                                                       \
  X(ToolsBaselines)                                                                                          \
  X(ReportsAutoUpdate)                                                                                       \
  X(ReportsEditReport)                                                                                       \
  X(ReportsFields)                                                                                           \
  X(ReportsEditField)                                                                                        \
  X(FieldsCheckAll)                                                                                          \
  X(FieldsUncheckAll)                                                                                        \
  X(FieldsToggleSelected)                                                                                    \
  X(ReportsResetReports)                                                                                     \
  X(ReportsAddReport)                                                                                        \
  X(ReportsDeleteReport)                                                                                     \
  X(ReportsDuplicateReport)                                                                                  \
  X(ModifyReportStyles)                                                                                      \
  X(ReportsRestoreDefaultTemplates)                                                                          \
  X(ReportsEditTemplates)                                                                                    \
  X(FTPShowFTP)                                                                                              \
  X(FTPUploadReports)                                                                                        \
  X(FTPRefresh)                                                                                              \
  X(FTPUploadFile)                                                                                           \
  X(FTPUploadFolder)                                                                                         \
  X(FTPDownload)                                                                                             \
  X(FTPRenameItem)                                                                                           \
  X(FTPDelete)                                                                                               \
  X(FTPCreateNewFolder)                                                                                      \
  X(WindowMinimize)                                                                                          \
  X(WindowZoom)                                                                                              \
  X(WindowBringAlltoFront)                                                                                   \
  X(HelpShowTips)                                                                                            \
  X(HelpHelpTags)                                                                                            \
  X(HelpDocumentation)                                                                                       \
  X(HelpOnTheWeb)                                                                                            \
  X(OnTheWebQuickStart)                                                                                      \
  X(HelpCheckForLatestRelease)                                                                               \
  X(HelpSubmitFeatureRequest)                                                                                \
  X(HelpSubmitBugReport)                                                                                     \
  X(HelpContactUs)                                                                                           \
  X(AppleAbout)

// The items only the wizard's bar has.
#define KESTROVA_WIZARD_MENU_COMMANDS(X)                                                                     \
  X(EditUndo)                                                                                                \
  X(EditClear)

// The main window's and the preferences window's toolbar items.
#define KESTROVA_TOOLBAR_COMMANDS(X)                                                                         \
  X(tbNew)                                                                                                   \
  X(tbOpen)                                                                                                  \
  X(tbSave)                                                                                                  \
  X(tbBrackets)                                                                                              \
  X(tbReports)                                                                                               \
  X(tbManager)                                                                                               \
  X(tbTeams)                                                                                                 \
  X(tbWebForm)                                                                                               \
  X(tbDatabase)                                                                                              \
  X(tbPrint)                                                                                                 \
  X(tbPrefs)                                                                                                 \
  X(tbFTP)                                                                                                   \
  X(tbScoring)                                                                                               \
  X(tbAppearance)                                                                                            \
  X(tbFieldNames)                                                                                            \
  X(tbPayouts)                                                                                               \
  X(tbPrinting)                                                                                              \
  X(tbEmail)                                                                                                 \
  X(tbInternet)

// Commands that buttons run through the window's command table; no bar shows them.
#define KESTROVA_BUTTON_COMMANDS(X)                                                                          \
  X(ExportXMLFile)                                                                                           \
  X(bPrintOptions)

namespace Cmd {
// The # operator makes the text from the same token that names the constant, so the two cannot
// drift apart: X(FileNew) becomes inline constexpr CommandId FileNew{"FileNew"};. Renaming a list
// entry therefore also changes the run-time name, and CommandTable::run returns false for a caller
// that still passes the old text. inline lets many sources include this header and share one
// object per command; constexpr gives it its value at compile time, so static tables in other
// sources can use it whatever the order of initialization.
#define KESTROVA_DECLARE_COMMAND_ID(name) inline constexpr CommandId name{#name};
// All five lists expand into the one namespace, so a name may stand in only one of them; repeating
// it, in the same list or another, is a redefinition error. This is why the wizard's list holds
// just the entries the main bar lacks. Adding a command takes one new row in the fitting list, but
// that only declares its name: until a handler is registered under it in a CommandTable, running
// it there returns false. The helper macro is undefined afterwards, while the list macros stay
// available to including code.
KESTROVA_MENUS(KESTROVA_DECLARE_COMMAND_ID)
KESTROVA_MENU_COMMANDS(KESTROVA_DECLARE_COMMAND_ID)
KESTROVA_WIZARD_MENU_COMMANDS(KESTROVA_DECLARE_COMMAND_ID)
KESTROVA_TOOLBAR_COMMANDS(KESTROVA_DECLARE_COMMAND_ID)
KESTROVA_BUTTON_COMMANDS(KESTROVA_DECLARE_COMMAND_ID)
#undef KESTROVA_DECLARE_COMMAND_ID
} // namespace Cmd
