#include "QtPrinters.h"
#include "model/FileClass.h"
#include "model/ProgramSettings.h"
#include "ui/richtext/DocumentationSite.h"
#include "ui/richtext/PreviewFiles.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(DocumentationSite, AllowsOnlyHttpsOnTheDomainOrBelow) {
  const DocumentationSite site("https://docs.example.org/documentation/intro.htm", "Example.org");
  struct Case {
    const char *address;
    bool allowed;
  } cases[] = {
      {"https://docs.example.org/documentation/intro.htm", true},
      {"https://EXAMPLE.ORG/a", true},
      {"https://a.b.example.org./x?y", true},
      {"http://docs.example.org/documentation/intro.htm", false},
      {"https://evil.test/example.org", false},
      {"https://evil.test/?q=docs.example.org", false},
      {"https://example.org.evil.test/", false},
      {"https://notexample.org/", false},
      {"https://docs.example.org@evil.test/", false},
      {"ftp://docs.example.org/", false},
      {"javascript:alert('example.org')", false},
      {"", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(site.allows(QUrl(c.address)), c.allowed) << c.address;
  EXPECT_FALSE(DocumentationSite("https://x", "").allows(QUrl("https://x/")));
}

TEST(DocumentationSite, SettingsWithHttpsDefaults) {
  FileClass settings;
  const DocumentationSite defaults = DocumentationSite::fromSettings(settings);
  EXPECT_TRUE(defaults.homePage().startsWith("https://"));
  EXPECT_TRUE(defaults.homePage().endsWith("/documentation/intro.htm"));
  EXPECT_TRUE(defaults.allows(QUrl(defaults.homePage())));
  settings.SetString(ProgramSettings::kDocumentationHomePage.name(),
                     "https://help.local.test/documentation/intro.htm");
  settings.SetString(ProgramSettings::kDocumentationDomain.name(), "local.test");
  EXPECT_TRUE(DocumentationSite::fromSettings(settings).allows(QUrl("https://help.local.test/x")));
}

TEST(PreviewFiles, PrivateFolderAndOwnBaseFilePerPreview) {
  const QString folder = PreviewFiles::folder();
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
  const QString first = PreviewFiles::createBaseFile();
  const QString second = PreviewFiles::createBaseFile();
  ASSERT_FALSE(first.isEmpty());
  EXPECT_NE(first, second);
  EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(folder).absoluteFilePath());
  QFile file(first);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "\n");
  QFile::remove(first);
  QFile::remove(second);
}

TEST(PreviewFiles, StyleSheetCannotLeaveTheStyleElement) {
  const QString sample =
      "<html><head><style>\n@import url(\"MasterStyles.css\");\n</style></head><body>x</body>";
  const QString page =
      PreviewFiles::styleSamplePage(sample, "td { color: red; }</style><script>alert(1)</script>");
  EXPECT_EQ(page.count("</style>"), 1);
  EXPECT_FALSE(page.contains("<script>"));
  EXPECT_TRUE(page.contains("td { color: red; }\\3C /style>"));
}

} // namespace
