#include "settings/pool/FirstFourRewrite.h"

#include "model/Globals.h"

namespace {

constexpr int kFirstFourGame = 64; // games 64 to 67
constexpr int kExtraTeam = 65;     // teams 65 to 68

QList<int> fields(const QString &list) {
  QList<int> values = Globals::SplitToIntArray(list, QStringLiteral(","));
  values.resize(4, 0);
  return values;
}

// Every pick of `team` names `replacement` instead, counting or not as before.
void movePicks(EntryClass &entry, int team, int replacement) {
  for (int g = 1; g <= entry.UBoundPicks(); ++g) {
    const int stored = entry.picksArray.at(g);
    if (EntryClass::teamOf(stored) == team)
      entry.setPicks(g, stored < 0 ? -replacement : replacement);
  }
}

void clearPick(EntryClass &entry, int game) {
  if (game <= entry.UBoundPicks())
    entry.setPicks(game, 0);
}

} // namespace

namespace FirstFourRewrite {

bool apply(const EntryArray &entries, const QString &stored, const QString &working, bool on) {
  const QList<int> before = fields(stored);
  const QList<int> after = fields(working);
  bool changed = false;
  for (int n = 0; n < 4; ++n) {
    // Switched off, every pairing goes; switched on, the ones whose slot moved or emptied.
    if (on && after[n] != 0 && after[n] == before[n])
      continue;
    changed = changed || on;
    for (const EntryRef &entry : entries) {
      if (!entry)
        continue;
      movePicks(*entry, kExtraTeam + n, before[n]);
      // Without the First Four its games are not played: no pick may stay there.
      clearPick(*entry, kFirstFourGame + n);
    }
  }
  return changed;
}

} // namespace FirstFourRewrite
