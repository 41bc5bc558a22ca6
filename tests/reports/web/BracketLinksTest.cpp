// The bracket link: the 72-bit pick code that earlier and current script pages decode, the
// query's fields and their escaping, and the target chosen by the pool's settings.
#include "BracketFixture.h"

#include "model/FileClass.h"
#include "model/TeamClass.h"
#include "reports/web/BracketLinks.h"

#include <QUrlQuery>

namespace {

const QList<int> kDefaultSlots{6, 22, 34, 50};

TeamArray numberedTeams() {
  TeamArray teams;
  for (int i = 0; i <= 68; ++i) {
    auto team = std::make_shared<TeamClass>();
    team->ID = i;
    teams << team;
  }
  return teams;
}

// A complete bracket in which every game goes to the team from its first feeder slot (and
// every First Four game to the extra team), or every game to the second feeder (and every
// First Four game to the first-round team).
EntryClass feederBracket(bool second, const QList<int> &into = kDefaultSlots) {
  EntryClass entry;
  QList<int> slot(136, 0);
  for (int s = 1; s <= 68; ++s)
    slot[s] = s;
  for (int k = 1; k <= 4; ++k) {
    const int pick = second ? slot[into[k - 1]] : slot[64 + k];
    slot[into[k - 1]] = pick;
    entry.setPicks(63 + k, pick);
  }
  for (int g = 1; g <= 63; ++g) {
    const int pick = second ? slot[2 * g] : slot[2 * g - 1];
    slot[64 + g] = pick;
    entry.setPicks(g, pick);
  }
  return entry;
}

} // namespace

TEST(BracketPickCode, EncodingTable) {
  const TeamArray teams = numberedTeams();
  EntryClass none;
  EntryClass firsts = feederBracket(false);
  EntryClass seconds = feederBracket(true);
  EntryClass ffDontCount = feederBracket(true);
  ffDontCount.setPicks(64, -ffDontCount.picks(64));
  EntryClass gameDontCount = feederBracket(true);
  gameDontCount.setPicks(40, -gameDontCount.picks(40));
  EntryClass onlyGame1;
  onlyGame1.setPicks(1, 2); // second feeder of game 1; nothing else picked
  EntryClass finalOnly = feederBracket(true);
  for (int g = 1; g <= 62; ++g)
    finalOnly.setPicks(g, 0); // the final's pick stands alone: it names no team in its slots
  struct Case {
    const char *what;
    const EntryClass *entry;
    QList<int> into;
    const char *picks;
    const char *notMade;
    QList<int> stray;
  } cases[] = {
      {"no picks", &none, kDefaultSlots, "000000000000000000", "AAFFFFFFFFFFFFFFFE", {}},
      {"first feeders", &firsts, kDefaultSlots, "000000000000000000", "000000000000000000", {}},
      {"second feeders", &seconds, kDefaultSlots, "AAFFFFFFFFFFFFFFFE", "000000000000000000", {}},
      {"First Four pick that does not count",
       &ffDontCount,
       kDefaultSlots,
       "EAFFFFFFFFFFFFFFFE",
       "000000000000000000",
       {}},
      {"main-game pick that does not count",
       &gameDontCount,
       kDefaultSlots,
       "AAFFFFFFFFFFFFFFFE",
       "000000000000000000",
       {}},
      {"one pick", &onlyGame1, kDefaultSlots, "008000000080000000", "AA7FFFFFFFFFFFFFFE", {}},
      {"pool without First Four, no picks",
       &none,
       {0, 0, 0, 0},
       "AA0000000000000000",
       "AAFFFFFFFFFFFFFFFE",
       {}},
      {"stray final pick", &finalOnly, kDefaultSlots, "AA0000000000000000", "00FFFFFFFFFFFFFFFE", {63}},
  };
  for (const Case &c : cases) {
    const BracketLinks::PickCode code = BracketLinks::encode(*c.entry, teams, c.into);
    EXPECT_EQ(code.picks, QLatin1String(c.picks)) << c.what;
    EXPECT_EQ(code.notMade, QLatin1String(c.notMade)) << c.what;
    EXPECT_EQ(code.strayGames, c.stray) << c.what;
  }
}

