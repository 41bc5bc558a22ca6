// Commands, replies, path helpers, status, timer, listing lines and the action/sequence
// contracts: everything of the engine that needs no network.
#include "ftp/engine/FTPAction.h"
#include "ftp/engine/FTPCommand.h"
#include "ftp/engine/FTPDataAddress.h"
#include "ftp/engine/FTPListing.h"
#include "ftp/engine/FTPModule.h"
#include "ftp/engine/FTPQueue.h"
#include "ftp/engine/FTPReplyReader.h"
#include "ftp/engine/FTPResponse.h"
#include "ftp/engine/FTPStatus.h"
#include "ftp/engine/FTPTimer.h"
#include "ftp/engine/FolderJobs.h"
#include "ftp/engine/ManagementActions.h"
#include "ftp/engine/NavigationActions.h"
#include "ftp/engine/TransferActions.h"

#include "FtpTestSupport.h"

#include <QScopeGuard>
#include <QTimer>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>

using namespace FTPModule;

// Text() is the verb, followed by one space and the parameter only when there is a parameter. A
// default-built command is valid to ask: it has empty text, the number 0 and is not internal.
TEST(FTPCommandTest, BuildsLinesFromVerbAndParameter) {
  FTPCommand empty;
  EXPECT_EQ(empty.Text(), QString());
  EXPECT_FALSE(empty.HasParameter());
  EXPECT_EQ(empty.Numeric(), 0);
  EXPECT_FALSE(empty.Internal());

  // The type of the second argument decides its meaning: true marks the command internal and adds
  // no parameter, while the int 0 given to PBSZ below is a number that gets sent. Passing a bool
  // where a number is meant would silently drop it from the line.
  FTPCommand pasv(QStringLiteral("PASV"), true);
  EXPECT_EQ(pasv.Text(), QStringLiteral("PASV"));
  EXPECT_TRUE(pasv.Internal());
  EXPECT_FALSE(pasv.HasParameter());

  EXPECT_EQ(FTPCommand(QStringLiteral("LIST"), QStringLiteral("-a")).Text(), QStringLiteral("LIST -a"));
  // An empty parameter counts as none, so no trailing space follows the verb.
  EXPECT_EQ(FTPCommand(QStringLiteral("LIST"), QString()).Text(), QStringLiteral("LIST"));
  // Built from two parts, the verb may itself hold a space: Command() gives back both words.
  // Parse() in the next test cannot know this and cuts at the first space, so the same line parsed
  // would have the verb SITE.
  FTPCommand chmod(QStringLiteral("SITE CHMOD"), QStringLiteral("755 /www/a.cgi"));
  EXPECT_EQ(chmod.Text(), QStringLiteral("SITE CHMOD 755 /www/a.cgi"));
  EXPECT_EQ(chmod.Command(), QStringLiteral("SITE CHMOD"));

  // Zero is a real parameter. A presence check made by testing Numeric() against 0 would lose it,
  // which is why HasParameter() is asked separately.
  FTPCommand zero(QStringLiteral("PBSZ"), 0);
  EXPECT_EQ(zero.Text(), QStringLiteral("PBSZ 0"));
  EXPECT_TRUE(zero.HasParameter());
  EXPECT_EQ(FTPCommand(QStringLiteral("REST"), 4096).Numeric(), 4096);

  // Create() refills an existing command. A double without a fraction is written as a whole
  // number, 1536.0 as "1536", since REST takes a plain byte count. The two calls after it run on
  // the same object, so they also show that a bool or an invalid QVariant clears the earlier 1536
  // rather than leaving it in place.
  FTPCommand created;
  created.Create(QStringLiteral("REST"), QVariant(1536.0));
  EXPECT_EQ(created.Parameter(), QStringLiteral("1536"));
  created.Create(QStringLiteral("REST"), QVariant(true));
  EXPECT_FALSE(created.HasParameter());
  created.Create(QStringLiteral("REST"), QVariant());
  EXPECT_FALSE(created.HasParameter());
  // Text that is no number reads as 0, just like a missing parameter, so a 0 from Numeric() does
  // not prove that a zero was given.
  EXPECT_EQ(FTPCommand(QStringLiteral("X"), QStringLiteral("abc")).Numeric(), 0);
}

// Parse() cuts at the first space and keeps the rest as it is. "SITE  HELP" gives SITE and "
// HELP", which join again to the same line. A leading space leaves the verb empty. "NOOP " is the
// one row whose text changes: its parameter is empty, so the space is not written back.
TEST(FTPCommandTest, ParseKeepsTheLineUntrimmed) {
  struct Case {
    QString line, verb, parameter, text;
  } cases[] = {
      {QStringLiteral("NOOP"), QStringLiteral("NOOP"), QString(), QStringLiteral("NOOP")},
      {QStringLiteral("SITE  HELP"), QStringLiteral("SITE"), QStringLiteral(" HELP"),
       QStringLiteral("SITE  HELP")},
      {QStringLiteral(" NOOP"), QString(), QStringLiteral("NOOP"), QStringLiteral(" NOOP")},
      {QStringLiteral("NOOP "), QStringLiteral("NOOP"), QString(), QStringLiteral("NOOP")},
  };
  for (const Case &c : cases) {
    // The command starts with another verb and the internal flag set, so each row shows that
    // Parse() replaces the verb and parameter but leaves the flag alone.
    FTPCommand command(QStringLiteral("X"), true);
    command.Parse(c.line);
    EXPECT_EQ(command.Command(), c.verb) << c.line.toStdString();
    EXPECT_EQ(command.Parameter(), c.parameter) << c.line.toStdString();
    EXPECT_EQ(command.Text(), c.text) << c.line.toStdString();
    EXPECT_TRUE(command.Internal());
  }
}

// A line end closes a command on the control connection, so a parameter holding one would be read
// by the server as more than one command: "a\r\nDELE b" after RETR would also send DELE b. A lone
// LF and a NUL are refused as well, while a plain space in a file name is fine.
TEST(FTPCommandTest, LineBreaksAndNulAreNotSafeToSend) {
  EXPECT_TRUE(FTPCommand(QStringLiteral("RETR"), QStringLiteral("a b.txt")).IsSafeToSend());
  EXPECT_FALSE(FTPCommand(QStringLiteral("RETR"), QStringLiteral("a\r\nDELE b")).IsSafeToSend());
  EXPECT_FALSE(FTPCommand(QStringLiteral("RETR"), QStringLiteral("a\nb")).IsSafeToSend());
  EXPECT_FALSE(FTPCommand(QStringLiteral("RETR"), QStringLiteral("a") + QChar(0)).IsSafeToSend());
}

// What was set last does not simply win. SetFile() alone makes the transfer binary, but after an
// explicit SetIsText(true) it leaves the text mode standing, and SetData() after SetFile() gives
// text again. Reordering these calls in a caller can therefore change how bytes are transferred.
TEST(FTPTransferTest, ModeFollowsTheOrderOfTheSetters) {
  FTPTransfer list(QStringLiteral("LIST"));
  EXPECT_TRUE(list.IsText());
  FTPTransfer file(QStringLiteral("RETR"), QStringLiteral("a"));
  file.SetFile(QStringLiteral("/tmp/a"));
  EXPECT_FALSE(file.IsText());
  EXPECT_TRUE(file.UsingFile());
  FTPTransfer explicitText(QStringLiteral("RETR"), QStringLiteral("a"));
  explicitText.SetIsText(true);
  explicitText.SetFile(QStringLiteral("/tmp/a"));
  EXPECT_TRUE(explicitText.IsText());
  FTPTransfer data(QStringLiteral("STOR"), QStringLiteral("a"));
  data.SetFile(QStringLiteral("/tmp/a"));
  data.SetData("x");
  EXPECT_TRUE(data.IsText());
}

