/*
 * Exports the fixture's six-bracket pool as tab-delimited text and imports such text back,
 * checking the pool, its saved mark and the returned counts. Texts are built from the pool's own
 * header plus lines made by line(), since a header that differs from the pool's is refused. The
 * last argument of ImportBracketsFromTextFile chooses between append (true) and overwrite (false).
 * Where the wording matters, the result goes on to tellImportResult, and the notice is read from
 * the fixture's feedback.
 */
#include "ExchangeFixture.h"

#include "exchange/BracketTextFile.h"
#include "model/KestrovaGlobals.h"

#include <QBuffer>
#include <QSet>

namespace {

using namespace BracketTextFile;

class BracketTextFileTest : public ExchangeFixture {
protected:
  // A snapshot of what the brackets hold, in pool order and without IDs, so that it compares equal
  // across an import that renumbers them. Counting starts at 1 because index 0 is not a bracket.
  QStringList carriedAll() {
    QStringList all;
    for (int i = 1; i <= entryCount(); ++i)
      all.append(carried(entry(i)));
    return all;
  }
  // A line of the open pool for a new bracket with the given ID and PickIDs list.
  QString line(int id, const QString &pickIds) {
    // This entry is not put into the pool. It only lets Export_Entry produce a line with the right
    // number of fields, of which the last one, the pick list, is then replaced.
    EntryClass e;
    e.ID = id;
    e.name = QStringLiteral("Line %1").arg(id);
    QStringList f = Export_Entry(doc, e).split(kTab);
    f.last() = pickIds;
    return f.join(kTab);
  }
};

TEST_F(BracketTextFileTest, ExportThenOverwriteRestoresEveryFieldUnderNewIds) {
  // The value contains the format's own separators, a line end and a tab, so the round trip works
  // only if they are escaped on export and restored on import.
  entry(1).info[2] = QStringLiteral("line one\r\nline two\tand a tab");
  // Spaces at both ends have to survive, so neither direction may trim the name; the caret must
  // come back as it was too.
  entry(1).name = QStringLiteral("  Spaced ^ Name ");
  entry(2).setPicks(5, -entry(2).picks(5)); // a don't-count pick comes back as an ordinary one
  entry(2).setPicks(63, 0);                 // no pick stays no pick
  entry(3).tie = QStringLiteral("141");
  entry(3).paid = true;
  entry(3).bogus = true;
  entry(4).quikPik = true;
  const QStringList before = carriedAll();
  // The counter as it stands before the import; the new IDs are measured from it.
  const int counter = nextId();

  const QString text = exportText(doc);
  EXPECT_TRUE(text.endsWith(u'\n'));
  // Six brackets and the header give 7 line ends, although one field contains a line end of its
  // own.
  EXPECT_EQ(text.count(u'\n'), entryCount() + 1) << "escaped line ends never split a line";

  const ImportResult result = ImportBracketsFromTextFile(doc, text, kTab, false);
  EXPECT_TRUE(result.headerValid);
  EXPECT_EQ(result.imported, 6);
  EXPECT_EQ(result.skipped, 0);
  EXPECT_EQ(carriedAll(), before);
  for (int i = 1; i <= entryCount(); ++i)
    EXPECT_EQ(entry(i).ID, counter + i) << "new IDs in file order";
  // Read from picksArray, which keeps the sign. The snapshots compared above are made without it,
  // so they cannot show that the don't-count mark is gone.
  EXPECT_GT(entry(2).picksArray[5], 0);
  EXPECT_EQ(entry(2).picksArray[63], 0);
  EXPECT_FALSE(doc.Saved());
  // The import has already rescored the pool by the time it returns.
  EXPECT_FALSE(doc.scoresNeedUpdating());
}

TEST_F(BracketTextFileTest, HeaderDecidesWhetherTheFileIsRead) {
  const QString header = CreateImportExportHeader(doc);
  EXPECT_EQ(header.split(kTab).size(), kFieldCount);
  // The pool's own entry field names are part of the header, so a pool that names its fields
  // otherwise has a different header and its files are refused.
  EXPECT_EQ(header.split(kTab)[3], QStringLiteral("Favorite Team"));
  struct Case {
    const char *label;
    QString text;
    bool valid;
    int entriesAfterOverwrite;
  };
  // Each text is imported as an overwrite. A valid header without brackets empties the pool (0
  // left), whereas a refused one must leave all 6; letter case and the kind of line end make no
  // difference.
  const Case cases[] = {
      {"header alone, no line end", header, true, 0},
      {"header and line end", header + u'\n', true, 0},
      {"header in other case", header.toUpper() + QStringLiteral("\r\n"), true, 0},
      {"other entry field names",
       QString(header).replace(QStringLiteral("Phone"), QStringLiteral("Fax")) + u'\n', false, 6},
      {"empty text", QString(), false, 6},
  };
  const EntryArray original = doc.poolEntries();
  for (const Case &c : cases) {
    // The cases with a valid header empty the pool, so the six brackets are put back before each
    // case. mid(1) leaves out index 0, which is not a participant's entry.
    doc.replaceParticipantEntries(original.mid(1));
    doc.SetSaved(true);
    const ImportResult result = ImportBracketsFromTextFile(doc, c.text, kTab, false);
    EXPECT_EQ(result.headerValid, c.valid) << c.label;
    EXPECT_EQ(result.imported, 0) << c.label;
    EXPECT_EQ(entryCount(), c.entriesAfterOverwrite) << c.label;
    EXPECT_EQ(doc.Saved(), !c.valid) << c.label;
  }
  // A default result, with nothing imported, leads to the question about the file's format.
  tellImportResult({});
  EXPECT_EQ(feedback.notices.last(),
            QStringLiteral("No Brackets were Imported. Is file correctly formatted?"));
}

// A file of another kind is refused on what its first line's worth of bytes shows: the rest of
// it is never read, however large it is.
TEST_F(BracketTextFileTest, OnlyAValidHeaderLetsTheRestOfTheFileBeRead) {
  const QString header = CreateImportExportHeader(doc);
  QByteArray noise(8 * 1024 * 1024, 'x');
  // Since 4099 leaves 3 when divided by 256, the bytes written step by 3. The first line feed (10)
  // falls on step 174, at offset 713,226, so a reader that looked for the end of the first line
  // would go far past the bound checked below.
  for (qsizetype i = 0; i < noise.size(); i += 4099)
    noise[i] = char(i % 256); // some line ends among the bytes, none early
  noise[0] = '\x7f';
  // Begins with exactly this pool's header but runs on without a line end, so comparing the first
  // characters alone would wrongly accept it.
  QByteArray longLine = header.toUtf8().repeated(2000) + '\n';
  struct Case {
    const char *label;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"8 MB of binary", noise},
      {"the header, then more of the same line", longLine},
  };
  // A UTF-16 unit takes at most 3 bytes in UTF-8, so 3 * size() covers any header of this length;
  // the 2 leaves room for a CR LF.
  const qint64 headerBound = 3 * header.size() + 2;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    // QBuffer works on the array it is given and needs a modifiable one, so the const case is
    // copied. The copy is declared before the buffer and outlives it.
    QByteArray bytes = c.bytes;
    QBuffer file(&bytes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    doc.SetSaved(true);
    const ImportResult result = ImportBracketsFromTextFile(doc, file, kTab, false);
    EXPECT_FALSE(result.headerValid);
    EXPECT_LE(file.pos(), headerBound) << "bytes read to refuse the file";
    EXPECT_EQ(entryCount(), 6);
    EXPECT_TRUE(doc.Saved());
  }
  // With this pool's header, the whole file is read, whatever its first line end.
  for (const char *end : {"\n", "\r", "\r\n"}) {
    // The same line end is used after the header and after the bracket, including a lone CR. ID
    // 700 comes again in each round, and the line is still imported.
    QByteArray bytes =
        (header + QLatin1String(end) + line(700, QStringLiteral("1,2")) + QLatin1String(end)).toUtf8();
    QBuffer file(&bytes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ImportResult result = ImportBracketsFromTextFile(doc, file, kTab, true);
    EXPECT_TRUE(result.headerValid) << end;
    EXPECT_EQ(result.imported, 1) << end;
    EXPECT_EQ(result.skipped, 0) << end;
  }
}

TEST_F(BracketTextFileTest, BadLinesAreSkippedAndCountedWhileTheRestIsRead) {
  // Index 0 of poolTeams() is no team, so this is also the highest team number a pick may have.
  const int teams = static_cast<int>(doc.poolTeams().size()) - 1;
  QStringList many;
  // There are 67 games; 68 picks are one too many.
  for (int g = 0; g < 68; ++g)
    many.append(QStringLiteral("1"));
  const QString text = CreateImportExportHeader(doc) + u'\n' +
                       QStringList{
                           line(500, QStringLiteral("1,2,-3")),             // short list, don't-count kept
                           line(501, QString::number(teams + 1)),           // no team of the pool
                           line(502, QStringLiteral("-%1").arg(teams + 1)), // nor as don't-count
                           line(503, many.join(u',')),                      // more picks than games
                           line(504, QStringLiteral("4")) + kTab + QStringLiteral("extra"), // 84 fields
                           QStringLiteral("   "), // blank: not counted
                           line(505, QString::number(teams)),
                       }
                           .join(u'\n') +
                       u'\n';
  const ImportResult result = ImportBracketsFromTextFile(doc, text, kTab, true);
  // Of the seven lines, 500 and 505 are read, 501 to 504 are skipped and the blank one counts as
  // neither.
  EXPECT_EQ(result.imported, 2);
  EXPECT_EQ(result.skipped, 4);
  ASSERT_EQ(entryCount(), 8);
  EXPECT_EQ(entry(7).name, QStringLiteral("Line 500"));
  // Game g is at index g. The short list fills games 1 to 3 and leaves game 4 at 0, no pick.
  // Unlike in an export, the minus sign of a don't-count pick written in the file is kept.
  EXPECT_EQ(entry(7).picksArray.mid(1, 4), (QList<int>{1, 2, -3, 0}));
  EXPECT_EQ(entry(8).picksArray[1], teams);

  tellImportResult(result);
  EXPECT_EQ(feedback.notices.last(), QStringLiteral("2 Brackets were added.")) << "appended, not updated";
  // The same text gives the same count of 2 when it overwrites. Only the result is handed to
  // tellImportResult, so that is what has to tell added brackets from updated ones.
  const ImportResult replaced = ImportBracketsFromTextFile(doc, text, kTab, false);
  tellImportResult(replaced);
  EXPECT_EQ(feedback.notices.last(), QStringLiteral("2 Brackets were updated."));
}

// Only a header-only file empties the pool on "Overwrite"; a file whose lines are all unreadable
// and an append that reads nothing leave the pool, and its saved state, as they were.
TEST_F(BracketTextFileTest, ImportThatReadsNothingChangesNothing) {
  const QString header = CreateImportExportHeader(doc) + u'\n';
  // Three lines, each unreadable for its own reason: a pick for team 999, which the pool does not
  // have, too few fields, and one field too many. They are the 3 lines the explanation counts.
  const QString unreadable = header + line(600, QStringLiteral("999")) + u'\n' +
                             QStringLiteral("not\ta\tbracket\n") + line(601, QStringLiteral("1")) + kTab +
                             QStringLiteral("extra\n");
  struct Case {
    const char *label;
    QString text;
    bool append;
    int entriesAfter;
    bool savedAfter;
  };
  const Case cases[] = {
      {"overwrite, no line readable", unreadable, false, 6, true},
      {"append, no line readable", unreadable, true, 6, true},
      {"append, header alone", header, true, 6, true},
      {"append, header alone, no line end", header.chopped(1), true, 6, true},
      {"overwrite, header alone", header, false, 0, false},
      {"overwrite, header alone, no line end", header.chopped(1), false, 0, false},
  };
  const EntryArray original = doc.poolEntries();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    // Restored for each case, since the header-only overwrites empty the pool.
    doc.replaceParticipantEntries(original.mid(1));
    doc.SetSaved(true);
    const QStringList before = carriedAll();
    const ImportResult result = ImportBracketsFromTextFile(doc, c.text, kTab, c.append);
    EXPECT_TRUE(result.headerValid);
    EXPECT_EQ(result.imported, 0);
    EXPECT_EQ(entryCount(), c.entriesAfter);
    if (c.entriesAfter == 6) {
      EXPECT_EQ(carriedAll(), before);
    }
    EXPECT_EQ(doc.Saved(), c.savedAfter);
  }
  // The last case left the pool empty. That does not matter here: only the returned result and the
  // words made from it are looked at.
  const ImportResult result = ImportBracketsFromTextFile(doc, unreadable, kTab, false);
  tellImportResult(result);
  EXPECT_EQ(feedback.notices.last(),
            QStringLiteral("No Brackets were Imported. Is file correctly formatted?"));
  const QString explanation = feedback.noticeExplanations.last();
  EXPECT_TRUE(explanation.contains(QStringLiteral("3 lines could not be read"))) << explanation.toStdString();
  EXPECT_TRUE(explanation.contains(QStringLiteral("The pool was not changed."))) << explanation.toStdString();

