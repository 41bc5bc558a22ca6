// Replies of the bracket database service: the outcome markers, rows read once and strictly
// (hostile rows are left out and counted), the pool manager ID, the rows to delete and the
// own-server folder.
#include "database/BracketQueryReply.h"
#include "database/DatabaseService.h"

#include <gtest/gtest.h>

namespace {

// The ID is text here, unlike a real row number, so a case can pass whatever it likes. All three
// values go in unescaped and in one pass.
QString row(const QString &id, const QString &name, const QString &data = QStringLiteral("JavaName:x:END")) {
  return QStringLiteral("<row><rowID>%1</rowID><poolMgrID>7</poolMgrID><poolFileID>3</poolFileID>"
                        "<bracketName>%2</bracketName><bracketEmail>p@x.org</bracketEmail>"
                        "<bracketData>%3</bracketData><time>2026-03-15 10:00</time></row>")
      .arg(id, name, data);
}

const QString kMarker = QStringLiteral("Kestrova Brackets Query\n");

TEST(BracketQueryReply, MarkersDecideTheOutcomeInOrder) {
  using O = BracketQueryReply::Outcome;
  // The first two replies also hold the marker and a good row, and the refusal still wins. A row
  // without the marker is invalid, and the marker without a row is an empty result. The last reply
  // shows that the marker matches in any letter case and needs no line break after it.
  struct Case {
    QString reply;
    O outcome;
  } cases[] = {
      {"Database Access denied " + kMarker + row("1", "A"), O::Refused},
      {"no pool manager account. " + kMarker + row("1", "A"), O::NoAccount},
      {row("1", "A"), O::Invalid},
      {"", O::Invalid},
      {kMarker, O::NoRows},
      {"kestrova brackets QUERY" + row("1", "A"), O::Rows},
  };
  for (const Case &c : cases)
    EXPECT_EQ(BracketQueryReply::parse(c.reply).outcome, c.outcome) << c.reply.toStdString();
}

TEST(BracketQueryReply, ReadsEachRowOnceWithValuesAsReceived) {
  // Entities and backslashes are kept as sent, not decoded. The line break between the rows and
  // the footer after them lie outside any row and do not count as rejected.
  const BracketQueryReply reply = BracketQueryReply::parse(kMarker + row("12", "Amy &amp; Bob") + "\n" +
                                                           row("15", "C\\'s") + "<p>footer</p>");
  ASSERT_EQ(reply.outcome, BracketQueryReply::Outcome::Rows);
  ASSERT_EQ(reply.rows.size(), 2);
  EXPECT_EQ(reply.rejectedRows, 0);
  EXPECT_EQ(reply.rows[0].rowID, 12);
  EXPECT_EQ(reply.rows[0].bracketName, "Amy &amp; Bob");
  EXPECT_EQ(reply.rows[1].bracketName, "C\\'s");
  // The order of these columns matters to the pane's list, where the name is looked up at index 3.
  EXPECT_EQ(reply.rows[1].columns(),
            QStringList({"15", "7", "3", "C\\'s", "p@x.org", "JavaName:x:END", "2026-03-15 10:00"}));
  // A row without some elements has them empty.
  const BracketQueryReply sparse = BracketQueryReply::parse(kMarker + "<row><rowID>4</rowID></row>");
  ASSERT_EQ(sparse.rows.size(), 1);
  EXPECT_TRUE(sparse.rows[0].bracketData.isEmpty());
}

TEST(BracketQueryReply, HostileRowsAreLeftOutAndCounted) {
  // One character over the limit, the smallest length that has to be refused.
  const QString huge(BracketQueryReply::kMaxDataLength + 1, QLatin1Char('x'));
  // One fault to a row: an unknown element, markup inside a value, a repeated ID, an ID that is no
  // number, is negative or overflows (twenty nines exceed 64 bits), loose text, values that are
  // too long, a missing ID and an unclosed element.
  const QString hostile[] = {
      "<row><rowID>1</rowID><script>alert(1)</script></row>",
      "<row><rowID>2</rowID><bracketName>A<b>B</b></bracketName></row>",
      "<row><rowID>3</rowID><rowID>4</rowID></row>",
      "<row><rowID>five</rowID></row>",
      "<row><rowID>-6</rowID></row>",
      "<row><rowID>99999999999999999999</rowID></row>",
      "<row>text<rowID>7</rowID></row>",
      "<row><rowID>8</rowID><bracketData>" + huge + "</bracketData></row>",
      "<row><rowID>9</rowID><bracketName>" + QString(2000, QLatin1Char('n')) + "</bracketName></row>",
      "<row><bracketName>no id</bracketName></row>",
      "<row><rowID>10</rowID><bracketName>unclosed</row>",
  };
  for (const QString &bad : hostile) {
    const BracketQueryReply reply = BracketQueryReply::parse(kMarker + row("100", "Good") + bad);
    // The good row ahead of each bad one shows that a fault costs only its own row. The size is
    // asserted because rows[0] is read next.
    ASSERT_EQ(reply.rows.size(), 1) << bad.left(80).toStdString();
    EXPECT_EQ(reply.rows[0].rowID, 100);
    EXPECT_EQ(reply.rejectedRows, 1) << bad.left(80).toStdString();
  }
  // A reply cut off inside its last row keeps the rows before it.
  const QString cut = kMarker + row("1", "A") + row("2", "B").left(40);
  const BracketQueryReply truncated = BracketQueryReply::parse(cut);
  EXPECT_EQ(truncated.rows.size(), 1);
  EXPECT_EQ(truncated.rejectedRows, 1);
}

TEST(DatabaseService, PoolManagerIdIsAPlainToken) {
  // Text before the tag is allowed and an empty ID is accepted, but a missing closing tag, markup
  // or 65 characters are refused.
  struct Case {
    QString reply;
    bool ok;
    QString id;
  } cases[] = {
      {"<Pool Manager ID>4711</Pool Manager ID>", true, "4711"},
      {"ok <Pool Manager ID></Pool Manager ID>", true, ""},
      {"<Pool Manager ID>4711", false, ""},
      {"", false, ""},
      {"<Pool Manager ID>\"><script>x</script></Pool Manager ID>", false, ""},
      {"<Pool Manager ID>" + QString(65, QLatin1Char('1')) + "</Pool Manager ID>", false, ""},
  };
  for (const Case &c : cases) {
    QString id = QStringLiteral("unchanged");
    EXPECT_EQ(DatabaseService::poolManagerId(c.reply, id), c.ok) << c.reply.left(60).toStdString();
    // The ID is compared only after success; what `id` holds after a refusal is left open.
    if (c.ok) {
      EXPECT_EQ(id, c.id);
    }
  }
}

TEST(DatabaseService, RowsToDeleteGoLastFirst) {
  // An empty list means every row, so a caller that loses its selection would delete them all.
  EXPECT_EQ(DatabaseService::rowsToDelete({}), "ALL");
  EXPECT_EQ(DatabaseService::rowsToDelete({"12", "20"}), "20,12");
  EXPECT_EQ(DatabaseService::rowsToDelete({"15"}), "15");
}

TEST(DatabaseService, OwnServerFolderMustBeAnHttpsFolder) {
  const QString directory = QStringLiteral("Path needs to be to a directory (must end with '/')");
  const QString link = QStringLiteral("Path needs to a valid http link");
  const QString https =
      QStringLiteral("Path needs to be an https link: http would send the security code in the clear");
  // The scheme matches in any letter case, and http gets its own message while ftp gets the
  // general one. The address with ?x=/ ends in a slash, so looking at the last character alone
  // would let it through; a missing host and a user name in the address are refused as well.
  struct Case {
    QString path, problem;
  } cases[] = {
      {"https://pool.example.org/db/", ""},
      {"HTTPS://pool.example.org/", ""},
      {"https://pool.example.org/db", directory},
      {"", directory},
      {"pool.example.org/db/", link},
      {"http://pool.example.org/db/", https},
      {"HTTP://pool.example.org/", https},
      {"ftp://pool.example.org/", link},
      {"https:///", link},
      {"https://pool.example.org/db/?x=/", link},
      {"https://user:pw@pool.example.org/", link},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DatabaseService::ownServerPathProblem(c.path), c.problem) << c.path.toStdString();
}

} // namespace
