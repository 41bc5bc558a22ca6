/*
 * Sends the results entry's picks to the web service as a form and turns the outcome into a
 * message for the user. upload takes its address from scriptUrl and its fields from form, and
 * blocks the caller until the request ends.
 */
#include "bracket/ResultsUpload.h"

#include "model/BracketModel.h"
#include "model/EntryClass.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"

#include <QStringList>

QUrl ResultsUpload::scriptUrl(const FileClass *appPrefs) {
  return QUrl(KestrovaGlobals::WebService(appPrefs) + QStringLiteral("php/database/updateResultsInDB.php"));
}

FormFields ResultsUpload::form(const EntryClass &results, const FileClass &pool) {
  QStringList picks;
  // Games beyond the entry's last pick are sent as 0, so the list has kNumberOfGames numbers
  // whatever the entry holds.
  for (int g = 1; g <= BracketModel::kNumberOfGames; ++g)
    picks << QString::number(g <= results.UBoundPicks() ? results.picks(g) : 0);
  QString name = PoolSettings::kResultsDBName.get(pool);
  if (KestrovaGlobals::UsingFirstFour(pool))
    name += QStringLiteral("_FirstFour");
  return {{QStringLiteral("resultsName"), name}, {QStringLiteral("resultsValue"), picks.join(u',')}};
}

QString ResultsUpload::upload(const EntryClass &results, const FileClass &pool, const FileClass *appPrefs) {
  HttpClient client(HttpClient::settingsOf(&pool, appPrefs));
  const HttpResult reply = client.postFormSync(scriptUrl(appPrefs), form(results, pool), kTimeoutMs);
  // Checked before the general failure to give a timeout its own wording; the seconds named there
  // have to follow kTimeoutMs.
  if (reply.timedOut)
    return QStringLiteral("The results could not be uploaded: the service did not answer within 15 seconds.");
  if (!reply.ok)
    return QStringLiteral("The results could not be uploaded: %1").arg(reply.error);
  return QString::fromUtf8(reply.body);
}
