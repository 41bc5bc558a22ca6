/*
 * Checks how the bracket's slots are wired into a tree and how a list of four First Four targets
 * rewires it. The button table gives the basic tree; ApplyFirstFour then sets the pairs' next
 * slots, the targets' feeders and locks, and the map from games to winner slots. These must agree
 * with one another after each new list, including when a model that already had targets gets
 * different ones. PlaceTeams depends on that state, since a target slot stays empty until its game
 * is picked.
 */
#include "model/BracketModel.h"

#include <gtest/gtest.h>

namespace {
// The three links of a slot, where 0 means no link. The tests compare them inside EXPECT_TRUE, so
// a failure shows the expression but not the numbers.
struct Wiring {
  int next, high, low;
};
Wiring wiring(const BracketModel &m, int slot) {
  const BracketSlot &s = m.bTeam[slot];
  return {s.nextTeamIdx, s.highSeed, s.lowSeed};
}
bool operator==(const Wiring &a, const Wiring &b) {
  return a.next == b.next && a.high == b.high && a.low == b.low;
}
} // namespace

TEST(ButtonTable, RowsOfTheTable) {
  const QStringList rows = BracketModel::buttonTable().split(QChar(13));
  // One heading row and slots 1 to 135, so rows[n] is the row of slot n.
  ASSERT_EQ(rows.size(), 136);
  EXPECT_EQ(rows[0], QStringLiteral("Button Index\tnextTeamIdx\thighSeed\tlowSeed"));
  // The pairs' next slots here are the table's own 2, 18, 34 and 50. A model with the default
  // First Four sends the first two pairs to 6 and 22 instead.
  struct Row {
    int slot;
    Wiring w;
  } expected[] = {{1, {65, 0, 0}},      {2, {65, 0, 0}},     {64, {96, 0, 0}},       {65, {97, 1, 2}},
                  {66, {97, 3, 4}},     {97, {113, 65, 66}}, {125, {127, 121, 122}}, {126, {127, 123, 124}},
                  {127, {0, 125, 126}}, {128, {2, 0, 0}},    {129, {2, 0, 0}},       {130, {18, 0, 0}},
                  {131, {18, 0, 0}},    {132, {34, 0, 0}},   {133, {34, 0, 0}},      {134, {50, 0, 0}},
                  {135, {50, 0, 0}}};
  for (const Row &r : expected) {
    const QStringList fields = rows[r.slot].split(u'\t');
    EXPECT_EQ(fields[0].toInt(), r.slot);
    EXPECT_EQ(fields[1].toInt(), r.w.next) << r.slot;
    EXPECT_EQ(fields[2].toInt(), r.w.high) << r.slot;
    EXPECT_EQ(fields[3].toInt(), r.w.low) << r.slot;
  }
  // Every winner slot is fed by the two slots of its game.
  for (int g = 1; g <= 63; ++g) {
    // Game 33, for example, has winner slot 97, fed by slots 65 and 66, and both of those name 97
    // as their next slot.
    const QStringList fields = rows[64 + g].split(u'\t');
    EXPECT_EQ(fields[2].toInt(), 2 * g - 1);
    EXPECT_EQ(fields[3].toInt(), 2 * g);
    EXPECT_EQ(rows[2 * g - 1].split(u'\t')[1].toInt(), 64 + g);
    EXPECT_EQ(rows[2 * g].split(u'\t')[1].toInt(), 64 + g);
  }
}

