/*
 * Tests how downloaded list text is accepted and split into name and address rows, and which
 * addresses count as fetchable. Both tests run a table of cases and print the case on failure.
 */
#include "exchange/TeamFilesList.h"

#include <gtest/gtest.h>

namespace {

using namespace TeamFilesList;

// Puts name and address side by side, so two rows compare as one list of four strings.
QStringList flatten(const QList<Row> &rows) {
  QStringList out;
  for (const Row &row : rows)
    out << row.name << row.url;
  return out;
}

TEST(TeamFilesListTest, ListsNeedBothBracketsAndPairUpTheirFields) {
  struct Case {
    const char *label;
    QString text;
    bool accepted;
    QStringList fields; // name, url, name, url ...
  };
  // Line breaks vanish and do not separate fields: "u1\nx Women's Bracket" becomes the single
  // field "u1x Women's Bracket", which leaves three fields and an empty fourth.
  const Case cases[] = {
      {"one pair per line with commas",
       "2015 Men's Bracket,https://a/m.tms,\r\n2015 Women's Bracket,https://a/w.tms",
       true,
       {"2015 Men's Bracket", "https://a/m.tms", "2015 Women's Bracket", "https://a/w.tms"}},
      {"no commas at line ends run on",
       "x Men's Bracket,u1\nx Women's Bracket,u2",
       true,
       {"x Men's Bracket", "u1x Women's Bracket", "u2", ""}},
      {"trailing comma adds an empty row",
       "a MEN'S BRACKET,u, b WOMEN'S BRACKET,v,",
       true,
       {"a MEN'S BRACKET", "u", " b WOMEN'S BRACKET", "v", "", ""}},
      {"men's bracket without its blank", "Men's Bracket,u, Women's Bracket", false, {}},
      {"a server error page", "<html>404 Not Found</html>", false, {}},
  };
  for (const Case &c : cases) {
    const auto rows = DownloadTeamsList(c.text);
    EXPECT_EQ(rows.has_value(), c.accepted) << c.label;
    // EXPECT_EQ does not stop the test, so a refused text must not be dereferenced here.
    if (rows) {
      EXPECT_EQ(flatten(*rows), c.fields) << c.label;
    }
  }
}

TEST(TeamFilesListTest, OnlyHttpAndHttpsAddressesAreFetched) {
  struct Case {
    const char *url;
    bool fetchable;
  };
  // Blanks around the address and the scheme's letter case do not matter.
  const Case cases[] = {
      {"https://service.example/TournamentTeams/2015.tms", true},
      {"http://127.0.0.1:8080/list.tms", true},
      {" HTTPS://service.example/a.tms ", true},
      {"file:///etc/passwd", false},
      {"ftp://service.example/a.tms", false},
      {"/etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(fetchableUrl(QString::fromLatin1(c.url)).isValid(), c.fetchable) << c.url;
}

} // namespace
