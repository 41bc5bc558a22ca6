// The store as a whole: key/value text, value escapes, the preferences file and progress.
#include "StoreTestHelpers.h"
#include "WriteFailure.h"
#include "common/ScriptedFeedback.h"
#include "model/FileClass.h"
#include "store/FileTypeCodes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace StoreTest;

namespace {

// Records in the text form end with this character, whereas the preferences file on disk ends its
// lines with LF.
const QString CR = QStringLiteral("\r");

} // namespace

// One text and the store it should load into. The two lists run in parallel, since the test uses a
// key's index to look up its value, so they must be equally long.
struct LineCase {
  const char *name;
  QString text;
  QStringList keys;   // expected keys in order
  QStringList values; // expected stored values
};

class KeyValueLines : public ::testing::TestWithParam<LineCase> {};

// Text passed to this constructor binds no file, so a store with content still counts as neither
// created nor in step.
TEST_P(KeyValueLines, ParsesOnlyLinesWithExactlyOneTab) {
  const LineCase &c = GetParam();
  FileClass fc(c.text, false);
  // A wrong count stops the test here, before the loop asks for a key at an index the store may
  // not have.
  ASSERT_EQ(fc.Count(), c.keys.size());
  for (int i = 0; i < c.keys.size(); ++i) {
    EXPECT_EQ(fc.Key(i), c.keys[i]);
    // StoredValue gives the value with its escapes still in place, so the valuesKeptEscaped case
    // expects ^CR and ^TAB as written.
    EXPECT_EQ(fc.StoredValue(c.keys[i]), c.values[i]);
  }
  EXPECT_FALSE(fc.inStepWithFile);
  EXPECT_FALSE(fc.Created());
}

// Only CR splits lines. In lfIsNotALineEnd the whole text is therefore one line with two tabs and
// is dropped, leaving no keys. The lambda turns each case name into part of a test name, so names
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Store, KeyValueLines,
                         ::testing::Values(LineCase{"empty", QString(), {}, {}},
                                           LineCase{"plain", "A\t1\rB\t2\r", {"A", "B"}, {"1", "2"}},
                                           LineCase{"noFinalCR", "A\t1\rB\t2", {"A", "B"}, {"1", "2"}},
                                           LineCase{"emptyValue", "A\t\r", {"A"}, {""}},
                                           LineCase{"emptyKey", "\tv\r", {""}, {"v"}},
                                           LineCase{"twoTabsDropped", "A\t1\t2\rB\t2\r", {"B"}, {"2"}},
                                           LineCase{"noTabDropped", "just text\rB\t2\r", {"B"}, {"2"}},
                                           LineCase{"manyTabsDropped", "A\t\t\t\t\t\t\rB\tx", {"B"}, {"x"}},
                                           LineCase{"laterWins", "A\t1\rA\t2\r", {"A"}, {"2"}},
                                           LineCase{"blankLinesSkipped", "\r\r\rA\t1\r\r", {"A"}, {"1"}},
                                           LineCase{"lfIsNotALineEnd", "A\t1\nB\t2\n", {}, {}},
                                           LineCase{
                                               "valuesKeptEscaped", "A\tx^CRy^TABz\r", {"A"}, {"x^CRy^TABz"}},
                                           LineCase{"nonAscii",
                                                    QString::fromUtf8("Zoë\tŁódź 北京\r"),
                                                    {QString::fromUtf8("Zoë")},
                                                    {QString::fromUtf8("Łódź 北京")}}),
                         [](const auto &info) { return std::string(info.param.name); });

// The parser does not take LF as a line end, so text with CR LF ends needs its LFs removed before
// it is loaded.
TEST(FileClassText, CrLfTextWithLfRemovedLoadsLikeCrText) {
  QString crlf = "A\t1\r\nB\t2\r\n";
  crlf.remove(u'\n');
  FileClass a(crlf, false), b(QStringLiteral("A\t1\rB\t2\r"), false);
  EXPECT_EQ(a.WriteDataString(), b.WriteDataString());
}

