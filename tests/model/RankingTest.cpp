#include "PoolFixture.h"

#include "common/ScriptedFeedback.h"
#include "model/KestrovaGlobals.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QMap>

#include <climits>

using namespace KestrovaGlobals;

namespace {

struct Spec {
  const char *name;
  double score;
  const char *tie = "";
  bool bogus = false;
  const char *pct = "";
};

class Ranking : public ::testing::Test, public PoolFixture {
protected:
  EntryArray make(std::initializer_list<Spec> specs) {
    EntryArray out;
    for (const Spec &s : specs) {
      auto e = std::make_shared<EntryClass>();
      e->name = QString::fromLatin1(s.name);
      e->score = s.score;
      e->tie = QString::fromLatin1(s.tie);
      e->bogus = s.bogus;
      e->correctPicksPct = QString::fromLatin1(s.pct);
      out.append(e);
    }
    return out;
  }
  static QStringList names(const EntryArray &entries) {
    QStringList out;
    for (const auto &e : entries)
      out << e->name;
    return out;
  }
  static QStringList ranks(const EntryArray &entries) {
    QStringList out;
    for (const auto &e : entries)
      out << e->rank;
    return out;
  }
  void decided(int kind, const QString &actual, bool firstPlaceOnly = false) {
    pool.tiebreaker = kind;
    pool.Teams_Left = 1;
    results->tie = actual;
    store.SetBoolean(QStringLiteral("Tiebreaker First Place"), firstPlaceOnly);
  }
};

} // namespace

TEST_F(Ranking, SortIsHighestFirstAndKeepsOutsideTheRange) {
  auto entries = make({{"r", 5}, {"a", 10}, {"b", 30}, {"c", 20}, {"d", 30}, {"e", 0}});
  SortEntriesByScore(entries, 1, 5);
  EXPECT_EQ(entries[0]->name, QStringLiteral("r"));
  QList<double> scores;
  for (const auto &e : entries)
    scores << e->score;
  EXPECT_EQ(scores, (QList<double>{5, 30, 30, 20, 10, 0}));
}

TEST_F(Ranking, SortOfAnEmptyRangeIsReported) {
  ScriptedFeedback feedback;
  EntryArray none;
  SortEntriesByScore(none, 0, -1);
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_EQ(feedback.questions[0].message, QStringLiteral("ERROR: Sort Entries by score"));
}

TEST_F(Ranking, BogusEntriesTakeNoNumber) {
  auto entries = make(
      {{"a", 100}, {"b", 100, "", true}, {"c", 100}, {"d", 90}, {"e", 80, "", true}, {"f", 80}, {"g", 70}});
  SetRankings2(entries, pool);
  EXPECT_EQ(ranks(entries), (QStringList{"1", "--", "1", "3", "--", "4", "5"}));
}

TEST_F(Ranking, NoSecondPassUnlessDecided) {
  struct Case {
    int kind;
    int teamsLeft;
    const char *actual;
  } cases[] = {{0, 1, "150"}, {1, 1, "150"}, {2, 2, "150"}, {2, 1, ""}, {2, 1, "0"}, {2, 1, "abc"}};
  for (const Case &c : cases) {
    auto entries = make({{"A", 100, "140"}, {"C", 100, "155"}, {"D", 90, "150"}});
    pool.tiebreaker = c.kind;
    pool.Teams_Left = c.teamsLeft;
    results->tie = QString::fromLatin1(c.actual);
    SetRankings2(entries, pool);
    EXPECT_EQ(names(entries), (QStringList{"A", "C", "D"})) << c.kind << c.actual;
    EXPECT_EQ(ranks(entries), (QStringList{"1", "1", "3"}));
  }
}

TEST_F(Ranking, ClosestToANumber) {
  decided(2, QStringLiteral("150"));
  auto entries = make({{"A", 100, "140"}, {"B", 100, "150", true}, {"C", 100, "155"}, {"D", 90, "150"}});
  SetRankings2(entries, pool);
  EXPECT_EQ(names(entries), (QStringList{"B", "C", "A", "D"}));
  EXPECT_EQ(ranks(entries), (QStringList{"--", "1", "2", "3"}));
}

TEST_F(Ranking, FirstPlaceOnly) {
  for (const bool firstOnly : {true, false}) {
    decided(2, QStringLiteral("150"), firstOnly);
    auto entries = make({{"A", 100, "140"}, {"C", 100, "155"}, {"D", 90, "150"}, {"E", 90, "160"}});
    SetRankings2(entries, pool);
    EXPECT_EQ(names(entries), (QStringList{"C", "A", "D", "E"}));
    EXPECT_EQ(ranks(entries),
              firstOnly ? (QStringList{"1", "2", "3", "3"}) : (QStringList{"1", "2", "3", "4"}));
  }
}

