/*
 * Builds the pool document the entry tests start from and counts the signals it emits. Setting up
 * and adding leave marks behind, so a test calls settle after its own changes and before the
 * command it checks.
 */
#include "EntriesPool.h"

#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"

EntriesPool::EntriesPool() {
  const auto count = [this] { ++figureChanges; };
  QObject::connect(&doc, &PoolDocument::entriesChanged, count);
  QObject::connect(&doc, &PoolDocument::entriesInserted, count);
  QObject::connect(&doc, &PoolDocument::entriesRemoved, count);
  QObject::connect(&doc, &PoolDocument::scoresChanged, count);
  QObject::connect(&doc, &PoolDocument::teamsChanged, count);
  doc.replaceStore();
  doc.poolForEditing().createEmpty();
  // Participants count their IDs from 0; the results keep one of their own.
  doc.poolEntries()[0]->ID = -1;
  // The counter is connected before the set-up, so signals raised by it are cleared here.
  settle();
}

EntryRef EntriesPool::add(const QString &name, const QString &email, bool quikPik, bool bogus) {
  auto entry = std::make_shared<EntryClass>();
  entry->name = name;
  entry->email = email;
  entry->quikPik = quikPik;
  entry->bogus = bogus;
  entry->ID = KestrovaGlobals::getNextID(*doc.fc());
  // The formula stays within 1 to 64: game 1 gets 8 and game 63 gets 441 % 64 + 1 = 58.
  for (int g = 1; g <= 63; ++g)
    entry->setPicks(g, 1 + (g * 7) % 64);
  doc.poolForEditing().poolEntries.append(entry);
  doc.rebuildIdMap();
  return entry;
}

void EntriesPool::settle() {
  doc.SetSaved(true);
  doc.setScoresNeedUpdating(false);
  doc.setOutcomesCurrent(true);
  figureChanges = 0;
}

QStringList EntriesPool::names() const {
  QStringList out;
  for (const EntryRef &e : doc.pool().poolEntries)
    out << e->name;
  return out;
}
