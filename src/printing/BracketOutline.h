#pragma once

#include <QPicture>
#include <QSizeF>

// The empty bracket every printed bracket page starts with: the 64 first-round boxes down the
// left and right edges and the connector lines of a horizontal tree that meets in the middle.
// Units are points with the origin at the printable area's top-left corner.
class BracketOutline {
public:
  // Where the outline's own origin goes on the page; text positions use the same offsets.
  static constexpr int kLeft = 10;
  static constexpr int kTop = 5;

  // Box width, round step and connector stub (index 0 unused); zero until the first outline
  // has been drawn, as the text placement reads them back from here.
  static int bx[4];
  // Box height, the distance between a pair's boxes and the pair pitch (index 0 unused).
  static int by[4];

  // The horizontal centre of the printed bracket: the middle of the champion's box.
  static int xCenter() { return (2 * kLeft + 2 * (bx[1] + bx[3]) + 9 * bx[2]) / 2; }

  // A picture as large as the printable area, white, with the outline drawn in it.
  static QPicture Get_Bracket_Pict(const QSizeF &printable);
};