// A separator that is not found gives an empty string, not the whole text, so the result looks the
// same as when the separator stands at the very edge. GetAfter() cuts at the first match, which is
// why "a -> b -> c" keeps its second arrow, and it ignores case.
TEST(FTPModuleTest, TextHelpers) {
  EXPECT_EQ(GetBefore(QStringLiteral("name -> target"), QStringLiteral(" -> ")), QStringLiteral("name"));
  EXPECT_EQ(GetBefore(QStringLiteral("x"), QStringLiteral("x")), QString());
  EXPECT_EQ(GetBefore(QStringLiteral("abc"), QStringLiteral("z")), QString());
  EXPECT_EQ(GetAfter(QStringLiteral("a -> b -> c"), QStringLiteral(" -> ")), QStringLiteral("b -> c"));
  EXPECT_EQ(GetAfter(QStringLiteral("ab"), QStringLiteral("b")), QString());
  EXPECT_EQ(GetAfter(QStringLiteral("abc"), QStringLiteral("x")), QString());
  EXPECT_EQ(GetAfter(QStringLiteral("aXb"), QStringLiteral("x")), QStringLiteral("b"));
  // Quote() only wraps the text; a quote inside is neither doubled nor escaped, so the result
  // suits display and not parsing.
  EXPECT_EQ(Quote(QStringLiteral("a\"b")), QStringLiteral("\"a\"b\""));
}

TEST(FTPModuleTest, Directories) {
  // Folders are compared without regard to case and with one trailing slash ignored, which makes
  // "/" equal to the empty path. Only one slash is forgiven: "/a//" still differs from "/a".
  EXPECT_TRUE(MatchDirectory(QStringLiteral("/"), QString()));
  EXPECT_TRUE(MatchDirectory(QStringLiteral("/Pub/"), QStringLiteral("/pub")));
  EXPECT_FALSE(MatchDirectory(QStringLiteral("/a//"), QStringLiteral("/a")));

  const QString home = QStringLiteral("/home");
  // A trailing slash is dropped before the last part is cut, so "/pub/" has the parent "/" and not
  // "/pub". A relative path is taken from the second argument: "docs/a.htm" under /home gives
  // /home/docs. The root has no parent and falls back to that second argument too.
  struct Case {
    QString path, parent;
  } parents[] = {
      {QStringLiteral("/pub/site/a.htm"), QStringLiteral("/pub/site")},
      {QStringLiteral("/a.htm"), QStringLiteral("/")},
      {QStringLiteral("a.htm"), home},
      {QStringLiteral("docs/a.htm"), QStringLiteral("/home/docs")},
      {QStringLiteral("/pub/"), QStringLiteral("/")},
      {QStringLiteral("/"), home},
      {QStringLiteral("docs/"), home},
      {QStringLiteral("/x"), QStringLiteral("/")},
  };
  for (const Case &c : parents)
    EXPECT_EQ(ParentDirectory(c.path, home), c.parent) << c.path.toStdString();

  // The slash at the end is dropped here as well, so a folder path yields the folder's own name.
  // Of "/" nothing is left, and callers must be ready for an empty name.
  EXPECT_EQ(NameFromPath(QStringLiteral("/pub/site/index.htm")), QStringLiteral("index.htm"));
  EXPECT_EQ(NameFromPath(QStringLiteral("/pub/site/")), QStringLiteral("site"));
  EXPECT_EQ(NameFromPath(QStringLiteral("index.htm")), QStringLiteral("index.htm"));
  EXPECT_EQ(NameFromPath(QStringLiteral("/")), QString());

  // A slash is put between the two only when the folder does not already end in one, and an empty
  // folder stands for the root. An empty name leaves the folder with a slash at its end, and a
  // path that is already absolute comes back unchanged whatever the folder.
  EXPECT_EQ(RelativeToAbsolute(QStringLiteral("/pub"), QStringLiteral("a.txt")),
            QStringLiteral("/pub/a.txt"));
  EXPECT_EQ(RelativeToAbsolute(QStringLiteral("/"), QStringLiteral("a.txt")), QStringLiteral("/a.txt"));
  EXPECT_EQ(RelativeToAbsolute(QString(), QStringLiteral("a.txt")), QStringLiteral("/a.txt"));
  EXPECT_EQ(RelativeToAbsolute(QStringLiteral("/pub"), QString()), QStringLiteral("/pub/"));
  EXPECT_EQ(RelativeToAbsolute(QStringLiteral("/any"), QStringLiteral("/etc")), QStringLiteral("/etc"));

  // The first argument is the folder wanted, the second the one the session is in. The answer
  // tells whether a CWD is needed; when it is not, because no folder is wanted or both match
  // without regard to case, the pointer is left null and must not be used.
  FTPCommandPtr command;
  EXPECT_FALSE(ChangeDirectories(QString(), QStringLiteral("/a"), command));
  EXPECT_FALSE(ChangeDirectories(QStringLiteral("/X"), QStringLiteral("/x"), command));
  EXPECT_EQ(command, nullptr);
  EXPECT_TRUE(ChangeDirectories(QStringLiteral("/a"), QStringLiteral("/b"), command));
  EXPECT_EQ(command->Text(), QStringLiteral("CWD /a"));
  EXPECT_FALSE(command->Internal());
}

// A path between quotes is preferred; without any quote the path at the start of the message is
// taken. A single quote has no partner, so the result is empty rather than a guess at where the
// name ends.
TEST(FTPModuleTest, DirectoryFromResponse) {
  struct Case {
    QString message, directory;
  } cases[] = {
      {QStringLiteral("\"/home/user\" is current directory."), QStringLiteral("/home/user")},
      {QStringLiteral("/home/user is current directory."), QStringLiteral("/home/user")},
      {QStringLiteral("only \"one quote"), QString()},
      // A doubled quote inside the name stands for one quote.
      {QStringLiteral("\"/a\"\"b\" created"), QStringLiteral("/a\"b")},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DirectoryFromResponse(c.message), c.directory) << c.message.toStdString();
}

