#pragma once

#include "model/EntryClass.h"

#include <QString>

#include <random>

class BracketFill;

// Draws random brackets. One generator, seeded once, serves a whole batch: brackets drawn in
// the same run are independent draws, and a test can repeat a run from its seed.
class QuikPikGenerator {
public:
  QuikPikGenerator(const BracketFill &fill, quint32 seed);

  // A seed for a fresh run.
  static quint32 randomSeed();

  // Fills the target's picks of every game in play and its tiebreaker (50 to 250). With
  // randomizeAll false the source's picks are kept (as counting picks) and only its blank
  // games are drawn; a drawn game that feeds a kept later pick sends that team on, so the
  // bracket never has a later pick naming a team that lost a drawn game.
  void GenerateQuikPik(const EntryClass &source, bool randomizeAll, EntryClass &target);

  // The name suffix of QuikPik `number` of `perSource`: the format with its first "nn"
  // replaced by the number, zero-padded to as many digits as perSource has.
  static QString suffix(const QString &format, int number, int perSource);
  static bool validFormat(const QString &format) { return format.contains(QLatin1String("nn")); }

private:
  // The feeder a later kept pick needs to win this game: 1 upper, 0 lower, -1 none.
  int keptWinner(const EntryClass &target, const QList<bool> &kept, int game, int upper, int lower) const;

  const BracketFill &fill_;
  std::mt19937 rng_;
};
