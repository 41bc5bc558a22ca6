/*
 * Paints an entry's score and best possible score on a small raised board. setScores stores the
 * two texts and asks for a repaint, and paintEvent draws them from the stored copies.
 */
#include "bracket/Scoreboard.h"

#include <QPainter>

namespace {
constexpr int kWidth = 130;
constexpr int kHeight = 50;
} // namespace

Scoreboard::Scoreboard(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("cScoreboard"));
}

void Scoreboard::setScores(const QString &score, const QString &best) {
  // Unchanged texts cause no repaint, so callers may set the scores as often as they like.
  if (score == score_ && best == best_)
    return;
  score_ = score;
  best_ = best;
  update();
}

void Scoreboard::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // From here on coordinates are in the 130 x 50 design; at 260 x 100 everything is drawn at
  // double size.
  painter.scale(width() / double(kWidth), height() / double(kHeight));
  const int w = kWidth, h = kHeight;
  // White top and left edges against grey right and bottom ones make the board look raised.
  painter.setPen(Qt::white);
  painter.drawLine(1, 1, w, 1);
  painter.drawLine(1, h - 1, 1, 1);
  painter.setPen(QColor(140, 140, 140));
  painter.drawLine(w - 1, 2, w - 1, h);
  painter.drawLine(1, h - 1, w, h - 1);
  painter.fillRect(2, 2, w - 3, h - 3, QColor(239, 239, 239));
  QFont font = this->font();
  font.setPixelSize(12);
  auto rightAligned = [&](const QString &caption, int baseline) {
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Captions end at x 70 and values start at 80, which keeps a gap of 10 whatever the caption's
    // width.
    painter.drawText(70 - painter.fontMetrics().horizontalAdvance(caption), baseline, caption);
  };
  rightAligned(QStringLiteral("Score:"), 20);
  QFont bold = font;
  bold.setBold(true);
  painter.setFont(bold);
  painter.drawText(80, 20, score_);
  font.setPixelSize(11);
  rightAligned(QStringLiteral("Best Poss:"), 40);
  painter.drawText(80, 40, best_);
}
