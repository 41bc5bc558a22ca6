#include "PoolFixture.h"

#include "model/KestrovaGlobals.h"

#include <gtest/gtest.h>

using namespace KestrovaGlobals;

TEST(CopyEntry, CopiesEveryFieldIntoTheTargetsOwnArrays) {
  EntryClass source;
  source.name = QStringLiteral("Pat");
  source.email = QStringLiteral("p@x.org");
  source.ID = 4;
  source.quikPik = true;
  source.scores = {1, 2, 3, 4, 5, 6, 7};
  source.score = 28;
  source.bestPossScore = 40;
  source.setPicks(7, -3);
  source.correctPicks[7] = true;
  source.finish = {0, 1, 2, 3, 4};
  source.info[2] = QStringLiteral("x");
  source.tie = QStringLiteral("150");
  source.paid = source.bogus = true;
  source.base = {QString(), QStringLiteral("3"), QStringLiteral("1")};
  source.rank = QStringLiteral("2");
  source.correctPicksPct = QStringLiteral("50.0%");

  EntryClass target;
  target.finish = {7, 0};
  QList<int> &targetPicks = target.picksArray;
  CopyEntry(source, target);
  EXPECT_EQ(target.ToString(), source.ToString());
  EXPECT_EQ(target.picksArray[7], -3);
  EXPECT_EQ(target.finish, (QList<int>{7, 1, 2, 3, 4})); // element 0 keeps its value
  EXPECT_EQ(target.base, source.base);
  EXPECT_EQ(target.scores, source.scores);
  EXPECT_TRUE(target.correctPicks[7]);
  EXPECT_EQ(target.rank, source.rank);
  EXPECT_EQ(target.ID, 4);
  target.setPicks(7, 9);
  EXPECT_EQ(source.picksArray[7], -3);
  EXPECT_EQ(&targetPicks, &target.picksArray);
  EXPECT_EQ(targetPicks[7], 9);
}

class Copying : public ::testing::Test, public PoolFixture {
protected:
  void addKinds(int mains, int quikPiks) {
    for (int i = 0; i < mains; ++i)
      addEntry(QStringLiteral("M%1").arg(i));
    for (int i = 0; i < quikPiks; ++i)
      addEntry(QStringLiteral("Q%1").arg(i))->quikPik = true;
  }
};

TEST_F(Copying, CountAndSelectByKind) {
  results->quikPik = true; // the results entry is never a participant
  addKinds(3, 2);
  EXPECT_EQ(BracketCountType(false, pool.poolEntries), 3);
  EXPECT_EQ(BracketCountType(true, pool.poolEntries), 2);

  EntryArray target;
  CopyBracketTypes(pool.poolEntries, target, true, true);
  ASSERT_EQ(target.size(), 3);
  EXPECT_EQ(target[0]->name, QStringLiteral("Q0"));
  EXPECT_EQ(target[2]->name, QStringLiteral("The Results"));
  EXPECT_TRUE(target[2]->bogus);
  EXPECT_FALSE(results->bogus);
  EXPECT_NE(target[0], pool.poolEntries[4]); // copies, not the pool's entries
}

TEST_F(Copying, NoResultsRowBelowAnEmptySelection) {
  addKinds(2, 0);
  EntryArray target;
  CopyBracketTypes(pool.poolEntries, target, true, true);
  EXPECT_TRUE(target.isEmpty());
}

TEST_F(Copying, NextIdStartsAtZero) {
  EXPECT_EQ(getNextID(store), 0);
  EXPECT_EQ(store.GetInteger(QStringLiteral("Next ID"), -7), 0);
  EXPECT_EQ(getNextID(store), 1);
}

TEST_F(Copying, ReAssignKeepsIdsUniqueAndTheMapCurrent) {
  results->ID = getNextID(store); // 0, as for a new pool
  addKinds(3, 0);
  pool.poolEntries[1]->ID = 17;
  pool.poolEntries[2]->ID = 4;
  pool.poolEntries[3]->ID = 99;
  // The pool's document hears of the change: the entries changed and the pool is unsaved.
  struct Document : PoolChangeSink {
    bool saved = true;
    int entryChanges = 0;
    bool Saved() const override { return saved; }
    void SetSaved(bool value) override { saved = value; }
    void markEntriesChanged() override { ++entryChanges; }
    void markTeamsChanged() override {}
    void entriesAppended(int, int) override {}
  } document;
  pool.document = &document;
  ReAssignIDs(pool);
  EXPECT_EQ(pool.poolEntries[1]->ID, 0);
  EXPECT_EQ(pool.poolEntries[2]->ID, 1);
  EXPECT_EQ(pool.poolEntries[3]->ID, 2);
  EXPECT_EQ(results->ID, 3);
  EXPECT_EQ(getNextID(store), 4);
  for (int i = 0; i < pool.poolEntries.size(); ++i)
    EXPECT_EQ(pool.idToIndexMap.value(pool.poolEntries[i]->ID, -1), i);
  EXPECT_FALSE(pool.Saved());
  EXPECT_EQ(document.entryChanges, 1);
  pool.document = nullptr;
}

TEST_F(Copying, ReAssignWithOnlyTheResults) {
  struct Case {
    int resultsId;
    int expectedResultsId;
    int expectedNextId; // stored after renumbering
  } cases[] = {{0, 0, 0}, {5, 0, 0}, {-1, -1, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.resultsId);
    results->ID = c.resultsId;
    ReAssignIDs(pool);
    EXPECT_EQ(results->ID, c.expectedResultsId);
    EXPECT_EQ(store.GetInteger(QStringLiteral("Next ID"), -7), c.expectedNextId);
    // The first participant added afterwards never gets the results entry's ID.
    EXPECT_NE(getNextID(store), results->ID);
  }
}

TEST_F(Copying, ResultsIdNeverMeetsALaterParticipant) {
  results->ID = 10;
  addKinds(2, 0);
  ReAssignIDs(pool);
  EXPECT_EQ(results->ID, 2);
  for (int i = 0; i < 20; ++i)
    EXPECT_NE(getNextID(store), results->ID);
}

TEST_F(Copying, WorkArrayIsEmptyOutsideItsUse) {
  addKinds(2, 1);
  {
    auto lease = pool.leaseTempEntries();
    CopyBracketTypes(pool.poolEntries, lease.entries(), false, true, pool.kAppNumberOfGames);
    SortEntriesByScore(lease.entries(), 0, int(lease.entries().size()) - 1);
    SetRankings2(lease.entries(), pool);
    EXPECT_EQ(pool.tempEntries.size(), 3);
  }
  EXPECT_TRUE(pool.tempEntries.isEmpty());
}