TEST(BracketPickCode, StrayPickAndThePicksThatFollowFromItTravelAsNoPick) {
  const TeamArray teams = numberedTeams();
  EntryClass entry = feederBracket(false);
  // Game 33 is played by the winners of games 1 and 2 (teams 1 and 3); team 7 cannot be in it.
  entry.setPicks(33, 7);
  entry.setPicks(49, 7);
  const BracketLinks::PickCode code = BracketLinks::encode(entry, teams, kDefaultSlots);
  // Team 1, the entry's pick for games 57, 61 and 63, came through game 49 no longer.
  EXPECT_EQ(code.strayGames, (QList<int>{33, 49, 57, 61, 63}));
  EXPECT_EQ(code.notMade, QStringLiteral("00000000008000808A"));
  EXPECT_EQ(code.picks, QStringLiteral("000000000000000000"));
}

TEST(BracketPickCode, FirstFourSlotsAreRangeChecked) {
  FileClass fc;
  EXPECT_EQ(BracketLinks::firstFourSlots(fc), kDefaultSlots);
  fc.SetString(QStringLiteral("First Four Next Team Indexes"), QStringLiteral(",,,"));
  EXPECT_EQ(BracketLinks::firstFourSlots(fc), (QList<int>{0, 0, 0, 0}));
  fc.SetString(QStringLiteral("First Four Next Team Indexes"), QStringLiteral("6,999,-3"));
  EXPECT_EQ(BracketLinks::firstFourSlots(fc), (QList<int>{6, 0, 0, 0}));
}

class BracketLinkQuery : public BracketPoolTest {};

TEST_F(BracketLinkQuery, FieldsInOrderWithEveryValueEncoded) {
  EntryClass &e = entry(1);
  e.name = QStringLiteral("Pat & Co \"Q\"<b>");
  e.email = QStringLiteral("pat smith@example.org&picks=0");
  e.info = QStringList{QStringLiteral("one=1"), QStringLiteral("two"), QStringLiteral("x"),
                       QStringLiteral("y"), QStringLiteral("caf\u00e9\tbar")};
  e.tie = QStringLiteral("140");
  e.score = 87.5;
  fc().SetBoolean(QStringLiteral("Include Email Link on Brackets"), true);
  fc().SetBoolean(QStringLiteral("Include Info0 on Brackets"), true);
  fc().SetBoolean(QStringLiteral("Include Info4 on Brackets"), true);
  doc.setTiebreaker(2);
  QStringList warnings;
  const BracketLinks links(fc(), doc.pool().poolTeams, doc.pool().tiebreaker);
  const QString link = links.GetBracketJavaLink(e, warnings);
  const BracketLinks::PickCode code =
      BracketLinks::encode(e, doc.pool().poolTeams, BracketLinks::firstFourSlots(fc()));
  EXPECT_EQ(link, QStringLiteral("Bracket.htm?picks=") + code.picks +
                      QStringLiteral("&name=Pat%20%26%20Co%20%22Q%22%3Cb%3E"
                                     "&email=patsmith%40example.org%26picks%3D0&i1=one%3D1&i5=caf%C3%A9bar"
                                     "&tie=140&score=87.5&picksNotMade=") +
                      code.notMade);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u',').toStdString();
  // Every field reads back exactly as the page's script will see it.
  const QUrlQuery query(link.mid(link.indexOf(u'?') + 1));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), e.name);
  EXPECT_EQ(query.queryItems().size(), 8);
}

