/*
 * Fills a document with a generated pool whose results run through round 2, then sets the First
 * Four, field names and scoring the caller's tests work with. The store is replaced first, so that
 * each setting lands in the new one.
 */
#include "BracketPool.h"

#include "model/FileClass.h"
#include "sample/PoolGenerator.h"

BracketPool::BracketPool(int entries, const QString &firstFour, bool firstFourOnTop) {
  PoolSpec spec;
  spec.entries = entries;
  spec.resultsThroughRound = 2;
  GeneratedPool generated = PoolGenerator(spec.seed).Generate(spec);
  doc.replaceStore();
  PoolGenerator::Store(generated, *doc.fc());
  doc.fc()->SetString(QStringLiteral("First Four Next Team Indexes"), firstFour);
  doc.fc()->SetBoolean(QStringLiteral("Display First Four on Top"), firstFourOnTop);
  doc.fc()->SetString(QStringLiteral("Entry Field Name 0"), QStringLiteral("Display Name"));
  doc.fc()->SetString(QStringLiteral("Entry Field Name 1"), QStringLiteral("Email"));
  // Names 2 to 6 come from list places 0 to 4; a higher bound needs another name.
  for (int n = 2; n <= 6; ++n)
    doc.fc()->SetString(QStringLiteral("Entry Field Name %1").arg(n),
                        QStringList{"First Name", "Last Name", "Phone", "Address", "Smack"}[n - 2]);
  doc.fc()->SetArrayDouble(QStringLiteral("Scoring: Basic"), {1, 1, 2, 4, 8, 16, 32});
  doc.replaceTeams(generated.teams);
  doc.poolForEditing().poolEntries = generated.entries;
  doc.setRegionNames(generated.regionNames);
  doc.setTiebreaker(2);
  doc.drawTeams();
  doc.poolForEditing().createScoringSystem();
  // Set last, so the pool starts with no scores due.
  doc.setScoresNeedUpdating(false);
}
