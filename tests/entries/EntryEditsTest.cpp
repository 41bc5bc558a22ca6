/*
 * Runs the commands that change a document's entry list, and the search and export that read it,
 * against small pools built by EntriesPool. A typical test adds entries, adjusts fields directly,
 * calls settle so that the flags and the signal counter start clear, runs a command and checks the
 * list, the IDs and the marks left on the document. Index 0 is the results row, so the first added
 * entry stands at index 1 with ID 0. The export test also reads its file back through the importer
 * into a second pool.
 */
#include "entries/EntryEdits.h"
#include "entries/BracketsExport.h"
#include "entries/DuplicateRemoval.h"
#include "entries/EntryFinder.h"

#include "EntriesPool.h"
#include "common/ScriptedFeedback.h"
#include "exchange/OlderPoolImport.h"
#include "model/FileClass.h"
#include "store/ZrCrypt.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What the entry commands leave stale after removing entries.
void expectRemovalMarks(const EntriesPool &pool) {
  const PoolDocument &doc = pool.doc;
  EXPECT_FALSE(doc.Saved());
  EXPECT_TRUE(doc.scoresNeedUpdating());
  EXPECT_GT(pool.figureChanges, 0) << "the report data hears of the removal";
  EXPECT_FALSE(doc.outcomesCurrent());
  for (qsizetype i = 0; i < doc.pool().poolEntries.size(); ++i)
    EXPECT_EQ(doc.pool().idToIndexMap.value(doc.pool().poolEntries[i]->ID, -1), i) << "ID map";
  // Equal sizes rule out IDs of removed entries left in the map, which the loop above can't notice
  // because it looks up the remaining entries alone.
  EXPECT_EQ(doc.pool().idToIndexMap.size(), doc.pool().poolEntries.size());
}

TEST(EntryEdits, AddAndDuplicateTakeFreshIdsAndMarkOutcomesStale) {
  EntriesPool pool;
  pool.add(QStringLiteral("Smith"), QStringLiteral("s@x.org"));
  pool.entry(1)->paid = true;
  pool.entry(1)->info[2] = QStringLiteral("Phone");
  pool.entry(1)->tie = QStringLiteral("141");
  // Four places here set the length that a new entry's finish must have; the end of the test
  // empties the list to try the other extreme.
  pool.entry(0)->finish = QList<int>(4, 0);
  pool.settle();
  QSignalSpy listChanges(&pool.doc, &PoolDocument::entriesChanged);

  const int added = EntryEdits::addEntry(pool.doc, true);
  ASSERT_EQ(added, 2);
  const EntryClass &blank = *pool.entry(2);
  EXPECT_EQ(blank.name, QStringLiteral("New Entry"));
  EXPECT_TRUE(blank.quikPik);
  // The results hold ID -1 and Smith took 0, so the next one is 1 and the duplicate below gets 2.
  EXPECT_EQ(blank.ID, 1);
  EXPECT_EQ(blank.finish.size(), 4) << "one count per paid place, as the results have";
  EXPECT_FALSE(pool.doc.Saved());
  EXPECT_FALSE(pool.doc.outcomesCurrent());
  EXPECT_EQ(pool.doc.pool().idToIndexMap.value(1), 2);
  EXPECT_EQ(listChanges.count(), 0) << "an added entry is an insertion, not a change of all";

  const int copy = EntryEdits::duplicateEntry(pool.doc, *pool.entry(1), QStringLiteral("Smith copy"));
  const EntryClass &twin = *pool.entry(copy);
  EXPECT_EQ(twin.name, QStringLiteral("Smith copy"));
  EXPECT_EQ(twin.ID, 2);
  EXPECT_EQ(twin.picksArray, pool.entry(1)->picksArray);
  EXPECT_EQ(twin.tie, QStringLiteral("141"));
  EXPECT_EQ(twin.info, pool.entry(1)->info);
  EXPECT_TRUE(twin.paid);
  EXPECT_EQ(pool.doc.pool().idToIndexMap.value(2), copy);

  // The results' finish may have no places at all.
  pool.entry(0)->finish.clear();
  EXPECT_TRUE(pool.entry(EntryEdits::addEntry(pool.doc, false))->finish.isEmpty());
}

