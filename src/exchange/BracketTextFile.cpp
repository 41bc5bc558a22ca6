/*
 * Turns a pool's brackets into delimited text and back, and reports to the user how an import
 * went. Export and import share one column order, so CreateImportExportHeader, Export_Entry and
 * parseLine must change together. An import checks the header, parses the remaining lines into
 * loose entries, and only then settles their IDs and hands them to the document. The counts
 * gathered on the way travel in ImportResult to tellImportResult, which picks its wording from
 * them alone.
 */
#include "exchange/BracketTextFile.h"

#include "base/Feedback.h"
#include "base/NumberText.h"
#include "document/PoolDocument.h"
#include "model/Globals.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace BracketTextFile {

namespace {

const QChar kTab = u'\t';

const TeamClass *teamAt(const PoolDocument &doc, int index) {
  const TeamArray &teams = doc.pool().poolTeams;
  // An index out of range and an empty slot both give null, which Export_Entry writes as a blank
  // name and ID 0.
  return index >= 0 && index < teams.size() && teams[index] ? teams[index].get() : nullptr;
}

int gamesOfPool(const PoolDocument &doc) {
  const EntryRef results = doc.results();
  return results ? results->UBoundPicks() : doc.pool().kAppNumberOfGames;
}

// One line made into an entry; nothing when it is no bracket line of this pool.
EntryRef parseLine(const PoolDocument &doc, const QString &line, const QString &delimiter) {
  const QStringList f = line.split(delimiter);
  // The fixed indexes below rely on this count. For 67 games it is 1 ID, 7 texts, 6 flags and
  // scores, 67 team names, the tiebreaker and the ID list: 83.
  if (f.size() != kFieldCount)
    return nullptr;
  const EntryRef entry = doc.pool().newEntry();
  entry->ID = NumberText::ParseInt(f[0]);
  entry->name = unescapeField(f[1]);
  entry->email = unescapeField(f[2]);
  for (int i = 0; i < entry->info.size(); ++i)
    entry->info[i] = unescapeField(f[i + 3]);
  entry->paid = Globals::stringBool(f[8]);
  entry->quikPik = Globals::stringBool(f[9]);
  entry->bogus = Globals::stringBool(f[10]);
  entry->score = NumberText::Parse(f[11]);
  entry->upsetsScore = NumberText::Parse(f[12]);
  entry->bestScore = NumberText::Parse(f[13]);
  entry->tie = unescapeField(f[kFieldCount - 2]);
  // Picks are read from the ID list in the last column; the team name columns before the
  // tiebreaker are not looked at, so editing a name there changes nothing on import.
  const QStringList picks = f[kFieldCount - 1].split(QLatin1Char(','));
  // A list shorter than the number of games is accepted, and the games it does not reach stay as
  // newEntry left them.
  if (picks.size() > entry->UBoundPicks())
    return nullptr;
  for (int k = 0; k < picks.size(); ++k) {
    const int value = NumberText::ParseInt(picks[k]);
    // One pick outside the pool's teams rejects the whole line, which the import then counts as
    // skipped.
    if (!validPick(doc, value))
      return nullptr;
    entry->setPicks(k + 1, value);
  }
  return entry;
}

// Appended entries keep their file IDs where no other entry holds them; the rest get fresh
// IDs above every ID in the pool, and the counter never falls behind an ID in use.
void assignAppendedIds(PoolDocument &doc, const EntryArray &added) {
  // Example: the pool holds IDs 1 and 5, and the file brings 5, 9 and 9. The 5 and the second 9
  // collide, the first 9 is kept, and the counter is raised to at least 9 before the two colliding
  // entries draw new IDs.
  QSet<int> taken;
  int highest = PoolSettings::kNextID.get(*doc.fc());
  for (const EntryRef &entry : doc.pool().poolEntries)
    taken.insert(entry->ID);
  EntryArray colliding;
  for (const EntryRef &entry : added) {
    if (taken.contains(entry->ID)) {
      colliding.append(entry);
      continue;
    }
    taken.insert(entry->ID);
    highest = std::max(highest, entry->ID);
  }
  for (const EntryRef &entry : doc.pool().poolEntries)
    highest = std::max(highest, entry->ID);
  // The counter is raised only after all the kept IDs are known. A fresh ID drawn inside the loop
  // above could equal one that a later line brings along.
  PoolSettings::kNextID.set(*doc.fc(), highest);
  for (const EntryRef &entry : colliding)
    entry->ID = KestrovaGlobals::getNextID(*doc.fc());
}

} // namespace

