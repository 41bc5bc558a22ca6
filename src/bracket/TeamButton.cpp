/*
 * Draws one bracket slot and turns mouse input on it into editor calls. The button holds no team
 * data: each paint reads the slot's text, team and pick state from the editor, so a repaint is
 * enough to show a change. Its own state is the pressed flag, set by a left press and cleared by
 * the release or by the context menu. Picks, clears and the don't-count mark all go through the
 * editor under the slot number.
 */
#include "bracket/TeamButton.h"

#include "bracket/BracketEditor.h"
#include "bracket/BracketLayout.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolContext.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <memory>

namespace {
const QString kClearPick = QStringLiteral("Clear Pick");
const QString kDontCount = QStringLiteral("Don't Count Pick");

void drawSlotPicture(QPainter &painter, const QImage &picture, const QRectF &area, bool filled) {
  // A null picture means none was loaded; the drawn frame then tells filled from empty slots by
  // its shade.
  if (!picture.isNull()) {
    painter.drawImage(area, picture);
    return;
  }
  // Without the bundle's pictures a plain slot keeps the bracket readable.
  painter.setPen(QColor(150, 150, 150));
  painter.setBrush(filled ? QColor(236, 241, 250) : QColor(250, 250, 250));
  painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}
} // namespace

TeamButton::TeamButton(BracketEditor &editor, int slot, QWidget *parent)
    : QWidget(parent), editor_(editor), slot_(slot) {
  setObjectName(QStringLiteral("cTeam%1").arg(slot));
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setFocusPolicy(Qt::NoFocus);
}

void TeamButton::paintEvent(QPaintEvent *) {
  const auto &cell = editor_.slot(slot_);
  const auto &pictures = KestrovaGlobals::slotPictures();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Maps the 95 x 16 design onto the widget's current size, so all numbers below are design units.
  painter.scale(width() / double(BracketLayout::kSlotWidth), height() / double(BracketLayout::kSlotHeight));
  const QRectF area(0, 0, BracketLayout::kSlotWidth, BracketLayout::kSlotHeight);
  const bool hasText = !cell.text.isEmpty();
  // The pressed look swaps the two pictures and drops the marks.
  const bool showFilled = pressed_ ? !hasText : hasText;
  drawSlotPicture(painter, showFilled ? pictures.bkt_pic2 : pictures.bkt_pic1, area, showFilled);
  if (!hasText)
    return;
  QFont font = this->font();
  font.setPixelSize(11);
  QColor colour = Qt::black;
  const PoolContext &pool = editor_.pool();
  // A negative team number marks a pick that doesn't count. It gets its own colour and, through
  // the teamID > 0 tests below, neither the correct nor the incorrect mark.
  if (cell.teamID < 0)
    colour = pool.kDontCountPickColor;
  const QRectF textArea(5, 0, BracketLayout::kSlotWidth - 8, BracketLayout::kSlotHeight);
  if (!pressed_ && cell.pickState == 1 && cell.teamID > 0) {
    font.setBold(true);
    colour = pool.kCorrectPickColor;
  }
  painter.setFont(font);
  painter.setPen(!pressed_ && cell.pickState == 2 && cell.teamID > 0 ? QColor(Qt::black) : colour);
  // A name wider than the 87 units of the text area is cut with an ellipsis instead of running
  // over the edge.
  painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(cell.text, Qt::ElideRight, int(textArea.width())));
  // An incorrect pick is struck through in red across the slot's middle, on top of the name.
  if (!pressed_ && cell.pickState == 2 && cell.teamID > 0) {
    painter.setPen(QPen(QColor(255, 0, 0), 2));
    const double middle = BracketLayout::kSlotHeight / 2.0;
    painter.drawLine(QPointF(3, middle), QPointF(BracketLayout::kSlotWidth - 12, middle));
  }
}

void TeamButton::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  pressed_ = true;
  update();
}

void TeamButton::mouseReleaseEvent(QMouseEvent *event) {
  // A release counts only after a left press on this same button; one that follows a context menu
  // finds the flag cleared.
  if (!pressed_ || event->button() != Qt::LeftButton)
    return;
  // Cleared before the click is passed on, so a repaint during the editor's work shows the normal
  // look.
  pressed_ = false;
  // Released outside the button: nothing but the normal look again.
  if (rect().contains(event->position().toPoint())) {
    // Many window managers take Alt-clicks for moving windows; Shift clears as well.
    const bool clear = event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier);
    editor_.click(slot_, clear);
  }
  update();
}

QMenu *TeamButton::makeContextMenu(QWidget *parent) {
  const BracketEditor::MenuState state = editor_.contextMenu(slot_);
  if (!state.offered)
    return nullptr;
  // The caller has to delete the menu or give it a parent that does.
  auto *menu = new QMenu(parent);
  QAction *clear = menu->addAction(kClearPick);
  QAction *dontCount = menu->addAction(kDontCount);
  clear->setEnabled(state.clearEnabled);
  dontCount->setEnabled(state.dontCountEnabled);
  // The check mark shows only on a checkable item, so this goes with the state set next.
  dontCount->setCheckable(true);
  dontCount->setChecked(state.dontCountChecked);
  return menu;
}

void TeamButton::menuAction(const QString &item) {
  // Items are recognised by their text, which is why menu and handler share the two constants.
  // Other texts are ignored.
  if (item == kClearPick)
    editor_.clearPick(slot_);
  else if (item == kDontCount)
    editor_.toggleDontCount(slot_);
}

void TeamButton::contextMenuEvent(QContextMenuEvent *event) {
  pressed_ = false;
  // Deletes the menu when the handler ends; otherwise each one would stay with the button as its
  // child.
  std::unique_ptr<QMenu> menu(makeContextMenu(this));
  if (!menu)
    return;
  // exec waits for the choice and returns null when the menu is dismissed. The item's text is read
  // while the menu still exists.
  if (QAction *chosen = menu->exec(event->globalPos()))
    menuAction(chosen->text());
}
