#pragma once

#include "document/PoolDocument.h"

#include <QString>

// A pool document made by the seeded generator (results through the round of 32), ready for
// a bracket pane: store, teams, regions, entries and scores.
struct BracketPool {
  explicit BracketPool(int entries = 40, const QString &firstFour = QStringLiteral("6,22,34,50"),
                       bool firstFourOnTop = true);
  PoolDocument doc;
};
