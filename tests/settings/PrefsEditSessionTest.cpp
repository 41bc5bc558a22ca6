/*
 * Checks that an edit session works on its own copy of a pool, and that commit writes back only
 * what differs between that copy and its starting state. Edits go through edit(), the pool may
 * change meanwhile, and commit returns the keys it touched.
 */
#include "settings/pool/PrefsEditSession.h"

#include <gtest/gtest.h>

namespace {

// The pool may gain keys from elsewhere (a scheduled upload, say) while the window is open:
// confirming carries over the window's own edits only.
TEST(PrefsEditSession, CommitCarriesTheEditsAndNothingElse) {
  FileClass pool;
  pool.SetString(QStringLiteral("Kept"), QStringLiteral("same"));
  pool.SetString(QStringLiteral("Changed"), QStringLiteral("old"));
  pool.SetString(QStringLiteral("Dropped"), QStringLiteral("x"));
  pool.SetArrayDouble(QStringLiteral("Scoring: Basic"), {1, 2, 3, 4, 5});
  PrefsEditSession session(pool);
  session.edit().SetString(QStringLiteral("Changed"), QStringLiteral("new\rline"));
  session.edit().SetString(QStringLiteral("Added"), QString());
  session.edit().DeletePref(QStringLiteral("Dropped"));
  // Shrinks the array from five elements to two: NElements, (0) and (1) get new values and (2) to
  // (4) must go, so six keys change.
  session.edit().SetArrayDouble(QStringLiteral("Scoring: Basic"), {9, 8});
  pool.SetString(QStringLiteral("Meanwhile"), QStringLiteral("elsewhere"));
  // The session's copy still says "same"; a commit that compared it with the current pool would
  // overwrite this value.
  pool.SetString(QStringLiteral("Kept"), QStringLiteral("changed elsewhere"));

  // Each key changed, added or dropped, array elements included, and none of the others.
  QStringList changed = session.commit(pool);
  // Sorting frees the check from commit's own order; " NElements" then precedes "(0)" because a
  // space sorts before a bracket.
  changed.sort();
  EXPECT_EQ(changed,
            QStringList({QStringLiteral("Added"), QStringLiteral("Changed"), QStringLiteral("Dropped"),
                         QStringLiteral("Scoring: Basic NElements"), QStringLiteral("Scoring: Basic(0)"),
                         QStringLiteral("Scoring: Basic(1)"), QStringLiteral("Scoring: Basic(2)"),
                         QStringLiteral("Scoring: Basic(3)"), QStringLiteral("Scoring: Basic(4)")}));
  EXPECT_EQ(pool.GetString(QStringLiteral("Changed"), {}), QStringLiteral("new\rline"));
  EXPECT_TRUE(pool.HasKey(QStringLiteral("Added")));
  EXPECT_FALSE(pool.HasKey(QStringLiteral("Dropped")));
  EXPECT_EQ(pool.GetString(QStringLiteral("Meanwhile"), {}), QStringLiteral("elsewhere"));
  EXPECT_EQ(pool.GetString(QStringLiteral("Kept"), {}), QStringLiteral("changed elsewhere"));
  QList<double> basic;
  pool.GetArrayDouble(QStringLiteral("Scoring: Basic"), basic);
  EXPECT_EQ(basic, (QList<double>{9, 8}));
  // The second commit goes to a copy, so pool stays as the first one left it.
  EXPECT_EQ(pool.WriteDataString(), [&] {
    FileClass again = pool;
    session.commit(again);
    return again.WriteDataString();
  }()) << "a second commit changes nothing";
}

TEST(PrefsEditSession, UntouchedCopyCommitsNothing) {
  FileClass pool;
  pool.SetString(QStringLiteral("Web Pool Title"), QStringLiteral("Office\tPool"));
  // The whole text is kept for comparison, so a change to the tab in the title would show too.
  const QString before = pool.WriteDataString();
  PrefsEditSession session(pool);
  EXPECT_TRUE(session.commit(pool).isEmpty());
  EXPECT_EQ(pool.WriteDataString(), before);
}

} // namespace