TEST(EntryEdits, DeleteRemovesExactlyTheChosenAndMarksEverythingStale) {
  EntriesPool pool;
  for (const char *name : {"a", "b", "c", "d", "e", "f"})
    pool.add(QLatin1String(name));
  pool.settle();
  QSignalSpy listChanges(&pool.doc, &PoolDocument::entriesRemoved);
  // In list order (any order), with a repeat and the results row's index.
  EXPECT_EQ(EntryEdits::deleteEntries(pool.doc, {5, 0, 2, 4, 2, 99}), 3);
  // Indexes 5, 2 and 4 were e, b and d. The second 2 counts once, 0 is the results row and 99 lies
  // past the end, so 3 entries go and 4 rows stay.
  EXPECT_EQ(pool.names(), (QStringList{"The Results", "a", "c", "f"}));
  EXPECT_EQ(pool.entry(2)->ID, 2) << "survivors keep their IDs";
  EXPECT_EQ(pool.entry(3)->ID, 5);
  expectRemovalMarks(pool);
  EXPECT_EQ(listChanges.count(), 1);
  // IDs are never handed back.
  EXPECT_EQ(pool.entry(EntryEdits::addEntry(pool.doc, false))->ID, 6);
}

TEST(EntryEdits, BogusFollowsTheFirstChosenAndClearingLeavesPaidAlone) {
  EntriesPool pool;
  pool.add(QStringLiteral("a"));
  pool.add(QStringLiteral("b"), {}, false, true);
  pool.add(QStringLiteral("c"));
  pool.entry(2)->paid = false;
  pool.settle();
  // The first chosen (list order) is not bogus: all become bogus, and paid.
  EXPECT_TRUE(EntryEdits::toggleBogus(pool.doc, {3, 2}));
  for (int i : {2, 3}) {
    EXPECT_TRUE(pool.entry(i)->bogus);
    EXPECT_TRUE(pool.entry(i)->paid);
  }
  EXPECT_TRUE(pool.doc.scoresNeedUpdating());
  EXPECT_FALSE(pool.doc.Saved());
  // Clearing bogus keeps each entry's paid flag as it stands.
  pool.entry(3)->paid = false;
  // Now entry 2 comes first and is bogus, so both are cleared; the return value is the new state,
  // false.
  EXPECT_FALSE(EntryEdits::toggleBogus(pool.doc, {2, 3}));
  EXPECT_FALSE(pool.entry(2)->bogus);
  EXPECT_TRUE(pool.entry(2)->paid);
  EXPECT_FALSE(pool.entry(3)->paid);
  EXPECT_FALSE(pool.entry(1)->bogus) << "unchosen entries untouched";

  pool.settle();
  // Index 0 is in the selection to show that the results row is passed over. Being paid has no
  // part in the scores, so they stay current while the document becomes unsaved.
  EntryEdits::markPaid(pool.doc, {3, 0});
  EXPECT_TRUE(pool.entry(3)->paid);
  EXPECT_FALSE(pool.entry(0)->paid);
  EXPECT_GT(pool.figureChanges, 0) << "the report data hears of the paid mark";
  EXPECT_FALSE(pool.doc.scoresNeedUpdating());
  EXPECT_FALSE(pool.doc.Saved());
}

struct DedupeCase {
  const char *name;
  bool byEmail;
  // Each entry: name, e-mail (the picks alike); then a tweak.
  QList<std::pair<QString, QString>> entries;
  std::function<void(EntriesPool &)> tweak;
  QStringList survivors;
};

