#include "printing/BracketSheet.h"

#include "document/PoolDocument.h"
#include "model/Globals.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "printing/BracketOutline.h"
#include "printing/PrintFonts.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
const QString kArial = QStringLiteral("Arial");
// How far a team's text may be narrowed to fit its box before its name is shortened; any
// narrower and the letters run together.
constexpr double kNarrowest = 0.7;
// A pick is written 3 points past one round's connector and must end 3 points before the next.
constexpr double kPickRoom = 62 - 6;
// The finalists' boxes (70 wide; their texts start and end 3 points inside) and the champion's
// grey box (102 wide), less a little air.
constexpr double kFinalistRoom = 70 - 5;
constexpr double kChampionRoom = 102 - 4;
// The tiebreaker stands between the two semifinal connectors, 62 points apart.
constexpr double kTiebreakerRoom = 62 - 4;
} // namespace

BracketSheet::BracketSheet(const PoolDocument &pool) : pool_(pool) {}

QString BracketSheet::title() const {
  return pool_.fc() ? PoolSettings::kWebPoolTitle.get(*pool_.fc(), QStringLiteral("Kestrova 2015"))
                    : QStringLiteral("Kestrova 2015");
}

void BracketSheet::composePage(QPainter &p, const QPicture &outline, const EntryClass *entry) {
  // A picture played on a device stretches by the device's resolution over its own; the
  // painter already draws in points, so that stretch is taken back out.
  p.save();
  p.translate(BracketOutline::kLeft, BracketOutline::kTop);
  if (const QPaintDevice *device = p.device())
    p.scale(double(outline.logicalDpiX()) / device->logicalDpiX(),
            double(outline.logicalDpiY()) / device->logicalDpiY());
  p.drawPicture(0, 0, outline);
  p.restore();
  PrintTitle(p, BracketOutline::kLeft, BracketOutline::kTop, title());
  PrintTeams(p, BracketOutline::kLeft, BracketOutline::kTop, entry);
  if (entry)
    PrintPicks(p, BracketOutline::kLeft, BracketOutline::kTop, *entry);
}

void BracketSheet::setTeamTexts(int slot, int team) {
  const TeamArray &teams = pool_.pool().poolTeams;
  const TeamClass *t0 = team >= 0 && team < teams.size() ? teams[team].get() : nullptr;
  t[slot] = t0 ? t0->name : QString();
  ts[slot] = QString::number(t0 ? t0->seed : 0);
  rc[slot] = QStringLiteral(" (") + (t0 ? t0->record : QString()) + u')';
}

void BracketSheet::initializeTeams(const EntryClass *entry) {
  for (int s = 1; s <= 64; ++s)
    setTeamTexts(s, s);
  const QString next = PoolSettings::kFirstFourNextTeamIndexes.get(pool_.fc());
  const QList<int> entrySlots = Globals::SplitToIntArray(next, QStringLiteral(","));
  for (int i = 0; i < 4 && i < entrySlots.size(); ++i) {
    const int w = entrySlots[i];
    // A slot outside the first round names nothing that can be printed.
    if (w < 1 || w > 64)
      continue;
    if (entry) {
      setTeamTexts(w, 64 + i <= entry->UBoundPicks() ? entry->picks(64 + i) : 0);
    } else {
      t[w].clear();
      rc[w].clear();
      ts[w] = QStringLiteral("--");
    }
  }
}

void BracketSheet::setFont(QPainter &p, const QString &family, int size, bool italic, bool bold) {
  QFont font;
  if (!family.isEmpty())
    font.setFamily(family);
  // The painter draws in points, so a pixel size in its units is a size in points.
  font.setPixelSize(size);
  font.setItalic(italic);
  font.setBold(bold);
  p.setFont(PrintFonts::forPage(font));
}

double BracketSheet::width(const QPainter &p, const QString &text) const {
  return QFontMetricsF(p.font()).horizontalAdvance(text);
}

