/*
 * Builds the address of the team list index, splits the received text into name and address rows,
 * and vets a row's address before it is fetched. The rows themselves are not checked, so each
 * address must pass through fetchableUrl.
 */
#include "exchange/TeamFilesList.h"

#include "model/KestrovaGlobals.h"

#include <QStringList>

namespace TeamFilesList {

QUrl listUrl(const FileClass *appPrefs) {
  return QUrl(KestrovaGlobals::WebService(appPrefs) + QStringLiteral("TournamentTeams/Pool_Team_Files.txt"));
}

std::optional<QList<Row>> DownloadTeamsList(const QString &text) {
  if (!text.contains(QStringLiteral(" Men's Bracket"), Qt::CaseInsensitive) ||
      !text.contains(QStringLiteral(" Women's Bracket"), Qt::CaseInsensitive))
    return std::nullopt;
  // Line ends are removed, not treated as separators: "A,u1,", a line break and "B,u2" give two
  // rows.
  QString joined = text;
  joined.remove(QLatin1Char('\r'));
  joined.remove(QLatin1Char('\n'));
  const QStringList fields = joined.split(QLatin1Char(','));
  QList<Row> rows;
  // An odd last field becomes a row with an empty address.
  for (qsizetype i = 0; i < fields.size(); i += 2)
    rows.append({fields[i], fields.value(i + 1)});
  return rows;
}

QUrl fetchableUrl(const QString &url) {
  const QUrl address(url.trimmed(), QUrl::StrictMode);
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
      address.host().isEmpty())
    return {};
  return address;
}

} // namespace TeamFilesList