TEST(BracketModel, DefaultFirstFour) {
  BracketModel m;
  EXPECT_TRUE(m.bTeam[0].locked);
  EXPECT_FALSE(m.bTeam[0].visible);
  const int targets[] = {6, 22, 34, 50};
  for (int k = 1; k <= 4; ++k) {
    // For k = 1 the target is 6: slots 128 and 129 feed it, it leads on to 64 + 7 / 2 = 67 in
    // whole numbers, and it is the winner slot of game 64.
    const int t = targets[k - 1];
    EXPECT_TRUE(wiring(m, 126 + 2 * k) == (Wiring{t, 0, 0}));
    EXPECT_TRUE(wiring(m, 127 + 2 * k) == (Wiring{t, 0, 0}));
    EXPECT_TRUE(wiring(m, t) == (Wiring{64 + (t + 1) / 2, 126 + 2 * k, 127 + 2 * k}));
    EXPECT_FALSE(m.bTeam[t].locked);
    EXPECT_TRUE(m.bTeam[126 + 2 * k].visible && m.bTeam[127 + 2 * k].visible);
    EXPECT_EQ(m.winnerSlot(63 + k), t);
    EXPECT_EQ(m.bTeam[t].pickIndex, 63 + k);
  }
  for (int g = 1; g <= 63; ++g) {
    EXPECT_EQ(m.winnerSlot(g), 64 + g);
    EXPECT_EQ(m.bTeam[64 + g].pickIndex, g);
  }
  EXPECT_TRUE(m.bTeam[1].locked);
  EXPECT_TRUE(wiring(m, 1) == (Wiring{65, 0, 0}));
  EXPECT_EQ(m.bTeam[127].nextTeamIdx, 0);
  EXPECT_TRUE(wiring(m, 97) == (Wiring{113, 65, 66}));
}

TEST(BracketModel, NoFirstFour) {
  BracketModel m;
  // The model starts with the default targets, so an empty list has to undo their wiring, not just
  // leave it out.
  m.ApplyFirstFour(QStringLiteral(",,,"));
  for (int b = 128; b <= 135; ++b)
    EXPECT_FALSE(m.bTeam[b].visible);
  EXPECT_TRUE(wiring(m, 128) == (Wiring{2, 0, 0}));
  EXPECT_TRUE(wiring(m, 134) == (Wiring{50, 0, 0}));
  for (int g = 64; g <= 67; ++g)
    EXPECT_EQ(m.winnerSlot(g), 0);
  // The old targets are plain first-round slots again.
  for (int t : {6, 22, 34, 50}) {
    EXPECT_TRUE(m.bTeam[t].locked);
    EXPECT_TRUE(wiring(m, t) == (Wiring{64 + (t + 1) / 2, 0, 0}));
  }
}

TEST(BracketModel, AlteredFirstFourList) {
  BracketModel m;
  // A 0 leaves out its own pair only; the others keep their places in the list, so 40 still
  // belongs to pair 3 and game 66.
  m.ApplyFirstFour(QStringLiteral("8,0,40,63"));
  EXPECT_TRUE(wiring(m, 8) == (Wiring{68, 128, 129}));
  EXPECT_TRUE(wiring(m, 6) == (Wiring{67, 0, 0})); // no longer a target
  EXPECT_TRUE(m.bTeam[6].locked);
  EXPECT_FALSE(m.bTeam[8].locked);
  EXPECT_FALSE(m.bTeam[130].visible); // pair 2 is not played
  EXPECT_TRUE(wiring(m, 130) == (Wiring{18, 0, 0}));
  EXPECT_TRUE(wiring(m, 40) == (Wiring{84, 132, 133}));
  EXPECT_TRUE(wiring(m, 63) == (Wiring{96, 134, 135}));
  EXPECT_EQ((QList<int>{m.winnerSlot(64), m.winnerSlot(65), m.winnerSlot(66), m.winnerSlot(67)}),
            (QList<int>{8, 0, 40, 63}));
}

