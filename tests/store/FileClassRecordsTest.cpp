// Entry, team and report definition records.
#include "StoreTestHelpers.h"
#include "model/FileClass.h"

#include <gtest/gtest.h>

using namespace StoreTest;

namespace {

// Separates the fields inside one stored record, so it must not occur within a field.
const QChar US = FileClass::kUnitSeparator;

// Picks equal their game number, and every fifth is negative, so a pick read from the wrong
// position or without its sign shows up. The base list starts with its empty slot 0, followed by
// two baselines.
EntryRef annEntry() {
  auto e = std::make_shared<EntryClass>();
  e->ID = 7;
  e->name = "Ann";
  e->tie = "142";
  e->paid = true;
  for (int g = 1; g <= 67; ++g)
    e->picksArray[g] = (g % 5 == 0) ? -g : g;
  e->base = QStringList{QString(), "4", "2"};
  return e;
}

// Compares the fields that an entry record carries. Anything else, such as the score, is not
// checked, so an entry that was read may differ from the written one there.
void expectSameStoredFields(const EntryClass &a, const EntryClass &b) {
  EXPECT_EQ(a.ID, b.ID);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.email, b.email);
  EXPECT_EQ(a.info, b.info);
  EXPECT_EQ(a.tie, b.tie);
  EXPECT_EQ(a.quikPik, b.quikPik);
  EXPECT_EQ(a.paid, b.paid);
  EXPECT_EQ(a.bogus, b.bogus);
  EXPECT_EQ(a.picksArray, b.picksArray);
  EXPECT_EQ(a.base, b.base);
}

} // namespace

// The order is the ID, the name, six more text fields, the tie, three flags with paid in the
// middle, 67 picks, the number of baselines and the baselines: 8 + 1 + 3 + 67 + 1 + 2 = 82. Pick g
// is therefore field 11 + g, so field 16 is pick 5.
TEST(EntryRecords, RecordLayout) {
  const QString record = FileClass::EntryRecord(*annEntry());
  const QStringList fields = record.split(US);
  ASSERT_EQ(fields.size(), 82);
  EXPECT_EQ(fields[0], "7");
  EXPECT_EQ(fields[1], "Ann");
  for (int p = 2; p <= 7; ++p)
    EXPECT_EQ(fields[p], QString());
  EXPECT_EQ(fields[8], "142");
  EXPECT_EQ(fields.mid(9, 3), (QStringList{"false", "true", "false"}));
  EXPECT_EQ(fields[12], "1");
  EXPECT_EQ(fields[16], "-5");
  EXPECT_EQ(fields[78], "67");
  // The count leaves out the empty slot 0 of the base list, which is not written. The reader has
  // to put it back.
  EXPECT_EQ(fields.mid(79), (QStringList{"2", "4", "2"}));
  // No baselines: the record ends with the last pick, a separator and 0.
  EntryClass plain;
  EXPECT_TRUE(FileClass::EntryRecord(plain).endsWith(QString("0") + US + "0"));
  EXPECT_EQ(FileClass::EntryRecord(plain).split(US).size(), 80);
}

// Ends the info list with an empty string and puts line breaks, a tab and non-Latin text before
// it, so that both the field positions and the text encoding are tested.
TEST(EntryRecords, RoundTripThroughTheStoreAndText) {
  FileClass fc;
  auto e = annEntry();
  e->email = "ann@example.org";
  e->info =
      QStringList{QString::fromUtf8("Zoë Ñúñez"), "line1\r\nline2", "a\tb", QString::fromUtf8("北京"), ""};
  e->quikPik = true;
  e->bogus = true;
  fc.Set_KV_Entry("E", *e);
  FileClass back(fc.WriteDataString(), false);
  auto def = std::make_shared<EntryClass>();
  const EntryRef read = back.Get_KV_Entry("E", def);
  // A default comes back as the very object passed in. A different pointer shows that the record
  // was found and read.
  ASSERT_NE(read, def);
  expectSameStoredFields(*read, *e);
}

