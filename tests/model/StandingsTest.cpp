#include "PoolFixture.h"

#include <gtest/gtest.h>

namespace {

struct Row {
  QStringList cells;
  explicit Row(const QString &text) : cells(text.split(u'\t')) {}
};

// Entries and teams for the Final Four cells: picks of games 57-67 name teams 57-67.
struct StandingsFixture : ::testing::Test {
  StandingsFixture() {
    for (int id = 0; id <= 68; ++id) {
      auto team = std::make_shared<TeamClass>();
      team->ID = id;
      team->abbr = QStringLiteral("A%1").arg(id);
      teams.append(team);
    }
    for (int g = 57; g <= 67; ++g)
      entry.setPicks(g, g);
    entry.rank = QStringLiteral("3");
    entry.name = QStringLiteral("Pat");
    entry.email = QStringLiteral("pat@example.org");
    entry.info = {QStringLiteral("a\rb"), QStringLiteral("i2"), QString(), QString(), QStringLiteral("i5")};
    entry.score = 41.6;
    entry.upsetsScore = 3;
    entry.bestScore = 80;
    entry.scores = {1, 2, 3, 4, 5, 6, 7};
    entry.tie = QStringLiteral("150");
    entry.correctPicksPct = QStringLiteral("75.0%");
    entry.finish = {0, 2, 0, 0, 0, 0};
  }
  QString row(int teamsLeft = 4, bool possibilities = true, bool marks = true, bool compact = false) {
    return entry.GetDataSourceStandings(teams, teamsLeft, possibilities, marks,
                                        QStringLiteral("#lnk#b/7.html"), compact, QStringLiteral("0"),
                                        images);
  }
  TeamArray teams;
  EntryClass entry;
  MovementImages images{QStringLiteral("<img src=\"up.png\">"), QStringLiteral("<img src=\"down.png\">")};
};

} // namespace

