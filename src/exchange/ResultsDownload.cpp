#include "exchange/ResultsDownload.h"

#include "base/Feedback.h"
#include "base/NumberText.h"
#include "base/WhenFree.h"
#include "document/PoolDocument.h"
#include "exchange/BracketTextFile.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "net/NetworkCheck.h"

#include <QNetworkReply>
#include <QStringList>

#include <optional>

ResultsDownload::ResultsDownload(PoolDocument &doc, const FileClass *appPrefs, QObject *parent)
    : QObject(parent), doc_(doc), appPrefs_(appPrefs),
      client_(HttpClient::settingsOf(doc.fc(), appPrefs), this) {}

bool ResultsDownload::networkAvailable() {
  return NetworkCheck::available();
}

QUrl ResultsDownload::scriptUrl(const FileClass *appPrefs) {
  return QUrl(KestrovaGlobals::WebService(appPrefs) +
              QStringLiteral("php/database/getResultsInDBforForm.php"));
}

FormFields ResultsDownload::form(const PoolDocument &doc) {
  QString name = doc.fc() ? PoolSettings::kResultsDBName.get(*doc.fc()) : QString();
  if (doc.fc() && KestrovaGlobals::UsingFirstFour(*doc.fc()))
    name += QStringLiteral("_FirstFour");
  return {{QStringLiteral("filename"), name}};
}

QString ResultsDownload::ResultsList(const EntryClass &results) {
  QStringList items;
  for (int g = 1; g <= EntryClass::kDefaultGames; ++g)
    items.append(QString::number(g <= results.UBoundPicks() ? results.picks(g) : 0));
  return items.join(QLatin1Char(','));
}

bool ResultsDownload::Save_Results_From_Download(PoolDocument &doc, const QString &list) {
  const EntryRef results = doc.results();
  const QString trimmed = list.trimmed();
  if (!results || trimmed.isEmpty())
    return false;
  const QStringList items = trimmed.split(QLatin1Char(','));
  if ((items.size() != 64 && items.size() != 67) || items.size() > results->UBoundPicks())
    return false;
  QList<int> values;
  for (const QString &item : items) {
    const int value = NumberText::ParseInt(item);
    if (!BracketTextFile::validPick(doc, value))
      return false;
    values.append(value);
  }
  for (int g = 1; g <= values.size(); ++g)
    results->setPicks(g, values[g - 1]);
  doc.markEntriesChanged();
  return true;
}

void ResultsDownload::afterStored() {
  doc_.markScoresChanged();
  doc_.SetEliminatedForTeams();
  doc_.Check_Baselines();
}

bool ResultsDownload::start() {
  if (running())
    return false;
  // The pool changes only with the results stored: a request that fails leaves it as it was.
  reply_ = client_.postForm(scriptUrl(appPrefs_), form(doc_));
  connect(reply_, &QNetworkReply::finished, this, &ResultsDownload::onReply);
  return true;
}

void ResultsDownload::onReply() {
  // The results change the pool: while a long operation reads it (a rebuild scoring its what-ifs
  // on another thread, say) the reply waits for its end. So it does while other work holds the
  // program or hands out a turn, and while a dialog is up over the pool or the whole program: the
  // results start scoring, which never runs inside another's wait. While the pool's close asks
  // whether to save, the answer may close it: the reply waits for it. A closed pool takes
  // nothing, and tells nobody.
  if (doc_.closed()) {
    store(); // lets the reply go: nothing waits for a closed pool
    return;
  }
  WhenFree::call(
      this, [this] { return (doc_.busy() || doc_.closing()) && !doc_.closed(); }, [this] { store(); });
}

void ResultsDownload::store() {
  QNetworkReply *reply = reply_;
  reply_.clear();
  if (!reply)
    return;
  reply->deleteLater();
  if (doc_.closed())
    return;
  const HttpResult result = HttpClient::resultOf(reply);
  if (!result.ok) {
    QString status;
    if (reply->error() == QNetworkReply::HostNotFoundError || result.status == 404) {
      status = QStringLiteral("File was not found.");
    } else {
      // The code alone does not tell a time-out from a refused certificate or an oversized reply.
      status = (QStringLiteral("Error code ") +
                QString::number(result.status ? result.status : static_cast<int>(reply->error())) +
                QStringLiteral(" has occurred. ") + result.error)
                   .trimmed();
    }
    emit finished(false, status, false);
    return;
  }
  if (!Save_Results_From_Download(doc_, QString::fromUtf8(result.body))) {
    emit finished(false, QStringLiteral("Could not download results file"), true);
    return;
  }
  {
    // The results may bring the pool to a baseline point, whose window waits for the user.
    std::optional<UnattendedRun> nobodyThere;
    if (unattended_)
      nobodyThere.emplace(&doc_);
    afterStored();
    if (nobodyThere)
      notices_ = nobodyThere->said();
  }
  emit finished(true, QStringLiteral("Results are up-to-date"), false);
}
