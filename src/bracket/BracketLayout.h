#pragma once

#include <QList>
#include <QPoint>
#include <QString>

// Where the bracket's slots and labels stand: one of three layout tables (First Four on top,
// First Four by region, no First Four) turned into positions in the pane's design coordinates.
// The bracket canvas starts 150 to the right of the pane's left edge.
class BracketLayout {
public:
  enum class Kind { FirstFourOnTop, FirstFourByRegion, NoFirstFour };
  static constexpr int kCanvasLeft = 150;
  static constexpr int kSlotWidth = 95;
  static constexpr int kSlotHeight = 16;
  // The bracket canvas at its design size: everything on it fits, so a pane at its design
  // size (967 x 724) shows no scroll bars.
  static constexpr int kExtentWidth = 801;
  static constexpr int kExtentHeight = 710;

  static Kind kindFor(bool usingFirstFour, bool firstFourOnTop);
  // The table as stored: rows separated by CR, cells by TAB.
  static QString tableText(Kind kind);

  explicit BracketLayout(Kind kind, bool firstFourOnTop);

  Kind kind() const { return kind_; }
  // Per column 1 to 8 (index 0 unused).
  QList<int> bracketCount, posTop, posLeft, posRight, spaceBracket, spaceGroup;
  // Distance from a half's upper region to its lower region.
  int lowerRegionOffset() const { return kind_ == Kind::FirstFourOnTop ? 320 : 350; }
  // Top-left corner of slots 1 to 135 in pane coordinates (element 0 unused).
  const QList<QPoint> &slotPositions() const { return slots_; }
  // Label tops in pane coordinates.
  int finalGameTop() const { return posTop[6] - 20; }
  int versusTop() const { return posTop[6] + 15; }
  int championTop() const { return posTop[7] - 20; }
  int tiebreakerLabelTop() const { return posTop[7] + 50; }
  int tiebreakerFieldTop() const { return tiebreakerLabelTop() + 20; }
  int regionTop(int region) const { return posTop[5] + (region % 2 == 1 ? lowerRegionOffset() : 0) - 3; }
  // Whether the First Four captions are drawn above the pairs.
  bool firstFourCaptions() const { return kind_ == Kind::FirstFourOnTop; }
  // First baseline of region r's seed column, in canvas coordinates (x is the column's left).
  QPoint seedColumn(int region) const;

private:
  void load(const QString &table);
  void placeRounds();
  void placeFirstFour(bool onTop);

  Kind kind_;
  QList<QPoint> slots_;
};