// The unit is chosen from the exact size before rounding. 1048575 is one byte short of a megabyte,
// so it stays in K, and 1023.999 then rounds to "1024K". Bytes and K are shown whole, MB and GB
// with one decimal: 1572864 / 1048576 gives "1.5MB".
TEST(FTPModuleTest, FormatBytesAndTextFiles) {
  struct Case {
    double bytes;
    QString text;
  } sizes[] = {{0, QStringLiteral("0B")},
               {512, QStringLiteral("512B")},
               {1000, QStringLiteral("1,000B")},
               {1023, QStringLiteral("1,023B")},
               {1024, QStringLiteral("1K")},
               {2048, QStringLiteral("2K")},
               {1048575, QStringLiteral("1024K")},
               {1048576, QStringLiteral("1.0MB")},
               {1572864, QStringLiteral("1.5MB")},
               {1073741824, QStringLiteral("1.0GB")},
               {3.0 * 1073741824, QStringLiteral("3.0GB")}};
  for (const Case &c : sizes)
    EXPECT_EQ(FormatBytes(c.bytes), c.text) << c.bytes;

  // The number of extensions is fixed here on purpose: adding or removing one changes which files
  // go as text, and this line has to change with it.
  EXPECT_EQ(TextExtensions().size(), 22);
  // Comparing addresses shows that both calls return the same list and not a fresh one each time,
  // so a reference to it outlives the call.
  EXPECT_EQ(&TextExtensions(), &TextExtensions());
  // Case and a trailing slash do not matter, and a name without a dot is looked up as if it were
  // the extension itself, which is how "sh" and "TXT" pass.
  for (const char *name : {"/site/notes.txt/", "INDEX.HTM", "sh", "TXT", "a.php3"})
    EXPECT_TRUE(IsTextFile(QString::fromLatin1(name))) << name;
  // Nothing before the slash or after the dot leaves no extension to look up, and an empty one is
  // not text. A leading dot does not turn the whole name into a known extension either.
  for (const char *name : {"/", "file.", ".htaccess", "archive.tar.gz", "picture.png"})
    EXPECT_FALSE(IsTextFile(QString::fromLatin1(name))) << name;
}

// A reply is final only when its three-digit code is followed by a space; with a dash, or with
// nothing at all as in "226", it is partial. A line that does not begin with three digits gets
// code 0 and keeps all of itself as the message, leading spaces included, so the inner lines of a
// multi-line reply lose nothing.
TEST(FTPResponseTest, ParsesReplyLines) {
  struct Case {
    QString line;
    int code;
    bool partial;
    QString message, text;
  } cases[] = {
      {QStringLiteral("220 Service ready"), 220, false, QStringLiteral("Service ready"),
       QStringLiteral("220 Service ready")},
      {QStringLiteral("230-Welcome"), 230, true, QStringLiteral("Welcome"), QStringLiteral("230-Welcome")},
      {QStringLiteral("  indented"), 0, true, QStringLiteral("  indented"), QStringLiteral("  indented")},
      {QStringLiteral("226"), 226, true, QString(), QStringLiteral("226-")},
      {QString(), 0, true, QString(), QString()},
      {QStringLiteral("2x6 done"), 0, true, QStringLiteral("2x6 done"), QStringLiteral("2x6 done")},
      {QStringLiteral("2000 bytes"), 200, true, QStringLiteral("00 bytes"), QStringLiteral("200-00 bytes")},
  };
  for (const Case &c : cases) {
    FTPResponse reply(c.line);
    EXPECT_EQ(reply.Code(), c.code) << c.line.toStdString();
    EXPECT_EQ(reply.Partial(), c.partial) << c.line.toStdString();
    EXPECT_EQ(reply.Message(), c.message) << c.line.toStdString();
    EXPECT_EQ(reply.Text(), c.text) << c.line.toStdString();
  }
  // Create() sets the code, message and partial flag but leaves Data() alone, so bytes attached to
  // the reply earlier survive when the reply is filled in afterwards.
  FTPResponse created;
  created.SetData("kept");
  created.Create(550, QStringLiteral("No such file"), false);
  EXPECT_EQ(created.Text(), QStringLiteral("550 No such file"));
  EXPECT_EQ(created.Data(), QByteArray("kept"));
}

// The getters answer with a typed default when nobody has set a value: false, 0 or an empty
// string. LoggedIn exists as a setting although this test never sets it, so HasSetting() does not
// tell whether somebody did.
TEST(FTPStatusTest, TypedValuesAndDefaults) {
  FTPStatus status;
  EXPECT_FALSE(status.LoggedIn());
  EXPECT_TRUE(status.HasSetting(QStringLiteral("LoggedIn")));
  EXPECT_EQ(status.TransferMax(), 0);
  // The half shows that the value is kept as a double and not cut to a whole number.
  status.SetTransferMax(1500.5);
  EXPECT_EQ(status.TransferMax(), 1500.5);
  EXPECT_EQ(status.CurrentDirectory(), QString());
  status.Set(QStringLiteral("k"), 5);
  // The second argument is only the fallback for a missing setting; the stored 5 wins over 9.
  EXPECT_EQ(status.Retrieve(QStringLiteral("k"), 9).toInt(), 5);
}

TEST(FTPTimerTest, StartsOneShotPeriods) {
  FTPTimer timer(nullptr);
  // Start() takes seconds while Period() answers in milliseconds, so 30 becomes 30000. Mixing up
  // the two units would make a time-out wrong by a factor of a thousand.
  timer.Start(30);
  EXPECT_EQ(timer.Period(), 30000);
  EXPECT_TRUE(timer.IsRunning());
  timer.Stop();
  EXPECT_FALSE(timer.IsRunning());
  timer.Start(30);
  // Reset() begins the same period again; it needs no argument because the timer remembers the
  // last one.
  timer.Reset();
  EXPECT_EQ(timer.Period(), 30000);
  EXPECT_TRUE(timer.IsRunning());
  // A time-out of weeks is held to the longest period a timer can count.
  timer.Start(3e6);
  // 3e6 seconds are 3,000,000,000 ms, more than the 2,147,483,647 a 32-bit int holds. Converted
  // without the bound, the period would not fit.
  EXPECT_EQ(timer.Period(), std::numeric_limits<int>::max());
  EXPECT_TRUE(timer.IsRunning());
  // 0.01 seconds are 10 ms, short enough to let the timer really fire within the test.
  timer.Start(0.01);
  ASSERT_TRUE(waitUntil([&] { return !timer.IsRunning(); }));
  // Fired once and stays off, with no socket to tell: one that began again whenever it fired
  // would be running once more when a timer of the same period, started now, ends.
  bool later = false;
  // It starts only after the first firing was seen and uses the same period. It is precise because
  // a coarse timer may end a little early, which would make the check below prove less.
  QTimer::singleShot(timer.Period(), Qt::PreciseTimer, [&] { later = true; });
  ASSERT_TRUE(waitUntil([&] { return later; }));
  EXPECT_FALSE(timer.IsRunning());
}