TEST(DuplicateRemoval, KeysByContentAndByEmail) {
  // The pick tweak moves game 63 from 58 to 58 % 64 + 1 = 59, and the remainder would turn a 64
  // into 1. Run together, ab with c and a with bc would both read abc. An address of a single
  // blank counts as none, so Cy is kept.
  const DedupeCase cases[] = {
      {"paid and ID do not count",
       false,
       {{"Ann", "a@x"}, {"Ann", "a@x"}},
       [](EntriesPool &p) {
         p.entry(2)->paid = !p.entry(1)->paid;
         p.entry(2)->ID = 77;
       },
       {"The Results", "Ann"}},
      {"names differing only in case", false, {{"Ann", "a@x"}, {"ANN", "a@x"}}, {}, {"The Results", "Ann"}},
      {"one pick apart",
       false,
       {{"Ann", "a@x"}, {"Ann", "a@x"}},
       [](EntriesPool &p) { p.entry(2)->setPicks(63, p.entry(2)->picks(63) % 64 + 1); },
       {"The Results", "Ann", "Ann"}},
      {"fields compared one by one, not run together",
       false,
       {{"ab", "c"}, {"a", "bc"}},
       {},
       {"The Results", "ab", "a"}},
      {"an information field apart",
       false,
       {{"Ann", "a@x"}, {"Ann", "a@x"}},
       [](EntriesPool &p) { p.entry(2)->info[4] = QStringLiteral("x"); },
       {"The Results", "Ann", "Ann"}},
      {"addresses in another case",
       true,
       {{"Ann", "A@X.org"}, {"Bob", "a@x.ORG"}},
       {},
       {"The Results", "Ann"}},
      {"no address is no group",
       true,
       {{"Ann", ""}, {"Bob", ""}, {"Cy", " "}},
       {},
       {"The Results", "Ann", "Bob", "Cy"}},
      {"three of a kind", true, {{"Ann", "a@x"}, {"Bob", "a@x"}, {"Cy", "a@x"}}, {}, {"The Results", "Ann"}},
  };
  for (const DedupeCase &c : cases) {
    EntriesPool pool;
    for (const auto &[name, email] : c.entries)
      pool.add(name, email);
    if (c.tweak)
      c.tweak(pool);
    pool.settle();
    // The 1 is the results row, which is listed among the survivors but not among the entries:
    // three of a kind gives 3 + 1 - 2 = 2 removed.
    const int expectedRemoved = int(c.entries.size() + 1 - c.survivors.size());
    EXPECT_EQ(DuplicateRemoval::RemoveDuplicateEntries(pool.doc, c.byEmail), expectedRemoved) << c.name;
    EXPECT_EQ(pool.names(), c.survivors) << c.name;
    // The marks are expected even from the cases that remove nothing, such as one pick apart.
    expectRemovalMarks(pool);
  }
  EXPECT_EQ(DuplicateRemoval::removedMessage(2), QStringLiteral("2 Brackets were removed from the file."));
}

TEST(DuplicateRemoval, SurvivorsStandInIdOrderBehindTheResults) {
  EntriesPool pool;
  pool.add(QStringLiteral("c"), QStringLiteral("c@x"));
  pool.add(QStringLiteral("a"), QStringLiteral("a@x"));
  pool.add(QStringLiteral("a2"), QStringLiteral("A@x"));
  pool.add(QStringLiteral("b"), QStringLiteral("b@x"));
  // a2 keeps ID 2, which is lower than the 10 given to a, and still a survives: the place in the
  // list decides which duplicate stays. The IDs decide the order afterwards: 10, 20, 30 for a, b,
  // c.
  pool.entry(1)->ID = 30;
  pool.entry(2)->ID = 10;
  pool.entry(4)->ID = 20;
  // The results share the address of a, and must neither be removed nor take a with them.
  pool.entry(0)->email = QStringLiteral("a@x");
  EXPECT_EQ(DuplicateRemoval::RemoveDuplicateEntries(pool.doc, true), 1);
  EXPECT_EQ(pool.names(), (QStringList{"The Results", "a", "b", "c"}));
  // Nothing to remove still counts as an edit.
  pool.settle();
  EXPECT_EQ(DuplicateRemoval::RemoveDuplicateEntries(pool.doc, true), 0);
  EXPECT_FALSE(pool.doc.Saved());
}

