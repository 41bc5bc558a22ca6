/*
 * Pins the exact output of the text, number-format, file-error and folder helpers, mostly with
 * tables of inputs and expected results. The tests share no state and can run in any order. Those
 * on text and numbers just compare returned strings and values, so a change of one blank or letter
 * case fails them. The file-error test reads back the messages a feedback object collected, and
 * the folder test works on real files in a temporary directory.
 */
#include "common/ScriptedFeedback.h"
#include "model/Globals.h"
#include "model/NumberFormat.h"
#include "store/ListBoxContents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Globals;

TEST(TextHelpers, Booleans) {
  // The && here and the || below make both parsers agree on every text: letter case is ignored,
  // but blanks are not trimmed and "1" or "yes" does not count as true.
  for (const char *text : {"true", "TRUE", "tRuE"})
    EXPECT_TRUE(stringBool(QString::fromLatin1(text)) && boolvalue(QString::fromLatin1(text)));
  for (const char *text : {"1", "yes", "", " true", "false"})
    EXPECT_FALSE(stringBool(QString::fromLatin1(text)) || boolvalue(QString::fromLatin1(text)));
  EXPECT_EQ(boolStr(true), QStringLiteral("True"));
  EXPECT_EQ(boolString(true), QStringLiteral("true"));
  EXPECT_EQ(boolString(false), QStringLiteral("false"));
}

TEST(TextHelpers, Conversions) {
  // A carriage return becomes character 31, which the next call turns into an HTML break, so the
  // two conversions work as a pair.
  EXPECT_EQ(ConvertCRs(QStringLiteral("a\rb")), QStringLiteral("a") + QChar(31) + QStringLiteral("b"));
  EXPECT_EQ(ConvertCRtoBR(QStringLiteral("a") + QChar(31) + QStringLiteral("b")), QStringLiteral("a<BR />b"));
  EXPECT_EQ(EncloseInString(QStringLiteral("1,2,3"), QStringLiteral(",")), QStringLiteral(",1,2,3,"));
  // The percent sign is encoded too, so "%20" becomes "%2520": text that is already encoded
  // changes again if passed a second time.
  EXPECT_EQ(ConvertURLencodings(QStringLiteral("a b%20c")), QStringLiteral("a%20b%2520c"));
  EXPECT_EQ(ConvertURLencodings(QStringLiteral("!*'();:@&=+$,/?#[]-._~\"<>é")),
            QStringLiteral("%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%23%5B%5D-._~\"<>é"));
}

TEST(TextHelpers, Stripping) {
  // A run of blanks shrinks to one, but blanks right after a line end go with it: "b\r c" gives
  // "bc". Tabs and single outer blanks stay.
  EXPECT_EQ(Strip_Whitespace(QStringLiteral("a   b\r c")), QStringLiteral("a bc"));
  EXPECT_EQ(Strip_Whitespace(QStringLiteral(" a\n b\tc ")), QStringLiteral(" ab\tc "));
  EXPECT_EQ(Strip_All(QStringLiteral(" a\r\n\tb") + QChar(3)), QStringLiteral("ab"));
  EXPECT_EQ(Strip_Returns(QStringLiteral(" a\r\n\tb") + QChar(3)), QStringLiteral(" ab"));
}