// In a Unix line the date is the anchor: what stands before it gives size, group, owner and link
// count, as far as they are there, and the name begins one space after it. So "my  file.txt" keeps
// both its spaces, and a second space after the year belongs to the name " lead". A line without a
// month, such as the one holding "10 2001 x", is no entry.
TEST(FTPListItemTest, ReadsUnixAndDosLines) {
  // A fixed today keeps the rows stable, since a date with a time instead of a year has its year
  // worked out from today. Seen from 10 March 2026, "Nov 20 09:15" is taken as 2025, because 2026
  // would lie months ahead, whereas "Mar 28 10:00", only 18 days ahead, stays in 2026.
  const QDate march10(2026, 3, 10);
  // The fields after valid have defaults so that a row for a rejected line can stop there; for
  // such rows they are not compared.
  struct Case {
    QString line, directory;
    bool valid;
    QString type = {}, name = {}, path = {};
    double size = 0;
    int count = 0;
    QString owner = {}, group = {};
    QDateTime modified = {};
    QString link = {};
  } cases[] = {
      {QStringLiteral("total 24"), QStringLiteral("/pub"), false},
      {QString(), QStringLiteral("/pub"), false},
      {QStringLiteral("   "), QStringLiteral("/pub"), false},
      {QStringLiteral("-rw-r--r--   1 ftp      ftp          1024 Jan  5  2009 notes.txt"),
       QStringLiteral("/pub"), true, QStringLiteral("File"), QStringLiteral("notes.txt"),
       QStringLiteral("/pub/notes.txt"), 1024, 1, QStringLiteral("ftp"), QStringLiteral("ftp"),
       QDateTime(QDate(2009, 1, 5), QTime(0, 0))},
      {QStringLiteral("-rw-r--r-- 1 a b 5 Nov 20 09:15 old"), QStringLiteral("/"), true,
       QStringLiteral("File"), QStringLiteral("old"), QStringLiteral("/old"), 5, 1, QStringLiteral("a"),
       QStringLiteral("b"), QDateTime(QDate(2025, 11, 20), QTime(9, 15))},
      {QStringLiteral("-rw-r--r-- 1 a b 5 Mar 28 10:00 new"), QStringLiteral("/"), true,
       QStringLiteral("File"), QStringLiteral("new"), QStringLiteral("/new"), 5, 1, QStringLiteral("a"),
       QStringLiteral("b"), QDateTime(QDate(2026, 3, 28), QTime(10, 0))},
      {QStringLiteral("lrwxrwxrwx 1 root root 8 Jan 1 12:00 www -> ../site"), QStringLiteral("/home/a"), true,
       QStringLiteral("Link"), QStringLiteral("www"), QStringLiteral("/home/a/www"), 8, 1,
       QStringLiteral("root"), QStringLiteral("root"), QDateTime(QDate(2026, 1, 1), QTime(12, 0)),
       QStringLiteral("/home/a/../site")},
      {QStringLiteral("lrwxrwxrwx 1 root root 8 Jan 1 12:00 www -> /var/www"), QStringLiteral("/home/a"),
       true, QStringLiteral("Link"), QStringLiteral("www"), QStringLiteral("/home/a/www"), 8, 1,
       QStringLiteral("root"), QStringLiteral("root"), QDateTime(QDate(2026, 1, 1), QTime(12, 0)),
       QStringLiteral("/var/www")},
      {QStringLiteral("drwxrwxrwx               folder        2 Feb 23  1999 bin"), QStringLiteral("/"), true,
       QStringLiteral("Directory"), QStringLiteral("bin"), QStringLiteral("/bin"), 2, 0, QString(), QString(),
       QDateTime(QDate(1999, 2, 23), QTime(0, 0))},
      {QStringLiteral("d [RWCEAFMS] admin 512 Jan 01 12:00 docs"), QStringLiteral("/"), true,
       QStringLiteral("Directory"), QStringLiteral("docs"), QStringLiteral("/docs"), 512, 0,
       QStringLiteral("admin"), QString(), QDateTime(QDate(2026, 1, 1), QTime(12, 0))},
      {QStringLiteral("-rw-r--r-- webuser staff 10 Jan 1 2001 a"), QStringLiteral("/"), true,
       QStringLiteral("File"), QStringLiteral("a"), QStringLiteral("/a"), 10, 0, QStringLiteral("webuser"),
       QStringLiteral("staff"), QDateTime(QDate(2001, 1, 1), QTime(0, 0))},
      {QStringLiteral("Jan -rw 1 2 3 x"), QStringLiteral("/"), false},
      {QStringLiteral("-rw-r--r-- 1 a b 10 2001 x"), QStringLiteral("/"), false},
      {QStringLiteral("srwxr-xr-x 1 a b 0 Jan 1 2001 sock"), QStringLiteral("/"), true, QString(),
       QStringLiteral("sock"), QStringLiteral("/sock"), 0, 1, QStringLiteral("a"), QStringLiteral("b"),
       QDateTime(QDate(2001, 1, 1), QTime(0, 0))},
      {QStringLiteral("-rw-r--r-- 1 a b 10 Jan 1 2001 my  file.txt"), QStringLiteral("/"), true,
       QStringLiteral("File"), QStringLiteral("my  file.txt"), QStringLiteral("/my  file.txt"), 10, 1,
       QStringLiteral("a"), QStringLiteral("b"), QDateTime(QDate(2001, 1, 1), QTime(0, 0))},
      {QStringLiteral("-rw-r--r-- 1 a b 10 Jan 1 2001  lead"), QStringLiteral(""), true,
       QStringLiteral("File"), QStringLiteral(" lead"), QStringLiteral("/ lead"), 10, 1, QStringLiteral("a"),
       QStringLiteral("b"), QDateTime(QDate(2001, 1, 1), QTime(0, 0))},
      {QStringLiteral("12-31-2008  12:05PM   1234 index.htm"), QStringLiteral("/w"), true,
       QStringLiteral("File"), QStringLiteral("index.htm"), QStringLiteral("/w/index.htm"), 1234, 0,
       QString(), QString(), QDateTime(QDate(2008, 12, 31), QTime(12, 5))},
      {QStringLiteral("12-31-2008  12:05AM   1 a"), QStringLiteral("/"), true, QStringLiteral("File"),
       QStringLiteral("a"), QStringLiteral("/a"), 1, 0, QString(), QString(),
       QDateTime(QDate(2008, 12, 31), QTime(0, 5))},
      {QStringLiteral("01-02-99  01:30PM   1 b"), QStringLiteral("/"), true, QStringLiteral("File"),
       QStringLiteral("b"), QStringLiteral("/b"), 1, 0, QString(), QString(),
       QDateTime(QDate(1999, 1, 2), QTime(13, 30))},
      {QStringLiteral("01-15-09  10:30AM  <DIR>  Web Site"), QStringLiteral("/"), true,
       QStringLiteral("Directory"), QStringLiteral("Web Site"), QStringLiteral("/Web Site"), 0, 0, QString(),
       QString(), QDateTime(QDate(2009, 1, 15), QTime(10, 30))},
      // Owners and groups named like months, names that look like links or folders.
      {QStringLiteral("-rw-r--r-- 1 may jun 10 Jan 5 2001 a"), QStringLiteral("/"), true,
       QStringLiteral("File"), QStringLiteral("a"), QStringLiteral("/a"), 10, 1, QStringLiteral("may"),
       QStringLiteral("jun"), QDateTime(QDate(2001, 1, 5), QTime(0, 0))},
      {QStringLiteral("drwxr-xr-x   2 web      may          4096 Mar  5 14:07 public html"),
       QStringLiteral("/"), true, QStringLiteral("Directory"), QStringLiteral("public html"),
       QStringLiteral("/public html"), 4096, 2, QStringLiteral("web"), QStringLiteral("may"),
       QDateTime(QDate(2026, 3, 5), QTime(14, 7))},
      {QStringLiteral("-rw-r--r-- 1 u g 4 Jan 1 2001 a -> b.htm"), QStringLiteral("/"), true,
       QStringLiteral("File"), QStringLiteral("a -> b.htm"), QStringLiteral("/a -> b.htm"), 4, 1,
       QStringLiteral("u"), QStringLiteral("g"), QDateTime(QDate(2001, 1, 1), QTime(0, 0))},
      {QStringLiteral("01-15-09  10:30AM       1234 My  Report.htm  "), QStringLiteral("/"), true,
       QStringLiteral("File"), QStringLiteral("My  Report.htm"), QStringLiteral("/My  Report.htm"), 1234, 0,
       QString(), QString(), QDateTime(QDate(2009, 1, 15), QTime(10, 30))},
      {QStringLiteral("01-15-09  10:30AM  12 a <DIR> b"), QStringLiteral("/"), true, QStringLiteral("File"),
       QStringLiteral("a <DIR> b"), QStringLiteral("/a <DIR> b"), 12, 0, QString(), QString(),
       QDateTime(QDate(2009, 1, 15), QTime(10, 30))},
  };
  // The later rows guard against words that look like something else. With owner "may" and group
  // "jun", the date must still be found at "Jan 5 2001", so a month's name alone is not enough.
  // "<DIR>" marks a folder only where the size would stand, and inside a name it is plain text.
  for (const Case &c : cases) {
    const FTPListItem item(c.line, c.directory, march10);
    const std::string line = c.line.toStdString();
    EXPECT_EQ(item.IsValid(), c.valid) << line;
    // The raw line is kept even when it was not understood, so this is checked before rejected
    // rows are left.
    EXPECT_EQ(item.Text(), c.line) << line;
    if (!c.valid)
      continue;
    // A valid entry can have an empty type: the socket line starting with "s" is neither file,
    // folder nor link, yet its name and size are read.
    EXPECT_EQ(item.Type(), c.type) << line;
    // DOS lines lose the spaces at their end but keep those inside the name: "My  Report.htm  "
    // becomes "My  Report.htm".
    EXPECT_EQ(item.Name(), c.name) << line;
    EXPECT_EQ(item.Path(), c.path) << line;
    EXPECT_EQ(item.Size(), c.size) << line;
    // The count is 0 where the line has no link count, as in DOS lines and in the Unix forms that
    // go straight from the permissions to an owner or a size.
    EXPECT_EQ(item.Count(), c.count) << line;
    EXPECT_EQ(item.Owner(), c.owner) << line;
    EXPECT_EQ(item.Group(), c.group) << line;
    // DOS times use a twelve-hour clock: 12:05PM is 12:05, 12:05AM is 0:05 and 01:30PM is 13:30.
    // Two-digit years fall in either century, 99 as 1999 and 09 as 2009.
    EXPECT_EQ(item.LastModified(), c.modified) << line;
    // A relative target is joined to the folder without resolving "..", so "../site" in /home/a
    // becomes "/home/a/../site". The arrow is split off only for links; a plain file named "a ->
    // b.htm" keeps its full name and has no target.
    EXPECT_EQ(item.LinksTo(), c.link) << line;
    EXPECT_TRUE(item.IsAbsolute()) << line;
  }
  // No date is passed here. The line carries its year, so the outcome does not depend on the day
  // the test runs.
  EXPECT_FALSE(
      FTPListItem(QStringLiteral("-rw-r--r-- 1 a b 1 Jan 1 2001 .htaccess"), QStringLiteral("/")).Visible());
}

