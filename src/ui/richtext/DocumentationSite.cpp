#include "DocumentationSite.h"

#include "model/FileClass.h"
#include "model/ProgramSettings.h"

const QString DocumentationSite::kDefaultHomePage = ProgramSettings::kDocumentationHomePage.defaultText();
const QString DocumentationSite::kDefaultDomain = ProgramSettings::kDocumentationDomain.defaultText();

DocumentationSite::DocumentationSite(const QString &homePage, const QString &domain)
    : m_homePage(homePage), m_domain(domain.trimmed().toLower()) {
  while (m_domain.startsWith(QLatin1Char('.')))
    m_domain.remove(0, 1);
}

DocumentationSite DocumentationSite::fromSettings(const FileClass &applicationPreferences) {
  return DocumentationSite(ProgramSettings::kDocumentationHomePage.get(applicationPreferences),
                           ProgramSettings::kDocumentationDomain.get(applicationPreferences));
}

bool DocumentationSite::allows(const QUrl &address) const {
  if (m_domain.isEmpty() || !address.isValid())
    return false;
  if (address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
    return false;
  QString host = address.host(QUrl::FullyDecoded).toLower();
  if (host.endsWith(QLatin1Char('.')))
    host.chop(1); // the root label: "example.com." is "example.com"
  return host == m_domain || host.endsWith(QLatin1Char('.') + m_domain);
}
