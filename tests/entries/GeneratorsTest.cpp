/*
 * Checks the ways of filling or changing a bracket by rule: favourites, the majority of the
 * entries' picks, and the correction of First Four picks from the results. Filled brackets go
 * through consistent, and then single games are compared with winners worked out by hand. A pick
 * is stored with a sign, negative for one that doesn't count: picks gives the team alone,
 * picksArray the signed value. Games 1 to 32 are the first round, 63 is the final and 64 to 67 are
 * the First Four, whose winners feed first-round slots.
 */
#include "GeneratorChecks.h"
#include "entries/FavoritePicks.h"
#include "entries/FirstFourCorrection.h"
#include "entries/MostPicked.h"
#include "entries/QuikPikGenerator.h"
#include "model/PoolFixture.h"

#include <gtest/gtest.h>

namespace {

int seedOf(const PoolFixture &fx, int team) {
  return fx.pool.poolTeams[team]->seed;
}

// ---------------------------------------------------------------------------------------
// Favourites

TEST(FavoritePicksTest, AllRoundsGoesToTheBetterSeedByPositionAndTheUpperSideBetweenEquals) {
  PoolFixture fx;
  const BracketFill fill(fx.pool);
  EntryClass entry;
  FavoritePicks::PickTheFavorites(fill, entry, FavoritePicks::kAllRounds);
  ASSERT_TRUE(consistent(fill, entry));
  // Games 1 to 60 are played inside the four regions, 15 in each, where seeds decide. From 61 on,
  // teams of equal seed meet and the upper side wins: 33 over 49 in game 62, 1 over 33 in the
  // final.
  for (int game = 1; game <= 60; ++game) {
    const int upper = fill.teamIn(entry, fill.upperSlot(game));
    const int lower = fill.teamIn(entry, fill.lowerSlot(game));
    const int loser = entry.picks(game) == upper ? lower : upper;
    EXPECT_LE(seedOf(fx, entry.picks(game)), seedOf(fx, loser)) << "game " << game;
  }
  EXPECT_EQ(entry.picks(57), 1);
  EXPECT_EQ(entry.picks(60), 49);
  EXPECT_EQ(entry.picks(61), 1);
  EXPECT_EQ(entry.picks(62), 33);
  EXPECT_EQ(entry.picks(63), 1);
  for (int game = 64; game <= 67; ++game)
    EXPECT_EQ(entry.picks(game), game + 1) << "the added First Four team";
}

TEST(FavoritePicksTest, APartialRoundChangesOnlyItsGamesAndLaterPicksFollowTheNewWinners) {
  PoolFixture fx;
  const BracketFill fill(fx.pool);
  for (quint32 seed = 1; seed <= 40; ++seed) {
    EntryClass entry;
    QuikPikGenerator(fill, seed).GenerateQuikPik(EntryClass(), true, entry);
    const EntryClass before = entry;
    FavoritePicks::PickTheFavorites(fill, entry, 32);
    ASSERT_TRUE(consistent(fill, entry)) << "seed " << seed;
    for (int game = 1; game <= 32; ++game)
      EXPECT_EQ(entry.picks(game), fill.teamIn(entry, FavoritePicks::favoriteSlot(fill, game)));
    for (int game = 33; game <= 67; ++game) {
      // A later pick keeps its team unless that team lost one of the first-round games now.
      const int team = before.picks(game);
      // If game 1 went from 2 to 1, an old pick of 2 in game 33 can't stand and is left to the
      // consistent check above. Picks of teams not ousted this way must match, sign included.
      bool lostNow = false;
      for (int first = 1; first <= 32; ++first)
        lostNow |= before.picks(first) == team && entry.picks(first) != team;
      if (!lostNow) {
        EXPECT_EQ(entry.picksArray[game], before.picksArray[game]) << "seed " << seed << " game " << game;
      }
    }
  }
}

TEST(FavoritePicksTest, WithoutAFirstFourTheEntryGetsNoFirstFourPicks) {
  PoolFixture fx;
  fx.store.SetString(QStringLiteral("First Four Next Team Indexes"), QStringLiteral(",,,"));
  const BracketFill fill(fx.pool);
  EntryClass entry;
  FavoritePicks::PickTheFavorites(fill, entry, FavoritePicks::kAllRounds);
  EXPECT_TRUE(consistent(fill, entry));
  for (int game = 64; game <= 67; ++game)
    EXPECT_EQ(entry.picksArray[game], 0);
  EXPECT_EQ(entry.picks(3), 5) << "slot 6 is an ordinary first-round team again";
}

// ---------------------------------------------------------------------------------------
// Most picked

TEST(MostPickedTest, CountsPicksByTeamAndRoundOfTheChosenKindOnly) {
  PoolFixture fx;
  fx.addEntry(QStringLiteral("a"), {{1, 2}, {33, -2}, {64, 65}});
  fx.addEntry(QStringLiteral("b"), {{1, 1}});
  fx.addEntry(QStringLiteral("qp"), {{1, 1}})->quikPik = true;
  fx.results->setPicks(1, 2);
  // The first index is the team, with 0 for a blank pick, and the second the round, from 0 for the
  // First Four to 6 for the final. Entry a fills one First Four game and b none, which makes 3 + 4
  // = 7 blanks; neither picks a champion, which makes 2.
  const MostPicked::Counts main = MostPicked::count(fx.pool.poolEntries, false);
  EXPECT_EQ(main[2][1], 1) << "the results never count";
  EXPECT_EQ(main[1][1], 1);
  EXPECT_EQ(main[2][2], 1) << "a don't-count pick counts for its team";
  EXPECT_EQ(main[65][0], 1);
  EXPECT_EQ(main[0][0], 7) << "missing First Four picks of both entries";
  EXPECT_EQ(main[0][6], 2);
  EXPECT_EQ(MostPicked::count(fx.pool.poolEntries, true)[1][1], 1);
}

TEST(MostPickedTest, TheMajorityWinsEachGameAndTiesGoToTheFavorite) {
  PoolFixture fx;
  const BracketFill fill(fx.pool);
  // Two entries take the 16-seed of slot 2 to the final four, one takes the 1-seed; games 2
  // and 64 are ties.
  fx.addEntry(QStringLiteral("a"), {{1, 2}, {33, 2}, {49, 2}, {57, 2}, {64, 6}, {3, 6}});
  fx.addEntry(QStringLiteral("b"), {{1, 2}, {33, 2}, {49, 2}, {57, 2}, {2, 4}});
  fx.addEntry(QStringLiteral("c"), {{1, 1}, {33, 1}, {49, 1}, {57, 1}, {64, 65}, {3, 5}, {2, 3}});
  // If these five were counted, team 1 would lead game 1 by 6 to 2, so the winners below also show
  // that QuikPiks are kept out.
  for (int i = 0; i < 5; ++i)
    fx.addEntry(QStringLiteral("qp"), {{1, 1}})->quikPik = true;
  EntryClass made;
  MostPicked::fill(fill, MostPicked::count(fx.pool.poolEntries, false), made);
  EXPECT_TRUE(consistent(fill, made));
  for (int game : {1, 33, 49, 57})
    EXPECT_EQ(made.picks(game), 2) << game;
  EXPECT_EQ(made.picks(2), 3) << "a tie goes to the favourite";
  EXPECT_EQ(made.picks(64), 65) << "a First Four tie goes to the added team";
  // Teams 5 and 6 have one vote each in game 3, but slot 6 now holds 65, which has none there, so
  // 5 wins by 1 to 0.
  EXPECT_EQ(made.picks(3), 5) << "team 6 lost its First Four game in this bracket";

  // With nothing counted, every game is a tie: the favourites' bracket.
  EntryClass favorites, empty;
  FavoritePicks::PickTheFavorites(fill, favorites, FavoritePicks::kAllRounds);
  MostPicked::fill(fill, MostPicked::Counts{}, empty);
  EXPECT_EQ(empty.picksArray, favorites.picksArray);
}

// ---------------------------------------------------------------------------------------
// First Four correction

TEST(FirstFourCorrectionTest, WrongPicksBecomeTheWinnerAndItsLaterGamesFollow) {
  PoolFixture fx;
  const QList<int> firstFour = {6, 22, 34, 50};
  fx.results->setPicks(64, 6);  // the owner of slot 6 beat team 65
  fx.results->setPicks(65, 66); // the added team won game 65
  // The wrong team 65 gives way to 6 in games 3 and 34, where it has the same plus sign as the
  // First Four pick. Game 49 holds it with a minus and so keeps it.
  EntryRef advanced =
      fx.addEntry(QStringLiteral("advanced"), {{64, 65}, {3, 65}, {34, 65}, {49, -65}, {1, 1}});
  EntryRef blank = fx.addEntry(QStringLiteral("blank"));
  EntryRef right = fx.addEntry(QStringLiteral("right"), {{64, -6}, {65, 66}});
  EntryRef twice = fx.addEntry(QStringLiteral("twice"), {{64, 65}, {65, 22}});
  const EntryClass before = *advanced;

  // The count is of changed entries: advanced, blank and twice, the last with two games corrected
  // but counted once. Index 0 is the results, 99 lies past the end, and right already has the
  // winners.
  EXPECT_EQ(FirstFourCorrection::correct(fx.pool.poolEntries, {0, 1, 2, 3, 4, 99}, firstFour), 3);
  EXPECT_EQ(advanced->picksArray[64], -6);
  EXPECT_EQ(advanced->picksArray[3], 6);
  EXPECT_EQ(advanced->picksArray[34], 6);
  EXPECT_EQ(advanced->picksArray[49], -65) << "a pick of the other sign stays";
  // A blank First Four pick counts as wrong too, and a corrected pick is entered as one that
  // doesn't count.
  EXPECT_EQ(advanced->picksArray[65], -66);
  for (int game = 1; game <= 67; ++game)
    if (game != 3 && game != 34 && game != 64 && game != 65) {
      EXPECT_EQ(advanced->picksArray[game], before.picksArray[game]) << game;
    }
  EXPECT_EQ(blank->picksArray[64], -6);
  EXPECT_EQ(blank->picksArray[3], 0);
  EXPECT_EQ(right->picksArray[64], -6);
  EXPECT_EQ(right->picksArray[65], 66);
  EXPECT_EQ(twice->picksArray[64], -6);
  EXPECT_EQ(twice->picksArray[65], -66);
  EXPECT_EQ(fx.results->picksArray[64], 6) << "the results are never corrected";
}

TEST(FirstFourCorrectionTest, GamesWithoutAResultOrNotPlayedAreLeftAlone) {
  PoolFixture fx;
  fx.results->setPicks(64, 6);
  EntryRef entry = fx.addEntry(QStringLiteral("e"), {{64, 65}, {65, 66}});
  // The 0 takes game 64 out of play, though it has a result that differs from the pick; game 65 is
  // in play but undecided.
  EXPECT_EQ(FirstFourCorrection::correct(fx.pool.poolEntries, {1}, {0, 22, 34, 50}), 0);
  EXPECT_EQ(entry->picksArray[64], 65);
  EXPECT_EQ(entry->picksArray[65], 66);
}

} // namespace
