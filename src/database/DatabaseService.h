#pragma once

#include "net/HttpClient.h"

#include <QString>
#include <QStringList>

#include <functional>

class FileClass;

// The requests to the bracket database service: where they go, what they carry and what the
// answers mean. Requests are https form posts with a 15-second time-out, made through the
// program's one HTTP client (pool proxy settings, certificate checks, size limits).
namespace DatabaseService {

inline constexpr int kTimeoutMs = 15000;

// The service's folder: the program's web site (a setting of the application preferences, https
// by default) + "php/database/".
QString baseUrl(const FileClass *appPrefs);
// Where the pane's requests go: the manager's own server folder when the pool says so.
QString requestBase(const FileClass &pool, const FileClass *appPrefs);
// The own-server folder as the settings accept it: an https address ending in "/". The
// refusal message, empty when the path is fine.
QString ownServerPathProblem(const QString &path);
// The refusal of an own-server folder given as a plain http address.
inline const QString kHttpsRequiredMessage =
    QStringLiteral("Path needs to be an https link: http would send the security code in the clear");
// The account fields every request of the pane carries (the security code from the secret
// store).
FormFields accountFields(FileClass &pool);
// Through the pool's proxy, within the application preferences' limits.
HttpResult post(const FileClass &pool, const FileClass *appPrefs, const QString &base, const QString &script,
                const FormFields &fields);

// The pool manager ID in a "setPoolMgrPassword.php" reply; false when the reply has none or
// the ID is not a plain token (letters, digits, "-" and "_", at most 64 characters).
bool poolManagerId(const QString &reply, QString &id);
// The "rowsToDelete" value: "ALL" without a selection, else the row numbers from the last
// selected row to the first, joined by ",".
QString rowsToDelete(const QStringList &selectedRowIdsInListOrder);

// The platform's network check; tests replace it.
bool networkAvailable();
void setNetworkCheck(std::function<bool()> check);

inline const QString kNoNetworkMessage =
    QStringLiteral("You must be connected to the internet for this feature to work.");

} // namespace DatabaseService
