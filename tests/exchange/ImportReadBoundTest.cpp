// Every import as the pool manager runs it, from its command through the file dialog, given a
// large file of another kind: the import looks at the file's beginning and refuses it there.
// What it read is told by the kernel's count of the bytes this process's reads returned.
#include "ImportCommandFixture.h"
#include "common/FileDialogAnswer.h"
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

bool writeOtherKind(const QString &path) {
  QByteArray start(64 * 1024, '\0');
  QRandomGenerator random(20150317);
  for (char &byte : start)
    byte = static_cast<char>(random.bounded(256));
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(start) == start.size() && file.resize(kOtherKindSize);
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

  const auto command = [](const char *name) {
    return [name](MainWindow &window, bool &answered, const QString &path) {
      answerNextFileDialog(path, answered);
      EXPECT_TRUE(window.runCommand(QString::fromLatin1(name)));
    };
  };
  const auto importEmails = [](int option) {
    return [option](MainWindow &window, bool &answered, const QString &path) {
      window.GoToPanel(3);
      window.GroupBox1()->rbEmailImport(option)->click();
      answerNextFileDialog(path, answered);
      window.GroupBox1()->bImportEmail()->click();
    };
  };
  const struct {
    const char *label;
    std::function<void(MainWindow &, bool &, const QString &)> run;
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
         answerNextFileDialog(path, answered);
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
    QStringList told;
    for (const Question &question : std::as_const(feedback.questions))
      told << question.message;
    told << feedback.notices;
    if (c.told.isEmpty()) {
      EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'|').toStdString();
    } else {
      ASSERT_FALSE(told.isEmpty());
      EXPECT_EQ(told.last().toStdString(), c.told.toStdString());
    }
    EXPECT_EQ(window->document().poolEntries().size(), entries + c.added);
    window->document().SetSaved(true);
    delete window;
  }
}

// Opening a file as a pool refuses one of another kind from its start too, as the new-pool
// wizard's Open does: it goes through the same reading.
TEST_F(ImportReadBoundTest, OpeningAFileOfAnotherKindReadsOnlyItsStart) {
  ASSERT_GE(bytesReadSoFar(), 0) << "the system keeps no count of the bytes read (/proc/self/io)";
  const QString path = dir.filePath(QStringLiteral("Other Kind.kvl"));
  ASSERT_TRUE(writeOtherKind(path));
  const qint64 before = bytesReadSoFar();
  EXPECT_EQ(MainWindow::openFile(path), nullptr);
  EXPECT_LT(bytesReadSoFar() - before, kReadBound) << "bytes read of a " << kOtherKindSize << "-byte file";
  QStringList told;
  for (const Question &question : std::as_const(feedback.questions))
    told << question.message;
  ASSERT_FALSE(told.isEmpty());
  EXPECT_EQ(told.last(), PoolDocument::incompatibleFileMessage(path));
}

} // namespace
