#include "exchange/OlderPoolImport.h"

#include "base/Feedback.h"
#include "document/PoolDocument.h"
#include "exchange/BracketTextFile.h"
#include "model/PoolSettings.h"
#include "store/ZrCrypt.h"

#include <QFile>

namespace OlderPoolImport {

namespace {

constexpr int kCurrentTeams = 68;

std::optional<QString> readStoreText(const QString &path) {
  ZrCrypt::ContainerStatus status = ZrCrypt::ContainerStatus::Ok;
  QString text = ZrCrypt::DecryptFile(path, &status);
  if (text.isEmpty()) {
    QFile plain(path);
    if (!plain.open(QIODevice::ReadOnly))
      return std::nullopt;
    // Any other file holds no brackets; its first record tells so before the rest is read.
    QByteArray bytes = plain.read(4096);
    if (!FileClass::BeginsLikeText(bytes))
      return QString();
    bytes += plain.readAll();
    text = QString::fromUtf8(bytes);
  }
  text.remove(QLatin1Char('\n'));
  return text;
}

// A pool of fewer teams keeps its picks in the older layout: it is opened as a pool, which
// moves them to the current layout, and its entries are taken from there.
EntryArray migratedEntries(const QString &path) {
  PoolDocument other;
  if (!other.OpenFileData(path))
    return {};
  return other.poolEntries();
}

// Every pick names a team of the open pool, and the entry holds a pick for each of its games:
// the other pool may have had more teams, and scoring reads a pick as an index into the teams.
bool fitsPool(const PoolDocument &doc, const EntryClass &entry) {
  const EntryRef results = doc.results();
  if (!results || entry.UBoundPicks() < results->UBoundPicks())
    return false;
  for (int g = 1; g <= entry.UBoundPicks(); ++g)
    if (!BracketTextFile::validPick(doc, entry.picks(g)))
      return false;
  return true;
}

QString brackets(int count) {
  return count == 1 ? QStringLiteral("1 Bracket") : QString::number(count) + QStringLiteral(" Brackets");
}

} // namespace

std::optional<ImportResult> Import_File(PoolDocument &doc, const QString &path) {
  if (!doc.fc())
    return std::nullopt;
  const std::optional<QString> text = readStoreText(path);
  if (!text)
    return std::nullopt;
  const FileClass store(*text, false);
  const int teamBound = PoolSettings::kPoolTeamsNElements.get(store, kCurrentTeams);
  EntryArray entries;
  if (teamBound < kCurrentTeams && PoolSettings::kApplicationName.get(store).size() > 0)
    entries = migratedEntries(path);
  else
    store.Get_KV_Array_Entry(PoolSettings::kPoolEntries, entries);
  ImportResult result;
  EntryArray taken;
  for (qsizetype i = 1; i < entries.size(); ++i) {
    if (!entries[i])
      continue;
    if (!fitsPool(doc, *entries[i])) {
      ++result.refused;
      continue;
    }
    // The other pool paid its own number of places.
    entries[i]->finish = doc.pool().blankFinishes();
    taken.append(entries[i]);
  }
  result.added = int(taken.size());
  if (result.added == 0)
    return result;
  doc.appendEntries(taken);
  // The entries list is sorted and filtered anew.
  doc.markEntriesChanged();
  doc.CalculateAllScores();
  return result;
}

void tellImportResult(const ImportResult &result) {
  QString leftOut;
  if (result.refused > 0)
    leftOut =
        brackets(result.refused) +
        (result.refused == 1 ? QStringLiteral(" picks teams this pool does not have and was left out.")
                             : QStringLiteral(" pick teams this pool does not have and were left out."));
  if (result.added == 0) {
    Feedback::instance().notify(
        QStringLiteral("No Brackets were Imported."),
        (leftOut.isEmpty() ? QStringLiteral("The file holds no Brackets.") : leftOut) +
            QStringLiteral(" The pool was not changed."));
    return;
  }
  if (leftOut.isEmpty())
    return;
  Feedback::instance().notify(brackets(result.added) + (result.added == 1 ? QStringLiteral(" was added.")
                                                                          : QStringLiteral(" were added.")),
                              leftOut);
}

} // namespace OlderPoolImport