  // A header alone, appended: the notice questions nothing about the header it just took.
  tellImportResult(ImportBracketsFromTextFile(doc, header.chopped(1), kTab, true));
  EXPECT_EQ(feedback.notices.last(), QStringLiteral("No Brackets were Imported."));
  EXPECT_EQ(feedback.noticeExplanations.last(),
            QStringLiteral("The file holds a valid header but no Brackets. The pool was not changed."));
}

TEST_F(BracketTextFileTest, AppendKeepsFreeIdsAndRenumbersTakenOnes) {
  const int taken = entry(3).ID;
  const int counter = nextId();
  // The first line's ID belongs to bracket 3, so it gets a new one. The second line's ID is free
  // and is kept, which makes the same ID on the third line a taken one. The lines land at indexes
  // 7, 8 and 9.
  const QString text = CreateImportExportHeader(doc) + u'\n' + line(taken, QStringLiteral("1")) + u'\n' +
                       line(counter + 50, QStringLiteral("2")) + u'\n' +
                       line(counter + 50, QStringLiteral("3")) + u'\n';
  const ImportResult result = ImportBracketsFromTextFile(doc, text, kTab, true);
  ASSERT_EQ(result.imported, 3);
  EXPECT_EQ(entry(8).ID, counter + 50) << "a free ID is kept";
  QSet<int> ids;
  for (const EntryRef &e : doc.poolEntries())
    ids.insert(e->ID);
  EXPECT_EQ(ids.size(), doc.poolEntries().size()) << "no two entries share an ID";
  // A counter left at its old value would come to counter + 50 later and give that ID out a second
  // time.
  EXPECT_GT(KestrovaGlobals::getNextID(*doc.fc()), counter + 50) << "the counter passed every ID in use";
}

TEST_F(BracketTextFileTest, EmptyPoolExportsTheHeaderLineAlone) {
  // Takes out the participants' entries only; the entry at index 0 stays.
  doc.replaceParticipantEntries({});
  EXPECT_EQ(exportText(doc), CreateImportExportHeader(doc) + u'\n');
}

} // namespace
