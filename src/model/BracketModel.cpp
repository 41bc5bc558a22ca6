/*
 * Wires the bracket as numbered slots, each naming the slot its winner moves to and the two slots
 * that feed it. A generated text table gives the default wiring, and ApplyFirstFour lays the
 * play-in targets over it, then renews locks and the game-to-slot map. PlaceTeams reads those
 * locks and targets, so it has to run after ApplyFirstFour to reflect a changed list.
 */
#include "model/BracketModel.h"

#include "base/NumberText.h"
#include "model/PoolSettings.h"

#include <QStringList>

#include <algorithm>

namespace {

QString buildButtonTable() {
  QStringList rows{QStringLiteral("Button Index\tnextTeamIdx\thighSeed\tlowSeed")};
  auto row = [&](int b, int next, int high, int low) {
    rows << QStringLiteral("%1\t%2\t%3\t%4").arg(b).arg(next).arg(high).arg(low);
  };
  // Neighbouring slots share a next slot: 1 and 2 both give 65, 63 and 64 both give 96.
  for (int b = 1; b <= 64; ++b)
    row(b, 64 + (b + 1) / 2, 0, 0);
  // The feeders run in pairs from slot 1: 65 takes 1 and 2, 126 takes 123 and 124 and leads to
  // 127.
  for (int b = 65; b <= 126; ++b)
    row(b, 64 + (b + 1) / 2, 2 * (b - 64) - 1, 2 * (b - 64));
  row(127, 0, 125, 126);
  const int defaultTargets[] = {2, 18, 34, 50};
  // Play-in pairs take slots 128 to 135 in order, because the parser numbers slots by row
  // position.
  for (int k = 1; k <= 4; ++k) {
    row(126 + 2 * k, defaultTargets[k - 1], 0, 0);
    row(127 + 2 * k, defaultTargets[k - 1], 0, 0);
  }
  return rows.join(QChar(13));
}

} // namespace

BracketModel::BracketModel() : bTeam(kSlotCount), kGameIndexMap(kNumberOfGames + 1, 0) {
  bTeam[0].locked = true;
  bTeam[0].visible = false;
  InitializeBracketButtons();
  ApplyFirstFour(PoolSettings::kFirstFourNextTeamIndexes.defaultText());
}

const QString &BracketModel::buttonTable() {
  static const QString table = buildButtonTable();
  return table;
}

void BracketModel::InitializeBracketButtons() {
  const QStringList rows = buttonTable().split(QChar(13));
  // The row's position, not its first field, chooses the slot.
  for (int b = 1; b < rows.size() && b < kSlotCount; ++b) {
    const QStringList fields = rows[b].split(u'\t');
    bTeam[b].nextTeamIdx = fields.value(1).toInt();
    bTeam[b].highSeed = fields.value(2).toInt();
    bTeam[b].lowSeed = fields.value(3).toInt();
  }
}

QString BracketModel::normalizedFirstFour(const QString &list) {
  if (list.split(u',').size() != 4)
    return kNoFirstFour;
  // Two pairs feeding one slot would put one team in two places.
  QList<int> targets;
  // Out-of-range targets are left out of the duplicate test, so several zeros may stand for unused
  // games.
  for (const QString &field : list.split(u',')) {
    const int target = NumberText::ParseInt(field.trimmed());
    if (target >= 1 && target <= 64)
      targets.append(target);
  }
  std::sort(targets.begin(), targets.end());
  return std::adjacent_find(targets.begin(), targets.end()) == targets.end() ? list : kNoFirstFour;
}

QList<int> BracketModel::parseFirstFour(const QString &list) {
  QList<int> targets(4, 0);
  const QStringList fields = normalizedFirstFour(list).split(u',');
  for (int k = 0; k < 4; ++k) {
    const int target = NumberText::ParseInt(fields.value(k).trimmed());
    // A target must be a first-round slot; anything else would rewire the tree itself.
    targets[k] = target >= 1 && target <= 64 ? target : 0;
  }
  return targets;
}

