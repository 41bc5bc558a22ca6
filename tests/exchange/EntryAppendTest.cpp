/*
 * Puts three ways of adding entries to a pool through one test body: web entry records, an older
 * pool's file and QuikPik brackets. Each AppendPath runs its own import on the fixture's pool and
 * returns the number added. The body then checks the insertion signal, the IDs, the ID map and the
 * pool's marks in the same way for all three.
 */
#include "ExchangeFixture.h"

#include "../mainwindow/PoolFiles.h"
#include "entries/QuikPikBatch.h"
#include "exchange/OlderPoolImport.h"
#include "exchange/WebEntryRecord.h"

#include <QSignalSpy>

#include <functional>

namespace {

// One web entry record, with team 1 picked in all 67 games. Records can be joined simply by adding
// the strings, as each ends with a line end.
QString webRecord(const QString &name) {
  QStringList picks;
  for (int g = 0; g < 67; ++g)
    picks.append(QStringLiteral("1"));
  return QStringLiteral("JavaName:%1:END\r\nJavaEmail:%1@example.org:END\r\nJavaData:%2:END\r\n")
      .arg(name, picks.join(u','));
}

// A way into the pool that adds entries; returns how many it added.
struct AppendPath {
  const char *name;
  // A path that fails returns 0, which stops the test at its check for more than one entry.
  std::function<int(PoolDocument &, const QTemporaryDir &)> add;
};

// GoogleTest finds this function by the argument's type and prints the path's name with it instead
// of the raw bytes of the struct.
void PrintTo(const AppendPath &path, std::ostream *os) {
  *os << path.name;
}

class EntryAppendTest : public ExchangeFixture, public ::testing::WithParamInterface<AppendPath> {};

// Each way in hands its entries over at once: the lists hear one insertion covering all of
// them, the IDs go on from the pool's counter and the ID map finds every new entry.
TEST_P(EntryAppendTest, NewEntriesArriveInOneInsertionWithTheNextIds) {
  // An earlier entry gone leaves the pool's counter ahead of its highest ID.
  doc.removeEntries({2});
  // Both marks are set to the opposite of what the insertion must leave behind.
  doc.setOutcomesCurrent(true);
  doc.SetSaved(true);
  // Counts the entry at index 0 as well, so it is also the index the first new entry gets.
  const int before = int(doc.poolEntries().size());
  const int counter = nextId();
  QSignalSpy inserted(&doc, &PoolDocument::entriesInserted);

  const int added = GetParam().add(doc, dir);

  ASSERT_GT(added, 1);
  ASSERT_EQ(doc.poolEntries().size(), before + added);
  ASSERT_EQ(inserted.size(), 1);
  EXPECT_EQ(inserted[0][0].toInt(), before);
  // The signal carries the first and last index, both included. With six entries in the array
  // before and three added, that is 6 and 8.
  EXPECT_EQ(inserted[0][1].toInt(), before + added - 1);
  for (int k = 0; k < added; ++k) {
    EXPECT_EQ(entry(before + k).ID, counter + 1 + k) << k;
    // An ID that the map lacks gives -1, which equals no index.
    EXPECT_EQ(doc.pool().idToIndexMap.value(counter + 1 + k, -1), before + k) << k;
  }
  EXPECT_EQ(nextId(), counter + added);
  EXPECT_FALSE(doc.outcomesCurrent()) << "the new entries are in no outcome count";
  EXPECT_FALSE(doc.Saved());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, EntryAppendTest,
    ::testing::Values(AppendPath{"WebEntryRecords",
                                 [](PoolDocument &d, const QTemporaryDir &) {
                                   return WebEntryRecord::Import_Java_File(
                                       d, webRecord(QStringLiteral("Ann")) +
                                              webRecord(QStringLiteral("Bob")) +
                                              webRecord(QStringLiteral("Cy")));
                                 }},
                      AppendPath{"OlderPool",
                                 [](PoolDocument &d, const QTemporaryDir &dir) {
                                   // The other pool is generated and written to a file first,
                                   // because this import reads from a path.
                                   const QString file = dir.filePath(QStringLiteral("other.kvl"));
                                   if (!PoolFiles::writeEnciphered(
                                           file, PoolFiles::documentText(PoolFiles::generate(4, 1, 99))))
                                     return 0;
                                   return OlderPoolImport::Import_File(d, file)
                                       .value_or(OlderPoolImport::ImportResult{})
                                       .added;
                                 }},
                      AppendPath{"QuikPiks",
                                 [](PoolDocument &d, const QTemporaryDir &) {
                                   QuikPikRequest request;
                                   request.sources = {1, 3};
                                   request.perSource = 2;
                                   QuikPikBatch batch(d.poolForEditing(), 4);
                                   // A negative return from run() means the batch failed;
                                   // otherwise made() tells how many brackets it created.
                                   return batch.run(request) < 0 ? 0 : batch.made();
                                 }}),
    [](const ::testing::TestParamInfo<AppendPath> &info) { return std::string(info.param.name); });

} // namespace