TEST_F(StandingsFixture, CellsInTheirPositions) {
  const Row r(row());
  ASSERT_EQ(r.cells.size(), 34);
  EXPECT_EQ(r.cells[0], QStringLiteral("3"));
  EXPECT_EQ(r.cells[1], QStringLiteral("--"));
  EXPECT_EQ(r.cells[2], QStringLiteral("Pat#lnk#b/7.html"));
  EXPECT_EQ(r.cells[3], QStringLiteral("pat@example.org"));
  EXPECT_EQ(r.cells[4], QStringLiteral("a") + QChar(31) + QStringLiteral("b"));
  EXPECT_EQ(r.cells[8], QStringLiteral("i5"));
  EXPECT_EQ(r.cells[9], QStringLiteral("42"));
  EXPECT_EQ(r.cells[10], QStringLiteral("3"));
  EXPECT_EQ(r.cells[11], QStringLiteral("80"));
  EXPECT_EQ(r.cells.mid(12, 7), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(r.cells.mid(19, 7), (QStringList{"A63", "A62", "A61", "A60", "A59", "A58", "A57"}));
  EXPECT_EQ(r.cells[26], QStringLiteral("150"));
  EXPECT_EQ(r.cells[27], QStringLiteral("Not Paid"));
  EXPECT_EQ(r.cells.mid(28, 5), (QStringList{"1", "2", "25.0%", "2", "25.0%"}));
  EXPECT_EQ(r.cells[33], QStringLiteral("75.0%"));
}

TEST_F(StandingsFixture, PossibilitiesColumns) {
  entry.paid = true;
  EXPECT_TRUE(row(4, false).endsWith(QStringLiteral("\tPaid\t")));
  EXPECT_EQ(Row(row(4, false)).cells.size(), 29);

  const Row many(row(17));
  EXPECT_EQ(many.cells.mid(28, 5), QStringList(5));
  EXPECT_EQ(many.cells[33], QStringLiteral("75.0%"));

  entry.finish = {0, 0, 3, 1, 0, 0};
  EXPECT_EQ(Row(row(4)).cells.mid(28, 5), (QStringList{"2", "0", "0.0%", "4", "50.0%"}));
  entry.finish = {0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Row(row(4)).cells.mid(28, 5), (QStringList{"--", "0", "0.0%", "0", "0.0%"}));
  entry.finish = {0};
  EXPECT_EQ(Row(row(4)).cells.mid(28, 5), (QStringList{"--", "0", "0.0%", "0", "0.0%"}));
}

TEST_F(StandingsFixture, BogusNameAndBestScoreRaise) {
  entry.bogus = true;
  entry.bestPossScore = 95;
  const Row r(row());
  EXPECT_EQ(r.cells[2], QStringLiteral("Pat#cellitalic##lnk#b/7.html"));
  EXPECT_EQ(r.cells[11], QStringLiteral("95"));
  EXPECT_EQ(entry.bestScore, 95);
}

TEST_F(StandingsFixture, Movement) {
  struct Case {
    QStringList base;
    QString expected;
  } cases[] = {
      {{""}, "--"},
      {{"", "4"}, "--"},
      {{"", "5", "2"}, "[+3] #image#<img src=\"up.png\">"},
      {{"", "2", "5"}, "[-3] #image#<img src=\"down.png\">"},
      {{"", "2", "2"}, "n/c"},
      {{"", "7", "5", "1"}, "[+4] #image#<img src=\"up.png\">"},
      // Added after the baseline, or not ranked at one of the two: no movement.
      {{"", "--", "4"}, "--"},
      {{"", "4", "--"}, "--"},
      {{"", "4", ""}, "--"},
      // Damaged baseline texts are no places either, and never overflow.
      {{"", "1e400", "3"}, "--"},
      {{"", "1e19", "0"}, "[+10000000000000000000] #image#<img src=\"up.png\">"},
      {{"", "3", "1e300x"}, "--"},
  };
  for (const Case &c : cases) {
    entry.base = c.base;
    EXPECT_EQ(entry.GetMovement(images), c.expected);
  }
}

TEST_F(StandingsFixture, FinalFourMarks) {
  entry.correctPicks[63] = true;
  teams[63]->eliminated = true; // a correct pick stays correct once its team is out
  teams[62]->eliminated = true;
  const Row marked(row());
  EXPECT_EQ(marked.cells[19], QStringLiteral("A63#correct#"));
  EXPECT_EQ(marked.cells[20], QStringLiteral("A62#strikethru#"));
  EXPECT_EQ(marked.cells[21], QStringLiteral("A61"));
  const Row plain(row(4, true, false));
  EXPECT_EQ(plain.cells[19], QStringLiteral("A63"));
  EXPECT_EQ(plain.cells[20], QStringLiteral("A62"));
}

TEST_F(StandingsFixture, CompactFinalFour) {
  // Champion 63 differs from the pick of 62: runner-up is game 62's pick.
  EXPECT_EQ(Row(row(4, true, true, true)).cells.mid(19, 7),
            (QStringList{"A67", "A66", "A65", "A63", "A62", "A57", "A58"}));
  // The champion also won game 62: runner-up is game 61's pick; a don't-count pick shows its team.
  entry.setPicks(62, -63);
  entry.setPicks(59, 63);
  EXPECT_EQ(Row(row(4, true, true, true)).cells.mid(19, 7),
            (QStringList{"A67", "A66", "A65", "A63", "A61", "A57", "A58"}));
}

TEST_F(StandingsFixture, ParticipantTextCannotAddCellsOrMarkers) {
  entry.name = QStringLiteral("Eve\t#lnk#evil");
  entry.email = QStringLiteral("x#IMAGE#y");
  entry.tie = QStringLiteral("1\t2");
  const Row r(row());
  ASSERT_EQ(r.cells.size(), 34);
  EXPECT_EQ(r.cells[2].count(QStringLiteral("#lnk#")), 1); // only the program's own link marker
  EXPECT_TRUE(r.cells[2].endsWith(QStringLiteral("#lnk#b/7.html")));
  EXPECT_FALSE(r.cells[3].contains(QStringLiteral("#image#"), Qt::CaseInsensitive));
  EXPECT_EQ(r.cells[26], QStringLiteral("1 2"));
}

// A TAB or line end in a participant's text, a team's abbreviation or the movement pictures
// moves no cell: it shows as a blank, as the cell's line break in an information field, and
// as the page reads it in the pictures' mark-up.
TEST_F(StandingsFixture, SeparatorsMoveNoCell) {
  entry.base = {QString(), QStringLiteral("5"), QStringLiteral("2")};
  const Row plain(row());
  for (const char *separator : {"\t", "\r", "\n", "\r\n"}) {
    const QString s = QString::fromLatin1(separator);
    SCOPED_TRACE(s.toUtf8().toHex().toStdString());
    entry.name = QStringLiteral("Pat") + s + QStringLiteral("Lee");
    entry.email = s + QStringLiteral("pat@example.org");
    entry.info[1] = QStringLiteral("i") + s + QStringLiteral("2");
    entry.tie = QStringLiteral("150") + s;
    teams[62]->abbr = QStringLiteral("A6") + s + QStringLiteral("2");
    images.up = QStringLiteral("<img") + s + QStringLiteral("src=\"up") + s + QStringLiteral(".png\">");
    const Row r(row());
    ASSERT_EQ(r.cells.size(), 34);
    for (const QString &cell : r.cells)
      EXPECT_FALSE(cell.contains(u'\r') || cell.contains(u'\n')) << cell.toStdString();
    const std::string reference = s == u"\t" ? "&#9;" : "&#10;";
    const std::string infoBreak = s == u"\t" ? " " : "\x1f";
    EXPECT_EQ(r.cells[1].toStdString(), "[+3] #image#<img src=\"up" + reference + ".png\">");
    EXPECT_EQ(r.cells[2].toStdString(), "Pat Lee#lnk#b/7.html");
    EXPECT_EQ(r.cells[3].toStdString(), " pat@example.org");
    EXPECT_EQ(r.cells[5].toStdString(), "i" + infoBreak + "2");
    EXPECT_EQ(r.cells[20].toStdString(), "A6 2");
    EXPECT_EQ(r.cells[26].toStdString(), "150 ");
    for (int c = 0; c < 34; ++c) {
      if (!QList<int>{1, 2, 3, 5, 20, 26}.contains(c)) {
        EXPECT_EQ(r.cells[c].toStdString(), plain.cells[c].toStdString()) << c;
      }
    }
  }
}

// A participant's text that ends in a marker without its closing '#' must not borrow the '#'
// of the marker the program puts right after it in the same cell.
TEST_F(StandingsFixture, TextEndingInAnOpenMarkerStaysText) {
  struct Case {
    const char *name;
    bool bogus;
    const char *abbr; // of the champion pick, marked correct
  } cases[] = {
      {"Eve#lnk", false, "A63"}, {"Eve#LNK", false, "A63"},   {"Eve#cellitalic", true, "A63"},
      {"Eve#lnk", true, "A63"},  {"Pat", false, "X#correct"}, {"Pat", false, "X#strikethru"},
  };
  entry.correctPicks[63] = true;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name + std::string(" / ") + c.abbr);
    entry.name = QString::fromLatin1(c.name);
    entry.bogus = c.bogus;
    teams[63]->abbr = QString::fromLatin1(c.abbr);
    const Row r(row());
    ASSERT_EQ(r.cells.size(), 34);
    EXPECT_EQ(r.cells[2].count(QStringLiteral("#lnk#"), Qt::CaseInsensitive), 1);
    EXPECT_TRUE(r.cells[2].endsWith(QStringLiteral("#lnk#b/7.html")));
    EXPECT_EQ(r.cells[2].count(QStringLiteral("#cellitalic#"), Qt::CaseInsensitive), c.bogus ? 1 : 0);
    EXPECT_EQ(r.cells[19].count(QStringLiteral("#correct#"), Qt::CaseInsensitive), 1);
    EXPECT_EQ(r.cells[19].count(QStringLiteral("#strikethru#"), Qt::CaseInsensitive), 0);
    EXPECT_TRUE(r.cells[19].endsWith(QStringLiteral("#correct#")));
  }
}

TEST_F(StandingsFixture, EntryWithoutFirstFourPicksShowsThemEmpty) {
  EntryClass older(64); // an older pool's entry, not extended to the First Four games
  teams[0]->abbr = QStringLiteral("A0");
  for (int g = 57; g <= 64; ++g)
    older.setPicks(g, g);
  for (bool compact : {false, true}) {
    const Row r(older.GetDataSourceStandings(teams, 4, true, true, QString(), compact, QStringLiteral("0")));
    ASSERT_EQ(r.cells.size(), 34);
    if (compact)
      EXPECT_EQ(r.cells.mid(19, 4), (QStringList{"A0", "A0", "A0", "A63"})); // as a game without a pick
    else
      EXPECT_EQ(r.cells[19], QStringLiteral("A63"));
  }
}
