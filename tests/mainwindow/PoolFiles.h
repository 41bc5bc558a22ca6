#pragma once

#include "sample/PoolGenerator.h"

#include <QString>

// Pool documents on disk made by our own writers: generated pools, enciphered or as plain
// key/value text, and pools of the older 64- and 65-team formats.
namespace PoolFiles {

GeneratedPool generate(int entries, int resultsThroughRound = 1, quint32 seed = 7);
// The document text of a generated pool with extra keys set (key, value pairs).
QString documentText(const GeneratedPool &pool, const QList<std::pair<QString, QString>> &extra = {});
// The document text without the keys of report `number` (its every field and column).
QString withoutReport(const QString &text, int number);
// The document text without the keys that begin with `prefix`.
QString withoutKeys(const QString &text, const QString &prefix);
bool writeEnciphered(const QString &path, const QString &text);
bool writePlain(const QString &path, const QString &text);

// An older pool: `teams` is 64 or 65; every entry's picks in the older layout (the play-in
// pick at 1, game g at g + 1). picksOf(entryIndex) gives picks 1..64.
struct OlderPool {
  int teams = 64;
  bool playIn = false;
  int playInNextSeed = -1;     // -1 leaves the key out
  QList<QList<int>> picks;     // per entry (0 the results), indexes 0..64
  QList<double> scoringValues; // "Scoring Values"; empty leaves it out
};
QString olderDocumentText(const OlderPool &pool);

} // namespace PoolFiles
