/*
 * Decides where requests to the bracket database go, builds the form fields they carry, sends them
 * and checks parts of the answers. A caller takes a folder from requestBase, tests an own-server
 * folder with ownServerPathProblem, then hands the folder and the fields from accountFields to
 * post. No account data is kept here between calls; it is read from the pool each time.
 */
#include "database/DatabaseService.h"

#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "net/NetworkCheck.h"
#include "secrets/SecretStore.h"

#include <QRegularExpression>
#include <QUrl>

namespace DatabaseService {

QString baseUrl(const FileClass *appPrefs) {
  return KestrovaGlobals::WebSite(appPrefs) + QStringLiteral("php/database/");
}

QString requestBase(const FileClass &pool, const FileClass *appPrefs) {
  if (PoolSettings::kDBStoreFilesOnMyServer.get(pool))
    return PoolSettings::kDBServerPath.get(pool, baseUrl(appPrefs));
  return baseUrl(appPrefs);
}

QString ownServerPathProblem(const QString &path) {
  if (!path.endsWith(QLatin1Char('/')))
    return QStringLiteral("Path needs to be to a directory (must end with '/')");
  // The security code goes with every request: only an encrypted link to a real host will do.
  const QUrl url(path, QUrl::StrictMode);
  // Plain http is tested before the general check below, which would refuse it too, but with a
  // less exact message.
  if (url.isValid() && url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 &&
      !url.host().isEmpty())
    return kHttpsRequiredMessage;
  // A path can end in "/" inside a query or fragment; the script name that post appends would then
  // land there and not in the folder.
  if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
      url.host().isEmpty() || !url.query().isEmpty() || !url.fragment().isEmpty() ||
      !url.userInfo().isEmpty())
    return QStringLiteral("Path needs to a valid http link");
  return {};
}

FormFields accountFields(FileClass &pool) {
  return {{QStringLiteral("poolMgrID"), PoolSettings::kDBPoolMgrID.get(pool)},
          {QStringLiteral("poolFileID"), PoolSettings::kDBPoolFileID.get(pool)},
          {QStringLiteral("password"), PoolSecrets::read(pool, PoolSettings::kDBPassword)},
          {QStringLiteral("poolMgrKey"), PoolSettings::kDBPoolMgrKey.get(pool)}};
}

HttpResult post(const FileClass &pool, const FileClass *appPrefs, const QString &base, const QString &script,
                const FormFields &fields) {
  HttpClient client(HttpClient::settingsOf(&pool, appPrefs));
  // The script name is simply appended, so base must end in "/": "pool" and "a.php" would give
  // "poola.php".
  return client.postFormSync(QUrl(base + script), fields, kTimeoutMs);
}

bool poolManagerId(const QString &reply, QString &id) {
  if (!reply.contains(QLatin1String("</Pool Manager ID>")))
    return false;
  static const QRegularExpression token(QStringLiteral("^[A-Za-z0-9_-]{0,64}$"));
  const QString value = KestrovaGlobals::GetTagValue(reply, QStringLiteral("Pool Manager ID"), 1);
  if (!token.match(value).hasMatch())
    return false;
  // Written only after the token test has passed, so the caller's default survives a refusal.
  id = value;
  return true;
}

QString rowsToDelete(const QStringList &selectedRowIdsInListOrder) {
  if (selectedRowIdsInListOrder.isEmpty())
    return QStringLiteral("ALL");
  // Selected row numbers 3, 7, 9 become "9,7,3".
  QStringList reversed;
  for (auto it = selectedRowIdsInListOrder.crbegin(); it != selectedRowIdsInListOrder.crend(); ++it)
    reversed.append(*it);
  return reversed.join(QLatin1Char(','));
}

bool networkAvailable() {
  return NetworkCheck::available();
}

void setNetworkCheck(std::function<bool()> check) {
  NetworkCheck::setCheck(std::move(check));
}

} // namespace DatabaseService