TEST_F(Ranking, SharedRanksNeedTheSameGuessText) {
  decided(2, QStringLiteral("150"));
  auto same = make({{"A", 100, "152"}, {"B", 100, "152"}, {"C", 100, "160"}});
  SetRankings2(same, pool);
  EXPECT_EQ(ranks(same), (QStringList{"1", "1", "3"}));

  auto sides = make({{"A", 100, "140"}, {"B", 100, "160"}});
  SetRankings2(sides, pool);
  EXPECT_EQ(ranks(sides), (QStringList{"1", "2"}));

  auto written = make({{"A", 100, "150"}, {"B", 100, "150.0"}});
  SetRankings2(written, pool);
  EXPECT_EQ(ranks(written), (QStringList{"1", "2"}));
}

TEST_F(Ranking, EqualKeysRankAlikeWhateverTheFileOrder) {
  // 150 and 106 are both 22 away from 128; copies of one guess share their rank.
  decided(2, QStringLiteral("128"));
  const QList<QList<const char *>> orders = {{"150", "106", "150"},        {"106", "150", "150"},
                                             {"150", "150", "106"},        {"150", "106", "150", "106"},
                                             {"106", "150", "106", "150"}, {"150", "150", "106", "106"}};
  QHash<int, QMap<QString, QString>> rankOfGuess; // by entry count
  for (const QList<const char *> &guesses : orders) {
    EntryArray entries;
    for (const char *guess : guesses) {
      auto e = std::make_shared<EntryClass>();
      e->ID = int(entries.size()) + 1;
      e->score = 100;
      e->tie = QString::fromLatin1(guess);
      entries.append(e);
    }
    SetRankings2(entries, pool);
    QMap<QString, QString> ranksByGuess;
    for (const EntryRef &e : entries) {
      const auto it = ranksByGuess.constFind(e->tie);
      EXPECT_TRUE(it == ranksByGuess.constEnd() || *it == e->rank) << "equal guesses, unequal ranks";
      ranksByGuess.insert(e->tie, e->rank);
    }
    const int n = int(guesses.size());
    if (rankOfGuess.contains(n)) {
      EXPECT_EQ(ranksByGuess, rankOfGuess[n]) << "the file order changed the ranks";
    }
    rankOfGuess.insert(n, ranksByGuess);
  }
}

TEST_F(Ranking, LargeDistancesStayInTheirScoreGroup) {
  // With one number per key, a distance of 1000 or more would move A below the 90 group.
  decided(2, QStringLiteral("5000"));
  auto entries = make({{"A", 100, "1"}, {"B", 100, "4000"}, {"C", 90, "5000"}});
  SetRankings2(entries, pool);
  EXPECT_EQ(names(entries), (QStringList{"B", "A", "C"}));
  EXPECT_EQ(ranks(entries), (QStringList{"1", "2", "3"}));

  // Fractions close together are still told apart.
  decided(2, QStringLiteral("1000000.5"));
  auto close = make({{"A", 100, "1000000.375"}, {"B", 100, "1000000.5"}});
  SetRankings2(close, pool);
  EXPECT_EQ(names(close), (QStringList{"B", "A"}));
}

TEST_F(Ranking, PickPercentage) {
  decided(3, QString());
  auto entries = make({{"low", 100, "", false, "81.0%"},
                       {"none", 100, "", false, "--"},
                       {"high", 100, "", false, "87.3%"},
                       {"twinA", 90, "1", false, "50.0%"},
                       {"twinB", 90, "2", false, "50.0%"}});
  SetRankings2(entries, pool);
  EXPECT_EQ(names(entries), (QStringList{"high", "low", "none", "twinA", "twinB"}));
  // Equal percentages share a rank whatever the guesses.
  EXPECT_EQ(ranks(entries), (QStringList{"1", "2", "3", "4", "4"}));
}

TEST_F(Ranking, EmptyAndSingle) {
  decided(2, QStringLiteral("150"));
  EntryArray none;
  SetRankings2(none, pool);
  EXPECT_TRUE(none.isEmpty());
  auto one = make({{"A", 10}});
  SetRankings2(one, pool);
  EXPECT_EQ(one[0]->rank, QStringLiteral("1"));
  auto bogus = make({{"A", 10, "", true}});
  SetRankings2(bogus, pool);
  EXPECT_EQ(bogus[0]->rank, QStringLiteral("--"));
}

TEST_F(Ranking, FinishArraysFollowThePaidPlaces) {
  auto entries = make({{"A", 1}, {"B", 2}});
  entries[0]->finish = {9, 1, 2, 3, 4, 5};
  ReDimEntryFinishes(entries, 3);
  EXPECT_EQ(entries[0]->finish, (QList<int>{9, 1, 2, 3}));
  ReDimEntryFinishes(entries, 5);
  EXPECT_EQ(entries[1]->finish.size(), 6);
  EXPECT_EQ(entries[0]->finish, (QList<int>{9, 1, 2, 3, 0, 0}));
  // Counts from a damaged document size nothing absurd.
  const std::pair<int, qsizetype> bounds[] = {
      {-4, 1}, {0, 1}, {kMaxPayoutPlaces, kMaxPayoutPlaces + 1}, {INT_MAX, kMaxPayoutPlaces + 1}};
  for (const auto &[places, size] : bounds) {
    ReDimEntryFinishes(entries, places);
    EXPECT_EQ(entries[1]->finish.size(), size) << places;
    EXPECT_EQ(entries[0]->finish.value(0), 9) << places;
  }
}
