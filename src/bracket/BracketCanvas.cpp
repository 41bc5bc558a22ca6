/*
 * Builds the bracket's drawing surface and keeps it in step with the pool's settings, the zoom and
 * the info panel. The constructor registers its controls with unscaled rectangles in design_, and
 * relayout() then moves those rectangles to suit the pool's layout. setScale() turns them into
 * real geometry through place(), so a position is changed in design_ first and shown by the next
 * scaling. Captions and seeds that are no widgets are painted in the same design units, with the
 * painter doing the scaling.
 */
#include "bracket/BracketCanvas.h"

#include "bracket/BracketEditor.h"
#include "bracket/BracketInfoPanel.h"
#include "bracket/Scoreboard.h"
#include "bracket/TeamButton.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolContext.h"
#include "model/PoolSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

namespace {
// Only x is shifted by this; tops are the same in pane and canvas coordinates.
constexpr int kLeft = BracketLayout::kCanvasLeft;

// The design rectangle of a control placed at pane coordinates.
QRect fromPane(int left, int top, int width, int height) {
  return QRect(left - kLeft, top, width, height);
}

// The canvas's captions show region and field names of the pool as written, never as mark-up.
QLabel *plainLabel(const QString &text = QString()) {
  auto *label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLabel *centredLabel(const QString &text, bool bold) {
  QLabel *label = plainLabel(text);
  label->setAlignment(Qt::AlignCenter);
  QFont font = label->font();
  font.setBold(bold);
  label->setFont(font);
  return label;
}
} // namespace

// The layout given here is a starting value that relayout() replaces at the end of the
// constructor. That call reaches into the labels, buttons and fields by index and pointer, so it
// has to stay after the last of them is made.
BracketCanvas::BracketCanvas(BracketEditor &editor, QWidget *parent)
    : QWidget(parent), editor_(editor), layout_(BracketLayout::Kind::FirstFourOnTop, true) {
  setObjectName(QStringLiteral("cBackground"));

  efName = add(new QLineEdit, "efName", fromPane(483, 10, 150, 22), 13);
  efEmail = add(new QLineEdit, "efEmail", fromPane(483, 39, 150, 22), 13);
  stFld2 = add(plainLabel(QStringLiteral("E-mail")), "stFld2", fromPane(381, 42, 97, 16), 12);
  stFld1 = add(plainLabel(QStringLiteral("Display Name")), "stFld1", fromPane(373, 13, 105, 16), 12);
  stFld1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  stFld2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  stTiebreaker =
      add(centredLabel(QStringLiteral("Tiebreaker"), false), "stTiebreaker", fromPane(512, 411, 81, 16), 12);
  const char *gameTexts[] = {"Final Game", "vs.", "Champion"};
  const QRect gameRects[] = {fromPane(509, 270, 89, 20), fromPane(542, 304, 25, 16),
                             fromPane(510, 345, 89, 20)};
  // The order is fixed: relayout() moves these labels by index, 0 to the final game's top, 1 to
  // the versus top and 2 to the champion's.
  for (int i = 0; i < 3; ++i)
    gameLabels_.append(add(centredLabel(QLatin1String(gameTexts[i]), i != 1),
                           QStringLiteral("stGameLabel%1").arg(i).toLatin1().constData(), gameRects[i],
                           i == 1 ? 13 : 13));
  // Only the x values last: relayout() sets the tops from the layout, and setRegionNames()
  // replaces the placeholder text.
  const QPoint regionAt[] = {{356, 192}, {356, 539}, {665, 192}, {665, 538}};
  for (int i = 0; i < 4; ++i)
    regionLabels_.append(add(centredLabel(QStringLiteral("Region1"), true),
                             QStringLiteral("stRegion%1").arg(i).toLatin1().constData(),
                             fromPane(regionAt[i].x(), regionAt[i].y(), 81, 20), 11));
  efTiebreaker = add(new QLineEdit, "efTiebreaker", fromPane(531, 430, 45, 18), 11);
  // Index 0 is a null filler so that a button's index equals its slot number, 1 to 135; loops over
  // buttons_ must therefore start at 1.
  for (int s = 0; s < 136; ++s)
    buttons_.append(s == 0 ? nullptr : new TeamButton(editor, s, this));
  // Only the size matters yet; relayout() moves each rectangle to its slot's position.
  for (int s = 1; s < 136; ++s)
    design_.insert(buttons_[s],
                   QRect(QPoint(), QSize(BracketLayout::kSlotWidth, BracketLayout::kSlotHeight)));
  socket_status = add(plainLabel(), "socket_status", fromPane(646, 40, 100, 50), 10);
  socket_status->setStyleSheet(QStringLiteral("color: rgb(0,0,255)"));
  socket_status->setWordWrap(true);
  socket_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  socket_pb = add(new QProgressBar, "socket_pb", fromPane(645, 43, 80, 12));
  // With minimum and maximum both 0, a QProgressBar shows a busy indicator instead of a share
  // done.
  socket_pb->setMaximum(0);
  socket_pb->setTextVisible(false);
  // The download's state only informs, and the scaled bracket can put slots under it: even
  // while empty or running it must never take the clicks meant for a team.
  socket_status->setAttribute(Qt::WA_TransparentForMouseEvents);
  socket_pb->setAttribute(Qt::WA_TransparentForMouseEvents);
  socket_pb->hide();
  bbMoreInfo =
      add(new QPushButton(QStringLiteral("More Info...")), "bbMoreInfo", fromPane(483, 68, 75, 22), 11);
  bbUpdate = add(new QPushButton(QStringLiteral("Results")), "bbUpdate", fromPane(645, 10, 80, 22), 11);
  bbUpdate->hide();
  cbQuikPik = add(new QCheckBox(QStringLiteral("QuikPik")), "cbQuikPik", fromPane(568, 70, 65, 16), 11);
  // The score board stands under "More Info...", the upload button centred under the board.
  const QRect more = design_.value(bbMoreInfo);
  const QRect board(more.left() + 7, more.top() + 30, 130, 50);
  cScoreboard = add(new Scoreboard, "cScoreboard", board);
  // The button is 91 wide under a board of 130, so it starts (130 - 91) / 2 = 19 in from the
  // board's left. QRect::bottom() is the last row inside, hence the + 1 before the gap of 5.
  bUploadResults = add(new QPushButton(QStringLiteral("Upload Results")), "bUploadResults",
                       QRect(board.left() + (130 - 91) / 2, board.bottom() + 1 + 5, 91, 22), 11);
  bUploadResults->hide();
  ccInfo = add(new BracketInfoPanel(editor, this), "ccInfo", fromPane(381, 99, 344, 270));
  ccInfo->hide();
  connect(bbMoreInfo, &QPushButton::clicked, this, &BracketCanvas::toggleInfoPanel);
  // This only repaints the buttons; which slots are visible is read from the model in relayout()
  // and toggleInfoPanel().
  connect(&editor_, &BracketEditor::slotsChanged, this, [this] {
    for (int s = 1; s < 136; ++s)
      buttons_[s]->update();
  });
  relayout();
}

// The canvas becomes the control's parent and so its owner. The name is copied into a QString,
// which lets callers pass the data of a temporary. A control given no font size keeps its own font
// at every scale.
template <typename W> W *BracketCanvas::add(W *widget, const char *name, const QRect &rect, int fontPixels) {
  widget->setParent(this);
  widget->setObjectName(QLatin1String(name));
  design_.insert(widget, rect);
  if (fontPixels > 0)
    fontPixels_.insert(widget, fontPixels);
  return widget;
}

void BracketCanvas::place(QWidget *control) {
  const QRect r = design_.value(control);
  auto px = [this](int v) { return int(v * scale_ + 0.5); };
  // The font goes first because the minimum size asked for below depends on it. Text stops
  // shrinking at 8 pixels: a size of 11 at scale 0.5 rounds to 6 and is raised to 8.
  if (fontPixels_.contains(control)) {
    QFont font = control->font();
    font.setPixelSize(qMax(8, px(fontPixels_.value(control))));
    control->setFont(font);
  }
  // Both edges are scaled and the width taken between them, so neighbours that touch in the design
  // still touch. At scale 1.5, a control from 5 to 10 runs from 8 to 15 and the next one starts at
  // 15; scaling the width 5 by itself would give 8 and overlap it by a pixel.
  QRect shown(px(r.left()), px(r.top()), qMax(1, px(r.right() + 1) - px(r.left())),
              qMax(1, px(r.bottom() + 1) - px(r.top())));
  // The design's sizes were drawn for smaller fonts than a desktop's: a control whose font
  // needs more grows about its design centre in height, so it stays level with its caption, and
  // in width away from the edge its text is aligned to.
  const QSize needed = control->minimumSizeHint().expandedTo(control->minimumSize());
  // The top moves up by half the shortfall: a control shown 18 high that needs 24 starts 3 higher
  // and ends 3 lower.
  if (needed.height() > shown.height()) {
    shown.moveTop(shown.top() - (needed.height() - shown.height()) / 2);
    shown.setHeight(needed.height());
  }
  if (needed.width() > shown.width()) {
    // Only labels are asked for their alignment. Other controls count as left-aligned and grow to
    // the right, which is why setScale() may have to push "QuikPik" along.
    const auto *label = qobject_cast<QLabel *>(control);
    const Qt::Alignment align = label ? label->alignment() : Qt::AlignLeft;
    const int extra = needed.width() - shown.width();
    if (align & Qt::AlignRight)
      shown.moveLeft(shown.left() - extra);
    else if (align & Qt::AlignHCenter)
      shown.moveLeft(shown.left() - extra / 2);
    shown.setWidth(needed.width());
  }
  control->setGeometry(shown);
}

void BracketCanvas::relayout() {
  const PoolContext &pool = editor_.pool();
  // A pool without its file data is laid out as if the First Four were on top.
  const bool onTop = !pool.fc || PoolSettings::kDisplayFirstFourOnTop.get(*pool.fc);
  layout_ = BracketLayout(BracketLayout::kindFor(KestrovaGlobals::UsingFirstFour(pool), onTop), onTop);
  const BracketModel &model = editor_.bracket();
  for (int s = 1; s < 136; ++s) {
    // Slot positions come in pane coordinates, like the arguments of fromPane(), so the same left
    // offset is taken off.
    const QPoint at = layout_.slotPositions()[s] - QPoint(kLeft, 0);
    design_[buttons_[s]].moveTopLeft(at);
    buttons_[s]->setVisible(model.bTeam[s].visible);
  }
  auto moveTop = [this](QWidget *w, int top) { design_[w].moveTop(top); };
  moveTop(gameLabels_[0], layout_.finalGameTop());
  moveTop(gameLabels_[1], layout_.versusTop());
  moveTop(gameLabels_[2], layout_.championTop());
  moveTop(stTiebreaker, layout_.tiebreakerLabelTop());
  moveTop(efTiebreaker, layout_.tiebreakerFieldTop());
  for (int r = 0; r < 4; ++r)
    moveTop(regionLabels_[r], layout_.regionTop(r));
  // The scale is unchanged, but this call is what carries the moved design rectangles over to the
  // controls.
  setScale(scale_);
}

void BracketCanvas::setRegionNames(const QStringList &names) {
  // A list shorter than four leaves the remaining captions empty.
  for (int r = 0; r < 4; ++r)
    regionLabels_[r]->setText(names.value(r));
}

void BracketCanvas::setScale(double scale) {
  scale_ = scale;
  // Fixed, so the layout that holds the canvas gives it exactly its drawing's size.
  setFixedSize(int(BracketLayout::kExtentWidth * scale_ + 0.5),
               int(BracketLayout::kExtentHeight * scale_ + 0.5));
  // place() must go on only reading design_, since an insertion there could invalidate this loop's
  // iterators.
  for (auto it = design_.cbegin(); it != design_.cend(); ++it)
    place(it.key());
  // "QuikPik" keeps its design gap after "More Info..." when that button had to grow.
  const int gap = design_.value(cbQuikPik).left() - design_.value(bbMoreInfo).right() - 1;
  // In the design "More Info..." ends at 483 + 75 = 558 and "QuikPik" starts at 568, a gap of 10,
  // or 15 pixels at scale 1.5. The check box is only ever pushed right, and only when the grown
  // button comes too close.
  const int after = bbMoreInfo->geometry().right() + 1 + int(gap * scale_ + 0.5);
  if (cbQuikPik->x() < after)
    cbQuikPik->move(after, cbQuikPik->y());
  if (editor_.pool().fc)
    ccInfo->UpdateAttributes(*editor_.pool().fc, scale_);
  update();
}

// Compares design rectangles, so the answer does not depend on the scale. It tests the control's
// four corners, which suits controls smaller than the panel; one that crossed the whole panel with
// no corner inside would answer false.
bool BracketCanvas::IsControlWithinInfoArea(QWidget *control) const {
  // The panel is as high as its fields make it, not as high as the form first draws it.
  QRect area = design_.value(ccInfo);
  area.setHeight(ccInfo->designHeight());
  const QRect r = design_.value(control);
  // Edges count as inside.
  auto inside = [&](int x, int y) {
    return x >= area.left() && x <= area.left() + area.width() && y >= area.top() &&
           y <= area.top() + area.height();
  };
  // These are one past QRect's own right() and bottom(), so a control that merely touches the
  // panel counts: one with top 77 and height 22 reaches 99, the panel's top.
  const int right = r.left() + r.width(), bottom = r.top() + r.height();
  return inside(r.left(), r.top()) || inside(r.left(), bottom) || inside(right, r.top()) ||
         inside(right, bottom);
}

void BracketCanvas::toggleInfoPanel() {
  // The button's caption is the only record of whether the panel is open, so the text compared
  // here must match the one set below and in the constructor.
  const bool show = bbMoreInfo->text() == QLatin1String("More Info...");
  ccInfo->setVisible(show);
  bbMoreInfo->setText(show ? QStringLiteral("Hide Fields") : QStringLiteral("More Info..."));
  const BracketModel &model = editor_.bracket();
  // Hiding brings back every slot the bracket shows, also those the panel covered before the
  // pool's settings changed its height.
  for (int s = 1; s < 136; ++s)
    if (!show || IsControlWithinInfoArea(buttons_[s]))
      buttons_[s]->setVisible(!show && model.bTeam[s].visible);
  for (QLabel *label : gameLabels_ + regionLabels_)
    label->setVisible(!show || !IsControlWithinInfoArea(label));
  // The board's design place, from 98 down, lies across the panel's top at 99, so it is hidden
  // without testing.
  cScoreboard->setVisible(!show);
  if (show)
    ccInfo->raise();
}

void BracketCanvas::drawSeeds(QPainter &painter, int region) {
  // Each region shows its own teams' seeds beside its first-round slots.
  const TeamArray &teams = editor_.pool().poolTeams;
  const QPoint column = layout_.seedColumn(region);
  // Numbers are centred in a column as wide as "16". If that is 13 wide, half is 7; a seed 6 wide
  // has an own half of 3 and is drawn 4 to the right of the column's edge.
  const int half = (painter.fontMetrics().horizontalAdvance(QStringLiteral("16")) + 1) / 2;
  int y = column.y();
  for (int i = 1; i <= 16; ++i) {
    // Each region owns 16 consecutive team numbers, counted from 1: region 2 has 33 to 48. A
    // missing team draws nothing, but y still advances, so the seeds after it stay beside their
    // slots.
    const int id = 16 * region + i;
    const QString seed = id < teams.size() && teams[id] ? QString::number(teams[id]->seed) : QString();
    const int own = (painter.fontMetrics().horizontalAdvance(seed) + 1) / 2;
    painter.drawText(column.x() + half - own, y, seed);
    // After an odd row comes the other team of the same pair, after an even row the next pair,
    // each with its own spacing.
    y += i % 2 == 1 ? layout_.spaceBracket[1] : layout_.spaceGroup[1];
  }
}

void BracketCanvas::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // From here on coordinates and font sizes are in design units. Painted text thus shrinks with
  // the scale, without the 8-pixel floor that place() gives the controls.
  painter.scale(scale_, scale_);
  QFont font = this->font();
  font.setPixelSize(11);
  painter.setFont(font);
  painter.setPen(Qt::black);
  if (layout_.firstFourCaptions()) {
    QFont italic = font;
    italic.setItalic(true);
    painter.setFont(italic);
    const QString caption = QStringLiteral("---- First Four ----");
    const int width = painter.fontMetrics().horizontalAdvance(caption);
    // The middle of the span from the left edge of column 8 to 95 beyond that of column 2; the
    // right side mirrors it with the columns swapped. Half the caption's width is then taken off
    // to centre the text there.
    const double left = layout_.posLeft[8] + (layout_.posLeft[2] + 95 - layout_.posLeft[8]) / 2.0;
    const double right = layout_.posRight[2] + (layout_.posRight[8] + 95 - layout_.posRight[2]) / 2.0;
    painter.drawText(qRound(left - width / 2.0), layout_.posTop[8] - 5, caption);
    painter.drawText(qRound(right - width / 2.0), layout_.posTop[8] - 5, caption);
    // drawSeeds() measures and draws with the painter's current font, so the italic one must not
    // be left set.
    painter.setFont(font);
  }
  for (int region = 0; region < 4; ++region)
    drawSeeds(painter, region);
}
