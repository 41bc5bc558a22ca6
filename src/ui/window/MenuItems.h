#pragma once

#include <QString>

class QAction;

// The items of the main menu bar that code without a bar of its own reaches by name. Each
// accessor returns the live item of the shared bar (its enabled state, check mark, caption
// and children are the bar's own), or nullptr when the bar lacks it.
#define KESTROVA_MENU_ITEM_ACCESSORS(X)                                                                      \
  X(FileOpenRecent)                                                                                          \
  X(FileClose)                                                                                               \
  X(FileSaveEntries)                                                                                         \
  X(FileExportSelectedBrackets)                                                                              \
  X(EditShowFonts)                                                                                           \
  X(BracketsNewEntry)                                                                                        \
  X(BracketsDeleteEntry)                                                                                     \
  X(EditDuplicateEntry)                                                                                      \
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
  X(BracketsMarkAsPaid)                                                                                      \
  X(BracketsMarkasBogus)                                                                                     \
  X(BracketsLockBrackets)                                                                                    \
  X(BracketsShowIncorrects)                                                                                  \
  X(WebReportsCreateAll)                                                                                     \
  X(WebReportsReBuildWebsite)                                                                                \
  X(WebReportsSaveAs)                                                                                        \
  X(WebReportsPreview)                                                                                       \
  X(ReportsAutoUpdate)                                                                                       \
  X(ReportsEditReport)                                                                                       \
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
  X(WindowMenu)                                                                                              \
  X(WindowMinimize)                                                                                          \
  X(WindowZoom)

// In a namespace so that a pane's own handler of the same name never hides the accessor.
namespace MenuItems {
// The one lookup behind every accessor: the whole tree of the application's bar.
QAction *find(const QString &name);

#define KESTROVA_DECLARE_MENU_ACCESSOR(name) QAction *name();
KESTROVA_MENU_ITEM_ACCESSORS(KESTROVA_DECLARE_MENU_ACCESSOR)
#undef KESTROVA_DECLARE_MENU_ACCESSOR
} // namespace MenuItems