// Six lines give five entries, because "total 3" is no entry. The two dot folders are entries but
// count as hidden, together with .hidden, which leaves index.htm and images visible: 3 + 2 = 5.
TEST(FTPListingTest, SplitsLinesAndFiltersHiddenEntries) {
  const QString lf = QStringLiteral("total 3\n"
                                    "drwxr-xr-x 2 a b 4096 Jan 1 2001 .\n"
                                    "drwxr-xr-x 2 a b 4096 Jan 1 2001 ..\n"
                                    "-rw-r--r-- 1 a b 10 Jan 1 2001 .hidden\n"
                                    "-rw-r--r-- 1 a b 10 Jan 1 2001 index.htm\n"
                                    "drwxr-xr-x 2 a b 4096 Jan 1 2001 images\n");
  QString crlf = lf;
  crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  QString cr = lf;
  cr.replace(QLatin1Char('\n'), QLatin1Char('\r'));
  // The same text with LF, CR LF and lone CR must give the same entries; a CR LF read as two line
  // ends must not add an empty one.
  for (const QString &text : {lf, crlf, cr}) {
    const FTPListing listing(QStringLiteral("/site"), text);
    EXPECT_EQ(listing.Text(), text);
    // This one is an assertion that ends the test, because Item(3) is dereferenced below and a
    // shorter listing would crash there.
    ASSERT_EQ(listing.Count(), 5);
    EXPECT_TRUE(listing.IsValid());
    EXPECT_EQ(listing.Item(3)->Path(), QStringLiteral("/site/index.htm"));
    const auto visible = listing.VisibleFiles();
    const auto hidden = listing.InvisibleFiles();
    ASSERT_EQ(visible->Count(), 2);
    EXPECT_EQ(hidden->Count(), 3);
    EXPECT_EQ(visible->Item(0), listing.Item(3)); // shared, not copied
    // A filtered listing still carries the whole text the server sent, hidden lines included, so
    // its text and its entries do not correspond one to one.
    EXPECT_EQ(visible->Text(), text);
    EXPECT_EQ(QString(*visible), QStringLiteral("/site"));
  }
  // A listing made from no text is not valid, unlike the filtered one below, which is empty but
  // valid: validity does not follow from Count().
  const FTPListing empty(QStringLiteral("/x"), QString());
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_FALSE(empty.IsValid());

  const FTPListing relative(QString(), QStringLiteral("-rw-r--r-- 1 a b 1 Jan 1 2001 a"));
  EXPECT_EQ(relative.Item(0)->Path(), QStringLiteral("/a"));

  FTPListing allHidden(QStringLiteral("/x"), QStringLiteral("-rw-r--r-- 1 a b 1 Jan 1 2001 .a"));
  EXPECT_EQ(allHidden.VisibleFiles()->Count(), 0);
  EXPECT_TRUE(allHidden.VisibleFiles()->IsValid());
  // SetPath() changes only the listing's own path. Entries got their paths when the lines were
  // read and keep them, so a moved listing must be read anew if its entries are to follow.
  allHidden.SetPath(QStringLiteral("/moved"));
  EXPECT_EQ(allHidden.Item(0)->Path(), QStringLiteral("/x/.a"));
}