// A file's first bytes tell whether it can be the store's text, before the rest is read: the
// store's own text does, however its first value is cut; a table, lines of text or a binary
// file do not.
TEST(FileClassText, OnlyTheStoresOwnRecordsBeginLikeItsText) {
  FileClass store;
  store.SetString(QStringLiteral("Reports NElements"), QStringLiteral("-1"));
  // 27 characters repeated 400 times make 10,800 before escaping, so a cut at 4096 bytes falls
  // inside this value and the head ends without a closing CR. The LFs and tabs in the style text
  // must not count against it, because they are written as escapes.
  store.SetString(QStringLiteral("MasterStyles.css"), QStringLiteral("body {\n\tfont-size: 13px;\n}\n").repeated(400));
  const QByteArray own = store.WriteDataString().toUtf8();
  struct Case {
    const char *label;
    QByteArray head;
    bool begins;
  };
  // Each complete record needs exactly one tab before its CR; only the last, cut-off one may lack
  // it, as "Pool Ent" does. The two-column table with LF ends has no CR, so it reads as one record
  // with three tabs and is refused. In the last case the length 11 is given because QByteArray
  // would otherwise stop at the NUL and lose the byte under test.
  const Case cases[] = {
      {"the store's text, its first KBs", own.left(4096), true},
      {"the store's text with CR LF line ends", QByteArray(own).replace("\r", "\r\n").left(4096), true},
      {"a short store's text", "Application Name\tKestrova 2015\r", true},
      {"an empty key", "\tvalue\rKey\tvalue\r", true},
      {"a record cut within its key", "Application Name\tKestrova 2015\rPool Ent", true},
      {"nothing", "", false},
      {"line ends only", "\r\n\r\n", false},
      {"a table, LF line ends", "Team\tRegion\tSeed\nDuke\tEast\t1\n", false},
      {"a table, CR LF line ends", "Team\tRegion\tSeed\r\nDuke\tEast\t1\r\n", false},
      {"two columns, LF line ends", "Team\tSeed\nDuke\t1\nKansas\t2\n", false},
      {"a table after a record", "Key\tvalue\rTeam\tRegion\tSeed\r", false},
      {"a line of text before the records", "Pool of 2015\rApplication Name\tKestrova 2015\r", false},
      {"a key longer than 1 KiB", QByteArray(1025, 'k') + "\tv\r", false},
      {"a control character in a key", "Key\x01\tvalue\r", false},
      {"a NUL in a value", QByteArray("Key\tva\0lue\r", 11), false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FileClass::BeginsLikeText(c.head), c.begins) << c.label;
}

// The values cover what could break the record format: line ends and a tab inside a value, an
// empty key, an empty value and text outside ASCII.
TEST(FileClassText, WriteDataStringRoundTripsEveryKeyAndValue) {
  FileClass fc;
  fc.SetString("Text", "line1\r\nline2\tend");
  fc.SetString("", "empty key");
  fc.SetString("Empty", "");
  fc.SetInteger("N", -5);
  fc.SetString(QString::fromUtf8("Ünï"), QString::fromUtf8("κόσμε"));
  const QString text = fc.WriteDataString();
  EXPECT_TRUE(text.endsWith(CR));
  EXPECT_FALSE(text.contains(u'\n'));
  // One tab per record separates key from value. The tab inside "Text" must have become ^TAB, or
  // the count would be one too high and the record would be dropped on loading.
  EXPECT_EQ(text.count(u'\t'), fc.Count());
  FileClass back(text, false);
  ASSERT_EQ(back.Count(), fc.Count());
  for (int i = 0; i < fc.Count(); ++i) {
    EXPECT_EQ(back.Key(i), fc.Key(i));
    EXPECT_EQ(back.StoredValue(fc.Key(i)), fc.StoredValue(fc.Key(i)));
  }
  EXPECT_EQ(back.GetString("Text", {}), QStringLiteral("line1\r\nline2\tend"));
  // Writing the reloaded store must give the identical text, which also pins the order of the
  // keys.
  EXPECT_EQ(back.WriteDataString(), text);
}

TEST(FileClassText, EmptyStoreGivesEmptyText) {
  // The feedback object is not handed to the store; it has to exist before the call whose progress
  // it records.
  ScriptedFeedback feedback;
  FileClass fc;
  EXPECT_EQ(fc.WriteDataString(), QString());
  EXPECT_EQ(feedback.labels, QStringList{"Saving File..."});
  // The maximum is otherwise keys less one, which would be -1 for an empty store; 0 is expected
  // instead.
  EXPECT_EQ(feedback.progressMaximum, 0);
  EXPECT_FALSE(feedback.progressOpen);
}

TEST(FileClassText, EscapesAreAppliedToValuesOnly) {
  FileClass fc;
  fc.SetString("K", "a\rb\nc\td");
  EXPECT_EQ(fc.StoredValue("K"), QStringLiteral("a^CRb^LFc^TABd"));
  EXPECT_EQ(fc.GetString("K", {}), QStringLiteral("a\rb\nc\td"));
  // The caret is not escaped, so an escape text that was typed comes back as the character.
  fc.SetString("K", "x^TABy");
  EXPECT_EQ(fc.GetString("K", {}), QStringLiteral("x\ty"));
  // A default is returned as passed.
  EXPECT_EQ(fc.GetString("Missing", "x^TABy"), QStringLiteral("x^TABy"));
  // Sequential undoing: "^CR" first, then "^LF", then "^TAB".
  EXPECT_EQ(FileClass::Convert_CRs("^^CRLF^LF"), QStringLiteral("^\rLF\n"));
}

// These cases run only from stored to plain; the escaping direction is checked in
// EscapingRoundTripsEveryControlCharacterPlacement.
struct EscapeCase {
  const char *name;
  QString stored;
  QString plain;
};

class ValueEscapes : public ::testing::TestWithParam<EscapeCase> {};

// Undoing reads each escape where it stands, at either end of the text, next to carets and
// next to one another; anything else, a lower-case or cut-off escape included, stays as typed.
TEST_P(ValueEscapes, UndoneInOnePlaceOrAField) {
  const EscapeCase &c = GetParam();
  EXPECT_EQ(FileClass::Convert_CRs(c.stored), c.plain);
  EXPECT_EQ(FileClass::Unescaped(c.stored), c.plain);
  // A field inside a longer value reads the same as the value alone: the text after it would
  // complete a caret at its end.
  const QString around = QStringLiteral("x^") + c.stored + QStringLiteral("CR");
  // The view skips the two characters "x^" and ends where the field ends. For "a^b^" the full text
  // is "x^a^b^CR", so reading past the view would turn the last caret into a CR. The view does not
  // own its characters, so the string around must stay alive during the call.
  EXPECT_EQ(FileClass::Unescaped(QStringView(around).mid(2, c.stored.size())), c.plain);
}

// In caretBefore the first caret starts no escape and stays, the second begins ^CR, the letters LF
// have no caret and stay, and the final ^LF becomes a line feed.
INSTANTIATE_TEST_SUITE_P(
    Store, ValueEscapes,
    ::testing::Values(EscapeCase{"empty", "", ""}, EscapeCase{"plain", "abc", "abc"},
                      EscapeCase{"atStart", "^TABx", "\tx"}, EscapeCase{"atEnd", "x^LF", "x\n"},
                      EscapeCase{"whole", "^CR", "\r"}, EscapeCase{"adjacent", "^CR^LF^TAB", "\r\n\t"},
                      EscapeCase{"caretBefore", "^^CRLF^LF", "^\rLF\n"},
                      EscapeCase{"lonelyCaret", "a^b^", "a^b^"}, EscapeCase{"cutOffAtEnd", "a^TA", "a^TA"},
                      EscapeCase{"cutOffCR", "^C", "^C"}, EscapeCase{"lowerCase", "^cr^Lf", "^cr^Lf"},
                      EscapeCase{"crlf", "a^CR^LFb", "a\r\nb"},
                      EscapeCase{"nonAscii", QString::fromUtf8("Zoë^TAB北京"),
                                 QString::fromUtf8("Zoë\t北京")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FileClassText, EscapingRoundTripsEveryControlCharacterPlacement) {
  for (const QString &plain :
       {QStringLiteral("\r"), QStringLiteral("a\r\nb\tc"), QStringLiteral("\t\t"), QStringLiteral("end\n"),
        QStringLiteral("^CR typed"), QStringLiteral("none")}) {
    const QString stored = FileClass::Strip_CRs(plain);
    // A raw CR, LF or tab left in a stored value would split or spoil its record in the text or in
    // the file.
    EXPECT_FALSE(stored.contains(u'\r') || stored.contains(u'\n') || stored.contains(u'\t'))
        << stored.toStdString();
    // A typed escape text is not protected: it comes back as the character.
    QString expected = plain;
    // Changes only the "^CR typed" sample, which is expected back as a carriage return followed by
    // " typed".
    expected.replace(QStringLiteral("^CR"), QStringLiteral("\r"));
    EXPECT_EQ(FileClass::Convert_CRs(stored), expected);
  }
  EXPECT_EQ(FileClass::Strip_CRs("a\r\nb\tc"), QStringLiteral("a^CR^LFb^TABc"));
}

struct ProgressCase {
  int lines;
  int maximum;
  // For 149 lines the step is 149 div 50 = 2, and 149 div 2 = 74 steps are counted, past the
  // maximum of 50. For 99 lines the step is still 1, so the value reaches 99.
  int finalValue;
};

class OpeningProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(OpeningProgress, BarTakesAtMostFiftySteps) {
  const ProgressCase c = GetParam();
  QString text;
  // Adds all lines but the last, so a case needs at least one line.
  for (int i = 0; i < c.lines - 1; ++i)
    text += QStringLiteral("K%1\tv\r").arg(i);
  // n lines separated by CR: the last one has no CR after it.
  text += QStringLiteral("Last\tv");
  // Must come before the store, because the constructor itself reports the progress.
  ScriptedFeedback feedback;
  FileClass fc(text, true);
  EXPECT_EQ(feedback.labels, QStringList{"Opening File..."});
  EXPECT_EQ(feedback.progressMaximum, c.maximum);
  EXPECT_EQ(feedback.progressValue, c.finalValue);
  EXPECT_FALSE(feedback.progressOpen);
  // Every generated key is different; repeated keys would merge and make the count smaller than
  // the number of lines.
  EXPECT_EQ(fc.Count(), c.lines);
}

// Below 50 every line is a step; from 50 on the step is lines div 50 and the value may pass
// the maximum (a full bar).
INSTANTIATE_TEST_SUITE_P(Store, OpeningProgress,
                         ::testing::Values(ProgressCase{1, 1, 1}, ProgressCase{49, 49, 49},
                                           ProgressCase{99, 50, 99}, ProgressCase{100, 50, 50},
                                           ProgressCase{149, 50, 74}, ProgressCase{5000, 50, 50}));

// The bar is sized from 119 but advances over all 120 keys, so it ends beyond its maximum.
TEST(FileClassText, SaveProgressCountsKeysLessOne) {
  FileClass fc;
  for (int i = 0; i < 120; ++i)
    fc.SetInteger(QStringLiteral("K%1").arg(i), i);
  ScriptedFeedback feedback;
  fc.WriteDataString();
  EXPECT_EQ(feedback.progressMaximum, 50);
  EXPECT_EQ(feedback.progressValue, 60); // step 119 div 50 = 2 over 120 keys
}

// Later keys move down to close the gap: C goes from index 2 to 1. Deleting an absent key leaves
// the store as it was.
TEST(FileClassText, DeletePrefRemovesOnlyPresentKeys) {
  FileClass fc(QStringLiteral("A\t1\rB\t2\rC\t3\r"), false);
  fc.DeletePref("B");
  fc.DeletePref("Missing");
  ASSERT_EQ(fc.Count(), 2);
  EXPECT_EQ(fc.Key(0), "A");
  EXPECT_EQ(fc.Key(1), "C");
}

// GoogleTest builds a new fixture for each test, so each gets its own empty folder, which
// QTemporaryDir removes afterwards.
class PreferencesFile : public ::testing::Test {
protected:
  QTemporaryDir dir;
  // Only composes a name inside the folder and creates nothing, so a test can start with the file
  // missing.
  QString path(const QString &name = "prefs.prefs") const { return dir.filePath(name); }
};

TEST_F(PreferencesFile, MissingFileIsCreatedEmptyAndBound) {
  // The braces matter: with parentheses this line would be parsed as the declaration of a function
  // named fc.
  FileClass fc{QFileInfo(path())};
  EXPECT_TRUE(QFile::exists(path()));
  EXPECT_TRUE(fc.Created());
  EXPECT_TRUE(fc.inStepWithFile);
  EXPECT_EQ(fc.Count(), 0);
  EXPECT_TRUE(fc.WriteFile());
  EXPECT_EQ(readAll(path()), QByteArray());
}

TEST_F(PreferencesFile, LinesRoundTripAndMalformedLinesAreSkipped) {
  // "bad line" has no tab and the B line has two, so both are skipped. The CR before the LF is not
  // part of C's value, which is empty, and the second A replaces the first value.
  writeAll(path(), QByteArray("A\t1\nbad line\nB\t2\t3\nC\t\r\nA\t4\n"));
  FileClass fc{QFileInfo(path())};
  EXPECT_EQ(fc.Count(), 2);
  EXPECT_EQ(fc.GetString("A", {}), "4");
  // A key stored with an empty value counts as present, so the default is not used.
  EXPECT_EQ(fc.GetString("C", "default"), "");
  fc.SetString("Multi", QString::fromUtf8("one\ntwo\tthree Ω"));
  ASSERT_TRUE(fc.WriteFile());
  // A keeps its first position although its value came last. Skipped lines are not written back,
  // C's line now ends in a plain LF, and the bytes ce a9 are the omega in UTF-8.
  EXPECT_EQ(readAll(path()), QByteArray("A\t4\nC\t\nMulti\tone^LFtwo^TABthree \xce\xa9\n"));
  FileClass again{QFileInfo(path())};
  EXPECT_EQ(again.GetString("Multi", {}), QString::fromUtf8("one\ntwo\tthree Ω"));
}

// A default-constructed store has no file to write to; the refused save leaves its content in
// memory.
TEST_F(PreferencesFile, WriteWithoutBoundFileTellsTheUserAndChangesNothing) {
  ScriptedFeedback feedback;
  FileClass fc;
  fc.SetString("A", "1");
  EXPECT_FALSE(fc.WriteFile());
  EXPECT_EQ(feedback.notices, QStringList{"The file could not be saved as it has not been created"});
  EXPECT_FALSE(fc.inStepWithFile);
  EXPECT_EQ(fc.Count(), 1);
}

TEST_F(PreferencesFile, FailedWriteKeepsTheOldFileAndIsNotCountedAsSaved) {
  writeAll(path(), QByteArray("Old\tvalue\n"));
  FileClass fc{QFileInfo(path())};
  fc.SetString("New", "x");
  // Cleared by hand so that the check below shows whether a failed write wrongly sets it.
  fc.inStepWithFile = false;
  // Starts as true so that the false checked below can only come from WriteFile.
  bool written = true;
  {
    // Lives only for this block, so it is gone before the file is read back.
    WriteFailure failure;
    written = fc.WriteFile();
  }
  EXPECT_FALSE(written);
  EXPECT_FALSE(fc.inStepWithFile);
  EXPECT_FALSE(fc.LastError().isEmpty());
  EXPECT_EQ(readAll(path()), QByteArray("Old\tvalue\n"));
}

// The store came from text with CR ends, yet the file gets LF ends.
TEST_F(PreferencesFile, CreateFileBindsAndWritesTheStore) {
  FileClass fc(QStringLiteral("A\t1\r"), false);
  ASSERT_TRUE(fc.Create_File(path("new.prefs"), "KSTV", "pref"));
  EXPECT_TRUE(fc.Created());
  EXPECT_TRUE(fc.inStepWithFile);
  EXPECT_EQ(readAll(path("new.prefs")), QByteArray("A\t1\n"));
}

// Missing parent folders are not created; the call fails and the store is not marked as in step.
TEST_F(PreferencesFile, CreateFileInAMissingFolderFails) {
  FileClass fc;
  EXPECT_FALSE(fc.Create_File(path("no/such/folder/x.prefs"), "KSTV", "pref"));
  EXPECT_FALSE(fc.inStepWithFile);
}

TEST_F(PreferencesFile, TypeAndCreatorCodesSurviveEveryRewrite) {
  writeAll(path(), QByteArray("A\t1\n"));
  // Setting the codes fails where extended attributes are unavailable, so the test is skipped
  // there instead of failing.
  if (!FileTypeCodes::Set(path(), "pref", "KSTV"))
    GTEST_SKIP() << "this file system keeps no extended attributes";
  FileClass fc{QFileInfo(path())};
  fc.SetString("B", "2");
  ASSERT_TRUE(fc.WriteFile()); // the file is replaced by a new one
  // Extended attributes belong to the file and not to its name, so the codes must be carried over
  // to the replacement.
  EXPECT_EQ(FileTypeCodes::Type(path()), "pref");
  EXPECT_EQ(FileTypeCodes::Creator(path()), "KSTV");
  // Create_File takes the creator before the type, the reverse of FileTypeCodes::Set; swapping
  // them would still compile.
  ASSERT_TRUE(fc.Create_File(path("other.prefs"), "KSTV", "2015"));
  EXPECT_EQ(FileTypeCodes::Type(path("other.prefs")), "2015");
}
