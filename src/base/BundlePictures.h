/*
 * Declares one function for each picture of the bundle from two lists, so that a picture is added
 * by adding one row. Each list takes a macro X and applies it to its rows: here they become
 * declarations, and in the source file they become indices, table rows and definitions, which stay
 * in step for that reason. A masked row names the accessor of another item as its mask, and the
 * masks in use are all in the plain list. Pictures can also be asked for by file name, and ten of
 * the plain ones by number as bracket cell backgrounds.
 */
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Picture items: images of the bundle's resources folder, each reached by an accessor named
// after the picture. Unlike the text items, a picture whose file cannot be opened is tried
// again at the next call; once opened it is kept, and every caller receives the same object
// (so a transparency set on it by one user is seen by all). A masked item draws its mask
// picture into its own alpha once, in the call that opens it: black in a mask is opaque,
// white transparent.

// Plain items: accessor, file name.
#define KESTROVA_BUNDLE_PLAIN_PICTURES(X)                                                                    \
  X(appearance_mask, "appearance_mask.png")                                                                  \
  X(bracket_mask, "bracket_mask.png")                                                                        \
  X(fields_mask, "fields_mask.png")                                                                          \
  X(ftp2Mask, "ftp2Mask.png")                                                                                \
  X(import_mask, "import_mask.png")                                                                          \
  X(logo_mask, "logo_mask.png")                                                                              \
  X(mail_mask, "mail_mask.png")                                                                              \
  X(mail_pref_mask, "mail_pref_mask.png")                                                                    \
  X(newFile_mask, "newFile_mask.png")                                                                        \
  X(open_folder_mask, "open_folder_mask.png")                                                                \
  X(payouts_mask, "payouts_mask.png")                                                                        \
  X(print_mask, "print_mask.png")                                                                            \
  X(reports_toolbar_mask, "reports_toolbar_mask.png")                                                        \
  X(save_mask, "save_mask.png")                                                                              \
  X(scoring_mask, "scoring_mask.png")                                                                        \
  X(settings_mask, "settings_mask.png")                                                                      \
  X(Web_mask, "Web_mask.png")                                                                                \
  X(webform_mask, "webform_mask.png")                                                                        \
  X(AddButton, "AddButton.png")                                                                              \
  X(RemoveButton, "RemoveButton.png")                                                                        \
  X(ActionMenuButton, "ActionMenuButton.png")                                                                \
  X(HelpButton, "HelpButton.png")                                                                            \
  X(DeleteButton, "DeleteButton.png")                                                                        \
  X(ok, "ok.bmp")                                                                                            \
  X(xcancel, "xcancel.bmp")                                                                                  \
  X(column2_16x16Mask, "column2_16x16Mask.png")                                                              \
  X(ftpUpLevel, "ftpUpLevel.png")                                                                            \
  X(popupmenuIcon, "popupmenuIcon.png")                                                                      \
  X(ftp_connect, "ftp_connect.png")                                                                          \
  X(ftp_stop, "ftp_stop.png")                                                                                \
  X(download_mask, "download_mask.bmp")                                                                      \
  X(Help, "Help.bmp")                                                                                        \
  X(Help_mask, "Help_mask.bmp")                                                                              \
  X(PicAdd, "PicAdd.jpg")                                                                                    \
  X(PicAddPressed, "PicAddPressed.jpg")                                                                      \
  X(PicAddDisabled, "PicAddDisabled.jpg")                                                                    \
  X(PicRemove, "PicRemove.jpg")                                                                              \
  X(PicRemovePressed, "PicRemovePressed.jpg")                                                                \
  X(PicRemoveDisabled, "PicRemoveDisabled.jpg")                                                              \
  X(background, "background.bmp")                                                                            \
  X(BlueLtRd, "BlueLtRd.bmp")                                                                                \
  X(BlueDkRd, "BlueDkRd.bmp")                                                                                \
  X(SilverLtSq, "SilverLtSq.bmp")                                                                            \
  X(SilverDkSq, "SilverDkSq.bmp")                                                                            \
  X(BlueLtSq, "BlueLtSq.bmp")                                                                                \
  X(BlueDkSq, "BlueDkSq.bmp")                                                                                \
  X(LimeLtRd, "LimeLtRd.bmp")                                                                                \
  X(LimeDkRd, "LimeDkRd.bmp")                                                                                \
  X(RedltSq, "RedltSq.bmp")                                                                                  \
  X(RedDkSq, "RedDkSq.bmp")

