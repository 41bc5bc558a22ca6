#pragma once

#include <QString>

#include <functional>

class PoolWindow;
class QObject;

// Registers the import and export commands of a pool window (text file export and import,
// the information update, the older-pool and team list imports) in its command table.
namespace ExchangeCommands {
void registerOn(PoolWindow &window);
// Writes the results entry as a results list into a file the user names ("results.txt"), for
// a manager who keeps the service's list by hand; false when cancelled or not written.
bool Save_Results_For_Upload(PoolWindow &window);
// Downloads the tournament results into the results entry, from the bracket page (the menu and
// the bracket's button): true once the request is sent, the outcome following on the bracket's
// status line. False without a network connection, the status line saying so.
bool Download_Results_Action(PoolWindow &window);
// The outcome of a scheduled download: whether the results were stored; if not, why, and if
// so, what storing them would have shown in a window or box (nothing, mostly).
using DownloadDone = std::function<void(bool stored, const QString &why)>;
// The scheduled update's download, which nobody may watch: it asks nothing and shows no box,
// and waits in no loop of its own. `done` follows once the reply is in, or at once when no
// request could be made. The request belongs to `owner`, a part of the window: closing the
// window ends it, and `done` never comes for a pool that was closed meanwhile.
void startScheduledDownload(PoolWindow &window, QObject &owner, const DownloadDone &done);
// "Import Emails...": a folder of mails (choice 0) or one mail file or mailbox (choice 1).
void importEmails(PoolWindow &window, int choice);
// "Import Email Contents": the source of one mail, pasted by the user.
void importContents(PoolWindow &window, const QString &pasted);
// The save dialog of the results file; tests name the file themselves.
extern std::function<QString(PoolWindow &window)> chooseResultsFile;
} // namespace ExchangeCommands