void BracketSheet::drawFitted(QPainter &p, const QString &text, int x, int y, double room, Align align,
                              const QString &kept) {
  QString shown = text + kept;
  double w = width(p, shown);
  if (room <= 0 || w <= room) {
    const double left = align == Align::Left ? x : align == Align::Right ? int(x - w) : x - int(w / 2);
    p.drawText(QPointF(left, y), shown);
    return;
  }
  // What is kept (a team's record) stays whole: the text gives way when narrowing alone cannot
  // make room.
  if (const double widest = room / kNarrowest; w > widest) {
    shown = QFontMetricsF(p.font()).elidedText(text, Qt::ElideRight, widest - width(p, kept)) + kept;
    w = width(p, shown);
  }
  const double left = align == Align::Left ? x : align == Align::Right ? x - room : x - room / 2;
  p.save();
  p.translate(left, y);
  p.scale(room / w, 1);
  p.drawText(QPointF(0, 0), shown);
  p.restore();
}

void BracketSheet::drawCentred(QPainter &p, const QString &text, int x, int y, double room) {
  drawFitted(p, text, x, y, room, Align::Centre);
}

void BracketSheet::drawRightAligned(QPainter &p, const QString &text, int x, int y, double room) {
  drawFitted(p, text, x, y, room, Align::Right);
}

void BracketSheet::drawTeam(QPainter &p, const QString &name, const QString &record, int x, int y, int room) {
  drawFitted(p, name, x, y, room, Align::Left, record);
}

void BracketSheet::PrintTitle(QPainter &p, int left, int top, const QString &title) {
  const int *bx = BracketOutline::bx;
  const int *by = BracketOutline::by;
  p.setPen(Qt::black);
  setFont(p, KestrovaGlobals::font_print(), 24, true);
  // Between the first-round boxes of both sides, which the title's line crosses.
  drawCentred(p, title, BracketOutline::xCenter(), 24, 9 * bx[2] + 2 * bx[3] - 8);
  setFont(p, KestrovaGlobals::font_print(), 14);
  const int leftX = int(1.5 * bx[2] + bx[1] + bx[3] + left);
  const int rightX = int(6.5 * bx[2] + bx[1] + bx[3] + left);
  const int upper = top + 4 * by[3];
  const int lower = top + 12 * by[3];
  const QStringList &regions = pool_.regionName();
  p.drawText(QPointF(leftX, upper), regions.value(0));
  p.drawText(QPointF(leftX, lower), regions.value(1));
  p.drawText(QPointF(rightX, upper), regions.value(2));
  p.drawText(QPointF(rightX, lower), regions.value(3));
}

void BracketSheet::PrintTeams(QPainter &p, int left, int top, const EntryClass *entry) {
  const int *bx = BracketOutline::bx;
  const int *by = BracketOutline::by;
  setFont(p, kArial, 7);
  initializeTeams(entry);
  const int nameRight = 9 * bx[2] + bx[1] + 2 * bx[3] + 12;
  const int seedRight = 9 * bx[2] + 2 * bx[1] + 2 * bx[3] + 12;
  // A team's text ends a point before its box does: past it are the connector lines on the
  // left and the seeds on the right.
  const int leftRoom = (left + bx[1]) - (left + 1) - 1;
  const int rightRoom = (left + 9 * bx[2] + 2 * bx[1] + 2 * bx[3]) - nameRight - 1;
  for (int k = 0; k < 16; ++k) {
    const int y1 = top + by[1] - 3 + 34 * k;
    const int y2 = y1 + by[2];
    for (const auto &[slot, y] : {std::pair{2 * k + 1, y1}, std::pair{2 * k + 2, y2}}) {
      drawRightAligned(p, ts[slot], 8, y);
      drawTeam(p, t[slot], rc[slot], left + 1, y, leftRoom);
    }
    for (const auto &[slot, y] : {std::pair{33 + 2 * k, y1}, std::pair{34 + 2 * k, y2}}) {
      drawTeam(p, t[slot], rc[slot], nameRight, y, rightRoom);
      p.drawText(QPointF(seedRight, y), ts[slot]);
    }
  }
}

QString BracketSheet::pickName(const EntryClass &entry, int game) const {
  const TeamArray &teams = pool_.pool().poolTeams;
  const int team = game <= entry.UBoundPicks() ? entry.picks(game) : 0;
  return team >= 0 && team < teams.size() && teams[team] ? teams[team]->name : QString();
}

