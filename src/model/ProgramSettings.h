#pragma once

#include "model/Setting.h"

// The program's own settings, kept in the preferences file.
//
// Each setting is declared here once: its key, its type and the value it reads as when the
// store lacks it. Keys and defaults are what stored files hold, so they must never change.
namespace ProgramSettings {

// The slot pictures of the bracket (0 to 10): empty slots and slots with a team.
inline constexpr Setting<int> kBracketBkgdEmpty{"Bracket Bkgd Empty", 8};
inline constexpr Setting<int> kBracketBkgdWithText{"Bracket Bkgd With Text", 2};
// Bounds on what one HTTP request may take: seconds, and kilobytes of reply.
inline constexpr Setting<int> kHTTPTimeOutSeconds{"HTTP Time-out Seconds", 60};
inline constexpr Setting<int> kHTTPReplyLimitKB{"HTTP Reply Limit KB", 16 * 1024};
inline constexpr TextSetting kDocumentationDomain{"Documentation Domain", "kestrova.com"};
inline constexpr TextSetting kDocumentationHomePage{"Documentation Home Page",
                                                    "https://www.kestrova.com/documentation/intro.htm"};
// What uploads of the web site learnt of an FTP server's ways (its renames, the copies it keeps),
// per server: the item is its host, port and user, percent-encoded.
inline constexpr KeyPattern kFtpServerWays{"FTP Server Ways %1"};
// The temporary copies one upload job to that server may have left there, percent-encoded paths:
// the item is the server's, a space and the job's temporary prefix, percent-encoded (rows kept
// before each job had its own have the server's item alone).
inline constexpr KeyPattern kFtpServerCopies{"FTP Server Copies %1"};
// The pages one upload job to that server left missing, each with the temporary copy that is its
// new one: percent-encoded paths, the page's and its copy's joined by '='; items as above.
inline constexpr KeyPattern kFtpServerMissingPages{"FTP Server Missing Pages %1"};
// The pages one upload job to that server may have left cut short, each with the whole copy of it
// that the program keeps in its data folder until it is whole on the server: percent-encoded
// paths, the page's and its copy's joined by '=' (nothing after it when no copy could be kept);
// items as above.
inline constexpr KeyPattern kFtpServerCutPages{"FTP Server Cut Pages %1"};
inline constexpr StoreKey kLastFileOpened2015{"Last File Opened 2015"};
inline constexpr StoreKey kMacOpenSaveFolder{"Mac OpenSave Folder"};
inline constexpr TextSetting kPoolFileCipherKeyText{"Pool File Cipher Key Text"};
inline constexpr TextSetting kResultsServiceAddress{"Results Service Address"};
inline constexpr TextSetting kWebServiceAddress{"Web Service Address"};
inline constexpr TextSetting kWebSiteAddress{"Web Site Address"};

} // namespace ProgramSettings