QString escapeField(const QString &text) {
  QString out = text;
  // CR and LF are replaced separately, so a CR LF inside a text becomes "^CR^LF" and splitLines
  // cannot cut the entry in two there.
  out.replace(QLatin1Char('\r'), QStringLiteral("^CR"));
  out.replace(QLatin1Char('\n'), QStringLiteral("^LF"));
  out.replace(kTab, QStringLiteral("^TAB"));
  return out;
}

QString unescapeField(const QString &text) {
  QString out = text;
  out.replace(QStringLiteral("^CR"), QStringLiteral("\r"));
  out.replace(QStringLiteral("^LF"), QStringLiteral("\n"));
  out.replace(QStringLiteral("^TAB"), QString(kTab));
  return out;
}

QStringList splitLines(const QString &text) {
  // CR LF has to come first in the pattern. Otherwise it would match as two line ends, and the
  // extra empty line would shift the line numbers that EntryInfoUpdate reports.
  static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\r|\n"));
  return text.split(kLineEnd);
}

bool validPick(const PoolDocument &doc, int value) {
  // Widened before the sign is turned, because the smallest int has no positive counterpart. With
  // 69 slots in poolTeams, 68 and -68 pass while 69 and -69 do not.
  const qint64 team = value < 0 ? -static_cast<qint64>(value) : value;
  return team < doc.pool().poolTeams.size();
}

QString entryFieldName(const PoolDocument &doc, int n) {
  return PoolSettings::kEntryFieldName.get(doc.fc(), n);
}

QString CreateImportExportHeader(const PoolDocument &doc) {
  QStringList titles{QStringLiteral("Unique ID")};
  for (int n = 0; n <= 6; ++n)
    titles.append(escapeField(entryFieldName(doc, n)));
  titles << QStringLiteral("Paid") << QStringLiteral("QuikPik") << QStringLiteral("Bogus")
         << QStringLiteral("Score") << QStringLiteral("Upset Pts") << QStringLiteral("Best Score");
  for (int g = 1; g <= gamesOfPool(doc); ++g)
    titles.append(QStringLiteral("Pick ") + QString::number(g));
  titles << QStringLiteral("Tiebreaker") << QStringLiteral("PickIDs");
  return titles.join(kTab);
}

QString Export_Entry(const PoolDocument &doc, const EntryClass &entry) {
  QStringList f{QString::number(entry.ID), escapeField(entry.name), escapeField(entry.email)};
  for (const QString &info : entry.info)
    f.append(escapeField(info));
  f << Globals::boolString(entry.paid) << Globals::boolString(entry.quikPik)
    << Globals::boolString(entry.bogus) << NumberText::FromDouble(entry.score)
    << NumberText::FromDouble(entry.upsetsScore) << NumberText::FromDouble(entry.bestScore);
  QStringList ids;
  // Each game is written twice: its team name in a column of its own for the reader, and its team
  // ID in the list that parseLine reads back.
  for (int g = 1; g <= entry.UBoundPicks(); ++g) {
    const TeamClass *team = teamAt(doc, entry.picks(g));
    f.append(team ? escapeField(team->name) : QString());
    ids.append(QString::number(team ? team->ID : 0));
  }
  f << escapeField(entry.tie) << ids.join(QLatin1Char(','));
  return f.join(kTab);
}

