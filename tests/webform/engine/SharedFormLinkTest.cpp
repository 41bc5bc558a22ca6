/*
 * Checks how the shared form link is built from settings held in a FileClass, and how the link
 * page and text files around it are produced. The link tests store a form name, ask for a URL and
 * compare it with the service folder plus the expected file and query. The last test covers HTML
 * escaping, line endings and picking a script name out of a URL.
 */
#include "webform/engine/SharedFormLink.h"
#include "model/FileClass.h"
#include "webform/engine/EntryFormFiles.h"
#include "webform/engine/WebFormState.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace {

class SharedFormLinkTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  // Must stay declared after dir, because members initialise in declaration order and this path is
  // taken from dir.
  FileClass fc{QFileInfo(dir.filePath(QStringLiteral("pool.kvl")))};
  QString folder() {
    return WebFormState::serviceAddress() + QStringLiteral("TournamentTeams/WebFormFiles/");
  }
};

TEST_F(SharedFormLinkTest, EveryComponentIsEncodedAndReadsBackAsTyped) {
  fc.SetString(QStringLiteral("Web Entry Form Shared URL"), QStringLiteral("WebEntryForm.php"));
  fc.SetString(QStringLiteral("WebEntry Redirect URL"), QStringLiteral("https://pool.example/done?a=1&b=2"));
  const QString link = SharedFormLink::Get_Simple_URL(fc, QStringLiteral("A&B Pool 100% #1"),
                                                      QStringLiteral(" ann+pool@example.com\t"), 3, false);
  EXPECT_TRUE(
      link.startsWith(folder() + QStringLiteral("WebEntryForm.php?title=A%26B%20Pool%20100%25%20%231&")))
      << link.toStdString();
  // Parsing the encoded form keeps the redirect's own & as %26, so it can't split the url value
  // into extra query items.
  const QUrlQuery query(QUrl(link).query(QUrl::FullyEncoded));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded),
            QStringLiteral("ann+pool@example.com"));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("tie")), QStringLiteral("3"));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded),
            QStringLiteral("https://pool.example/done?a=1&b=2"));
}

TEST_F(SharedFormLinkTest, FormNameFirstFourAndMissingName) {
  // No form name has been stored yet, so the result is an empty string rather than a link to the
  // bare folder.
  EXPECT_TRUE(
      SharedFormLink::Get_Simple_URL(fc, QStringLiteral("t"), QStringLiteral("e@x.org"), 0, false).isEmpty());
  struct Case {
    const char *stored;
    bool firstFour;
    const char *file;
  };
  // The _ff suffix goes before .php, a name without that extension stays unchanged, and dots and
  // slashes leading out of the folder are dropped.
  const Case cases[] = {
      {"WebEntryForm.php", true, "WebEntryForm_ff.php?"},
      {"WebEntryForm2015", true, "WebEntryForm2015?"},
      {"../../secret/evil.php", false, "secretevil.php?"},
  };
  for (const Case &c : cases) {
    fc.SetString(QStringLiteral("Web Entry Form Shared URL"), QLatin1String(c.stored));
    const QString link =
        SharedFormLink::Get_Simple_URL(fc, QStringLiteral("t"), QStringLiteral("e@x.org"), 1, c.firstFour);
    EXPECT_TRUE(link.startsWith(folder() + QLatin1String(c.file))) << link.toStdString();
  }
  // The form name from the last case is still stored, so a link is built even with empty title and
  // email; with no redirect set, url falls back to the service home.
  EXPECT_TRUE(SharedFormLink::Get_Simple_URL(fc, {}, {}, 0, false)
                  .endsWith(QStringLiteral("&url=") +
                            QString::fromLatin1(QUrl::toPercentEncoding(WebFormState::serviceHome()))));
}

TEST_F(SharedFormLinkTest, LinkPageEscapesTitleAndLinkAndIsWrittenWithCrLf) {
  const QString page =
      SharedFormLink::linkPage(QStringLiteral("<b>A&B</b>"), QStringLiteral("x\"onclick=\"y"));
  EXPECT_TRUE(page.contains(QStringLiteral("<title>&lt;b&gt;A&amp;B&lt;/b&gt;</title>")));
  EXPECT_TRUE(page.contains(QStringLiteral("href=\"x&quot;onclick=&quot;y\"")));
  const QString path = dir.filePath(QStringLiteral("SimpleLink.htm"));
  // Mixes a lone CR, a lone LF and a CRLF pair: each must end as one CRLF, with the existing pair
  // not doubled.
  ASSERT_TRUE(EntryFormFiles::writeText(path, QStringLiteral("a\rb\nc\r\nd")));
  QFile file(path);
  // Opened without the Text flag, so Qt doesn't translate line endings and the comparison sees the
  // raw bytes.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("a\r\nb\r\nc\r\nd"));
  EXPECT_EQ(EntryFormFiles::suggestedScriptName(QStringLiteral("https://x.org/cgi/Send.php")),
            QStringLiteral("Send.php"));
  // A trailing slash leaves no last segment, hence no name.
  EXPECT_EQ(EntryFormFiles::suggestedScriptName(QStringLiteral("https://x.org/cgi/")), QString());
}

} // namespace
