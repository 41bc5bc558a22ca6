/*
 * Draws random brackets and lets picks kept from a source steer the earlier games. GenerateQuikPik
 * first copies the kept picks into the target, then goes over the games again and asks keptWinner
 * about each open one before it tosses a coin. Coins and tiebreaker come from one engine that
 * moves on with each draw, so what a call yields depends on the calls before it.
 */
#include "entries/QuikPikGenerator.h"

#include "entries/BracketFill.h"

QuikPikGenerator::QuikPikGenerator(const BracketFill &fill, quint32 seed) : fill_(fill), rng_(seed) {}

quint32 QuikPikGenerator::randomSeed() {
  std::random_device device;
  return device();
}

int QuikPikGenerator::keptWinner(const EntryClass &target, const QList<bool> &kept, int game, int upper,
                                 int lower) const {
  int at = game;
  for (int step = 0; step < 8; ++step) {
    at = fill_.nextGame(at);
    if (at == 0)
      return -1;
    // The walk goes on past games that are not kept, since a kept pick further on can still need
    // this winner.
    if (!kept.value(at))
      continue;
    const int team = target.picks(at);
    if (team != 0 && team == upper)
      return 1;
    if (team != 0 && team == lower)
      return 0;
  }
  return -1;
}

void QuikPikGenerator::GenerateQuikPik(const EntryClass &source, bool randomizeAll, EntryClass &target) {
  std::uniform_int_distribution<int> coin(0, 1);
  QList<bool> kept(target.UBoundPicks() + 1, false);
  for (int game : fill_.games()) {
    if (game > target.UBoundPicks())
      continue;
    const int keep = !randomizeAll && game <= source.UBoundPicks() ? source.picks(game) : 0;
    kept[game] = keep != 0;
    target.setPicks(game, keep);
  }
  // Round by round, so every game sees the winners already placed in its feeders.
  for (int game : fill_.games()) {
    if (game > target.UBoundPicks() || kept[game])
      continue;
    const int upper = fill_.teamIn(target, fill_.upperSlot(game));
    const int lower = fill_.teamIn(target, fill_.lowerSlot(game));
    int upperWins = keptWinner(target, kept, game, upper, lower);
    if (upperWins < 0)
      upperWins = coin(rng_);
    target.setPicks(game, upperWins ? upper : lower);
  }
  target.tie = QString::number(std::uniform_int_distribution<int>(50, 250)(rng_));
}

QString QuikPikGenerator::suffix(const QString &format, int number, int perSource) {
  // With perSource 12 and number 3 there are two digits, so " (QPnn)" becomes " (QP03)".
  const int digits = int(QString::number(perSource).size());
  QString out = format;
  const qsizetype at = out.indexOf(QLatin1String("nn"));
  if (at >= 0)
    out.replace(at, 2, QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0')));
  return out;
}