// MLSD lines (RFC 3659): facts in any case and order, the name after the first space whatever it
// holds; the folder itself, its parent and kinds the page has no use for are no entries. Times
// are UTC whatever the local zone, one ahead of UTC among them.
TEST(FTPListItemTest, ReadsMlsdFacts) {
  // qgetenv() gives an empty array both for an unset and for an empty variable, so whether it was
  // set is noted separately; otherwise the restore could leave an empty TZ where there was none.
  const QByteArray zone = qgetenv("TZ");
  const bool hadZone = qEnvironmentVariableIsSet("TZ");
  // The time zone belongs to the whole process and would leak into later tests. The guard puts it
  // back on every way out, including the early return of a failed ASSERT, and tzset() makes the C
  // library take up the change.
  const auto restoreZone = qScopeGuard([&] {
    if (hadZone)
      qputenv("TZ", zone);
    else
      qunsetenv("TZ");
    tzset();
  });
  // A null modifiedUtc means that the line has no modify fact, and the time is then not compared.
  // Among the rejected rows are a line without a type and one without the space that separates the
  // facts from a name.
  const struct {
    const char *line;
    bool valid;
    const char *type, *name;
    double size;
    const char *modifiedUtc; // ISO, UTC
  } cases[] = {
      {"type=file;size=1234;modify=20240301123456; index.htm", true, "File", "index.htm", 1234,
       "2024-03-01T12:34:56"},
      {"Type=DIR;Modify=20231231235959.123;UNIX.mode=0755; images", true, "Directory", "images", 0,
       "2023-12-31T23:59:59"},
      {"modify=20240101000000;perm=adfrw;size=0;type=file; a name; with -> odd bits ", true, "File",
       "a name; with -> odd bits ", 0, "2024-01-01T00:00:00"},
      {"type=OS.unix=slink:/target;size=7; link", true, "Link", "link", 7, nullptr},
      {"sizd=4096;type=dir; .hidden", true, "Directory", ".hidden", 4096, nullptr},
      {"type=cdir;modify=20240101000000; .", false, "", "", 0, nullptr},
      {"type=pdir; ..", false, "", "", 0, nullptr},
      {"type=OS.unix=chr-1/3; null", false, "", "", 0, nullptr},
      {"size=12;modify=20240101000000; untyped", false, "", "", 0, nullptr},
      {"type=file;size=1", false, "", "", 0, nullptr},
      {"", false, "", "", 0, nullptr},
  };
  // In the POSIX notation the sign is what must be added to reach UTC, so "IST-5:30" is a zone
  // five and a half hours ahead. A time wrongly read as local would pass in the first zone and be
  // off by 5:30 in the second.
  for (const char *localZone : {"UTC0", "IST-5:30"})
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(localZone) + ": " + c.line);
      qputenv("TZ", localZone);
      tzset();
      // A new item for each row, so nothing read from the row before can make a check pass.
      FTPListItem item;
      item.ParseFacts(QLatin1String(c.line), QStringLiteral("/site"));
      EXPECT_EQ(item.IsValid(), c.valid);
      if (!c.valid)
        continue;
      EXPECT_EQ(item.Type(), QLatin1String(c.type));
      // The name is everything after the first space, taken as it is: semicolons, an arrow and
      // even a space at the end belong to it, unlike in the DOS lines above.
      EXPECT_EQ(item.Name(), QLatin1String(c.name));
      EXPECT_EQ(item.Path(), QStringLiteral("/site/") + QLatin1String(c.name));
      // For folders the size comes from the "sizd" fact, so .hidden has 4096, while a line with
      // neither fact reads as 0.
      EXPECT_EQ(item.Size(), c.size);
      if (c.modifiedUtc) {
        // The same moment, whatever the time zone it is shown in.
        EXPECT_EQ(item.LastModified().toUTC().toString(Qt::ISODate).toStdString(),
                  std::string(c.modifiedUtc) + 'Z');
      }
    }
  // Of five lines the first two, the folder itself and its parent, are dropped, so a.htm is entry
  // 0, pool entry 1 and .hidden entry 2. The hidden file still counts in the listing and is
  // missing only from VisibleFiles().
  const auto listing = FTPListing::FromFacts(
      QStringLiteral("/site"), QStringLiteral("type=cdir; .\r\ntype=pdir; ..\r\ntype=file;size=3; a.htm\r\n"
                                              "type=dir; pool\r\ntype=file;size=1; .hidden\r\n"));
  ASSERT_EQ(listing->Count(), 3);
  EXPECT_EQ(listing->Path(), QStringLiteral("/site"));
  EXPECT_EQ(listing->VisibleFiles()->Count(), 2);
  EXPECT_EQ(listing->Item(1)->Path(), QStringLiteral("/site/pool"));
}

namespace {

// An action whose hooks a test scripts.
class ScriptedAction : public FTPAction {
public:
  // Constructor() is called from this class's own constructor, where the members below have their
  // starting values and virtual calls reach the overrides. While a base constructor runs, neither
  // is true yet.
  ScriptedAction() { Constructor(); }
  int initializeCount = 0;
  // What Event_GotResponse() does next: goOn is its answer, next the command it hands back, and
  // failNow makes it mark the action failed first.
  bool goOn = true;
  FTPCommandPtr next;
  bool failNow = false;

protected:
  void Event_Initialize() override {
    ++initializeCount;
    SetName(QStringLiteral("TEST"));
  }
  // No first command; GetCommand() must pass the null on without trouble.
  FTPCommandPtr Event_SendCommand(FTPStatus &, QString &) override { return nullptr; }
  bool Event_GotResponse(FTPStatus &, const FTPCommandPtr &, const FTPResponse &, FTPCommandPtr &command,
                         QString &) override {
    // The command is set even when the answer is false, which lets the test see that
    // ProcessResponse() then does not pass it to the caller.
    command = next;
    if (failNow)
      SetFailed(true);
    return goOn;
  }
};

// Overrides no hook at all, so it shows what a sequence does by default.
class BareSequence : public FTPSequence {
public:
  BareSequence() { Constructor(); }
};

} // namespace

// The caller's progress text and command go in with old values on purpose. Progress is cleared by
// both calls, so a stale text is never shown again, whereas the command is overwritten only when
// the answer is true.
TEST(FTPActionTest, ContractOfTheHooks) {
  FTPStatus status;
  ScriptedAction action;
  QString progress = QStringLiteral("old");
  EXPECT_EQ(action.GetCommand(status, progress), nullptr);
  EXPECT_EQ(progress, QString());
  EXPECT_EQ(action.LastCommand(), nullptr);

  auto reply = std::make_shared<FTPResponse>(QStringLiteral("200 ok"));
  FTPCommandPtr command = std::make_shared<FTPCommand>(QStringLiteral("KEEP"));
  progress = QStringLiteral("old");
  EXPECT_TRUE(action.ProcessResponse(status, reply, command, progress));
  EXPECT_EQ(command, nullptr); // true without a command: the engine treats the action as done
  EXPECT_EQ(progress, QString());
  EXPECT_EQ(action.LastResponse(), reply);

  // Now the hook refuses and marks the action failed. The caller's KEEP command must come back
  // untouched, and the reply being handled at that moment is the one remembered as the failure.
  action.goOn = false;
  action.failNow = true;
  command = std::make_shared<FTPCommand>(QStringLiteral("KEEP"));
  auto refusal = std::make_shared<FTPResponse>(QStringLiteral("550 no"));
  EXPECT_FALSE(action.ProcessResponse(status, refusal, command, progress));
  EXPECT_EQ(command->Command(), QStringLiteral("KEEP"));
  EXPECT_EQ(action.LastResponse(), refusal);
  EXPECT_EQ(action.FailureResponse(), refusal);
  // One initialisation over three calls: neither GetCommand() nor ProcessResponse() runs the hook
  // again, so names and settings made there are not reset midway.
  EXPECT_EQ(action.initializeCount, 1);
  EXPECT_FALSE(action.HasResult());
}