TEST(EntryArrays, EscapedTextFieldsReadBackInEveryPosition) {
  // Escapes at the edges of fields, next to the separator and in the last baseline.
  const QStringList texts{"\tlead", "trail\r", "\r\n", "a^TAB typed", "^", "\t", "", "x\ty\nz"};
  FileClass fc;
  EntryArray written;
  for (qsizetype i = 0; i < texts.size(); ++i) {
    // The eight texts are rotated through the fields by different offsets. Over the eight entries
    // each text therefore lands once in each of the fields set here, including the last baseline,
    // where the record ends.
    auto e = annEntry();
    e->ID = int(i);
    e->name = texts[i];
    e->email = texts[(i + 1) % texts.size()];
    e->info = QStringList{texts[(i + 2) % texts.size()], "", texts[(i + 3) % texts.size()], "", texts[i]};
    e->tie = texts[(i + 4) % texts.size()];
    e->base = QStringList{QString(), texts[(i + 5) % texts.size()], texts[(i + 6) % texts.size()]};
    written.append(e);
  }
  fc.Set_KV_Array_Entry("E", written);
  FileClass back(fc.WriteDataString(), false);
  EntryArray read;
  back.Get_KV_Array_Entry("E", read);
  ASSERT_EQ(read.size(), written.size());
  for (qsizetype i = 0; i < read.size(); ++i) {
    // What the plain record reader makes of the unescaped value is the reference.
    const QString value = back.GetString(QStringLiteral("E(%1) Data").arg(i), {});
    expectSameStoredFields(*read[i], *FileClass::EntryFromRecord(value));
    // A typed "^TAB" cannot be told from an escaped tab, so "a^TAB typed" comes back with a real
    // tab. The expected entry gets the same replacement before it is compared; the other texts
    // must return unchanged.
    EntryClass expected = *written[i];
    for (QString *text : {&expected.name, &expected.email, &expected.info[0], &expected.info[2],
                          &expected.info[4], &expected.tie, &expected.base[1], &expected.base[2]})
      text->replace(QStringLiteral("^TAB"), QStringLiteral("\t"));
    expectSameStoredFields(*read[i], expected);
  }
}

// Absent and empty records are treated alike. The pointer comparison fixes that no copy is made,
// so a caller who edits the result edits its own default.
TEST(EntryRecords, AbsentOrEmptyRecordGivesTheDefaultItself) {
  FileClass fc;
  auto def = std::make_shared<EntryClass>();
  def->name = "default";
  EXPECT_EQ(fc.Get_KV_Entry("None", def), def);
  fc.SetString("Empty Data", "");
  EXPECT_EQ(fc.Get_KV_Entry("Empty", def), def);
  EXPECT_EQ(def->name, "default");
}

// One record as text, the number of games it is read for and what must come out. Picks 1 and 64
// stand for the range that both bracket sizes, 64 and 67 games, share.
struct RecordCase {
  const char *name;
  QString record;
  int gameCount;
  int id;
  bool paid;
  int pick1;
  int pick64;
  QStringList base;
};

class DamagedEntryRecords : public ::testing::TestWithParam<RecordCase> {};

// Whatever the record holds, the picks array has the size the caller asked for and info has five
// elements, so code that indexes them needs no check for a short record.
TEST_P(DamagedEntryRecords, ReadWithoutFailing) {
  const RecordCase &c = GetParam();
  const EntryRef e = FileClass::EntryFromRecord(c.record, c.gameCount);
  EXPECT_EQ(e->ID, c.id);
  EXPECT_EQ(e->paid, c.paid);
  EXPECT_EQ(e->UBoundPicks(), c.gameCount);
  EXPECT_EQ(e->picksArray.value(1), c.pick1);
  EXPECT_EQ(e->picksArray.value(64), c.pick64);
  EXPECT_EQ(e->base, c.base);
  EXPECT_EQ(e->info.size(), 5);
}

QString joined(const QStringList &fields) {
  return fields.join(US);
}

// The twelve fields before the picks. Only the text of the paid flag varies, to test how flags are
// read.
QStringList head(const char *paid) {
  return {"12", "Bo", "", "", "", "", "", "", "150", "false", paid, "false"};
}

QStringList picks(int n, int value) {
  return QStringList(n, QString::number(value));
}

