/*
 * Builds team lists line by line, imports them with importPoolTeams, and checks the teams, region
 * names and keys that result, or that a refusal leaves them as they were. A list has a fixed
 * shape: four regions, the First Four line, the column header, the teams, then four closing lines.
 * The line count and a comma in the First Four line help decide whether it is read as 68 teams, as
 * 65, or refused. Clearing the results is a separate step, afterTeamsImported, which follows a
 * successful import.
 */
#include "ExchangeFixture.h"

#include "exchange/PoolTeamList.h"

#include <QBuffer>

namespace {

using namespace PoolTeamList;

// A team list of `teams` team lines (68 or 65) with the given First Four line, joined by `end`.
QStringList listLines(int teams, const QString &firstFour) {
  // Six lines come before the teams and four after, giving 78 lines for 68 teams and 75 for 65.
  // The stray tabs must vanish on import: the split fourth region is expected as Midwest and the
  // split year as 2015.
  QStringList lines{"East\t", "West", "South", "Mid\twest", firstFour, "Team\tRecord\tSeed\tID\tABBR"};
  for (int n = 1; n <= teams; ++n)
    lines.append(QStringLiteral("Team %1\t%2-3\t%3abc\t%1\tT%1").arg(n).arg(20 + n % 10).arg(1 + n % 16));
  lines << "20\t15"
        << "Shared2015.htm"
        << "unused"
        << "Results2015.txt";
  return lines;
}

class PoolTeamListTest : public ExchangeFixture {
protected:
  QString teamsKey() const { return doc.fc()->GetString(QStringLiteral("Pool Teams(1) Name"), QString()); }
};

// A seed is a place within a region however large the number in the file.
TEST_F(PoolTeamListTest, SeedsAreBoundedWhenRead) {
  QStringList lines = listLines(68, QStringLiteral("6,22,34,50"));
  // Values above 16 become 16, even one too large for 32 bits, and negative ones become 0; 11 is
  // kept as it is.
  const struct {
    const char *seed;
    int read;
  } cases[] = {{"99999999999", 16}, {"2147483647", 16}, {"17", 16},
               {"-2147483648", 0},  {"-7", 0},          {"11", 11}};
  for (int i = 0; i < int(std::size(cases)); ++i)
    lines[6 + i] = QStringLiteral("Team %1\t20-3\t%2\t%1\tT%1").arg(i + 1).arg(QLatin1String(cases[i].seed));
  ASSERT_TRUE(importPoolTeams(doc, lines.join(u'\n'), prefs.get()));
  for (int i = 0; i < int(std::size(cases)); ++i)
    EXPECT_EQ(doc.poolTeams()[i + 1]->seed, cases[i].read) << cases[i].seed;
}

TEST_F(PoolTeamListTest, AcceptedListsReplaceTeamsRegionsAndKeys) {
  prefs->SetString(QStringLiteral("Web Service Address"), QStringLiteral("https://service.example/"));
  struct Case {
    const char *label;
    QString text;
    int namedTeams;
    QString firstFour;
  };
  const QStringList full = listLines(68, QStringLiteral("6,22,\t34,50"));
  // Still 78 lines, but with no comma in the First Four line only the first 65 team lines are
  // taken, and the key becomes four commas.
  QStringList noComma = full;
  noComma[4] = QStringLiteral("none");
  const Case cases[] = {
      {"CR LF line ends", full.join(QStringLiteral("\r\n")), 68, "6,22,34,50"},
      {"CR line ends and a final line end", full.join(u'\r') + u'\r', 68, "6,22,34,50"},
      {"65-team list", listLines(65, QStringLiteral("-")).join(u'\n'), 65, ",,,,"},
      {"78 lines without a comma read as 65 teams", noComma.join(u'\n'), 65, ",,,,"},
  };
  // The cases import into one pool in this order. The 65-team lists follow 68-team ones, so the
  // empty name of team 68 shows that the earlier team was cleared, while the list keeps its 69
  // slots.
  for (const Case &c : cases) {
    const TeamRef placeholder = doc.poolTeams()[0];
    ASSERT_TRUE(importPoolTeams(doc, c.text, prefs.get())) << c.label;
    ASSERT_EQ(doc.poolTeams().size(), 69) << c.label;
    EXPECT_EQ(doc.poolTeams()[0], placeholder) << c.label;
    EXPECT_EQ(doc.poolTeams()[1]->name, QStringLiteral("Team 1")) << c.label;
    EXPECT_EQ(doc.poolTeams()[1]->seed, 2) << "leading digits of \"2abc\"";
    EXPECT_EQ(doc.poolTeams()[c.namedTeams]->abbr, QStringLiteral("T%1").arg(c.namedTeams)) << c.label;
    if (c.namedTeams < 68) {
      EXPECT_TRUE(doc.poolTeams()[68]->name.isEmpty()) << c.label;
    }
    EXPECT_EQ(doc.regionName(), (QStringList{"East", "West", "South", "Midwest", "FINAL FOUR"})) << c.label;
    auto key = [&](const char *name) { return doc.fc()->GetString(QLatin1String(name), QString()); };
    EXPECT_EQ(key("First Four Next Team Indexes"), c.firstFour) << c.label;
    if (c.namedTeams == 68) {
      EXPECT_EQ(key("Pool Teams File Year"), QStringLiteral("2015")) << c.label;
      EXPECT_EQ(key("Web Entry Form Shared URL"), QStringLiteral("Shared2015.htm")) << c.label;
      // The .txt ending is dropped, and the bare name also ends the results address, which starts
      // with the service address from the preferences.
      EXPECT_EQ(key("Results DB Name"), QStringLiteral("Results2015")) << c.label;
      EXPECT_EQ(key("The Results URL"),
                QStringLiteral("https://service.example/TournamentResults/Results2015"));
    }
    EXPECT_EQ(teamsKey(), QStringLiteral("Team 1")) << c.label;
  }
}

TEST_F(PoolTeamListTest, RefusedListsChangeNothing) {
  const QStringList full = listLines(68, QStringLiteral("6,22,34,50"));
  QStringList noHeader = full;
  noHeader[5] = QStringLiteral("Club\tRecord");
  // The comma announces 68 teams, which need 78 lines, but this list has 75; it is refused with a
  // message of its own.
  QStringList shortWithComma = listLines(65, QStringLiteral("6,22,34,50"));
  struct Case {
    const char *label;
    QString text;
    QString message;
  };
  const QString invalid = QStringLiteral("Sorry, This is not a valid pool teams file");
  const Case cases[] = {
      {"one line too many", full.join(u'\n') + QStringLiteral("\nextra"), invalid},
      {"no column header", noHeader.join(u'\n'), invalid},
      {"empty", QString(), invalid},
      {"75 lines naming 68 teams", shortWithComma.join(u'\n'),
       QStringLiteral("ERROR: Problem occured while trying to import Pool Teams File")},
  };
  // Taken once, before the loop: the cases share the pool, so a change left by one refusal would
  // also show in those that follow.
  const QString before = doc.fc()->WriteDataString();
  const QStringList regions = doc.regionName();
  const QString firstName = doc.poolTeams()[1]->name;
  for (const Case &c : cases) {
    EXPECT_FALSE(importPoolTeams(doc, c.text, prefs.get())) << c.label;
    EXPECT_EQ(feedback.notices.last(), c.message) << c.label;
    EXPECT_EQ(doc.fc()->WriteDataString(), before) << c.label;
    EXPECT_EQ(doc.regionName(), regions) << c.label;
    EXPECT_EQ(doc.poolTeams()[1]->name, firstName) << c.label;
  }
  EXPECT_TRUE(doc.Saved());
}

// A list file is read only as far as a team list can reach: a longer file is refused there,
// however long it is.
TEST_F(PoolTeamListTest, FilesAreReadNoFurtherThanAListCanReach) {
  QByteArray list = listLines(68, QStringLiteral("6,22,34,50")).join(u'\n').toUtf8();
  QBuffer file(&list);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(importPoolTeams(doc, file, prefs.get()));

  // The extra 4 MiB hold no line end, so they only lengthen the last line and the count stays at
  // 78: it is the length that gets this list refused.
  QByteArray large = list + QByteArray(4 * 1024 * 1024, 'x');
  QBuffer largeFile(&large);
  ASSERT_TRUE(largeFile.open(QIODevice::ReadOnly));
  EXPECT_FALSE(importPoolTeams(doc, largeFile, prefs.get()));
  EXPECT_EQ(feedback.notices.last(), QStringLiteral("Sorry, This is not a valid pool teams file"));
  EXPECT_LE(largeFile.pos(), 512 * 1024) << "bytes read";
}

TEST_F(PoolTeamListTest, FollowUpClearsTheResultsAndMarksUnsaved) {
  ASSERT_TRUE(importPoolTeams(doc, listLines(68, QStringLiteral("6,22,34,50")).join(u'\n'), prefs.get()));
  afterTeamsImported(doc);
  // The 68 slots are slot 0, which holds no game, and one for each of the 67 games.
  EXPECT_EQ(doc.results()->picksArray, QList<int>(68, 0));
  EXPECT_FALSE(doc.Saved());
}

} // namespace
