/*
 * Pins the pixel geometry of the bracket for three kinds of layout: the First Four on top, by
 * region, or not shown. One test compares the positions of chosen slots across the three, the
 * other checks the offsets, captions and tables of a layout as a whole. The numbers depend on one
 * another, so moving one constant can shift several expectations at once.
 */
#include "bracket/BracketLayout.h"

#include <gtest/gtest.h>

namespace {

using Kind = BracketLayout::Kind;

TEST(BracketLayout, SlotPositionsOfTheThreeLayouts) {
  const BracketLayout onTop(Kind::FirstFourOnTop, true);
  const BracketLayout byRegion(Kind::FirstFourByRegion, false);
  const BracketLayout none(Kind::NoFirstFour, true);
  // A lower region repeats the upper one, moved down by lowerRegionOffset. From slot 1 to slot 17
  // that is 80 + 320 = 400 on top, 60 + 350 = 410 by region and 35 + 350 = 385 without a First
  // Four.
  struct Row {
    int slot;
    QPoint top, region, noFirstFour; // noFirstFour (0,0): hidden, not compared
  } rows[] = {
      {1, {170, 80}, {170, 60}, {170, 35}},      {2, {170, 97}, {170, 77}, {170, 52}},
      {3, {170, 117}, {170, 97}, {170, 75}},     {16, {170, 356}, {170, 336}, {170, 332}},
      {17, {170, 400}, {170, 410}, {170, 385}},  {33, {845, 80}, {845, 60}, {845, 35}},
      {64, {845, 676}, {845, 686}, {845, 682}},  {65, {263, 89}, {263, 69}, {263, 44}},
      {73, {263, 409}, {263, 419}, {263, 394}},  {114, {386, 291}, {386, 271}, {386, 262}},
      {121, {436, 215}, {436, 195}, {436, 182}}, {122, {436, 535}, {436, 545}, {436, 532}},
      {123, {580, 215}, {580, 195}, {580, 182}}, {125, {508, 310}, {508, 290}, {508, 290}},
      {126, {508, 340}, {508, 320}, {508, 320}}, {127, {508, 386}, {508, 366}, {508, 366}},
      {128, {170, 30}, {170, 19}, {}},           {129, {170, 47}, {170, 36}, {}},
      {130, {263, 30}, {170, 369}, {}},          {132, {751, 30}, {845, 19}, {}},
      {134, {845, 30}, {845, 369}, {}},          {135, {845, 47}, {845, 386}, {}},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(onTop.slotPositions()[r.slot], r.top) << r.slot;
    EXPECT_EQ(byRegion.slotPositions()[r.slot], r.region) << r.slot;
    if (!r.noFirstFour.isNull()) {
      EXPECT_EQ(none.slotPositions()[r.slot], r.noFirstFour) << r.slot;
    }
  }
}

TEST(BracketLayout, LabelsOffsetsAndTables) {
  const BracketLayout onTop(Kind::FirstFourOnTop, true);
  EXPECT_EQ(onTop.lowerRegionOffset(), 320);
  EXPECT_EQ(onTop.finalGameTop(), 290);
  EXPECT_EQ(onTop.versusTop(), 325);
  EXPECT_EQ(onTop.championTop(), 366);
  EXPECT_EQ(onTop.tiebreakerLabelTop(), 436);
  EXPECT_EQ(onTop.tiebreakerFieldTop(), 456);
  EXPECT_EQ(onTop.regionTop(0), 212);
  EXPECT_EQ(onTop.regionTop(1), 532);
  EXPECT_TRUE(onTop.firstFourCaptions());
  const BracketLayout none(Kind::NoFirstFour, true);
  EXPECT_EQ(none.lowerRegionOffset(), 350);
  EXPECT_EQ(none.regionTop(2), 179);
  EXPECT_EQ(none.regionTop(3), 529);
  EXPECT_FALSE(none.firstFourCaptions());
  EXPECT_EQ(BracketLayout(Kind::FirstFourByRegion, false).lowerRegionOffset(), 350);
  // The seed columns follow each region's first slot: 35 + 13 for the upper regions.
  EXPECT_EQ(none.seedColumn(0), QPoint(2, 48));
  // The upper column's 48 plus the lower region offset of 350 gives 398.
  EXPECT_EQ(none.seedColumn(1), QPoint(2, 398));
  EXPECT_EQ(none.seedColumn(3), QPoint(788, 398));
  // Each table row yields exactly the eight column values.
  for (const QList<int> *values : {&none.bracketCount, &none.posTop, &none.spaceGroup})
    EXPECT_EQ(values->size(), 9);
  EXPECT_EQ(none.spaceBracket[2], 40);
  EXPECT_TRUE(BracketLayout::tableText(Kind::FirstFourByRegion).startsWith(QStringLiteral("Round\t2\t")));
  // The split keeps empty parts, so a carriage return after the last row would make a ninth.
  EXPECT_EQ(BracketLayout::tableText(Kind::NoFirstFour).split(QChar(13)).size(), 8);
  // Without a First Four the second argument, true here, does not change the kind.
  EXPECT_EQ(BracketLayout::kindFor(false, true), Kind::NoFirstFour);
  EXPECT_EQ(BracketLayout::kindFor(true, false), Kind::FirstFourByRegion);
}

} // namespace
