#include "exchange/OlderPoolImport.h"

#include "document/PoolDocument.h"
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
    text = QString::fromUtf8(plain.readAll());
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

} // namespace

std::optional<int> Import_File(PoolDocument &doc, const QString &path) {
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
  EntryArray taken;
  for (qsizetype i = 1; i < entries.size(); ++i) {
    if (!entries[i])
      continue;
    // The other pool paid its own number of places.
    entries[i]->finish = doc.pool().blankFinishes();
    taken.append(entries[i]);
  }
  doc.appendEntries(taken);
  const int added = int(taken.size());
  // The entries list is sorted and filtered anew.
  doc.markEntriesChanged();
  if (added > 0)
    doc.CalculateAllScores();
  return added;
}

} // namespace OlderPoolImport
