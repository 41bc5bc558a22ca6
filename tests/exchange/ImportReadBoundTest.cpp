// Every import as the pool manager runs it, from its command through the file dialog, given a
// large file of another kind: the import looks at the file's beginning and refuses it there.
// What it read is told by the kernel's count of the bytes this process's reads returned.
#include "ImportCommandFixture.h"
#include "common/FileDialogAnswer.h"
#include "common/HeapInUse.h"
#include "common/ModalButtonPress.h"
#include "exchange/pane/EmailImportBox.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>

#include <functional>

namespace {

// The bytes this process's read calls have returned so far; -1 when the system does not say.
qint64 bytesReadSoFar() {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : io.readAll().split('\n'))
    if (line.startsWith("rchar:"))
      return line.mid(6).trimmed().toLongLong();
  return -1;
}

// A file of another kind, as a picture or an archive is: binary bytes at its start, then
// nothing but zero bytes (a hole, so the large file costs no disk).
constexpr qint64 kOtherKindSize = 64 * 1024 * 1024;
// Far below the file's size and far above what looking at its start and the file dialog take.
constexpr qint64 kReadBound = 4 * 1024 * 1024;
// Far below a large text's size, however it is held, and above what one record and the
// windows of the import take.
constexpr qint64 kHeapBound = 16 * 1024 * 1024;

bool writeOtherKind(const QString &path) {
  QByteArray start(64 * 1024, '\0');
  QRandomGenerator random(20150317);
  for (char &byte : start)
    byte = static_cast<char>(random.bounded(256));
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(start) == start.size() && file.resize(kOtherKindSize);
}

using ImportRun = std::function<void(MainWindow &, bool &, const QString &)>;

// A menu command that asks for a file, answered with `path`.
ImportRun command(const char *name) {
  return [name](MainWindow &window, bool &answered, const QString &path) {
    const auto fileAnswer = answerNextFileDialog(path, answered);
    EXPECT_TRUE(window.runCommand(QString::fromLatin1(name)));
  };
}

// The import page's mail import: option 0 a folder, 1 one file.
ImportRun importEmails(int option) {
  return [option](MainWindow &window, bool &answered, const QString &path) {
    window.GoToPanel(3);
    window.GroupBox1()->rbEmailImport(option)->click();
    const auto fileAnswer = answerNextFileDialog(path, answered);
    window.GroupBox1()->bImportEmail()->click();
  };
}

// The last question or notice shown.
QString lastTold(const ScriptedFeedback &feedback) {
  QStringList told;
  for (const Question &question : std::as_const(feedback.questions))
    told << question.message;
  told << feedback.notices;
  return told.isEmpty() ? QString() : told.last();
}

// Text of another kind as large as the file above, written a block at a time: `head`, then
// `unit` again and again.
bool writeRepeated(const QString &path, const QByteArray &unit, const QByteArray &head = {}) {
  QByteArray block = head;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  for (qint64 written = 0; written < kOtherKindSize; written += block.size(), block.clear()) {
    while (block.size() < 1024 * 1024)
      block += unit;
    if (file.write(block) != block.size())
      return false;
  }
  return true;
}

// A table of TAB-separated columns with the given line ends, as a spreadsheet exports it.
bool writeTable(const QString &path, const char *lineEnd) {
  return writeRepeated(path, QByteArray("Duke\tEast\t1\t28-3") + lineEnd,
                       QByteArray("Team\tRegion\tSeed\tRecord") + lineEnd);
}

class ImportReadBoundTest : public ImportCommandFixture {};