QString exportText(const PoolDocument &doc) {
  QString text = CreateImportExportHeader(doc) + QLatin1Char('\n');
  const EntryArray &entries = doc.pool().poolEntries;
  for (qsizetype i = 1; i < entries.size(); ++i)
    text += Export_Entry(doc, *entries[i]) + QLatin1Char('\n');
  return text;
}

std::optional<QString> readHeaderLine(QIODevice &device, qsizetype longest, QByteArray &rest) {
  // Room for the longest header plus a two-byte line end: a header of 10 characters allows 32
  // bytes. Getting fewer bytes than this is how the code below recognises a file that ended.
  const qint64 limit = 3 * qint64(longest) + 2;
  const QByteArray head = device.read(limit);
  qsizetype end = 0;
  while (end < head.size() && head[end] != '\r' && head[end] != '\n')
    ++end;
  if (end == head.size()) {
    // No line end: the file is the header alone, or its first line is too long to be one.
    if (head.size() == limit)
      return std::nullopt;
    return QString::fromUtf8(head);
  }
  // For "AB", CR, LF, "C" the scan stops at 2, the line end takes two bytes and `rest` starts at 4
  // with "C".
  const qsizetype next = end + (head[end] == '\r' && end + 1 < head.size() && head[end + 1] == '\n' ? 2 : 1);
  rest = head.mid(next);
  // A CR LF cut by the end of what was read: the LF belongs to the header's line end.
  char lineFeed = 0;
  // Peeking leaves any other byte in the device, where the caller's readAll still finds it.
  if (head[end] == '\r' && next == head.size() && device.peek(&lineFeed, 1) == 1 && lineFeed == '\n')
    device.skip(1);
  return QString::fromUtf8(head.left(end));
}

ImportResult ImportBracketsFromTextFile(PoolDocument &doc, QIODevice &file, const QString &delimiter,
                                        bool append) {
  ImportResult result;
  if (!doc.fc())
    return result;
  const QString header = CreateImportExportHeader(doc);
  QByteArray rest;
  const std::optional<QString> first = readHeaderLine(file, header.size(), rest);
  // The whole header line must match this pool's, apart from case, so a file from a pool with
  // other field titles is refused before anything else is read.
  if (!first || first->compare(header, Qt::CaseInsensitive) != 0)
    return result;
  result.headerValid = true;
  result.appended = append;
  // `rest` already holds the bytes that readHeaderLine took past the header, so the remainder is
  // added behind them to keep the file's order.
  rest += file.readAll();
  const QStringList lines = splitLines(QString::fromUtf8(rest));
  rest.clear();
  // The whole file is read before the pool changes, so a bad file never costs the pool its
  // brackets.
  EntryArray added;
  for (const QString &line : lines) {
    // The line end after the last entry leaves an empty piece behind, which must not count as
    // skipped: a skipped line would stop a header-only file from emptying the pool.
    if (line.trimmed().isEmpty())
      continue;
    if (EntryRef entry = parseLine(doc, line, delimiter))
      added.append(entry);
    else
      ++result.skipped;
  }
  // Only a file that holds no bracket line at all is the manager's way of emptying the pool.
  if (added.isEmpty() && (append || result.skipped > 0))
    return result;
  const EntryArray &entries = doc.poolEntries();
  if (append) {
    // Has to run before the entries join the pool. Afterwards their own IDs would be found among
    // the taken ones and all would collide.
    assignAppendedIds(doc, added);
    doc.appendEntries(added, PoolContext::AppendIds::Kept);
  } else {
    // Counted before the replacement and without the results at index 0; the lower bound keeps an
    // empty array from giving -1.
    result.removed = static_cast<int>(std::max<qsizetype>(entries.size() - 1, 0));
    for (const EntryRef &entry : added)
      entry->ID = KestrovaGlobals::getNextID(*doc.fc());
    doc.replaceParticipantEntries(added);
  }
  result.imported = static_cast<int>(added.size());
  result.held = static_cast<int>(std::max<qsizetype>(entries.size() - 1, 0));
  // The entries list is sorted and filtered anew.
  doc.markEntriesChanged();
  doc.CalculateAllScores();
  return result;
}

