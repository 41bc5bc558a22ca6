/*
 * Builds a scored pool for tests: generated data goes into a fresh store, then the points per
 * round, and only after that are the controls loaded and scoring prepared.
 */
#include "PoolFixture.h"

#include "model/FileClass.h"

PoolFixture::PoolFixture(int entries, int resultsThroughRound, quint32 seed) {
  PoolSpec spec;
  spec.seed = seed;
  spec.entries = entries;
  spec.resultsThroughRound = resultsThroughRound;
  spec.reports = 0;
  doc.replaceStore();
  PoolGenerator::Store(PoolGenerator(seed).Generate(spec), *doc.fc());
  // Without points every score is 0, and a row scored against the wrong final reads the same.
  doc.fc()->SetArrayDouble(QStringLiteral("Scoring: Basic"), {1, 1, 2, 4, 8, 16, 32});
  doc.InitializeAndLoadControls();
  doc.prepareScoring();
}

QStringList PoolFixture::scoreState() const {
  QStringList state;
  for (const EntryRef &entry : doc.pool().poolEntries) {
    QStringList picks;
    for (int p : entry->picksArray)
      picks << QString::number(p);
    // Gives a text such as "Ann:12:3,0,7": name, score, then the picks in stored order.
    state << entry->name + u':' + QString::number(entry->score) + u':' + picks.join(u',');
  }
  return state;
}
