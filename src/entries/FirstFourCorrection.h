#pragma once

#include "model/EntryClass.h"

#include <QList>

// Brings entries' First Four picks into line with the results: a wrong pick becomes the actual
// winner as a don't-count pick (the First Four game earns nothing), and the later games that
// advanced the wrongly picked team get the actual winner.
class FirstFourCorrection {
public:
  // firstFour: the four target slots of the pool's First Four list (0: game not played).
  // True when the entry changed.
  static bool MakeFirstFourCorrectForBracket(EntryClass &entry, const EntryClass &results,
                                             const QList<int> &firstFour);
  // Corrects the entries at the given pool indexes (the results entry, index 0, never);
  // returns how many changed.
  static int correct(const EntryArray &entries, const QList<int> &indexes, const QList<int> &firstFour);
};