TEST(BracketModel, MalformedListsPlayNoFirstFour) {
  // A wrong number of fields or a repeated target rejects the whole list. Fields are compared as
  // numbers, so 06 repeats 6.
  for (const char *list : {"", "6,22,34", "6,22,34,50,7", "6,6,34,50", "6,22,34,06"})
    EXPECT_EQ(BracketModel::normalizedFirstFour(QString::fromLatin1(list)), QStringLiteral(",,,"));
  EXPECT_EQ(BracketModel::normalizedFirstFour(QStringLiteral("6,,34,")), QStringLiteral("6,,34,"));
  BracketModel m;
  m.ApplyFirstFour(QStringLiteral("6,22,34"));
  EXPECT_EQ(m.winnerSlot(64), 0);
  // A repeated target would take one team into two slots.
  m.ApplyFirstFour(QStringLiteral("6,6,34,50"));
  for (int g = 64; g <= 67; ++g)
    EXPECT_EQ(m.winnerSlot(g), 0) << g;
  // A target outside the first round would rewire the tree: it is not played.
  m.ApplyFirstFour(QStringLiteral("100,-1,34,50"));
  EXPECT_EQ(m.winnerSlot(64), 0);
  EXPECT_EQ(m.winnerSlot(65), 0);
  // Slot 100 keeps its place in the tree as the winner slot of game 36: fed by 71 and 72, leading
  // to 64 + 101 / 2 = 114.
  EXPECT_TRUE(wiring(m, 100) == (Wiring{114, 71, 72}));
}

TEST(BracketModel, TeamsInTheFixedSlots) {
  TeamArray teams;
  // IDs start at 0 so that a team's index in the array equals its ID, which the checks on teams[6]
  // and teams[65] rely on.
  for (int id = 0; id <= 68; ++id) {
    auto t = std::make_shared<TeamClass>();
    t->ID = id;
    t->name = QStringLiteral("Team %1").arg(id);
    teams.append(t);
  }
  BracketModel m;
  m.PlaceTeams(teams);
  EXPECT_EQ(m.GetTeamID(1), 1);
  EXPECT_EQ(m.bTeam[1].text, QStringLiteral("Team 1"));
  EXPECT_EQ(m.GetTeamID(6), 0); // a First Four target waits for its game
  EXPECT_TRUE(m.bTeam[6].text.isEmpty());
  EXPECT_EQ(m.GetTeamID(128), 65);
  // Team 6 moves from its usual slot 6 to the second slot of the pair that plays for it, and its
  // buttonIndex follows.
  EXPECT_EQ(m.GetTeamID(129), 6);
  EXPECT_EQ(teams[6]->buttonIndex, 129);
  EXPECT_EQ(teams[65]->buttonIndex, 128);
  EXPECT_EQ(teams[1]->buttonIndex, 1);
}

TEST(BracketModel, FirstFourListIsReadAsNumbersEverywhere) {
  // A field that is no number, or lies outside the first round, becomes 0 and drops only its pair;
  // a wrong count of fields drops all four.
  struct Case {
    const char *list;
    QList<int> targets;
  } cases[] = {{"6,22,34,50", {6, 22, 34, 50}},    {"6, 22, 34, 50", {6, 22, 34, 50}},
               {" 6 ,22,34,50 ", {6, 22, 34, 50}}, {"6,x,34,50", {6, 0, 34, 50}},
               {"6,99,34,-3", {6, 0, 34, 0}},      {"6,22,34", {0, 0, 0, 0}},
               {"6,22,34,50,1", {0, 0, 0, 0}},     {",,,", {0, 0, 0, 0}}};
  for (const Case &c : cases) {
    const QString list = QLatin1String(c.list);
    EXPECT_EQ(BracketModel::parseFirstFour(list), c.targets) << c.list;
    BracketModel model;
    model.ApplyFirstFour(list);
    // The locks, the game map and the pairs' wiring all follow the same numbers.
    for (int k = 0; k < 4; ++k) {
      const int target = c.targets[k];
      EXPECT_EQ(model.winnerSlot(64 + k), target) << c.list;
      // A target of 0 names no slot. Slot 0 is locked, so checking it here would fail.
      if (target > 0) {
        EXPECT_FALSE(model.bTeam[target].locked) << c.list << " slot " << target;
        EXPECT_EQ(model.bTeam[128 + 2 * k].nextTeamIdx, target) << c.list;
      }
    }
  }
}
