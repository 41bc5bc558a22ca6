#include "printing/BracketOutline.h"

#include <QPainter>

int BracketOutline::bx[4] = {0, 0, 0, 0};
int BracketOutline::by[4] = {0, 0, 0, 0};

namespace {

const QColor kGrey(229, 229, 229);

void line(QPainter &p, int x1, int y1, int x2, int y2) {
  p.drawLine(x1, y1, x2, y2);
}

void firstRoundBoxes(QPainter &p, int boxLeft) {
  for (int i = 0; i < 16; ++i) {
    p.fillRect(boxLeft, 34 * i, 70, 12, kGrey);
    p.fillRect(boxLeft, 34 * i + 15, 70, 12, kGrey);
  }
}

// One half's first-round connectors between the boxes at `boxLeft`, the stub at `stub` and
// the line on which the pair's winner is written, ending at `lineEnd`.
void firstRoundLines(QPainter &p, int boxLeft, int stub, int lineEnd) {
  for (int i = 0; i < 16; ++i) {
    const int top = 34 * i;
    const int edge = boxLeft == 0 ? 70 : boxLeft;
    line(p, edge, top + 6, stub, top + 6);
    line(p, edge, top + 21, stub, top + 21);
    line(p, stub, top + 6, stub, top + 21);
    line(p, stub, top + 14, lineEnd, top + 14);
  }
}

// The second and third rounds of one half; `outer` is the x where the round-of-32 lines
// start, `inner` where the sweet-16 lines end.
void middleRounds(QPainter &p, int outer, int middle, int inner) {
  for (int g = 0; g < 4; ++g) {
    const int y = 136 * g + 14;
    line(p, outer, y, outer, y + 34);
    line(p, outer, y + 68, outer, y + 102);
    line(p, outer, 136 * g + 31, middle, 136 * g + 31);
    line(p, outer, 136 * g + 99, middle, 136 * g + 99);
    line(p, middle, 136 * g + 31, middle, 136 * g + 99);
    line(p, middle, 136 * g + 65, inner, 136 * g + 65);
  }
}

void framedBox(QPainter &p, int x, int y) {
  p.fillRect(x, y, 70, 12, Qt::white);
  p.setBrush(Qt::NoBrush);
  p.drawRect(x, y, 70, 12);
}

} // namespace

QPicture BracketOutline::Get_Bracket_Pict(const QSizeF &printable) {
  const int values[] = {0, 70, 62, 5, 0, 12, 15, 34};
  for (int i = 1; i <= 3; ++i) {
    bx[i] = values[i];
    by[i] = values[4 + i];
  }
  QPicture picture;
  QPainter p(&picture);
  p.fillRect(QRectF(QPointF(0, 0), printable), Qt::white);
  p.setPen(QPen(Qt::black, 1));
  firstRoundBoxes(p, 0);
  firstRoundLines(p, 0, 75, 137);
  middleRounds(p, 137, 199, 261);
  // Regional finals and the left semifinal.
  line(p, 261, 65, 261, 201);
  line(p, 261, 337, 261, 473);
  line(p, 261, 133, 323, 133);
  line(p, 261, 405, 323, 405);
  line(p, 323, 133, 323, 405);
  framedBox(p, 303, 222);
  line(p, 385, 133, 385, 405);
  // The champion's box covers both semifinal lines where it stands.
  p.fillRect(303, 257, 102, 24, kGrey);
  framedBox(p, 335, 302);
  line(p, 385, 133, 447, 133);
  line(p, 385, 405, 447, 405);
  line(p, 447, 65, 447, 201);
  line(p, 447, 337, 447, 473);
  middleRounds(p, 571, 509, 447);
  // The right half is drawn from the middle outwards, its boxes last.
  firstRoundLines(p, 638, 633, 571);
  firstRoundBoxes(p, 638);
  p.end();
  return picture;
}
