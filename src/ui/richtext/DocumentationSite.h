#pragma once

#include <QString>
#include <QUrl>

class FileClass;

// The online documentation: where its home page is and which addresses belong to it.
// Both are application settings with https defaults.
class DocumentationSite {
public:
  static const QString kDefaultHomePage;
  static const QString kDefaultDomain;

  DocumentationSite(const QString &homePage, const QString &domain);
  static DocumentationSite fromSettings(const FileClass &applicationPreferences);

  QString homePage() const { return m_homePage; }
  QString domain() const { return m_domain; }

  // An address may be shown when it is https and its host is the domain or lies under it.
  // The host is compared as parsed: text that merely carries the domain's name elsewhere in
  // the address, or a host that only ends in the same letters, does not count.
  bool allows(const QUrl &address) const;

private:
  QString m_homePage;
  QString m_domain;
};