// The session stands in /pub, which decides several first commands. Downloading /pub/a.txt can
// begin with RETR and the bare name, while uploading to /site/a.htm must change folder first.
// Resuming at 1000 sends REST 1000 before any RETR, since the offset has to be known to the server
// before the transfer. An empty folder means the current one to ListAction but the root to
// DirectoryAction.
TEST(FTPActionTest, NamesTasksAndFirstCommands) {
  FTPStatus status;
  status.SetCurrentDirectory(QStringLiteral("/pub"));
  struct Case {
    FTPActionPtr action;
    QString name, task, line, progress;
  } cases[] = {
      {std::make_shared<ListAction>(QString(), true), QStringLiteral("LIST"), QStringLiteral("Listing..."),
       QStringLiteral("LIST -a"), QStringLiteral("Transferring List")},
      {std::make_shared<ListAction>(QStringLiteral("/pub/"), false), QStringLiteral("LIST"),
       QStringLiteral("Listing..."), QStringLiteral("CWD /pub/"), QStringLiteral("Changing Directories")},
      {std::make_shared<DirectoryAction>(QString()), QStringLiteral("DIRECTORY"),
       QStringLiteral("Changing Directories"), QStringLiteral("CWD /"), QStringLiteral("Switching")},
      {std::make_shared<ParentAction>(), QStringLiteral("PARENT"), QStringLiteral("Changing Directories"),
       QStringLiteral("CDUP"), QStringLiteral("Switching to Parent Directory")},
      {std::make_shared<PathAction>(), QStringLiteral("PATH"), QStringLiteral("Getting Directory"),
       QStringLiteral("PWD"), QStringLiteral("Requesting")},
      {std::make_shared<DeleteAction>(QStringLiteral("/pub/dir/"), true), QStringLiteral("DELETE"),
       QStringLiteral("Deleting Directory..."), QStringLiteral("RMD /pub/dir/"),
       QStringLiteral("Deleting \"\"")},
      {std::make_shared<MakeAction>(QStringLiteral("new")), QStringLiteral("MAKE"),
       QStringLiteral("Creating New Directory..."), QStringLiteral("MKD new"),
       QStringLiteral("Creating \"new\"")},
      {std::make_shared<PermissionsAction>(QStringLiteral("/a.cgi"), QStringLiteral("755")),
       QStringLiteral("CHMOD"), QStringLiteral("Changing Permissions..."),
       QStringLiteral("SITE CHMOD 755 /a.cgi"), QStringLiteral("Sending Command")},
      {std::make_shared<RawAction>(std::make_shared<FTPCommand>(QStringLiteral("NOOP")), QString(),
                                   QString()),
       QStringLiteral("RAW"), QStringLiteral("Sending Raw Command"), QStringLiteral("NOOP"),
       QStringLiteral("NOOP")},
      {std::make_shared<RenameAction>(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("RENAME"),
       QStringLiteral("Renaming Item..."), QStringLiteral("RNFR a"), QStringLiteral("Renaming From \"a\"")},
      {std::make_shared<DownloadAction>(QStringLiteral("/pub/a.txt"), QString(), false, false, false, 0),
       QStringLiteral("DOWNLOAD"), QStringLiteral("Downloading File..."), QStringLiteral("RETR a.txt"),
       QStringLiteral("Transferring \"a.txt\"")},
      {std::make_shared<DownloadAction>(QStringLiteral("/pub/a.txt"), QString(), false, false, true, 1000),
       QStringLiteral("DOWNLOAD"), QStringLiteral("Downloading File..."), QStringLiteral("REST 1000"),
       QStringLiteral("Resuming Transfer")},
      {std::make_shared<UploadAction>(QStringLiteral("/site/a.htm"), QString(), QByteArray("x"), false, false,
                                      false),
       QStringLiteral("UPLOAD"), QStringLiteral("Uploading File..."), QStringLiteral("CWD /site"),
       QStringLiteral("Changing Directories")},
  };
  for (const Case &c : cases) {
    QString progress;
    // Only the first command is asked for; the later ones depend on the server's replies and are
    // not covered here.
    const FTPCommandPtr command = c.action->GetCommand(status, progress);
    EXPECT_EQ(c.action->Name(), c.name);
    EXPECT_EQ(c.action->Task(), c.task) << c.name.toStdString();
    // Ends the test on a null command, which the next lines would dereference.
    ASSERT_NE(command, nullptr) << c.name.toStdString();
    EXPECT_EQ(command->Text(), c.line) << c.name.toStdString();
    EXPECT_FALSE(command->Internal());
    EXPECT_EQ(progress, c.progress) << c.name.toStdString();
  }
}

// Servers answer MKD with a full path, a bare name or no quotes, and the result must be absolute
// in each case. "new" in /web becomes /web/new, and in the root it becomes /new without a doubled
// slash. A message with a single quote yields no name, so in the root only "/" is left.
TEST(FTPActionTest, MakeResultIsAbsolute) {
  struct Case {
    QString current, message, result;
  } cases[] = {
      {QStringLiteral("/web"), QStringLiteral("\"/web/new\" created"), QStringLiteral("/web/new")},
      {QStringLiteral("/web"), QStringLiteral("\"new\" created"), QStringLiteral("/web/new")},
      {QStringLiteral("/"), QStringLiteral("\"new\" created"), QStringLiteral("/new")},
      {QStringLiteral("/web"), QStringLiteral("new created"), QStringLiteral("/web/new")},
      {QStringLiteral("/"), QStringLiteral("\"half"), QStringLiteral("/")},
  };
  for (const Case &c : cases) {
    FTPStatus status;
    status.SetCurrentDirectory(c.current);
    MakeAction make(QStringLiteral("new"));
    QString progress;
    // Asked for first because ProcessResponse() handles the reply to a command, here the 257 that
    // answers MKD.
    make.GetCommand(status, progress);
    FTPCommandPtr next;
    // False is not a failure here: it comes with Failed() false and a result set. Success has to
    // be read from Failed(), not from this answer.
    EXPECT_FALSE(
        make.ProcessResponse(status, std::make_shared<FTPResponse>(257, c.message, false), next, progress));
    EXPECT_FALSE(make.Failed());
    EXPECT_EQ(FTPResultText(make.Result()), c.result) << c.message.toStdString();
  }
}

// Being asked for an action is enough to count as started, even when there is none to give. A null
// action passed to ProcessAction() is accepted, ends the sequence and leaves no result.
TEST(FTPSequenceTest, BareSequenceGivesNoAction) {
  FTPStatus status;
  BareSequence sequence;
  EXPECT_EQ(sequence.GetAction(status), nullptr);
  EXPECT_TRUE(sequence.HasStarted());
  FTPActionPtr next;
  EXPECT_FALSE(sequence.ProcessAction(status, nullptr, next));
  EXPECT_FALSE(sequence.HasResult());
}

TEST(FTPQueueTest, BuildsItemsAndJoinsPaths) {
  auto queue = std::make_shared<FTPQueue>();
  EXPECT_EQ(queue->Name(), QStringLiteral("QUEUE"));
  const QString local = QStringLiteral("/tmp/a.htm");
  // The three uploads cover how the remote path is made: an empty folder stands for the root, a
  // slash at the folder's end is not doubled, and a remote path that is already absolute wins over
  // the folder, so /www plays no part in "/x/a.htm".
  queue->Upload(
      {.localPath = local, .remoteFolder = QString(), .remotePath = QStringLiteral("a.htm"), .isText = true});
  queue->Upload({.localPath = local,
                 .remoteFolder = QStringLiteral("/www/"),
                 .remotePath = QStringLiteral("a.htm"),
                 .isText = true});
  queue->Upload({.localPath = local,
                 .remoteFolder = QStringLiteral("/www"),
                 .remotePath = QStringLiteral("/x/a.htm"),
                 .isText = true});
  // A blank command and a null action are dropped without an entry, so five calls leave three
  // items. Queued, they would reach the engine with nothing to send.
  queue->SendCommand(QStringLiteral("   "), QString(), QString());
  queue->Perform(FTPActionPtr());
  ASSERT_EQ(queue->Count(), 3);
  const QStringList expected{QStringLiteral("/a.htm"), QStringLiteral("/www/a.htm"),
                             QStringLiteral("/x/a.htm")};
  // The cast gives null for an item of another kind; the count checked above makes sure that the
  // three uploads are there.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(std::dynamic_pointer_cast<UploadAction>(queue->Item(i))->RemotePath(), expected.at(i));
  // An index past either end answers null instead of reading outside the list, so callers can walk
  // the queue until null.
  EXPECT_EQ(queue->Item(3), nullptr);
  EXPECT_EQ(queue->Item(-1), nullptr);
  queue->Clear();
  EXPECT_EQ(queue->Count(), 0);
  EXPECT_FALSE(queue->HasErrors());
}

// An entry name is a single step below a folder. An empty name or "." would mean the folder
// itself, ".." its parent, and a slash of either kind would lead elsewhere; the backslash counts
// because Windows separates folders with it. Dots at the start of a longer name, as in "..a", are
// harmless and must stay allowed.
TEST(FolderJobTest, RefusesNamesThatLeaveTheFolder) {
  for (const char *name : {"", ".", "..", "a/b", "..\\x"})
    EXPECT_FALSE(FolderJob::IsSafeEntryName(QString::fromLatin1(name))) << name;
  for (const char *name : {"a", "..a", "a b", ".hidden"})
    EXPECT_TRUE(FolderJob::IsSafeEntryName(QString::fromLatin1(name))) << name;
}

// Replies are cut from the bytes however they arrive; a line or a reply past the limits stops
// the reading instead of growing without end.
TEST(FTPReplyReaderTest, CutsRepliesFromArbitraryChunks) {
  struct Case {
    const char *name;
    QList<QByteArray> chunks;
    QStringList replies; // Text() of each whole reply, in order
    FTPReplyReader::Outcome last;
  };
  // One byte over the limit and no line end: the reader must give up on the length alone, since
  // waiting for the end of the line would mean storing whatever comes.
  const QByteArray longLine = QByteArray(FTPReplyReader::kMaxReplyLine + 1, 'x');
  // Each of these lines is 4 + 1000 + 2 = 1006 bytes, short enough to pass the limit for a line,
  // so only the limit for the whole reply can stop them.
  const QByteArray manyLines = QByteArray("150-") + QByteArray(1000, 'y') + "\r\n";
  QList<QByteArray> endless{"150-start\r\n"};
  // The dash after 150 keeps the reply open, and the lines add up to more than twice the limit.
  // The reader must stop while chunks are still left.
  for (qsizetype sent = 0; sent <= 2 * FTPReplyReader::kMaxReply; sent += manyLines.size())
    endless.append(manyLines);
  // A multi-line reply comes out as one: its lines are joined by CR, the code stands once in front
  // and the closing line gives only its message, hence "230 Welcome\r to here\rdone". A CR LF torn
  // between two chunks still ends one line and leaves no empty one.
  const Case cases[] = {
      {"one line", {"220 ready\r\n"}, {"220 ready"}, FTPReplyReader::Outcome::NeedMore},
      {"split CR LF",
       {"200 ok\r", "\n331 pass\r\n"},
       {"200 ok", "331 pass"},
       FTPReplyReader::Outcome::NeedMore},
      {"multi-line",
       {"230-Welcome\r\n", " to here\r\n230 done\r\n"},
       {"230 Welcome\r to here\rdone"},
       FTPReplyReader::Outcome::NeedMore},
      {"no line end yet", {"220 rea"}, {}, FTPReplyReader::Outcome::NeedMore},
      {"line too long", {longLine}, {}, FTPReplyReader::Outcome::LineTooLong},
      {"reply too long", endless, {}, FTPReplyReader::Outcome::ReplyTooLong},
  };
  for (const Case &c : cases) {
    FTPReplyReader reader;
    QStringList replies;
    FTPReplyReader::Outcome outcome = FTPReplyReader::Outcome::NeedMore;
    for (const QByteArray &chunk : c.chunks) {
      reader.append(chunk);
      FTPResponsePtr reply;
      // One chunk may finish several replies: "\n331 pass\r\n" completes the 200 begun before and
      // brings the 331 whole. So next() is called until it has no further reply, before more bytes
      // are added.
      while ((outcome = reader.next(QStringConverter::Latin1, reply)) == FTPReplyReader::Outcome::Reply)
        replies.append(reply->Text());
      // NeedMore goes on to the next chunk; a limit that was passed ends the case, because nothing
      // after it can be cut into replies reliably.
      if (outcome != FTPReplyReader::Outcome::NeedMore)
        break;
    }
    EXPECT_EQ(replies, c.replies) << c.name;
    EXPECT_EQ(outcome, c.last) << c.name;
  }
}

// Only a port the reply names plainly is taken; whatever host a PASV reply names is left aside.
TEST(FTPDataAddressTest, PassivePortsAndActiveCommands) {
  // A PASV reply gives the port as two bytes, high one first: 4,1 is 4 * 256 + 1 = 1025 and 200,10
  // is 51210. A part above 255, a port of 0, a missing number or missing parentheses give none. An
  // EPSV reply states the port in full between delimiters, which may be another character than
  // "|", but all three in front are needed, and 65536 is one too many for a port.
  struct Case {
    int code;
    const char *message;
    int port; // 0: no usable port
  };
  const Case cases[] = {
      {227, "Entering Passive Mode (127,0,0,1,4,1)", 1025},
      {227, "Entering Passive Mode ( 10, 9, 8, 7, 200 ,10 )", 51210},
      {227, "Entering Passive Mode (127,0,0,1,256,1)", 0},
      {227, "Entering Passive Mode (127,0,0,1,0,0)", 0},
      {227, "Entering Passive Mode (127,0,0,1,4)", 0},
      {227, "Entering Passive Mode 127,0,0,1,4,1", 0},
      {229, "Entering Extended Passive Mode (|||6446|)", 6446},
      {229, "Entering Extended Passive Mode (!!!6446!)", 6446},
      {229, "Entering Extended Passive Mode (|||65536|)", 0},
      {229, "Entering Extended Passive Mode (||6446|)", 0},
  };
  for (const Case &c : cases) {
    const std::optional<quint16> port =
        FTPDataAddress::passivePort(FTPResponse(c.code, QString::fromLatin1(c.message), false));
    // The missing port is compared as 0, which works because 0 is itself refused as a port.
    EXPECT_EQ(port.value_or(0), c.port) << c.message;
  }
  // The reverse of the passive case: 1025 is split into 4 and 1, and the address is written with
  // commas. The last argument chooses between PORT and the extended EPRT.
  EXPECT_EQ(
      FTPDataAddress::activePortCommand(QHostAddress(QStringLiteral("192.168.1.20")), 1025, false)->Text(),
      QStringLiteral("PORT 192,168,1,20,4,1"));
  // The 2 is the number EPRT uses for IPv6. The "%eth0" is left out because it names a network
  // interface of this computer and means nothing to the server.
  EXPECT_EQ(
      FTPDataAddress::activePortCommand(QHostAddress(QStringLiteral("fe80::1%eth0")), 1025, true)->Text(),
      QStringLiteral("EPRT |2|fe80::1|1025|"));
  EXPECT_TRUE(FTPDataAddress::isIPv6(QHostAddress(QStringLiteral("::1"))));
  EXPECT_FALSE(FTPDataAddress::isIPv6(QHostAddress(QStringLiteral("127.0.0.1"))));
}