// A name shows on the bracket page as in the reports: a TAB or line end in it is a blank, and a
// name without one goes as it always went.
TEST_F(BracketLinkQuery, SeparatorsInTheNameAreBlanks) {
  const struct {
    const char *name, *value, *shown;
  } cases[] = {
      {"Smith #6\tx", "Smith%20%236%20x", "Smith #6 x"},
      {"a\rb", "a%20b", "a b"},
      {"a\nb", "a%20b", "a b"},
      {"a\r\nb", "a%20b", "a b"},
      {"a\n\rb", "a%20%20b", "a  b"},
      {"Smith #6", "Smith%20%236", "Smith #6"},
      {"a\003b", "ab", "ab"},
  };
  EntryClass &e = entry(1);
  const BracketLinks links(fc(), doc.pool().poolTeams, doc.pool().tiebreaker);
  for (const auto &c : cases) {
    e.name = QString::fromLatin1(c.name);
    QStringList warnings;
    const QString link = links.GetBracketJavaLink(e, warnings);
    EXPECT_TRUE(link.contains(QStringLiteral("&name=") + QLatin1String(c.value) + QStringLiteral("&email=")))
        << link.toStdString();
    const QUrlQuery query(link.mid(link.indexOf(u'?') + 1));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded).toStdString(), c.shown);
  }
}

TEST_F(BracketLinkQuery, OptionalFieldsFollowTheSettings) {
  EntryClass &e = entry(2);
  e.email = QStringLiteral("ann@example.org");
  e.tie = QStringLiteral("99");
  e.score = 42;
  doc.setTiebreaker(0);
  QStringList warnings;
  const QString link = BracketLinks(fc(), doc.pool().poolTeams, 0).GetBracketJavaLink(e, warnings);
  EXPECT_TRUE(link.contains(QStringLiteral("&email=&score=42&picksNotMade=")));
  EXPECT_FALSE(link.contains(QStringLiteral("&tie=")));
  EXPECT_FALSE(link.contains(QStringLiteral("&i1=")));
  const QString withTie = BracketLinks(fc(), doc.pool().poolTeams, 1).GetBracketJavaLink(e, warnings);
  EXPECT_TRUE(withTie.contains(QStringLiteral("&tie=99&score=42")));
}

TEST_F(BracketLinkQuery, TargetFollowsScriptSettingAndStraysAreWarnedOncePerEntry) {
  QStringList warnings;
  entry(3).ID = 12;
  const BracketLinks links(fc(), doc.pool().poolTeams, doc.pool().tiebreaker);
  EXPECT_TRUE(links.GetBracketWebLink(entry(3), warnings).startsWith(QStringLiteral("Bracket.htm?picks=")));
  fc().SetBoolean(QStringLiteral("Use Javascript Brackets"), false);
  fc().SetString(QStringLiteral("Web Reports Extension"), QStringLiteral(".html"));
  EXPECT_EQ(links.GetBracketWebLink(entry(3), warnings), QStringLiteral("bracket12.html"));
  // The generated brackets are valid: nothing to warn about over the whole pool.
  fc().SetBoolean(QStringLiteral("Use Javascript Brackets"), true);
  for (const EntryRef &e : doc.pool().poolEntries)
    links.GetBracketWebLink(*e, warnings);
  EXPECT_TRUE(warnings.isEmpty());
  entry(4).setPicks(63, entry(4).picks(1) == 1 ? 2 : 1); // a final pick no earlier pick leads to
  entry(4).setPicks(62, 0);
  entry(4).setPicks(61, 0);
  links.GetBracketWebLink(entry(4), warnings);
  EXPECT_EQ(warnings, QStringList{entry(4).name});
}

TEST(BracketLinkPopup, FeaturesTakeTheSizeAsTheSettingWritesIt) {
  FileClass fc;
  EXPECT_TRUE(BracketLinks::popupFeatures(fc).isEmpty());
  fc.SetBoolean(QStringLiteral("BracketLink Opens in new Window"), true);
  const QString bars = QStringLiteral(
      ",toolbar=no,menubar=yes, scrollbars=yes, resizable=no,location=no, directories=no, status=no");
  const struct {
    const char *setting; // nullptr: not stored
    const char *size;
  } cases[] = {{nullptr, "width=1000,height=750"},
               {"800", "width=800,height="},
               {"640,480", "width=640,height=480"},
               {"640,480,9", "width=640,height=480"}};
  for (const auto &c : cases) {
    if (c.setting)
      fc.SetString(QStringLiteral("BracketLink Window Popup Dimensions"), QLatin1String(c.setting));
    EXPECT_EQ(BracketLinks::popupFeatures(fc), QLatin1String(c.size) + bars) << (c.setting ? c.setting : "-");
  }
}