bool BracketModel::usesFirstFour(const QString &list) {
  if (list.trimmed() == kNoFirstFour)
    return false;
  // A list refused for duplicates or a wrong field count is replaced before parsing, so it is
  // judged by its replacement.
  for (int value : parseFirstFour(list))
    if (value != 0)
      return true;
  return false;
}

void BracketModel::ApplyFirstFour(const QString &list) {
  const QList<int> fields = parseFirstFour(list);
  for (int b = 1; b <= 64; ++b)
    bTeam[b].highSeed = bTeam[b].lowSeed = 0;
  // Restores the default next slots, so a target from an earlier list does not linger in the
  // wiring.
  InitializeBracketButtons();
  // Must be stored before the lock and map steps below, which both read it.
  firstFour_ = fields;
  SetButtonLockValues(usesFirstFour(list));
  for (int k = 1; k <= 4; ++k) {
    const int target = fields[k - 1];
    if (target <= 0)
      continue;
    bTeam[126 + 2 * k].nextTeamIdx = target;
    bTeam[127 + 2 * k].nextTeamIdx = target;
    bTeam[target].highSeed = 126 + 2 * k;
    bTeam[target].lowSeed = 127 + 2 * k;
  }
  SetGameIndexMap();
}

void BracketModel::SetButtonLockValues(bool firstFourPlayed) {
  for (int b = 1; b <= 64; ++b)
    bTeam[b].locked = true;
  for (int b = 128; b <= 135; ++b) {
    bTeam[b].locked = true;
    bTeam[b].visible = false;
  }
  if (!firstFourPlayed)
    return;
  // A target slot is unlocked because its team comes from a play-in game; with target 18 for k =
  // 2, slots 130 and 131 show and 18 unlocks.
  for (int k = 1; k <= 4; ++k) {
    const int target = firstFour_[k - 1];
    if (target > 0)
      bTeam[target].locked = false;
    bTeam[126 + 2 * k].visible = bTeam[127 + 2 * k].visible = target != 0;
  }
}

void BracketModel::SetGameIndexMap() {
  kGameIndexMap[0] = 0;
  for (int g = 1; g <= 63; ++g)
    kGameIndexMap[g] = 64 + g;
  // Games 64 to 67 map to the slot their winner fills; an unused one maps to slot 0, which then
  // absorbs the pickIndex write below.
  for (int k = 1; k <= 4; ++k)
    kGameIndexMap[63 + k] = firstFour_[k - 1];
  for (int g = 1; g <= kNumberOfGames; ++g)
    bTeam[kGameIndexMap[g]].pickIndex = g;
}

void BracketModel::PlaceTeams(const TeamArray &teams) {
  auto place = [&](int slot, int teamIndex) {
    BracketSlot &s = bTeam[slot];
    s.pickState = 0;
    if (teamIndex < teams.size() && teams[teamIndex]) {
      s.text = teams[teamIndex]->name;
      s.teamID = teams[teamIndex]->ID;
      teams[teamIndex]->buttonIndex = slot;
    } else {
      s.text.clear();
      s.teamID = 0;
    }
  };
  // Team 64 + k meets the team whose regular slot is the target: with target 2 for k = 1, team 65
  // goes to 128 and team 2 to 129.
  for (int k = 1; k <= 4; ++k) {
    place(126 + 2 * k, 64 + k);
    if (firstFour_[k - 1] > 0)
      place(127 + 2 * k, firstFour_[k - 1]);
  }
  for (int i = 1; i <= 64; ++i) {
    // An unlocked slot stays empty until its play-in is decided, since its own team was placed in
    // the pair above.
    if (bTeam[i].locked) {
      place(i, i);
    } else {
      bTeam[i].text.clear();
      bTeam[i].pickState = 0;
      bTeam[i].teamID = 0;
    }
  }
}