// Masked items: accessor, file name, mask item.
#define KESTROVA_BUNDLE_MASKED_PICTURES(X)                                                                   \
  X(appearance, "appearance.png", appearance_mask)                                                           \
  X(bracket, "bracket.png", bracket_mask)                                                                    \
  X(fields, "fields.png", fields_mask)                                                                       \
  X(ftp2, "ftp2.png", ftp2Mask)                                                                              \
  X(import, "import.png", import_mask)                                                                       \
  X(logo, "logo.png", logo_mask)                                                                             \
  X(mail, "mail.png", mail_mask)                                                                             \
  X(mail_pref, "mail_pref.png", mail_pref_mask)                                                              \
  X(newFile, "newFile.png", newFile_mask)                                                                    \
  X(open_folder, "open_folder.png", open_folder_mask)                                                        \
  X(payouts, "payouts.png", payouts_mask)                                                                    \
  X(print, "print.png", print_mask)                                                                          \
  X(reports_toolbar, "reports_toolbar.png", reports_toolbar_mask)                                            \
  X(save, "save.png", save_mask)                                                                             \
  X(scoring, "scoring.png", scoring_mask)                                                                    \
  X(settings, "settings.png", settings_mask)                                                                 \
  X(Web, "Web.png", Web_mask)                                                                                \
  X(webform, "webform.png", webform_mask)                                                                    \
  X(column2_16x16, "column2_16x16.png", column2_16x16Mask)                                                   \
  X(download, "download.bmp", download_mask)                                                                 \
  X(Help_down, "Help_down.bmp", Help_mask)

namespace Bundle {

// X(ok, "ok.bmp") becomes QImage *ok(); the file name is not used here, but the macro must accept
// it because the list passes two arguments to whatever X it is given. The accessor has to be a
// valid C++ name that occurs once over both lists, since the source file makes a function and an
// index from it. The picture stays the bundle's own: callers do not delete it, and they check for
// nullptr, which they get while the file cannot be read.
#define KESTROVA_DECLARE_PLAIN_PICTURE(accessor, file) QImage *accessor();
// X(Help_down, "Help_down.bmp", Help_mask) becomes QImage *Help_down(), with the same signature as
// a plain item, so the declaration does not tell the two kinds apart. The mask's name matters only
// in the source file, which turns it into &Bundle::Help_mask. Help is in the plain list and so
// comes back without that mask, though the mask exists. If the mask cannot be read in the call
// that opens the picture, the picture is kept unmasked and later calls do not try the mask again.
#define KESTROVA_DECLARE_MASKED_PICTURE(accessor, file, mask) QImage *accessor();
// Expanded inside the namespace, so that short names such as print, save or import become
// Bundle::print and so on, and do not clash with global ones. The two helper macros are undefined
// straight after, as they would otherwise reach whatever includes this header. The lists
// themselves stay defined, because the source file expands them again with macros of its own.
KESTROVA_BUNDLE_PLAIN_PICTURES(KESTROVA_DECLARE_PLAIN_PICTURE)
KESTROVA_BUNDLE_MASKED_PICTURES(KESTROVA_DECLARE_MASKED_PICTURE)
#undef KESTROVA_DECLARE_PLAIN_PICTURE
#undef KESTROVA_DECLARE_MASKED_PICTURE

// Every picture item's file name (plain items first, then masked ones).
QStringList pictureItemFiles();
// The picture item for a file name, as its accessor returns it (nullptr when none).
QImage *pictureItem(const QString &fileName);

// The ten bracket cell backgrounds in table order (index 0 to 9) and their listed names.
QImage *bracketCellBackground(int index);
// The listed name is not the file name and finds nothing in pictureItem(): index 0 is "Ice Blue"
// for BlueLtRd.bmp, and index 2 is "Platinum" for SilverLtSq.bmp. An index outside 0 to 9 gives an
// empty string here, nullptr from the function above and false from the one below, so a caller can
// pass an unchecked number. The ten names are all non-empty, so an empty result means a bad index.
QString bracketCellBackgroundName(int index);
// Whether white is drawn transparent for the background at that index.
bool bracketCellWhiteTransparent(int index);

} // namespace Bundle
