#pragma once

#include "model/EntryClass.h"

#include <QImage>
#include <QString>
#include <QStringList>

class PoolContext;
class FileClass;

// Helpers shared by every pool window. Values that belong to one pool (game count, pick
// colours, the entry work array) live in PoolContext; what stays here is program-wide.
namespace KestrovaGlobals {

// ---- program-wide values ----
// The application preferences store, assigned once when the application opens.
FileClass *SystemPrefs();
void setSystemPrefs(FileClass *prefs);
// The product's web site, ending in "/": the about box's link and the Help menu's pages
// (the preference "Web Site Address", https by default).
QString WebSite();
// The same from the given preferences (the default without them).
QString WebSite(const FileClass *prefs);
// The program's web service, ending in "/": results upload and download, team lists and shared
// forms all use the one preference "Web Service Address" (by default the web site). A
// "Results Service Address" kept from older versions (the database folder's address) still
// counts while "Web Service Address" is not set.
QString WebService(const FileClass *prefs);

// The team-slot backgrounds: the ten bundle pictures (element 10 stays empty) and the two
// chosen for empty and filled slots, shared by every window.
struct SlotPictures {
  QList<QImage> button_image = QList<QImage>(11);
  QImage bkt_pic1; // slot without a team
  QImage bkt_pic2; // slot with a team
  int bkt_pic1Transparency = 1;
  int bkt_pic2Transparency = 1;
};
const SlotPictures &slotPictures();
// Reads the bundle pictures and takes the slot picture choices from the preferences.
void loadSlotPictures();
// A copy whose white pixels are transparent.
QImage whiteTransparent(const QImage &picture);
// Bundle picture `number` (0 to 9) as a slot shows it: white see-through where
// Set_Transparency says so; null for a number outside the list or a picture not loaded.
QImage slotPicture(int number);
// Font names of team slots and of printed picks; empty selects the platform's default font.
QString &font_sans();
QString &font_print();

// ---- sorting and ranking ----
// Sorts entries lo..hi (both included) by score, highest first, in place.
void SortEntriesByScore(EntryArray &entries, int lo, int hi);
// Gives every entry of a score-sorted array its rank text and, once the tournament is decided,
// breaks ties by the pool's tiebreak kind (which may reorder the array).
void SetRankings2(EntryArray &entries, const PoolContext &pool);
// Sizes every entry's finish counts to places 1..places (at most kMaxPayoutPlaces).
void ReDimEntryFinishes(const EntryArray &entries, int places);
inline constexpr int kMaxPayoutPlaces = 1000;

// ---- copying and IDs ----
void CopyEntry(const EntryClass &source, EntryClass &target);
void CopyBracketTypes(const EntryArray &source, EntryArray &target, bool quikPik, bool addResults,
                      int games = EntryClass::kDefaultGames);
int BracketCountType(bool quikPik, const EntryArray &entries);
int getNextID(FileClass &store);
// Renumbers the participants 0, 1, 2 ... in pool order; the results entry keeps an ID of its
// own, the ID map is rebuilt and the pool is marked unsaved.
void ReAssignIDs(PoolContext &pool);

// ---- First Four and team lists ----
bool UsingFirstFour(const FileClass &store);
bool UsingFirstFour(const PoolContext &pool);
bool Check_Pool_Teams_Content(const QString &text);
QString FormatPoolTeams(const QString &text);

// ---- message box ----
// Style form: icon code (multiple of 16) plus button code; returns 1 action, 2 alternate, 0 cancel.
int MsgBoxZr(const QString &message, int style, const QString &explanation);
// OK-only form.
void MsgBoxZr(const QString &message, const QString &explanation = {});
// OK-only, as a sheet over the window of `pool` (a pool document) that waits in no loop: what
// comes meanwhile (a run's next events, its end) is taken and shown while it is up.
void MsgBoxSheet(const QString &message, QObject *pool);

// ---- files, folders and pictures ----
QString DefaultFileDirectory();
void DefaultFileDirectorySet(const QString &folderPath);
QString DIALOG_FILTER(const QString &language = {});
QString DIALOG_FILTER_2005(const QString &language = {});
// The file dialog name filters ("2011 Document (*.kvl)") of the types a filter text lists.
QStringList dialogNameFilters(const QString &filter);
// True when a pool window has the file open; that window is brought to the front.
bool IsFileOpen(const QString &filePath);
// The bundle's background picture tiled over a picture of the given size; null on failure.
QImage Draw_Picture(int width, int height);
// The bundle file "background.bmp", read on first success and kept.
QImage background();
int Set_Transparency(int pictureNumber);
QString GetTagValue(const QString &text, const QString &tag, int occurrence);
QString GetValidWebName(const QString &text);
// A web page extension that can only end a file name: a dot and one to eight letters or digits
// (".htm", ".html", ".php"), never a separator, a blank or a second dot.
bool IsPlainWebExtension(const QString &extension);
// The pool's "Web Reports Extension" (".htm" when missing). A stored value that is not a plain
// extension, as a pool from elsewhere may carry, reads as ".htm": it ends every page's file name.
QString WebReportsExtension(const FileClass &store);
// -1, 0 or 1 as the dotted version (or year) text `left` is below, equal to or above `right`,
// compared part by part as numbers ("1.10" is above "1.3"); missing parts count as 0.
int CompareVersionTexts(const QString &left, const QString &right);
// True when the version predates the current report format (compared part by part as numbers).
bool ReportsHaveChanged(const QString &version);

} // namespace KestrovaGlobals