TEST_F(ImportReadBoundTest, EveryImportRefusesALargeFileOfAnotherKindFromItsStart) {
  ASSERT_GE(bytesReadSoFar(), 0) << "the system keeps no count of the bytes read (/proc/self/io)";
  // The mail folder holds one mail beside the large file: the folder was read, the file skipped.
  const QString folder = dir.filePath(QStringLiteral("Mails"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString other = QDir(folder).filePath(QStringLiteral("Other Kind.txt"));
  ASSERT_TRUE(writeOtherKind(other));
  {
    QFile mail(QDir(folder).filePath(QStringLiteral("entry.eml")));
    ASSERT_TRUE(mail.open(QIODevice::WriteOnly));
    mail.write(QStringLiteral("Subject: Entry\n\nJavaName:Mailed:END\nJavaEmail:m@example.com:END\n"
                              "JavaData:%1:END\n")
                   .arg(QStringList(67, QStringLiteral("1")).join(u','))
                   .toUtf8());
  }

  const struct {
    const char *label;
    ImportRun run;
    QString chosen;
    QString told; // the last message shown; empty: none
    int added;
  } cases[] = {
      {"bracket text file", command("FileImportfromTextFile"), other,
       QStringLiteral("No Brackets were Imported. Is file correctly formatted?"), 0},
      {"entry information update", command("UpdateBracketInfoFromTextFile"), other,
       QStringLiteral("No Brackets were updated. Is file correctly formatted?"), 0},
      {"older pool", command("FileImportKVFile"), other, QStringLiteral("No Brackets were Imported."), 0},
      {"team list",
       [](MainWindow &window, bool &answered, const QString &path) {
         bool pressed = false;
         const auto press =
             pressWhenModalShows(QStringLiteral("wImportTeams"), QStringLiteral("bImportFromFile"), pressed);
         const auto fileAnswer = answerNextFileDialog(path, answered);
         EXPECT_TRUE(window.runCommand(QStringLiteral("FileGetTournamentTeams")));
         EXPECT_TRUE(pressed);
       },
       other, QStringLiteral("Sorry, This is not a valid pool teams file"), 0},
      {"web entry mail file", importEmails(1), other,
       QStringLiteral(
           "Could not import Other Kind.txt. File did not contain any valid 2015 Web Entry Emails"),
       0},
      {"folder of web entry mails", importEmails(0), folder, QString(), 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    MainWindow *window = open(4);
    ASSERT_NE(window, nullptr);
    const qsizetype entries = window->document().poolEntries().size();
    feedback.questions.clear();
    feedback.notices.clear();
    bool answered = false;
    const qint64 before = bytesReadSoFar();
    c.run(*window, answered, c.chosen);
    const qint64 read = bytesReadSoFar() - before;
    EXPECT_TRUE(answered) << "the file dialog came up";
    EXPECT_LT(read, kReadBound) << "bytes read of a " << kOtherKindSize << "-byte file";
    if (c.told.isEmpty()) {
      EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'|').toStdString();
    } else {
      EXPECT_EQ(lastTold(feedback).toStdString(), c.told.toStdString());
    }
    EXPECT_EQ(window->document().poolEntries().size(), entries + c.added);
    window->document().SetSaved(true);
    delete window;
  }
}

// Opening a file as a pool refuses one of another kind from its start too, as the new-pool
// wizard's Open does: it goes through the same reading. A table of TAB-separated columns is
// text, but its records are no keys and values.
TEST_F(ImportReadBoundTest, OpeningAFileOfAnotherKindReadsOnlyItsStart) {
  ASSERT_GE(bytesReadSoFar(), 0) << "the system keeps no count of the bytes read (/proc/self/io)";
  const struct {
    const char *name;
    std::function<bool(const QString &)> write;
  } files[] = {
      {"Other Kind.kvl", writeOtherKind},
      {"Table.kvl", [](const QString &path) { return writeTable(path, "\n"); }},
      {"Table CRLF.kvl", [](const QString &path) { return writeTable(path, "\r\n"); }},
  };
  for (const auto &file : files) {
    SCOPED_TRACE(file.name);
    const QString path = dir.filePath(QString::fromLatin1(file.name));
    ASSERT_TRUE(file.write(path));
    feedback.questions.clear();
    const qint64 before = bytesReadSoFar();
    EXPECT_EQ(MainWindow::openFile(path), nullptr);
    EXPECT_LT(bytesReadSoFar() - before, kReadBound) << "bytes read of a " << kOtherKindSize << "-byte file";
    EXPECT_EQ(lastTold(feedback), PoolDocument::incompatibleFileMessage(path));
    QFile::remove(path);
  }
}

// Large texts of another kind. A table is no pool, found from its start. A text without web
// entry records, alone or in a folder, and a mailbox of many records are read record by record,
// in memory far below their size, and the import says what it found, also when it was nothing.
TEST_F(ImportReadBoundTest, LargeTextsAreJudgedFromTheirStartOrReadRecordByRecord) {
  ASSERT_GE(bytesReadSoFar(), 0) << "the system keeps no count of the bytes read (/proc/self/io)";
  const QString table = dir.filePath(QStringLiteral("Table.txt"));
  ASSERT_TRUE(writeTable(table, "\r\n"));
  const QString folder = dir.filePath(QStringLiteral("Texts"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString plain = QDir(folder).filePath(QStringLiteral("Plain.txt"));
  ASSERT_TRUE(writeRepeated(plain, "Nothing but words on lines of text, and no record among them.\n"));
  // The same 1 KB mail again and again: one entry, the rest repeats or past the records' bound.
  const QString mailbox = dir.filePath(QStringLiteral("Mailbox.mbox"));
  QByteArray mail =
      "From entry@example.com\nSubject: Entry\n\nJavaName:Mailed:END\nJavaEmail:m@example.com:END\n"
      "JavaData:" +
      QStringList(67, QStringLiteral("1")).join(u',').toUtf8() + ":END\n";
  mail += QByteArray(1024 - mail.size() - 1, 'y') + '\n';
  ASSERT_TRUE(writeRepeated(mailbox, mail));
  const int records = int(kOtherKindSize / mail.size());

  const struct {
    const char *label;
    ImportRun run;
    QString chosen;
    QString told;
    int added;
    bool readsStartOnly;
  } cases[] = {
      {"older pool", command("FileImportKVFile"), table, QStringLiteral("No Brackets were Imported."), 0,
       true},
      {"web entry mail file", importEmails(1), plain,
       QStringLiteral("Could not import Plain.txt. File did not contain any valid 2015 Web Entry Emails"), 0,
       false},
      {"folder of web entry mails", importEmails(0), folder,
       QStringLiteral("Could not import Texts. The folder did not contain any valid 2015 Web Entry Emails"),
       0, false},
      {"mailbox of many records", importEmails(1), mailbox,
       QStringLiteral("%1 web entry records were not imported.").arg(records - 1), 1, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    MainWindow *window = open(4);
    ASSERT_NE(window, nullptr);
    const qsizetype entries = window->document().poolEntries().size();
    feedback.questions.clear();
    feedback.notices.clear();
    bool answered = false;
    const qint64 before = bytesReadSoFar();
    HeapPeak heap;
    c.run(*window, answered, c.chosen);
    const qint64 held = heap.growth();
    const qint64 read = bytesReadSoFar() - before;
    EXPECT_TRUE(answered) << "the file dialog came up";
    EXPECT_LT(held, kHeapBound) << "bytes held at most while reading a " << kOtherKindSize << "-byte text";
    if (c.readsStartOnly) {
      EXPECT_LT(read, kReadBound) << "bytes read of a " << kOtherKindSize << "-byte text";
    }
    EXPECT_EQ(lastTold(feedback).toStdString(), c.told.toStdString());
    EXPECT_EQ(window->document().poolEntries().size(), entries + c.added);
    window->document().SetSaved(true);
    delete window;
  }
}

} // namespace