TEST(TextHelpers, MailEscapes) {
  // Hex digits count in either case. "=C3=A9" is one character in two bytes, so the bytes must be
  // joined before UTF-8 is decoded. In the last row a bare carriage return survives while the tab,
  // line feed and control characters go.
  struct Case {
    QString in, out;
  } cases[] = {
      {"a=2Cb=2ac", "a,b*c"},
      {"caf=C3=A9", "café"},                  // UTF-8 bytes
      {"one=\r\ntwo=\nthree", "onetwothree"}, // soft line breaks are joined
      {"x=3Dy", "x=y"},
      {"50=", "50="}, // a lone equals sign stays
      {"=ZZ", "=ZZ"},
      {QStringLiteral("a") + QChar(0) + QChar(3) + QStringLiteral("\tb\nc\r"), "abc\r"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(StripEmailEncodings(c.in), c.out) << c.in.toStdString();
}

TEST(TextHelpers, EmailAddresses) {
  // The whole text must be an address. Even a final line feed is refused, which a pattern ending
  // in a plain "$" would let through, and a line break inside could start another mail header.
  struct Case {
    const char *text;
    bool valid;
  } cases[] = {
      {"Pat.Smith@Example.COM", true},
      {"a+b_c-d@mail.example.org", true},
      {"someone@example.photography", true}, // current top-level domains are longer than four
      {"x@localhost", false},
      {"x@example.c", false},
      {"pat smith@example.org", false},
      {"x@example..org", false},
      {"x@example.org\nBcc: y@example.org", false},
      {"junk\nx@example.org", false},
      {"x@example.org\n", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IsValidEmail(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(TextHelpers, SplittingAndNumbers) {
  EXPECT_EQ(SplitToIntArray(QStringLiteral("6,22,34,50"), QStringLiteral(",")), (QList<int>{6, 22, 34, 50}));
  // Empty pieces count as 0 and keep their place, so three commas give four numbers.
  EXPECT_EQ(SplitToIntArray(QStringLiteral(",,,"), QStringLiteral(",")), (QList<int>{0, 0, 0, 0}));
  // Fractions are cut toward zero, a leading number is read up to the first other character, and
  // text without one gives 0.
  EXPECT_EQ(SplitToIntArray(QStringLiteral("-1.7,x,3abc"), QStringLiteral(",")), (QList<int>{-1, 0, 3}));
  EXPECT_EQ(SplitToDouble(QStringLiteral("0;5;10.5;;2e1"), QStringLiteral(";")),
            (QList<double>{0, 5, 10.5, 0, 20}));
  EXPECT_EQ(Str(50.0), QStringLiteral("50"));
  EXPECT_EQ(Str(12.5), QStringLiteral("12.5"));
  EXPECT_EQ(Str(-3), QStringLiteral("-3"));
  // Only the last dot starts the extension, so a name that begins with its only dot comes back
  // empty, as checked below.
  EXPECT_EQ(nameWithoutExtension(QStringLiteral("Pool.2015.kvl")), QStringLiteral("Pool.2015"));
  EXPECT_EQ(nameWithoutExtension(QStringLiteral("Pool")), QStringLiteral("Pool"));
  PopupMenuList menu;
  menu.addRow(QStringLiteral("/www"));
  menu.addRow(QStringLiteral("/www/pool"));
  EXPECT_EQ(ListArray(menu), (QStringList{"/www", "/www/pool"}));
  EXPECT_EQ(nameWithoutExtension(QStringLiteral(".kvl")), QString());
  EXPECT_EQ(nameWithoutExtension(QStringLiteral("Pool.")), QStringLiteral("Pool"));
}

TEST(NumberFormat, Patterns) {
  // Halves round away from zero: 41.5 gives 42 and -2.5 gives -3. A percent pattern multiplies
  // first, so 0.0625 becomes 6.25 and then 6.3%. A value that rounds to zero loses its minus sign,
  // and NaN and infinities print as zero would.
  struct Case {
    double value;
    const char *pattern;
    const char *text;
  } cases[] = {{41.5, "0", "42"},
               {-2.5, "0", "-3"},
               {0.0625, "#0.0%", "6.3%"},
               {1234567.891, "#,##0.00", "1,234,567.89"},
               {3, "0.##", "3"},
               {3.1, "0.##", "3.1"},
               {0.5, "#.0", ".5"},
               {7, "Pts: 0", "Pts: 7"},
               {-0.01, "0", "0"},
               // Beyond the direct form of whole-number patterns.
               {1e15, "0", "1000000000000000"},
               {-2.5e15, "#0", "-2500000000000000"},
               {std::nan(""), "0", "0"},
               {HUGE_VAL, "00", "00"},
               {-HUGE_VAL, "#", ""}};
  for (const Case &c : cases) {
    const QString pattern = QString::fromLatin1(c.pattern);
    EXPECT_EQ(NumberFormat::format(c.value, pattern), QString::fromLatin1(c.text)) << c.pattern;
    // The cell starts with text to prove that appending keeps what is there and adds the same
    // characters as format, even when that is nothing.
    QString cell = QStringLiteral("x");
    NumberFormat::appendFormatted(cell, c.value, pattern);
    EXPECT_EQ(cell, u'x' + QString::fromLatin1(c.text)) << c.pattern;
  }
}

TEST(FileErrors, KnownCodesAreShownOnce) {
  // Not passed to the calls below, so it has to exist before them to receive their messages.
  ScriptedFeedback feedback;
  EXPECT_TRUE(LastErrorCodeIsValid(kNoError, QStringLiteral("/p/a.kvl")));
  // A missing file and an unknown code count as valid, like no error at all, and show nothing.
  EXPECT_TRUE(LastErrorCodeIsValid(kFileNotFound, QStringLiteral("/p/a.kvl")));
  EXPECT_TRUE(LastErrorCodeIsValid(999, QStringLiteral("/p/a.kvl")));
  EXPECT_TRUE(feedback.questions.isEmpty());
  EXPECT_FALSE(LastErrorCodeIsValid(kFileInUse, QStringLiteral("/p/a.kvl")));
  EXPECT_FALSE(LastErrorCodeIsValid(kDestDoesNotExist, QStringLiteral("/p/b.kvl")));
  // Stops the test here if a message is missing, since the lines below index into the list.
  ASSERT_EQ(feedback.questions.size(), 2);
  EXPECT_EQ(feedback.questions[0].title, QStringLiteral("FileInUse"));
  EXPECT_EQ(feedback.questions[0].message, QStringLiteral("104  FileInUse  The file is in use.\n\n/p/a.kvl"));
  EXPECT_EQ(feedback.questions[0].icon, FeedbackIcon::Caution);
  EXPECT_EQ(feedback.questions[1].title, QStringLiteral(" DestDoesNotExistError"));
}

TEST(Folders, EmptyingNeverFollowsLinks) {
  QTemporaryDir root;
  QDir dir(root.path());
  dir.mkpath(QStringLiteral("upload/sub"));
  dir.mkpath(QStringLiteral("outside"));
  // ASSERT_TRUE needs a function returning void and leaves only this lambda when it fails.
  auto touch = [&](const QString &path) {
    QFile f(root.filePath(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  };
  touch(QStringLiteral("upload/a.html"));
  touch(QStringLiteral("upload/sub/b.html"));
  touch(QStringLiteral("upload/sub/c.html"));
  touch(QStringLiteral("outside/keep.txt"));
  // The link sits inside the folder to be emptied and points to its sibling, so a deletion that
  // descended through it would remove keep.txt.
  ASSERT_TRUE(
      QFile::link(root.filePath(QStringLiteral("outside")), root.filePath(QStringLiteral("upload/link"))));
  DeleteFilesFromFolder(root.filePath(QStringLiteral("upload")));
  EXPECT_TRUE(QDir(root.filePath(QStringLiteral("upload"))).exists());
  // Hidden and System are included so that leftovers a plain listing omits, such as a dangling
  // link, would also show.
  EXPECT_TRUE(QDir(root.filePath(QStringLiteral("upload")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .isEmpty());
  EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("outside/keep.txt"))));
}