void BracketSheet::leftPicks(QPainter &p, int x, int y, int half, const EntryClass &entry) {
  for (int k = 0; k < 8; ++k)
    drawFitted(p, pickName(entry, 1 + 8 * half + k), x, y + 34 * k, kPickRoom, Align::Left);
  for (int k = 0; k < 4; ++k)
    drawFitted(p, pickName(entry, 33 + 4 * half + k), x + 62, y + 17 + 68 * k, kPickRoom, Align::Left);
  for (int k = 0; k < 2; ++k)
    drawFitted(p, pickName(entry, 49 + 2 * half + k), x + 124, y + 51 + 136 * k, kPickRoom, Align::Left);
  drawFitted(p, pickName(entry, 57 + half), x + 186, y + 119, kPickRoom, Align::Left);
}

void BracketSheet::rightPicks(QPainter &p, int x, int y, int half, const EntryClass &entry) {
  for (int k = 0; k < 8; ++k)
    drawRightAligned(p, pickName(entry, 17 + 8 * half + k), x, y + 34 * k, kPickRoom);
  for (int k = 0; k < 4; ++k)
    drawRightAligned(p, pickName(entry, 41 + 4 * half + k), x - 62, y + 17 + 68 * k, kPickRoom);
  for (int k = 0; k < 2; ++k)
    drawRightAligned(p, pickName(entry, 53 + 2 * half + k), x - 124, y + 51 + 136 * k, kPickRoom);
  drawRightAligned(p, pickName(entry, 59 + half), x - 186, y + 119, kPickRoom);
}

void BracketSheet::PrintPicks(QPainter &p, int left, int top, const EntryClass &entry) {
  const int *bx = BracketOutline::bx;
  const int *by = BracketOutline::by;
  const int y0 = int(by[1] + (by[2] - by[1]) / 2.0 + top - 1);
  const int leftX = bx[1] + bx[3] + left + 3;
  const int rightX = 9 * bx[2] + bx[1] + bx[3] + left - 3;
  leftPicks(p, leftX, y0, 0, entry);
  leftPicks(p, leftX, y0 + 8 * by[3], 1, entry);
  rightPicks(p, rightX, y0, 0, entry);
  rightPicks(p, rightX, y0 + 8 * by[3], 1, entry);

  const int yF = int(6.5 * by[3] + 0.5 * by[2] + 0.5 * by[1] + top - 3);
  drawFitted(p, pickName(entry, 61), bx[1] + bx[3] + 4 * bx[2] + left - 17, yF, kFinalistRoom, Align::Left);
  drawRightAligned(p, pickName(entry, 62), bx[1] + bx[3] + 5 * bx[2] + left + 17, yF + 2 * by[3] + by[1],
                   kFinalistRoom);
  const int middle = int(bx[1] + bx[3] + 4.5 * bx[2] + left);
  const int mode = pool_.pool().tiebreaker;
  if (mode == 1 || mode == 2)
    drawCentred(p, QStringLiteral("Tiebreaker: ") + entry.tie, middle, int(top + 8 * by[3] + 1.5 * by[1]),
                kTiebreakerRoom);
  setFont(p, kArial, 12);
  drawCentred(p, pickName(entry, 63), middle, top + 8 * by[3] + 2, kChampionRoom);

  const int centre = BracketOutline::xCenter();
  // The entry's lines stand between the Sweet 16 picks of the lower regions, which end one
  // pick's room past their start on either side, clear of the Elite 8 connectors just above.
  const double entryRoom = 2 * (centre - (leftX + 2 * bx[2] + kPickRoom)) - 16;
  setFont(p, KestrovaGlobals::font_print(), 14);
  int y = top + 14 * by[3];
  drawCentred(p, entry.name, centre, y, entryRoom);
  const bool showEmail = pool_.fc() ? PoolSettings::kShowEmailOnBracket.get(*pool_.fc()) : true;
  if (showEmail) {
    setFont(p, KestrovaGlobals::font_print(), 10, true);
    y += 13;
    drawCentred(p, entry.email, centre, y, entryRoom);
  }
  setFont(p, KestrovaGlobals::font_print(), 10, false, true);
  y += 13;
  drawCentred(p, QStringLiteral("Current Score: ") + Globals::Str(entry.score), centre, y, entryRoom);
  setFont(p, KestrovaGlobals::font_print(), 10);
  if (entry.quikPik) {
    y += 13;
    drawCentred(p, QStringLiteral("(QuikPik)"), centre, y);
  }
}