ImportResult ImportBracketsFromTextFile(PoolDocument &doc, const QString &text, const QString &delimiter,
                                        bool append) {
  QByteArray bytes = text.toUtf8();
  QBuffer buffer(&bytes);
  // The buffer reads `bytes` in place, so that array must live until the import returns.
  buffer.open(QIODevice::ReadOnly);
  return ImportBracketsFromTextFile(doc, buffer, delimiter, append);
}

namespace {

QString brackets(int count) {
  return count == 1 ? QStringLiteral("1 Bracket") : QString::number(count) + QStringLiteral(" Brackets");
}

} // namespace

void tellImportResult(const ImportResult &result) {
  const int n = result.imported;
  // An overwrite that took brackets out leaves the pool unsaved, and saving it makes that final.
  QString overwritten;
  // An append leaves `removed` at 0, so the texts about lost brackets appear only after an
  // overwrite.
  if (result.removed > 0)
    overwritten = QStringLiteral("The pool's ") + brackets(result.removed) +
                  (result.removed == 1 ? QStringLiteral(" was removed.") : QStringLiteral(" were removed."));
  const QString keepOld = QStringLiteral(" To keep the old Brackets, close the pool without saving it.");
  if (result.headerValid && n == 0 && result.skipped == 0 && result.removed == 0) {
    // A header-only file: nothing about its format to question.
    Feedback::instance().notify(QStringLiteral("No Brackets were Imported."),
                                QStringLiteral("The file holds a valid header but no Brackets. The pool "
                                               "was not changed."));
    return;
  }
  if (result.removed > 0 && n == 0) {
    // A valid file without bracket lines emptied the pool: no formatting problem to ask about.
    Feedback::instance().notify(
        QStringLiteral("No Brackets were Imported. ") + overwritten,
        QStringLiteral("The file holds a valid header but no Brackets, so the pool now holds none.") +
            keepOld);
    return;
  }
  QString explanation;
  // Here n is above 0, because an overwrite that imported nothing has returned already. This
  // explanation and the formatting hint below therefore never meet.
  if (result.removed > 0)
    explanation = overwritten + QStringLiteral(" It now holds only the ") + brackets(result.held) +
                  QStringLiteral(" from the file.") + keepOld;
  // What remains with n at 0 is a refused header, an import that could not start, or a file whose
  // lines were all unreadable.
  if (n == 0)
    explanation =
        QStringLiteral("File must be tab-delimited and contain a valid header (Hint: Use File -> Export "
                       "File menu item for valid header information)");
  if (result.skipped > 0) {
    if (!explanation.isEmpty())
      explanation += QStringLiteral("\n\n");
    explanation += QString::number(result.skipped) +
                   (result.skipped == 1 ? QStringLiteral(" line could not be read and was left out.")
                                        : QStringLiteral(" lines could not be read and were left out."));
    // With lines skipped and none imported, the import returned before it touched the pool, also
    // when overwriting.
    if (n == 0)
      explanation += QStringLiteral(" The pool was not changed.");
  }
  // Appending 3 brackets with 1 bad line reads "3 Brackets were added." and explains "1 line could
  // not be read and was left out."
  const QString done = result.appended ? QStringLiteral(" added.") : QStringLiteral(" updated.");
  QString message;
  if (n == 0)
    message = QStringLiteral("No Brackets were Imported. Is file correctly formatted?");
  else if (n == 1)
    message = QStringLiteral("1 Bracket was") + done;
  else
    message = QString::number(n) + QStringLiteral(" Brackets were") + done;
  Feedback::instance().notify(message, explanation);
}

} // namespace BracketTextFile