// "TRUE" and "True" read as true, "yes" as false, and a pick of "abc" as 0. A stated baseline
// count is limited by the fields that are there: 2147483647 with one field gives one baseline, and
// -4 gives none. It also limits them from above, so with a count of 1 the fields after "5" are
// ignored. The last argument names the tests; GoogleTest takes just letters, digits and
// underscores there, so the names have no spaces.
INSTANTIATE_TEST_SUITE_P(
    Store, DamagedEntryRecords,
    ::testing::Values(RecordCase{"cutAfterFlags", joined(head("TRUE")), 67, 12, true, 0, 0, {""}},
                      RecordCase{"tooFewFields", joined({"3", "x"}), 67, 3, false, 0, 0, {""}},
                      RecordCase{
                          "nonNumericPicks",
                          joined(head("yes") + picks(67, 0).replaceInStrings("0", "abc") + QStringList{"0"}),
                          67,
                          12,
                          false,
                          0,
                          0,
                          {""}},
                      RecordCase{"sixtyFourPicksAt64",
                                 joined(head("True") + picks(64, 9) + QStringList{"1", "3"}),
                                 64,
                                 12,
                                 true,
                                 9,
                                 9,
                                 {"", "3"}},
                      // A record of 64 picks read as 67: the count and baselines land in picks 65 to 67.
                      RecordCase{"sixtyFourPicksAt67",
                                 joined(head("false") + picks(64, 9) + QStringList{"1", "3"}),
                                 67,
                                 12,
                                 false,
                                 9,
                                 9,
                                 {""}},
                      RecordCase{"hugeBaselineCount",
                                 joined(head("false") + picks(67, -23) + QStringList{"2147483647", "1"}),
                                 67,
                                 12,
                                 false,
                                 -23,
                                 -23,
                                 {"", "1"}},
                      RecordCase{"negativeBaselineCount",
                                 joined(head("false") + picks(67, 1) + QStringList{"-4", "1"}),
                                 67,
                                 12,
                                 false,
                                 1,
                                 1,
                                 {""}},
                      RecordCase{"extraFieldsIgnored",
                                 joined(head("false") + picks(67, 2) + QStringList{"1", "5", "x", "y"}),
                                 67,
                                 12,
                                 false,
                                 2,
                                 2,
                                 {"", "5"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Kept in the name, the separator would split it in two and move the fields behind it by one, so
// the tie would be read from the wrong place.
TEST(EntryRecords, UnitSeparatorInsideTextIsDroppedSoFieldsStayInPlace) {
  EntryClass e;
  e.name = QString("A") + US + "B";
  e.tie = "99";
  const EntryRef back = FileClass::EntryFromRecord(FileClass::EntryRecord(e));
  EXPECT_EQ(back->name, "AB");
  EXPECT_EQ(back->tie, "99");
}

// Elements 5 to 10 must lose their records when the array shrinks to five, or the old entries
// would lie in the store beyond the new bound.
TEST(EntryArrays, StoredKeysShrinkAndReadBack) {
  FileClass fc;
  EntryArray entries;
  for (int i = 0; i <= 10; ++i) {
    auto e = std::make_shared<EntryClass>();
    e->ID = i;
    e->name = i == 0 ? QStringLiteral("The Results") : QStringLiteral("P%1").arg(i);
    entries << e;
  }
  fc.Set_KV_Array_Entry("Pool Entries", entries);
  EXPECT_EQ(fc.StoredValue("Pool Entries NElements"), "10");
  EXPECT_TRUE(fc.HasKey("Pool Entries(10) Data"));
  entries.resize(5);
  fc.Set_KV_Array_Entry("Pool Entries", entries);
  // One key for the bound and one record for each of the five entries.
  EXPECT_EQ(fc.Count(), 6);
  EXPECT_FALSE(fc.HasKey("Pool Entries(5) Data"));

  // The reader keeps the caller's array object and fills it with new entries.
  EntryArray read{std::make_shared<EntryClass>()};
  const EntryRef old = read[0];
  fc.Get_KV_Array_Entry("Pool Entries", read);
  ASSERT_EQ(read.size(), 5);
  EXPECT_NE(read[0], old);
  for (int i = 0; i < 5; ++i)
    expectSameStoredFields(*read[i], *entries[i]);

  // An element without a record is a fresh entry; no upper bound keeps the size.
  fc.DeletePref("Pool Entries(2) Data");
  fc.DeletePref("Pool Entries NElements");
  // Starts as three null pointers, so the reader has to create the entries itself. Without a bound
  // it stops at these three, even though records 3 and 4 are still stored.
  EntryArray three(3);
  fc.Get_KV_Array_Entry("Pool Entries", three);
  ASSERT_EQ(three.size(), 3);
  EXPECT_EQ(three[1]->name, "P1");
  EXPECT_EQ(three[2]->name, QString());
  EXPECT_EQ(three[2]->UBoundPicks(), 67);

  // A stored bound of -1 is an empty array, unlike the missing bound above, which left the size
  // alone.
  fc.SetInteger("Pool Entries NElements", -1);
  fc.Get_KV_Array_Entry("Pool Entries", three);
  EXPECT_TRUE(three.isEmpty());
}

// The record does not say how many games it covers. Read with the usual 67, the baseline count 1
// and the baseline "8" would become picks 65 and 66, so a caller with 64 games has to pass that
// number.
TEST(EntryArrays, GameCountIsTheCallers) {
  FileClass fc;
  EntryClass old(64);
  old.picksArray[64] = 33;
  old.base = QStringList{QString(), "8"};
  EntryArray entries{std::make_shared<EntryClass>(old)};
  fc.Set_KV_Array_Entry("Pool Entries", entries);
  EntryArray read;
  fc.Get_KV_Array_Entry("Pool Entries", read, 64);
  ASSERT_EQ(read.size(), 1);
  EXPECT_EQ(read[0]->UBoundPicks(), 64);
  EXPECT_EQ(read[0]->picksArray[64], 33);
  EXPECT_EQ(read[0]->base, (QStringList{QString(), "8"}));
}

// The array holds 69 teams because index 0 counts too, which makes the stored bound 68. Seeds run
// from 1 to 16 and start over, so team 12 has seed 13.
TEST(Teams, KeysRoundTripAndShrink) {
  FileClass fc;
  TeamArray teams;
  for (int i = 0; i <= 68; ++i) {
    auto t = std::make_shared<TeamClass>();
    t->ID = i;
    t->name = QStringLiteral("Team %1").arg(i);
    t->abbr = QStringLiteral("T%1").arg(i);
    t->seed = i % 16 + 1;
    t->record = "25-8";
    t->eliminated = i % 3 == 0;
    t->buttonIndex = 130;
    teams << t;
  }
  fc.Set_KV_Array_Team("Pool Teams", teams);
  EXPECT_EQ(fc.StoredValue("Pool Teams NElements"), "68");
  EXPECT_EQ(fc.StoredValue("Pool Teams(12) Seed"), "13");
  EXPECT_EQ(fc.StoredValue("Pool Teams(3) Eliminated"), "True");
  TeamArray read;
  fc.Get_KV_Array_Team("Pool Teams", read);
  ASSERT_EQ(read.size(), 69);
  for (int i = 0; i <= 68; ++i) {
    EXPECT_EQ(read[i]->name, teams[i]->name);
    EXPECT_EQ(read[i]->abbr, teams[i]->abbr);
    EXPECT_EQ(read[i]->seed, teams[i]->seed);
    EXPECT_EQ(read[i]->record, teams[i]->record);
    EXPECT_EQ(read[i]->eliminated, teams[i]->eliminated);
    EXPECT_EQ(read[i]->ID, i);
    // Written as 130 but read as 0: the button index is not kept in the store.
    EXPECT_EQ(read[i]->buttonIndex, 0);
  }
  teams.resize(66);
  fc.Set_KV_Array_Team("Pool Teams", teams);
  // Six keys for each of the 66 teams and one for the bound, 397 in all. A new stored field for
  // teams changes this number.
  EXPECT_EQ(fc.Count(), 1 + 66 * 6);
  EXPECT_FALSE(fc.HasKey("Pool Teams(66) Name"));
}

// The reader fills the object passed in and returns a reference to it. A field without a key is
// reset, so nothing of the old team shows through. This differs from the array readers, which
// leave a list alone when nothing is stored.
TEST(Teams, AbsentKeysSetDefaultsNotCurrentValues) {
  FileClass fc;
  TeamClass t;
  t.name = "x";
  t.seed = 4;
  t.eliminated = true;
  TeamClass &same = fc.Get_KV_Team("None", t);
  EXPECT_EQ(&same, &t);
  EXPECT_EQ(t.name, QString());
  EXPECT_EQ(t.seed, 0);
  EXPECT_FALSE(t.eliminated);
}

namespace {

// Several values are chosen to differ from what the reader gives for an absent key, for example
// sortdirection -1 against 1 and subreport -2 against -1, so a field that is lost on the way shows
// up.
ReportRef makeReport(int columns) {
  auto r = std::make_shared<ReportClass>();
  r->index = 3;
  r->name = "Standings";
  r->show = true;
  r->sortcolumn = 2;
  r->sortdirection = -1;
  r->webName = "standings.html";
  r->sourceIndex = 1;
  r->ReportLoaded = true;
  r->lbOrder = 4;
  r->subreport = -2;
  r->subreportCount = 0;
  r->GroupWithNext = true;
  r->header = "<StyledQuestion>\r\n<SectionText/></StyledQuestion>";
  r->footer = "foot";
  r->copiedSourceIndex = 5;
  for (int i = 0; i < columns; ++i) {
    auto f = std::make_shared<FieldClass>();
    f->show = i % 2 == 0;
    f->align = 3;
    f->index = i;
    f->order = -i;
    f->sourceCol = i + 10;
    f->name = QStringLiteral("Col %1").arg(i);
    f->webName = QStringLiteral("c%1").arg(i);
    f->width = i == 1 ? "40%" : "40";
    f->columnType = 1;
    r->fields << f;
  }
  return r;
}

} // namespace

// ReportLoaded is set in the report but stored as False, so a report read from the store starts
// out as not loaded.
TEST(Reports, RoundTripClearsReportLoaded) {
  FileClass fc;
  const ReportRef r = makeReport(3);
  fc.Set_Report("Temp Report", *r);
  EXPECT_EQ(fc.StoredValue("Temp Report ReportLoaded"), "False");
  // Fixes the order of the nine fields in a column record: show, align, index, order, sourceCol,
  // name, webName, width and columnType. The reader goes by position, so reordering them would
  // misread pools that are already stored.
  EXPECT_EQ(fc.StoredValue("Temp Report Fields(0) Fields"), QString("true") + US + "3" + US + "0" + US + "0" +
                                                                US + "10" + US + "Col 0" + US + "c0" + US +
                                                                "40" + US + "1");
  FileClass back(fc.WriteDataString(), false);
  ReportClass copy;
  ReportClass &same = back.Get_Report("Temp Report", copy);
  EXPECT_EQ(&same, &copy);
  EXPECT_EQ(copy.name, r->name);
  EXPECT_EQ(copy.header, r->header);
  EXPECT_EQ(copy.sortdirection, -1);
  EXPECT_EQ(copy.subreport, -2);
  EXPECT_EQ(copy.copiedSourceIndex, 5);
  EXPECT_TRUE(copy.GroupWithNext);
  EXPECT_FALSE(copy.ReportLoaded);
  ASSERT_EQ(copy.fields.size(), 3);
  // The columns are held by shared pointers; the copy must have its own, or editing one report
  // would change the other.
  EXPECT_NE(copy.fields[0], r->fields[0]);
  EXPECT_EQ(copy.fields[1]->width, "40%");
  EXPECT_EQ(copy.fields[2]->order, -2);
  EXPECT_FALSE(copy.fields[1]->show);
}

// Starts from a filled report so that a field the reader skips would keep its old value and fail.
// Most numbers do not fall back to 0: the sort direction becomes 1, and the list order and
// subreport fields become -1.
TEST(Reports, AbsentKeysGiveReaderDefaults) {
  FileClass fc;
  ReportClass r = *makeReport(2);
  fc.Get_Report("Missing", r);
  EXPECT_EQ(r.index, 0);
  EXPECT_EQ(r.name, QString());
  EXPECT_FALSE(r.show);
  EXPECT_EQ(r.sortcolumn, 0);
  EXPECT_EQ(r.sortdirection, 1);
  EXPECT_EQ(r.lbOrder, -1);
  EXPECT_EQ(r.subreport, -1);
  EXPECT_EQ(r.subreportCount, -1);
  EXPECT_EQ(r.copiedSourceIndex, -1);
  // The column array keeps its size when nothing is stored, each element a new column.
  ASSERT_EQ(r.fields.size(), 2);
  EXPECT_EQ(r.fields[0]->name, QString());
}

TEST(Reports, ArraysShrinkReportsAndColumns) {
  FileClass fc;
  ReportArray reports;
  for (int i = 0; i < 12; ++i)
    reports << makeReport(5);
  fc.Set_Report_Array("Reports", reports);
  EXPECT_EQ(fc.StoredValue("Reports NElements"), "11");
  // Fifteen keys for the report's own values, one for the bound of its columns and one for each of
  // the five columns: 21. Twelve reports with their bound make 253 keys.
  const int perReport = 15 + 1 + 5;
  EXPECT_EQ(fc.Count(), 1 + 12 * perReport);
  reports.resize(10);
  // Shrinks in both directions at once: two reports go, and report 0 loses two columns. That
  // leaves 1 + 10 * 21 - 2 = 209 keys.
  reports[0]->fields.resize(3);
  fc.Set_Report_Array("Reports", reports);
  EXPECT_EQ(fc.Count(), 1 + 10 * perReport - 2);
  EXPECT_FALSE(fc.HasKey("Reports(0) Fields(3) Fields"));
  // Searches by prefix, so leftover column records of the dropped reports are found as well as
  // their own values.
  for (const QString &k : keysOf(fc))
    EXPECT_FALSE(k.startsWith("Reports(10)") || k.startsWith("Reports(11)")) << k.toStdString();

  ReportArray read;
  fc.Get_Report_Array("Reports", read);
  ASSERT_EQ(read.size(), 10);
  EXPECT_EQ(read[0]->fields.size(), 3);
  EXPECT_EQ(read[9]->fields.size(), 5);

  ReportArray none;
  FileClass().Get_Report_Array("Reports", none);
  EXPECT_TRUE(none.isEmpty());
}

TEST(Reports, MalformedColumnRecordsLeaveTheColumnAlone) {
  FileClass fc;
  FieldClass column;
  column.name = "kept";
  // Two fields, ten fields and an empty record. None has the nine fields of a column, so the whole
  // record is passed over instead of being read as far as it goes.
  for (const QString &record : {QString("true") + US + "1", QStringList(10, "1").join(US), QString()}) {
    fc.SetString("C Fields", record);
    fc.Get_Fields("C", column);
    EXPECT_EQ(column.name, "kept");
  }
  // Nine fields are accepted even if one is unreadable: the index "x" reads as 0, and the fields
  // after it are still taken from their own positions.
  fc.SetString("C Fields", QStringList{"TRUE", "2", "x", "4", "5", "n", "w", "wide", "7"}.join(US));
  fc.Get_Fields("C", column);
  EXPECT_TRUE(column.show);
  EXPECT_EQ(column.index, 0);
  EXPECT_EQ(column.width, "wide");
  EXPECT_EQ(column.columnType, 7);
}

// A separator left in the name would make ten fields, and the reader would then ignore the whole
// record, losing the column type with it.
TEST(Reports, UnitSeparatorInAColumnNameIsDropped) {
  FileClass fc;
  FieldClass column;
  column.name = QString("a") + US + "b";
  column.columnType = 2;
  fc.Set_Fields("C", column);
  FieldClass back;
  fc.Get_Fields("C", back);
  EXPECT_EQ(back.name, "ab");
  EXPECT_EQ(back.columnType, 2);
}

// Each damaged report may claim as many columns as the store has keys; together they must not
// multiply into one column object per report and key.
TEST(Reports, DamagedColumnCountsAcrossReportsShareOneBound) {
  // The 300 reports claim a million columns each, while the store holds 302 keys and a single real
  // column record.
  QString text = QStringLiteral("Reports NElements\t299\r");
  for (int i = 0; i < 300; ++i)
    text += QStringLiteral("Reports(%1) Fields NElements\t1000000\r").arg(i);
  text += QStringLiteral("Reports(0) Fields(0) Fields\t") +
          QStringList{"true", "1", "2", "3", "4", "Name", "web", "40", "0"}.join(US) + u'\r';
  const FileClass fc(text, false);
  // With 302 keys the bound is 1024, for the columns of the whole array together. A limit applied
  // to each report by itself would allow up to 300 times as many.
  const qsizetype bound = std::max<qsizetype>(fc.Count(), 1024);

  ReportArray reports;
  fc.Get_Report_Array("Reports", reports);
  ASSERT_EQ(reports.size(), 300);
  qsizetype columns = 0;
  for (const ReportRef &report : reports)
    columns += report->fields.size();
  EXPECT_LE(columns, bound);
  ASSERT_FALSE(reports[0]->fields.isEmpty());
  // The limit must not cost the one column that does exist.
  EXPECT_EQ(reports[0]->fields[0]->name, "Name");

  ReportClass one;
  fc.Get_Report("Reports(7)", one);
  EXPECT_LE(one.fields.size(), bound);
}

// A report keeps the place its records stand at, its stored index notwithstanding; a place without
// records is read from its absent keys and named. A record far beyond the others follows them,
// after the built-in places, with no report made for the places between.
TEST(Reports, ArrayKeepsEachReportAtItsPlace) {
  // Places 0 to 8 belong to the built-in reports, so a report without a usable place of its own
  // goes to 9 at the earliest.
  QList<int> builtIns;
  for (int i = 0; i < 9; ++i)
    builtIns << i;
  // In the last case places 0 and 1 are stored along with one record at 2,000,000,000. That record
  // is read to place 9, and the empty built-in places 2 to 8 are listed as missing, which makes
  // ten reports. With a record at 50,000 and the built-in reports complete, nothing is missing.
  const struct Case {
    const char *what;
    QList<int> stored; // places holding a record
    const char *stated;
    QList<int> places; // where each record is read to
    QList<int> missing;
  } cases[] = {
      {"the first report missing", builtIns.mid(1), "8", builtIns.mid(1), {0}},
      {"a built-in report missing",
       QList<int>{0, 1, 2, 4, 5, 6, 7, 8, 9},
       "9",
       {0, 1, 2, 4, 5, 6, 7, 8, 9},
       {3}},
      {"a report of the manager's missing",
       builtIns + QList<int>{9, 11},
       "11",
       builtIns + QList<int>{9, 11},
       {10}},
      {"as many places missing as records present", {0, 10}, "10", {0, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"a record at 50,000", builtIns + QList<int>{50000}, "2147483647", builtIns + QList<int>{9}, {}},
      {"a record at 2,000,000,000 after a few",
       {0, 1, 2000000000},
       "2147483647",
       {0, 1, 9},
       {2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FileClass fc;
    fc.SetString("Reports NElements", c.stated);
    for (const int i : c.stored) {
      fc.SetString(QStringLiteral("Reports(%1) Name").arg(i), QStringLiteral("R%1").arg(i));
      // The same wrong index goes into each record, so a reader that trusted it would put the
      // reports on top of one another.
      fc.SetString(QStringLiteral("Reports(%1) Index").arg(i), "7");
    }
    ReportArray reports;
    // The list is not empty beforehand, so a reader that appended to it without clearing it would
    // fail.
    QList<int> missing{-5};
    fc.Get_Report_Array("Reports", reports, &missing);
    ASSERT_EQ(reports.size(), c.places.last() + 1);
    // As standard vectors: Qt's comparison of two empty lists hands memcmp a null pointer.
    EXPECT_EQ(std::vector<int>(missing.cbegin(), missing.cend()),
              std::vector<int>(c.missing.cbegin(), c.missing.cend()));
    for (qsizetype k = 0; k < c.stored.size(); ++k)
      EXPECT_EQ(reports[c.places[k]]->name, QStringLiteral("R%1").arg(c.stored[k]));
    for (qsizetype place = 0; place < reports.size(); ++place) {
      // The index is set from the place, both for stored reports that claimed 7 and for places
      // without a record. The latter also have the reader's values for absent keys: an empty name
      // and a list order of -1.
      EXPECT_EQ(reports[place]->index, place);
      if (c.missing.contains(place)) {
        EXPECT_EQ(reports[place]->name, QString());
        EXPECT_EQ(reports[place]->lbOrder, -1);
      }
    }
    // Written back, every report is at its place and nothing else remains: read again, the
    // array is the same.
    fc.Set_Report_Array("Reports", reports);
    ReportArray again;
    fc.Get_Report_Array("Reports", again);
    ASSERT_EQ(again.size(), reports.size());
    for (qsizetype place = 0; place < reports.size(); ++place)
      EXPECT_EQ(again[place]->name, reports[place]->name);
    // Records that were moved down, such as the one from 50,000 to place 9, must be gone from
    // their old place, or the same report would be stored twice.
    for (const int i : c.stored)
      if (i >= reports.size()) {
        EXPECT_FALSE(fc.HasKey(QStringLiteral("Reports(%1) Name").arg(i))) << i;
      }
  }
}

// A stated count cut short hides no report the store holds: each whole record after it (its
// name, and its own place as its index, as the program writes it) is read at its place; a stray
// key or a record numbered for another place is not. Written back, the count states every report
// and no record beyond the last one remains, however far beyond the old count it stood.
TEST(Reports, WholeRecordsBeyondTheStatedCountAreRead) {
  // A record beyond the count needs both a name and an index equal to its place. Place 2 with
  // index 7 fails the second condition and a lone Index key the first, so neither adds a report.
  // With places 0 and 3 the array has four reports, and 1 and 2 are listed as missing.
  const struct Case {
    const char *what;
    QList<std::pair<int, int>> records; // place, stored index
    QStringList stray;                  // keys of no whole record
    QList<int> places;                  // where each record named R<place> is read to
    QList<int> missing;
  } cases[] = {
      {"two after a count of one", {{0, 0}, {1, 1}, {2, 2}}, {}, {0, 1, 2}, {}},
      {"one numbered for another place", {{0, 0}, {1, 1}, {2, 7}}, {}, {0, 1}, {}},
      {"an index without a name", {{0, 0}}, {"Reports(2) Index"}, {0}, {}},
      {"a gap before one", {{0, 0}, {3, 3}}, {}, {0, 3}, {1, 2}},
      {"one far beyond", {{0, 0}, {50000, 50000}}, {}, {0, 9}, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FileClass fc;
    // The bound 0 states a single report, so whatever is read beyond place 0 comes from the search
    // for whole records.
    fc.SetString("Reports NElements", "0");
    for (const auto &[place, index] : c.records) {
      fc.SetString(QStringLiteral("Reports(%1) Name").arg(place), QStringLiteral("R%1").arg(place));
      fc.SetString(QStringLiteral("Reports(%1) Index").arg(place), QString::number(index));
    }
    for (const QString &key : c.stray)
      fc.SetString(key, QStringLiteral("2"));
    ReportArray reports;
    QList<int> missing;
    fc.Get_Report_Array("Reports", reports, &missing);
    ASSERT_EQ(reports.size(), c.places.last() + 1);
    EXPECT_EQ(std::vector<int>(missing.cbegin(), missing.cend()),
              std::vector<int>(c.missing.cbegin(), c.missing.cend()));
    // Counting the names catches a report that was read without being expected, which the loop
    // over the expected places alone would miss.
    qsizetype named = 0;
    for (const ReportRef &report : reports)
      named += report->name.isEmpty() ? 0 : 1;
    EXPECT_EQ(named, c.places.size());
    for (qsizetype k = 0; k < c.places.size(); ++k)
      EXPECT_EQ(reports[c.places[k]]->name, QStringLiteral("R%1").arg(c.records[k].first));

    // The last report dropped, the array written back states the rest, and only them.
    reports.removeLast();
    fc.Set_Report_Array("Reports", reports);
    // The default is -2 because -1 is a valid bound: the case with one report has an empty array
    // after the removal.
    EXPECT_EQ(fc.GetInteger("Reports NElements", -2), reports.size() - 1);
    ReportArray again;
    fc.Get_Report_Array("Reports", again);
    ASSERT_EQ(again.size(), reports.size());
    for (const auto &[place, index] : c.records)
      if (place >= reports.size()) {
        EXPECT_FALSE(fc.HasKey(QStringLiteral("Reports(%1) Name").arg(place))) << place;
      }
  }
}

// Stated counts are outside input: records are made for what the store holds, and every
// array that states more than it holds is found.
TEST(RecordArrays, SizedByTheRecordsPresentNotByTheStatedCount) {
  FileClass fc;
  EntryArray entries;
  TeamArray teams;
  ReportArray reports;
  for (int i = 0; i < 5; ++i) {
    entries << annEntry();
    teams << std::make_shared<TeamClass>();
    reports << std::make_shared<ReportClass>();
  }
  fc.Set_KV_Array_Entry("Pool Entries", entries);
  fc.Set_KV_Array_Team("Pool Teams", teams);
  fc.Set_Report_Array("Reports", reports);
  // Five elements with a bound of 4 are complete, so nothing is reported before the damage is
  // done.
  EXPECT_TRUE(fc.ArrayShortfalls().isEmpty());
  fc.DeletePref("Pool Entries(2) Data"); // brackets close up over a hole; teams keep their IDs
  // With this many keys in the store, a limit taken from the key count would still allow far more
  // than five records.
  for (int i = 0; i < 100000; ++i)
    fc.SetString(QStringLiteral("junk %1").arg(i), "x");

  // size is for teams and reports, entries for the brackets after the hole at 2. A bound of 3
  // covers places 0 to 3: four teams, but just three entries, since 2 has no record. The second
  // case is too large for an int and must act like the first.
  struct Case {
    const char *stated;
    qsizetype size;
    qsizetype entries;
  } cases[] = {{"2147483647", 5, 4}, {"99999999999", 5, 4}, {"10", 5, 4},
               {"3", 4, 3},          {"4", 5, 4},           {"0", 1, 1}};
  for (const Case &c : cases) {
    for (const char *key : {"Pool Entries", "Pool Teams", "Reports"})
      fc.SetString(QLatin1String(key) + " NElements", QLatin1String(c.stated));
    EntryArray readEntries;
    TeamArray readTeams;
    ReportArray readReports;
    fc.Get_KV_Array_Entry("Pool Entries", readEntries);
    fc.Get_KV_Array_Team("Pool Teams", readTeams);
    fc.Get_Report_Array("Reports", readReports);
    EXPECT_EQ(readEntries.size(), c.entries) << c.stated;
    EXPECT_EQ(readTeams.size(), c.size) << c.stated;
    EXPECT_EQ(readReports.size(), c.size) << c.stated;
    // Entry 3 has moved up to index 2. The name check shows that a real record is there and not a
    // blank entry filling the hole.
    for (qsizetype i = 1; i < readEntries.size(); ++i)
      EXPECT_EQ(readEntries[i]->name, "Ann") << c.stated << ' ' << i;
  }

  // One array with a huge bound, one whose bound is right and one that states twice what it holds.
  fc.SetString("Pool Entries NElements", "2147483647");
  fc.SetString("Pool Teams NElements", "4");
  fc.SetString("Reports NElements", "9");
  QStringList found;
  for (const FileClass::ArrayShortfall &s : fc.ArrayShortfalls())
    found << QStringLiteral("%1 %2/%3").arg(s.key).arg(s.present).arg(s.stated);
  // The number stated is the bound plus one, which for the entries no longer fits an int. Four are
  // present because record 2 was deleted. The teams are left out, as they hold the five they
  // state.
  EXPECT_EQ(found, (QStringList{"Pool Entries 4/2147483648", "Reports 5/10"}));
}
