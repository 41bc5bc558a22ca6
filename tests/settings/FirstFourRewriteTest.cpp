#include "settings/pool/FirstFourRewrite.h"

#include <gtest/gtest.h>

namespace {

// Two entries (the results first) whose picks name the extra teams in the first round, in
// the First Four games and later, one of them as a pick that does not count.
EntryArray fixture() {
  EntryArray entries;
  for (int e = 0; e < 2; ++e) {
    auto entry = std::make_shared<EntryClass>();
    entry->picksArray = QList<int>(68, 0);
    entry->setPicks(3, 65);            // the winner of game 64 goes on in the round of 64
    entry->setPicks(11, 66);           // and of game 65
    entry->setPicks(33, e ? -65 : 65); // a later pick of team 65 that does not count
    entry->setPicks(40, -66);
    entry->setPicks(64, 65);
    entry->setPicks(65, 22);
    entry->setPicks(66, 67);
    entry->setPicks(67, 50);
    entries.append(entry);
  }
  return entries;
}

struct RewriteCase {
  const char *name;
  const char *working;
  bool on;
  // picks of games 3, 11, 33 (entry 1), 40, 64, 65, 66, 67 afterwards
  std::array<int, 8> picks;
  bool changed;
};

class FirstFourRewriteTest : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(FirstFourRewriteTest, PicksFollowTheNewPairing) {
  const RewriteCase &c = GetParam();
  const EntryArray entries = fixture();
  EXPECT_EQ(FirstFourRewrite::apply(entries, QStringLiteral("6,22,34,50"), QLatin1String(c.working), c.on),
            c.changed);
  const int games[] = {3, 11, 33, 40, 64, 65, 66, 67};
  for (const EntryRef &entry : entries)
    for (size_t i = 0; i < std::size(games); ++i) {
      int expected = c.picks[i];
      if (games[i] == 33 && entry != entries[1])
        expected = std::abs(expected); // the results entry's pick of game 33 counts
      EXPECT_EQ(entry->picksArray.at(games[i]), expected) << c.name << " game " << games[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairings, FirstFourRewriteTest,
    ::testing::Values(
        RewriteCase{"Unchanged", "6,22,34,50", true, {65, 66, -65, -66, 65, 22, 67, 50}, false},
        RewriteCase{"FirstMoved", "11,22,34,50", true, {6, 66, -6, -66, 0, 22, 67, 50}, true},
        RewriteCase{"SecondEmptied", "6,,34,50", true, {65, 22, -65, -22, 65, 0, 67, 50}, true},
        // Switched off: every extra team gives way to its slot team and no First Four pick stays.
        RewriteCase{"SwitchedOff", ",,,", false, {6, 22, -6, -22, 0, 0, 0, 0}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FirstFourRewrite, ShortEntriesOfOlderPoolsAreLeftInRange) {
  auto entry = std::make_shared<EntryClass>();
  entry->picksArray = QList<int>(64, 0);
  entry->setPicks(5, 65);
  FirstFourRewrite::apply({entry}, QStringLiteral("6,22,34,50"), QStringLiteral(",,,"), false);
  EXPECT_EQ(entry->picksArray.size(), 64);
  EXPECT_EQ(entry->picksArray.at(5), 6);
}

} // namespace