TEST(EntryFinder, FindsTheTextInTheTickedFieldsOnly) {
  EntriesPool pool;
  pool.add(QStringLiteral("Fred Smithers"), QStringLiteral("fs@x.org"));
  pool.add(QStringLiteral("Ann"), QStringLiteral("smith@x.org"));
  pool.add(QStringLiteral("Bo"), QStringLiteral("b@x.org"));
  pool.entry(3)->info[1] = QStringLiteral("Smith");
  // The results hold the searched text too, so a search that failed to skip them would return
  // index 0.
  pool.entry(0)->name = QStringLiteral("The Results smith");
  using F = EntryFinder::Fields;
  // The flags go by position: name first, then e-mail, and the fourth ticks info[1], where entry 3
  // has its Smith. The text with a leading blank matches Fred Smithers but not Ann's address,
  // which begins with the word.
  const struct {
    const char *name;
    QString text;
    F fields;
    QList<int> expected;
  } cases[] = {
      {"name and e-mail, case ignored", "smith", F{true, true}, {1, 2}},
      {"only in an unticked field", "smith", F{true}, {1}},
      {"an information field", "SMITH", F{false, false, false, true}, {3}},
      {"several fields match once", "s", F{true, true, true, true, true, true, true}, {1, 2, 3}},
      {"blanks are part of the text", " smith", F{true, true}, {1}},
      {"nothing ticked", "smith", F{}, {}},
      {"an empty text", "", F{true, true}, {}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(EntryFinder::find(pool.doc.poolEntries(), c.text, c.fields), c.expected) << c.name;
}

TEST(BracketsExport, ImportsBackAsNewEntriesAndHoldsNothingElse) {
  ScriptedFeedback feedback;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EntriesPool source;
  for (const char *name : {"Ann", "Bob", "Cy"})
    source.add(QLatin1String(name), QStringLiteral("%1@x.org").arg(QLatin1String(name)));
  // A line feed and a tab inside a field must come back unchanged, although the file itself is
  // divided into lines, at the carriage return.
  source.entry(2)->info[3] = QStringLiteral("two\nlines\twith tab");
  source.entry(3)->quikPik = true;
  const QString path = dir.filePath(QStringLiteral("Brackets Export.kvl"));
  // In list order: Cy before Bob.
  ASSERT_TRUE(BracketsExport::write(path, source.entry(0), {source.entry(3), source.entry(2)}));

  const FileClass written(ZrCrypt::DecryptFile(path), false);
  // The default of -1 tells a missing count from a count of 0, which matters for the empty export
  // at the end.
  EXPECT_EQ(written.GetInteger(QStringLiteral("Pool Entries NElements"), -1), 2);
  for (const QString &line : ZrCrypt::DecryptFile(path).split(u'\r', Qt::SkipEmptyParts))
    EXPECT_TRUE(line.startsWith(QStringLiteral("Pool Entries"))) << line.toStdString();

  EntriesPool target;
  target.add(QStringLiteral("Zed"));
  ASSERT_EQ(OlderPoolImport::Import_File(target.doc, path).value_or(OlderPoolImport::ImportResult{}).added,
            2);
  ASSERT_EQ(target.doc.poolEntries().size(), 4);
  // Cy has ID 2 in the source and gets 1 here, so the strings can only be equal because ToString
  // leaves the ID out.
  EXPECT_EQ(target.entry(2)->ToString(), source.entry(3)->ToString());
  EXPECT_EQ(target.entry(3)->ToString(), source.entry(2)->ToString());
  EXPECT_EQ(target.entry(2)->ID, 1) << "new IDs in the importing pool";
  EXPECT_EQ(target.entry(3)->ID, 2);

  // Only the results row chosen: an array of the results alone.
  ASSERT_TRUE(BracketsExport::write(path, source.entry(0), {}));
  EXPECT_EQ(
      FileClass(ZrCrypt::DecryptFile(path), false).GetInteger(QStringLiteral("Pool Entries NElements"), -1),
      0);
}

} // namespace
