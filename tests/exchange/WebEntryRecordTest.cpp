#include "ExchangeFixture.h"

#include "common/ChildProcess.h"
#include "common/TestPaths.h"
#include "exchange/WebEntryRecord.h"
#include "model/Globals.h"
#include "model/KestrovaGlobals.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

using namespace WebEntryRecord;

QString record(const QString &name, const QString &email, const QString &data, const QString &extra = {}) {
  return QStringLiteral("JavaName:%1:END\r\nJavaEmail:%2:END\r\n%3JavaData:%4:END\r\n")
      .arg(name, email, extra, data);
}

QString numbers(int count, int value = 1) {
  QStringList list;
  for (int i = 0; i < count; ++i)
    list.append(QString::number(value));
  return list.join(u',');
}

class WebEntryRecordTest : public ExchangeFixture {};

TEST_F(WebEntryRecordTest, ValidityNeedsTheThreeMarkers) {
  struct Case {
    const char *text;
    bool valid;
  };
  const Case cases[] = {
      {"JavaName:a:END JavaEmail:b:END JavaData:1:END", true},
      {"JavaName:a:END javaemail:b:END JAVADATA:1:END", true},
      {"javaname:a:END JavaEmail:b:END JavaData:1:END", false},
      {"JavaName:a:END JavaData:1:END", false},
      {"JavaName:a:END JavaEmail:b:END", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Valid_Pool_File(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST_F(WebEntryRecordTest, RecordsBecomeEntries) {
  const QString ann = record(QStringLiteral("Ann"), QStringLiteral("ann@example.com"), numbers(67));
  const QString bob = record(QStringLiteral("Bob"), QStringLiteral("bob@example.com"), numbers(67, 2));
  struct Case {
    const char *label;
    QString text;
    QStringList names;
    int idsTaken;
  };
  const Case cases[] = {
      {"two records", QStringLiteral("Received: x\r\n") + ann + bob, {"Ann", "Bob"}, 2},
      {"the same record twice in a row", ann + ann, {"Ann"}, 2},
      {"a repeat with another between", ann + bob + ann, {"Ann", "Bob"}, 3},
      {"names differing in case only", ann + QString(ann).replace("Ann", "ANN"), {"Ann"}, 2},
      {"a record without e-mail is skipped",
       QStringLiteral("JavaName:X:END JavaData:1:END ") + bob,
       {"Bob"},
       1},
      {"same name, other fields", ann + QString(ann).replace("ann@", "ann2@"), {"Ann", "Ann"}, 2},
  };
  const EntryArray original = doc.poolEntries();
  for (const Case &c : cases) {
    doc.replaceParticipantEntries(original.mid(1));
    const int counter = nextId();
    const int added = Import_Java_File(doc, c.text);
    QStringList names;
    for (int i = original.size(); i < doc.poolEntries().size(); ++i)
      names.append(entry(i).name);
    EXPECT_EQ(names, c.names) << c.label;
    EXPECT_EQ(added, c.names.size()) << c.label;
    EXPECT_EQ(nextId(), counter + c.idsTaken) << c.label;
    if (!names.isEmpty()) {
      EXPECT_EQ(entry(original.size()).ID, counter + 1) << c.label;
    }
  }
}

// A record must name its participant and pick at least one team, and no value may be larger than
// a participant could have typed; such records are refused, and the good ones around them kept.
TEST_F(WebEntryRecordTest, RecordsWithoutNameOrPicksOrWithOversizedValuesAreRefused) {
  const QString good = record(QStringLiteral("Good"), QStringLiteral("good@example.com"), numbers(67));
  const QString huge(50000, u'x');
  struct Case {
    const char *label;
    QString bad;
  };
  const Case cases[] = {
      {"no name", record(QString(), QStringLiteral("a@example.com"), numbers(67))},
      {"a name of blanks only",
       record(QStringLiteral(" \r\n "), QStringLiteral("a@example.com"), numbers(67))},
      {"no picks", record(QStringLiteral("Ann"), QStringLiteral("a@example.com"), QString())},
      {"no pick names a team",
       record(QStringLiteral("Ann"), QStringLiteral("a@example.com"), numbers(67, 0))},
      {"a huge name", record(huge, QStringLiteral("a@example.com"), numbers(67))},
      {"a huge e-mail address", record(QStringLiteral("Ann"), huge, numbers(67))},
      {"a huge information field", record(QStringLiteral("Ann"), QStringLiteral("a@example.com"), numbers(67),
                                          QStringLiteral("JavaInfo2:") + huge + QStringLiteral(":END"))},
      {"a huge tiebreaker", record(QStringLiteral("Ann"), QStringLiteral("a@example.com"), numbers(67),
                                   QStringLiteral("JavaTiebreaker:") + huge + QStringLiteral(":END"))},
      {"a huge picks list", record(QStringLiteral("Ann"), QStringLiteral("a@example.com"), numbers(20000))},
  };
  const EntryArray original = doc.poolEntries();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    doc.replaceParticipantEntries(original.mid(1));
    doc.SetSaved(true);
    EXPECT_EQ(Import_Java_File(doc, c.bad + good), 1);
    ASSERT_EQ(doc.poolEntries().size(), original.size() + 1);
    EXPECT_EQ(entry(original.size()).name, QStringLiteral("Good"));
    doc.replaceParticipantEntries(original.mid(1));
    doc.SetSaved(true);
    EXPECT_EQ(Import_Java_File(doc, c.bad), 0);
    EXPECT_EQ(doc.poolEntries().size(), original.size());
    EXPECT_TRUE(doc.Saved()) << "nothing was added";
  }
}

// A mailbox that holds the same mail many times becomes one entry, and the notice says how many
// identical records were left out, beside the records refused for other reasons.
TEST_F(WebEntryRecordTest, IdenticalRecordsLeftOutAreCounted) {
  const QString ann = record(QStringLiteral("Ann"), QStringLiteral("ann@example.com"), numbers(67));
  const QString bob = record(QStringLiteral("Bob"), QStringLiteral("bob@example.com"), numbers(67, 2));
  const QString nameless = record(QString(), QStringLiteral("x@example.com"), numbers(67));
  struct Case {
    const char *label;
    QString text;
    int added, repeated;
    QString notice, explanation; // empty notice: none shown
  };
  const Case cases[] = {
      {"5,000 identical records", ann.repeated(5000), 1, 4999, "4999 web entry records were not imported.",
       "4999 records were identical to one read before and were left out."},
      {"one repeat and one refusal", ann + bob + ann + nameless, 2, 1,
       "2 web entry records were not imported.",
       "Record 4 of the text: it has no name.\n1 record was identical to one read before and was left out."},
      {"no repeat", ann + bob, 2, 0, {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    feedback.notices.clear();
    feedback.noticeExplanations.clear();
    ImportReport report;
    EXPECT_EQ(importTexts(doc, {c.text}, &report), c.added);
    EXPECT_EQ(report.repeated, c.repeated);
    tellNotImported(report);
    if (c.notice.isEmpty()) {
      EXPECT_TRUE(feedback.notices.isEmpty());
      continue;
    }
    ASSERT_EQ(feedback.notices.size(), 1);
    EXPECT_EQ(feedback.notices[0].toStdString(), c.notice.toStdString());
    EXPECT_EQ(feedback.noticeExplanations[0].toStdString(), c.explanation.toStdString());
  }
}

// A mailbox of millions of minimal records is read only up to a bound, whatever it holds.
TEST_F(WebEntryRecordTest, OneImportReadsABoundedNumberOfRecords) {
  const QString minimal = QStringLiteral("JavaName:p:END JavaEmail::END JavaData:1:END\n");
  const int over = kMaxRecords + 500;
  QString mailbox;
  mailbox.reserve(minimal.size() * over);
  for (int i = 0; i < over; ++i)
    mailbox += QString(minimal).replace(u'p', QString::number(i));
  const int before = entryCount();
  EXPECT_EQ(importTexts(doc, {mailbox}), kMaxRecords);
  EXPECT_EQ(entryCount(), before + kMaxRecords);
  // The bound holds for one import over many texts too.
  EXPECT_EQ(importTexts(doc, {mailbox.left(minimal.size() * 100), mailbox}), kMaxRecords);
}

TEST_F(WebEntryRecordTest, ValuesAreCleanedAndPicksChecked) {
  struct Case {
    const char *label;
    QString data;
    QList<int> firstPicks; // games 1..4
    int game63, game67;
  };
  const Case cases[] = {
      {"63 numbers leave the First Four empty", numbers(63, 3), {3, 3, 3, 3}, 3, 0},
      {"70 numbers fill 67 games", numbers(70, 4), {4, 4, 4, 4}, 4, 4},
      {"text, out of range and negative values give no pick",
       QStringLiteral("abc,69,-5, 7"),
       {0, 0, 0, 7},
       0,
       0},
  };
  for (const Case &c : cases) {
    const QString text =
        record(QStringLiteral(" Mary  Ann \r"), QStringLiteral(" m a@example.com\r"), c.data,
               QStringLiteral("JavaInfo1:Duke\r\nfan:END JavaInfo5:x:END JavaTiebreaker: 1 41:END "));
    ASSERT_EQ(Import_Java_File(doc, text), 1) << c.label;
    const EntryClass &e = entry(entryCount());
    EXPECT_EQ(e.picksArray.mid(1, 4), c.firstPicks) << c.label;
    EXPECT_EQ(e.picksArray[63], c.game63) << c.label;
    EXPECT_EQ(e.picksArray[67], c.game67) << c.label;
    EXPECT_EQ(e.name, QStringLiteral(" Mary  Ann "));
    EXPECT_EQ(e.email, QStringLiteral("ma@example.com"));
    EXPECT_EQ(e.info, (QStringList{"Duke\r\nfan", "", "", "", "x"}));
    EXPECT_EQ(e.tie, QStringLiteral("141"));
    EXPECT_FALSE(e.paid || e.quikPik || e.bogus);
  }
}

TEST_F(WebEntryRecordTest, ManyRecordsInOneMailboxAreSplitOnce) {
  QString mailbox;
  for (int i = 0; i < 2000; ++i)
    mailbox += record(QStringLiteral("P%1").arg(i), QStringLiteral("p%1@example.com").arg(i), numbers(67));
  EXPECT_EQ(importTexts(doc, {mailbox}), 2000);
  EXPECT_EQ(entry(entryCount()).name, QStringLiteral("P1999"));
  EXPECT_FALSE(doc.scoresNeedUpdating());
}

void writeFile(const QString &path, const QString &text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.toUtf8());
}

TEST_F(WebEntryRecordTest, ImportPageSourcesFolderMailboxAndPastedText) {
  QDir root(dir.path());
  ASSERT_TRUE(root.mkpath(QStringLiteral("mails/sub")));
  ASSERT_TRUE(root.mkpath(QStringLiteral("Inbox.mbox")));
  ASSERT_TRUE(root.mkpath(QStringLiteral("Empty.mbox")));
  for (int i = 1; i <= 3; ++i)
    writeFile(root.filePath(QStringLiteral("mails/%1.eml").arg(i)),
              QStringLiteral("Subject: entry\r\n\r\n") + record(QStringLiteral("M%1").arg(i),
                                                                QStringLiteral("m%1@example.com").arg(i),
                                                                numbers(67)));
  writeFile(root.filePath(QStringLiteral("mails/notes.txt")), QStringLiteral("nothing here"));
  writeFile(root.filePath(QStringLiteral("mails/sub/4.eml")),
            record(QStringLiteral("Deep"), QStringLiteral("d@example.com"), numbers(67)));
  // Quoted-printable as a mail client saves it: soft line breaks and escaped equal signs.
  writeFile(root.filePath(QStringLiteral("Inbox.mbox/mbox")),
            QStringLiteral(
                "JavaName:Q=\r\nP:END JavaEmail:qp@example.com:END JavaInfo1:a=3Db:END JavaData:1,2:END"));

  const int before = entryCount();
  EXPECT_EQ(WebEntryMail::importFolder(doc, root.filePath(QStringLiteral("mails"))), 3)
      << "subfolders are not entered";
  EXPECT_EQ(entry(before + 3).name, QStringLiteral("M3"));
  EXPECT_EQ(WebEntryMail::startFolder(doc, KestrovaGlobals::DefaultFileDirectory()),
            root.filePath(QStringLiteral("mails")));

  EXPECT_EQ(WebEntryMail::importItem(doc, root.filePath(QStringLiteral("Inbox.mbox"))), 1);
  EXPECT_EQ(entry(entryCount()).name, QStringLiteral("QP"));
  EXPECT_EQ(entry(entryCount()).info[0], QStringLiteral("a=b"));
  EXPECT_EQ(WebEntryMail::startFolder(doc, KestrovaGlobals::DefaultFileDirectory()), dir.path());
  EXPECT_FALSE(WebEntryMail::importItem(doc, root.filePath(QStringLiteral("Empty.mbox"))).has_value());
  EXPECT_FALSE(WebEntryMail::importItem(doc, root.filePath(QStringLiteral("mails/notes.txt"))).has_value());

  const QString pasted = record(QStringLiteral("Paste"), QStringLiteral("p@example.com"), numbers(67));
  EXPECT_EQ(WebEntryMail::importPasted(doc, pasted), 1);
  EXPECT_EQ(WebEntryMail::importPasted(doc, pasted), 1) << "the same text twice is two imports";
  EXPECT_FALSE(WebEntryMail::importPasted(doc, QStringLiteral("hello")).has_value());
  EXPECT_EQ(entryCount(), before + 6);
}

// A mail file is read a block at a time: whichever character of a record, a marker or an
// escape falls on a block's end, the file reads as the whole text does, and a file holding
// nothing but the records of another gives nothing to the pool before it is found valid.
TEST_F(WebEntryRecordTest, MailFilesReadInBlocksGiveWhatTheWholeTextGives) {
  constexpr int kBlock = 64 * 1024;
  const QString records =
      QStringLiteral("JavaName:Q=\r\nP:END JavaEmail:qp@exa=\nmple.com:END JavaInfo1:a=3Db=C3=A9:END "
                     "JavaData:1,2:END\r\nJavaName:Second:END JavaEmail:s@example.com:END JavaData:3:END");
  const qsizetype length = records.toUtf8().size();
  const EntryArray original = doc.poolEntries();
  for (qsizetype shift = 0; shift <= length; ++shift) {
    SCOPED_TRACE(shift);
    doc.replaceParticipantEntries(original.mid(1));
    // The record's character number `shift` is the first of the second block.
    const QString path = dir.filePath(QStringLiteral("shift.eml"));
    writeFile(path, QString(kBlock - shift, u'x') + records);
    const int before = entryCount();
    ASSERT_EQ(WebEntryMail::importItem(doc, path), 2);
    ASSERT_EQ(entryCount(), before + 2);
    EXPECT_EQ(entry(before + 1).name, QStringLiteral("QP"));
    EXPECT_EQ(entry(before + 1).email, QStringLiteral("qp@example.com"));
    EXPECT_EQ(entry(before + 1).info[0], QStringLiteral("a=bé"));
    EXPECT_EQ(entry(before + 2).name, QStringLiteral("Second"));
  }
  // The name marker in lower case only: no record counts, no ID is drawn, nothing is told.
  const QString path = dir.filePath(QStringLiteral("lower.eml"));
  writeFile(path, QString(kBlock - 4, u'x') +
                      QString(records).replace(QStringLiteral("JavaName:"), QStringLiteral("javaname:")));
  const int counter = nextId();
  ImportReport report;
  EXPECT_FALSE(WebEntryMail::importItem(doc, path, &report).has_value());
  EXPECT_EQ(nextId(), counter);
  EXPECT_EQ(report.read, 0);
}

// A mail's text before the next record ends in a byte that begins a sequence, at a block's end or
// across it, and the next record's first byte cannot continue it: every record is read, as from
// the whole text.
TEST_F(WebEntryRecordTest, ASequenceCutByABlockEndCostsNoRecord) {
  constexpr qsizetype kBlock = 64 * 1024;
  const QByteArray first =
      record(QStringLiteral("One"), QStringLiteral("one@example.com"), numbers(67)).toUtf8();
  const QByteArray rest = (record(QStringLiteral("Two"), QStringLiteral("two@example.com"), numbers(67)) +
                           record(QStringLiteral("Three"), QStringLiteral("three@example.com"), numbers(67)))
                              .toUtf8();
  const EntryArray original = doc.poolEntries();
  for (const char *sequence : {"\xe9", "\xe2\x82", "\xc3\xa9", "\xf0\x9f\x98\x80"}) {
    // The sequence's first byte from the last of the first block to the fourth from its end.
    for (qsizetype fromEnd = 1; fromEnd <= 4; ++fromEnd) {
      SCOPED_TRACE(QByteArray(sequence).toHex().toStdString() + " at " + std::to_string(kBlock - fromEnd));
      doc.replaceParticipantEntries(original.mid(1));
      const QByteArray mailbox = first + QByteArray(kBlock - fromEnd - first.size(), 'x') + sequence + rest;
      const QString path = dir.filePath(QStringLiteral("boundary.mbox"));
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(file.write(mailbox), mailbox.size());
      file.close();
      const int before = entryCount();
      ASSERT_EQ(WebEntryMail::importItem(doc, path), 3);
      EXPECT_EQ(entry(before + 1).name, QStringLiteral("One"));
      EXPECT_EQ(entry(before + 2).name, QStringLiteral("Two"));
      EXPECT_EQ(entry(before + 3).name, QStringLiteral("Three"));
    }
  }
}

// The file's last record ends in its last field, unclosed, and that field in a sequence the
// file's end cuts, or in one its last block boundary splits: the bytes held back at the last
// block's end belong to the record, which reads as the whole file decodes it.
TEST_F(WebEntryRecordTest, TheLastRecordKeepsTheBytesHeldBackAtTheFileEnd) {
  constexpr qsizetype kBlock = 64 * 1024;
  const QByteArray first =
      record(QStringLiteral("One"), QStringLiteral("one@example.com"), numbers(67)).toUtf8();
  const QByteArray last = (record(QStringLiteral("Two"), QStringLiteral("two@example.com"), numbers(67)) +
                           QStringLiteral("JavaInfo1:Caf"))
                              .toUtf8();
  const struct {
    const char *end;
    qsizetype beforeBoundary; // of the end's bytes, how many the first block holds
  } cases[] = {
      {"\xc3", 1},             // cut: the file ends with the first block
      {"\xc3", 0},             // cut: the second block holds it alone
      {"\xe2\x82", 1},         // cut, and split by the boundary
      {"\xf0\x9f\x98", 2},     // cut, and split by the boundary
      {"\xc3\xa9", 1},         // whole, split by the boundary
      {"\xf0\x9f\x98\x80", 3}, // whole, split by the boundary
  };
  const EntryArray original = doc.poolEntries();
  for (const auto &c : cases) {
    SCOPED_TRACE(QByteArray(c.end).toHex().toStdString() + ", " + std::to_string(c.beforeBoundary) +
                 " before the boundary");
    doc.replaceParticipantEntries(original.mid(1));
    const QByteArray padding(kBlock - c.beforeBoundary - first.size() - last.size(), 'x');
    const QByteArray mailbox = first + padding + last + c.end;
    const QString path = dir.filePath(QStringLiteral("end.mbox"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(mailbox), mailbox.size());
    file.close();
    const QString whole = QString::fromUtf8(mailbox);
    const QString info = whole.mid(whole.lastIndexOf(QStringLiteral("JavaInfo1:")) + 10);
    ASSERT_TRUE(info.startsWith(QStringLiteral("Caf")) && info.size() > 3) << info.toStdString();
    const int before = entryCount();
    ASSERT_EQ(WebEntryMail::importItem(doc, path), 2);
    EXPECT_EQ(entry(before + 2).name, QStringLiteral("Two"));
    EXPECT_EQ(entry(before + 2).info[0].toStdString(), info.toStdString());
  }
}

// Mails built by Python's email package, quoted-printable, delivered by a real SMTP server.
TEST_F(WebEntryRecordTest, MailsDeliveredThroughSmtpAreImported) {
  const QStringList bodies{record(QStringLiteral("Zoë Müller"), QStringLiteral("zoe@example.com"),
                                  numbers(67, 12),
                                  QStringLiteral("JavaInfo1:a=b; 100%:END\r\nJavaTiebreaker:150:END\r\n")),
                           record(QStringLiteral("Al"), QStringLiteral("al@example.com"), numbers(67, 8))};
  QStringList arguments{QStringLiteral(KESTROVA_TEST_SOURCE_DIR "/exchange/mail_delivery.py"),
                        QString::number(TestPaths::freeLocalPort()), dir.filePath(QStringLiteral("mbox"))};
  for (int i = 0; i < bodies.size(); ++i) {
    const QString path = dir.filePath(QStringLiteral("body%1.txt").arg(i));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bodies[i].toUtf8());
    arguments.append(path);
  }
  QProcess delivery;
  delivery.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The system's python carries the packaged aiosmtpd.
  delivery.start(QStringLiteral("/usr/bin/python3"), arguments);
  ASSERT_TRUE(ChildProcess::finishes(delivery));
  ASSERT_EQ(delivery.exitCode(), 0);
  ASSERT_EQ(delivery.readAllStandardOutput().trimmed(), QByteArray("delivered 2"));
  QFile mbox(dir.filePath(QStringLiteral("mbox")));
  ASSERT_TRUE(mbox.open(QIODevice::ReadOnly));
  const QString raw = QString::fromUtf8(mbox.readAll());
  EXPECT_TRUE(raw.contains(QStringLiteral("quoted-printable")));

  const QString text = Globals::StripEmailEncodings(raw);
  ASSERT_TRUE(Valid_Pool_File(text));
  const int before = entryCount();
  ASSERT_EQ(importTexts(doc, {text}), 2);
  EXPECT_EQ(entry(before + 1).name, QStringLiteral("Zoë Müller"));
  EXPECT_EQ(entry(before + 1).info[0], QStringLiteral("a=b; 100%"));
  EXPECT_EQ(entry(before + 1).tie, QStringLiteral("150"));
  EXPECT_EQ(entry(before + 1).picksArray.mid(1), QList<int>(67, 12));
  EXPECT_EQ(entry(before + 2).email, QStringLiteral("al@example.com"));
  EXPECT_FALSE(doc.Saved());
}

} // namespace
