#pragma once

#include "model/TeamClass.h"

#include <QList>
#include <QString>

// One team slot of the bracket: what the bracket view renders and the scoring reads.
struct BracketSlot {
  int teamID = 0;      // 0 none; negative for a don't-count pick
  QString text;        // the team name shown
  int pickState = 0;   // 0 plain, 1 correct, 2 incorrect
  int nextTeamIdx = 0; // slot the team moves into when picked; 0 none
  int highSeed = 0;    // upper feeding slot (a slot number, not a seed); 0 none
  int lowSeed = 0;     // lower feeding slot; 0 none
  int pickIndex = 0;   // game whose pick this slot records; 0 none
  bool locked = false; // holds a team placed by the draw
  bool visible = true;
};

// The tournament tree of one pool without any widget: 136 slots (0 a placeholder, 1-64 the
// first round, 64 + g the winner of game g, 128-135 the First Four pairs) and the map from
// game numbers to the slots holding their winners.
class BracketModel {
public:
  static constexpr int kSlotCount = 136;
  static constexpr int kNumberOfGames = 67;
  static constexpr int kNumberOfTeams = 68;
  static inline const QString kNoFirstFour = QStringLiteral(",,,");

  BracketModel();

  // The wiring of slots 1-135 as one text: a header row, then row b for slot b; rows end in
  // CR, fields are separated by TAB ("Button Index", "nextTeamIdx", "highSeed", "lowSeed").
  static const QString &buttonTable();

  // Sets every slot's nextTeamIdx, highSeed and lowSeed from the button table.
  void InitializeBracketButtons();

  // A First Four list that does not hold exactly four comma-separated fields, or that names one
  // target twice, reads as ",,,".
  static QString normalizedFirstFour(const QString &list);
  // The four First Four targets of a list, read as numbers (blanks around a field allowed): a
  // field that is no number, or no first-round slot 1-64, is 0 (that game is not played).
  // Every reader of the list (locks, game map, completeness, upload) goes through this.
  static QList<int> parseFirstFour(const QString &list);
  static bool usesFirstFour(const QString &list);

  // Rewires the First Four pairs, locks and shows the fixed slots and rebuilds kGameIndexMap
  // from the given list (already normalised). Targets named by an earlier list are fed by
  // nothing again, as the table has it.
  void ApplyFirstFour(const QString &list);

  // Puts the tournament's teams into the fixed slots (first round and First Four pairs) and
  // records each team's slot; First Four targets stay empty until a pick fills them.
  void PlaceTeams(const TeamArray &teams);

  int GetTeamID(int slot) const { return bTeam.at(slot).teamID; }
  void setTeamID(int slot, int id) { bTeam[slot].teamID = id; }
  // The slot holding the winner of game g; 0 (the placeholder) for a First Four game not played.
  int winnerSlot(int game) const { return kGameIndexMap.at(game); }
  const QList<int> &firstFour() const { return firstFour_; }

  QList<BracketSlot> bTeam;
  QList<int> kGameIndexMap; // index 0..67

private:
  void SetButtonLockValues(bool firstFourPlayed);
  void SetGameIndexMap();

  QList<int> firstFour_ = {0, 0, 0, 0};
};
