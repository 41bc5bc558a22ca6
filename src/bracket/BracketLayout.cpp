/*
 * Turns a tab-separated layout table into pixel positions for the 135 bracket slots. The
 * constructor runs the steps in a fixed order: load fills the per-column lists, then placeRounds
 * and placeFirstFour read them. Slots 1 to 127 are the seven rounds in sequence, and 128 to 135
 * are the First Four pairs, which use column 8.
 */
#include "bracket/BracketLayout.h"

#include "base/NumberText.h"

#include <QStringList>

namespace {
const char *const kHeader =
    "Round\t1\t2\t3\t4\t5\t6\t7\t8\r\tRnd of 64\tRnd of 32\tSweet 16\tGreat 8\tFinal Four\tFinals\t"
    "Champ\tFirst Four\r";
// Only the heading differs from kHeader. load drops both heading lines, so the numbers below keep
// the same column order under either one.
const char *const kByRegionHeader =
    "Round\t2\t3\t4\t5\t6\t7\t8\t1\r\tRnd of 64\tRnd of 32\tSweet 16\tGreat 8\tFinal "
    "Four\tFinals\tChamp\tFirst Four\r";
const char *const kSharedRows = "Number of brackets\t64\t32\t16\t8\t4\t2\t1\t8\r";
const char *const kLeftRight = "Position - Left\t20\t113\t175\t236\t286\t358\t358\t20\r"
                               "Position - Right\t695\t601\t541\t480\t430\t358\t0\t695\r";
const char *const kFirstFourSpacing = "Bracket Spacing\t17\t37\t74\t148\t296\t30\t0\t17\r"
                                      "Group Spacing\t20\t37\t74\t148\t20\t0\t0\t310";
} // namespace

BracketLayout::Kind BracketLayout::kindFor(bool usingFirstFour, bool firstFourOnTop) {
  if (!usingFirstFour)
    return Kind::NoFirstFour;
  return firstFourOnTop ? Kind::FirstFourOnTop : Kind::FirstFourByRegion;
}

QString BracketLayout::tableText(Kind kind) {
  switch (kind) {
  case Kind::FirstFourOnTop:
    return QLatin1String(kHeader) + QLatin1String(kSharedRows) +
           QLatin1String("Position - Top\t80\t89\t107\t143\t215\t310\t386\t30\r") +
           QLatin1String(kLeftRight) + QLatin1String(kFirstFourSpacing);
  case Kind::FirstFourByRegion:
    return QLatin1String(kByRegionHeader) + QLatin1String(kSharedRows) +
           QLatin1String("Position - Top\t60\t69\t87\t123\t195\t290\t366\t19\r") + QLatin1String(kLeftRight) +
           QLatin1String(kFirstFourSpacing);
  case Kind::NoFirstFour:
    break;
  }
  return QLatin1String(kHeader) + QLatin1String(kSharedRows) +
         QLatin1String("Position - Top\t35\t44\t64\t102\t182\t290\t366\t19\r") + QLatin1String(kLeftRight) +
         QLatin1String("Bracket Spacing\t17\t40\t80\t160\t296\t30\t0\t17\r"
                       "Group Spacing\t23\t40\t80\t160\t20\t0\t0\t310");
}

BracketLayout::BracketLayout(Kind kind, bool firstFourOnTop) : kind_(kind), slots_(136) {
  load(tableText(kind));
  placeRounds();
  placeFirstFour(firstFourOnTop);
}

void BracketLayout::load(const QString &table) {
  QStringList rows = table.split(QChar(13));
  rows.removeFirst(); // "Round"
  rows.removeFirst(); // the column names
  // The order must match the table's rows, because the row captions are skipped and not checked.
  QList<int> *arrays[] = {&bracketCount, &posTop, &posLeft, &posRight, &spaceBracket, &spaceGroup};
  for (int r = 0; r < 6; ++r) {
    QList<int> &values = *arrays[r];
    // Element 0 is a filler that lets the lists be indexed by column number from 1.
    values = {0};
    const QStringList cells = rows.value(r).split(u'\t');
    for (qsizetype c = 1; c < cells.size(); ++c)
      values.append(NumberText::ParseInt(cells[c]));
    // A short or absent row is filled up with zeros, so columns 1 to 8 can be read without a range
    // check.
    values.resize(9);
  }
}

void BracketLayout::placeRounds() {
  int base = 0;
  for (int j = 1; j <= 7; ++j) {
    const int count = bracketCount[j];
    int x = posLeft[j] + kCanvasLeft;
    const int rightX = posRight[j] + kCanvasLeft;
    int y = posTop[j];
    const bool breaks = count > 2;
    // The last slot of each region but the fourth. With 64 slots and base 0 these are 16, 32 and
    // 48; with 4 slots and base 120 they are 121, 122 and 123.
    const int quarter = base + count / 4, half = base + count / 2, threeQuarter = base + 3 * count / 4;
    for (int k = base + 1; k <= base + count; ++k) {
      slots_[k] = QPoint(x, y);
      // The position set here is for the next slot: after slot 16 the column goes on in the lower
      // region, after 32 it starts again at the top on the right.
      if (breaks && (k == quarter || k == threeQuarter)) {
        y = posTop[j] + lowerRegionOffset();
      } else if (breaks && k == half) {
        x = rightX;
        y = posTop[j];
      } else {
        // Each round's base is even, so an odd k is the upper slot of a pair. By region, slots 1,
        // 2 and 3 stand at 60, 77 and 97.
        y += k % 2 == 1 ? spaceBracket[j] : spaceGroup[j];
      }
    }
    base += count;
  }
}

void BracketLayout::placeFirstFour(bool onTop) {
  int x = posLeft[8] + kCanvasLeft;
  int y = posTop[8];
  for (int k = 128; k <= 135; ++k) {
    slots_[k] = QPoint(x, y);
    if (onTop) {
      // On top, the four pairs stand side by side: two at the left positions of columns 8 and 2,
      // two at the right positions of columns 2 and 8.
      if (k == 129) {
        x = posLeft[2] + kCanvasLeft;
        y = posTop[8];
      } else if (k == 131) {
        x = posRight[2] + kCanvasLeft;
        y = posTop[8];
      } else if (k == 133) {
        x = posRight[8] + kCanvasLeft;
        y = posTop[8];
      } else if (k % 2 == 0) {
        y += spaceBracket[8];
      }
    } else if (k == 129 || k == 133) {
      y = posTop[8] + lowerRegionOffset();
    } else if (k == 131) {
      x = posRight[8] + kCanvasLeft;
      y = posTop[8];
    } else {
      y += k % 2 == 1 ? spaceGroup[8] : spaceBracket[8];
    }
  }
}

QPoint BracketLayout::seedColumn(int region) const {
  // Regions 0 and 1 are on the left, 2 and 3 on the right, and odd ones are the lower. The x is
  // relative to the canvas, so kCanvasLeft is not added.
  const int x = region < 2 ? 2 : 788;
  return QPoint(x, posTop[1] + (region % 2 == 1 ? lowerRegionOffset() : 0) + 13);
}
