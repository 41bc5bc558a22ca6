/*
 * Builds the link to the shared entry form from the pool's stored settings and wraps a link in a
 * small HTML page. The stored form name is filtered first and an empty result ends the work with
 * an empty link; otherwise title, email, tie and url are appended, the query keys that the shared
 * form's PHP blocks read.
 */
#include "webform/engine/SharedFormLink.h"

#include "model/FileClass.h"
#include "model/Globals.h"
#include "model/PoolSettings.h"
#include "reports/engine/HtmlText.h"
#include "webform/engine/WebFormState.h"

#include <QUrl>

namespace {
QString component(const QString &text) {
  // Percent-encoding yields plain ASCII, so Latin-1 loses nothing. An "&" in a title becomes %26
  // and cannot start a new parameter.
  return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
} // namespace

namespace SharedFormLink {

QString sharedFormName(const FileClass &fc) {
  const QString stored = PoolSettings::kWebEntryFormSharedURL.get(fc);
  QString name;
  for (const QChar c : stored)
    if (c.isLetterOrNumber() && c.unicode() < 128)
      name += c;
    else if (c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('-'))
      name += c;
  // Slashes are already dropped, so "../form.php" arrives as "..form.php" and leaves as
  // "form.php".
  while (name.startsWith(QLatin1Char('.')))
    name.remove(0, 1);
  return name;
}

QString Get_Simple_URL(const FileClass &fc, const QString &title, const QString &email, int tiebreaker,
                       bool firstFour) {
  const QString name = sharedFormName(fc);
  if (name.isEmpty())
    return {};
  QString link = WebFormState::serviceAddress() + QStringLiteral("TournamentTeams/WebFormFiles/") + name;
  if (firstFour) {
    // Turns pool.php into pool_ff.php; a name without ".php" stays unchanged.
    const qsizetype at = link.indexOf(QStringLiteral(".php"));
    if (at >= 0)
      link.replace(at, 4, QStringLiteral("_ff.php"));
  }
  const QString redirect = PoolSettings::kWebEntryRedirectURL.get(fc, WebFormState::serviceHome());
  return link + QStringLiteral("?title=") + component(title) + QStringLiteral("&email=") +
         component(Globals::Strip_All(email)) + QStringLiteral("&tie=") + QString::number(tiebreaker) +
         QStringLiteral("&url=") + component(redirect);
}

QString linkPage(const QString &title, const QString &url) {
  QString page =
      QStringLiteral("<html><head><title>#poolTitle#</title></head><body><div align=\"center\">\r\n"
                     "Click on the following link to fill out a bracket: <a "
                     "href=\"#url#\">#poolTitle#</a></div></body></html>");
  page.replace(QStringLiteral("#poolTitle#"), HtmlText::escape(title));
  return page.replace(QStringLiteral("#url#"), HtmlText::escape(url));
}

} // namespace SharedFormLink
