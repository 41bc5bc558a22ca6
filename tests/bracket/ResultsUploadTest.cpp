/*
 * Checks how the results entry is turned into a posted form, which address the form goes to, and
 * what text comes back after a post. The form and the address are checked as plain values built
 * from settings held in memory; the last test alone sends requests, to a local stub that answers
 * with its own text, the request line and the body it received. The address tests run the
 * download's address function over the same settings, so both ends must derive their address from
 * one root.
 */
#include "bracket/ResultsUpload.h"

#include "common/HttpStub.h"
#include "common/TestPaths.h"
#include "exchange/ResultsDownload.h"
#include "model/EntryClass.h"
#include "model/FileClass.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// An absent field yields a marker that no test expects, so it fails with a readable text instead
// of passing for an empty value. If a key occurs twice, the first one counts.
QString field(const FormFields &form, const QString &name) {
  for (const auto &[key, value] : form)
    if (key == name)
      return value;
  return QStringLiteral("<missing>");
}

TEST(ResultsUpload, FormOfTheResults) {
  EntryClass results;
  results.setPicks(1, 1);
  results.setPicks(2, -4); // a don't-count result is sent as its team
  struct Case {
    // The suffix follows the First Four setting: one index is enough, as in "6,0,0,0", while ",,,"
    // leaves the name bare.
    const char *firstFour, *dbName, *expectedName;
  } cases[] = {{"6,22,34,50", "", "_FirstFour"},
               {",,,", "Men2015", "Men2015"},
               {"6,0,0,0", "Men2015", "Men2015_FirstFour"}};
  for (const Case &c : cases) {
    FileClass pool;
    pool.SetString(QStringLiteral("First Four Next Team Indexes"), QLatin1String(c.firstFour));
    // An empty name is not written at all, so the first case runs with the key absent and the name
    // becomes the suffix alone.
    if (*c.dbName)
      pool.SetString(QStringLiteral("Results DB Name"), QLatin1String(c.dbName));
    const FormFields form = ResultsUpload::form(results, pool);
    EXPECT_EQ(field(form, QStringLiteral("resultsName")), QLatin1String(c.expectedName)) << c.firstFour;
    const QStringList values = field(form, QStringLiteral("resultsValue")).split(u',');
    // There is one value for each of the 67 games. Picks 1 and 2 are set, so the other 65 must be
    // sent as 0 rather than left out.
    ASSERT_EQ(values.size(), 67);
    EXPECT_EQ(values[0], QStringLiteral("1"));
    EXPECT_EQ(values[1], QStringLiteral("4"));
    EXPECT_EQ(values.mid(2), QStringList(65, QStringLiteral("0")));
  }
}

TEST(ResultsUpload, ServiceAddressIsASettingWithASecureDefault) {
  EXPECT_EQ(ResultsUpload::scriptUrl(nullptr).scheme(), QStringLiteral("https"));
  FileClass prefs;
  EXPECT_EQ(ResultsUpload::scriptUrl(&prefs).toString(),
            QStringLiteral("https://www.kestrova.com/php/database/updateResultsInDB.php"));
}

// Upload and download are two ends of one service: one setting names it, and an address kept
// under the older upload-only key still reaches the same place.
TEST(ResultsUpload, UploadGoesWhereTheDownloadReads) {
  struct Case {
    // The rows cover the newer key alone, the older key with the script folder that has to be
    // stripped, the older key without it, and both keys, where the newer one wins. A root given
    // without a closing slash gets one.
    const char *webService, *olderResultsService, *root;
  } cases[] = {{"https://service.example.org", "", "https://service.example.org/"},
               {"", "https://older.example.org/php/database/", "https://older.example.org/"},
               {"", "https://older.example.org/db", "https://older.example.org/db/"},
               {"https://service.example.org/", "https://older.example.org/php/database/",
                "https://service.example.org/"}};
  for (const Case &c : cases) {
    FileClass prefs;
    if (*c.webService)
      prefs.SetString(QStringLiteral("Web Service Address"), QLatin1String(c.webService));
    if (*c.olderResultsService)
      prefs.SetString(QStringLiteral("Results Service Address"), QLatin1String(c.olderResultsService));
    const QString root = QLatin1String(c.root) + QStringLiteral("php/database/");
    EXPECT_EQ(ResultsUpload::scriptUrl(&prefs).toString(), root + QStringLiteral("updateResultsInDB.php"))
        << c.webService << ' ' << c.olderResultsService;
    EXPECT_EQ(ResultsDownload::scriptUrl(&prefs).toString(),
              root + QStringLiteral("getResultsInDBforForm.php"))
        << c.webService << ' ' << c.olderResultsService;
  }
}

TEST(ResultsUpload, PostsToTheServiceAndShowsItsReplyOrWhyItFailed) {
  StubServer service(QStringLiteral("<b>results</b>"));
  ASSERT_TRUE(service.ready()) << "python3 HTTP stub did not start";
  EntryClass results;
  results.setPicks(1, 1);
  FileClass pool;
  // The space and the ampersand test the encoding: sent unescaped, the & would end the value at
  // "Men 2015".
  pool.SetString(QStringLiteral("Results DB Name"), QStringLiteral("Men 2015&x"));
  FileClass prefs;
  prefs.SetString(QStringLiteral("Web Service Address"), service.url(QStringLiteral("/")).toString());
  const QString reply = ResultsUpload::upload(results, pool, &prefs);
  // The reply comes back as text, mark-up and all, for a plain message box.
  EXPECT_TRUE(reply.startsWith(QStringLiteral("<b>results</b> POST /php/database/updateResultsInDB.php\n")))
      << reply.toStdString();
  // Everything after the first line of the reply is the body as the stub received it, so parsing
  // it shows what really went over the wire.
  const QUrlQuery sent(reply.section(u'\n', 1));
  EXPECT_EQ(sent.queryItemValue(QStringLiteral("resultsName"), QUrl::FullyDecoded),
            QStringLiteral("Men 2015&x_FirstFour"));
  EXPECT_TRUE(sent.queryItemValue(QStringLiteral("resultsValue"), QUrl::FullyDecoded)
                  .startsWith(QStringLiteral("1,0,0")));

  prefs.SetString(QStringLiteral("Web Service Address"),
                  QStringLiteral("http://127.0.0.1:%1/").arg(TestPaths::freeLocalPort()));
  // A failed request says why instead of showing an empty box.
  const QString failed = ResultsUpload::upload(results, pool, &prefs);
  EXPECT_TRUE(failed.startsWith(QStringLiteral("The results could not be uploaded: ")))
      << failed.toStdString();
  // The prefix alone would pass the check above, so the length proves that a reason follows it.
  EXPECT_GT(failed.size(), QStringLiteral("The results could not be uploaded: ").size());
}

} // namespace
