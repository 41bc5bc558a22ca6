#include "ui/controls/splitter/SmartSplitter.h"

#include "base/PixelMath.h"

#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

SmartSplitter::SmartSplitter(QWidget *parent)
    : QWidget(parent), m_window(this),
      m_core(new SmartSplitterCore(m_window.itemFor(this), &m_window, this)) {
  setAutoFillBackground(true); // the background is erased before each paint
  setFocusPolicy(Qt::NoFocus);
  m_core->showMessage = [this](const QString &text) {
    QMessageBox::information(this, QString(), text, QMessageBox::Ok);
  };
  connect(m_core, &SmartSplitterCore::redrawRequested, this, qOverload<>(&QWidget::update));
  connect(m_core, &SmartSplitterCore::cursorRequested, this, &SmartSplitter::assignCursor);
}

SmartSplitter::~SmartSplitter() {
  if (m_watchedWindow)
    m_watchedWindow->removeEventFilter(this);
  // The core refers to the window adapter, a member that goes before the QObject children.
  delete m_core;
  m_core = nullptr;
}

void SmartSplitter::open() {
  m_core->initializeSmartSplitter();
  QWidget *top = window();
  if (top && top != m_watchedWindow) {
    if (m_watchedWindow)
      m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    connect(top, &QObject::destroyed, this, [this] { m_watchedWindow = nullptr; });
    top->installEventFilter(this);
  }
}

void SmartSplitter::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  open();
}

bool SmartSplitter::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_watchedWindow && event->type() == QEvent::Close)
    m_core->close();
  return QWidget::eventFilter(watched, event);
}

bool SmartSplitter::normalLook() const {
  const QWidget *top = window();
  return !m_core->initialized() || (isEnabled() && top && top->isActiveWindow());
}

void SmartSplitter::assignCursor() {
  if (m_core->conceal() || !isEnabled())
    unsetCursor();
  else
    setCursor(m_core->isVertical() ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void SmartSplitter::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  assignCursor();
  emit MouseEnter();
}

void SmartSplitter::mousePressEvent(QMouseEvent *event) {
  const QPoint p = event->position().toPoint();
  if (event->button() != Qt::LeftButton || !m_core->mouseDown(p.x(), p.y()))
    event->ignore();
}

void SmartSplitter::mouseMoveEvent(QMouseEvent *event) {
  if (!(event->buttons() & Qt::LeftButton))
    return;
  const QPoint p = event->position().toPoint();
  m_core->mouseDrag(p.x(), p.y());
  if (m_core->DisableLiveDrag)
    update();
}

void SmartSplitter::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton)
    return;
  const QPoint p = event->position().toPoint();
  m_core->mouseUp(p.x(), p.y());
}

void SmartSplitter::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, false);
  drawHandle(p);
  emit Paint(&p);
}

namespace {
// A one-pixel line along one axis, both ends included.
void hline(QPainter &p, int x1, int x2, int y, const QColor &c) {
  p.fillRect(QRect(std::min(x1, x2), y, std::abs(x2 - x1) + 1, 1), c);
}
void vline(QPainter &p, int x, int y1, int y2, const QColor &c) {
  p.fillRect(QRect(x, std::min(y1, y2), 1, std::abs(y2 - y1) + 1), c);
}
} // namespace

void SmartSplitter::drawHandle(QPainter &p) {
  const SmartSplitterCore &c = *m_core;
  if (c.conceal())
    return;
  const int w = width(), h = height();
  if (c.DisableLiveDrag && c.mouseDownTriggered()) {
    const int t = y() < 0 ? y() : 0;
    p.fillRect(QRect(1, t + 1, w - 2, h - t - 2), palette().color(backgroundRole()));
    const QColor medium = c.colors().medium;
    hline(p, 0, w - 1, t, medium);
    hline(p, 0, w - 1, h - 1, medium);
    vline(p, 0, t, h - 1, medium);
    vline(p, w - 1, t, h - 1, medium);
  }
  const int n = c.handleCount;
  if (n <= 0)
    return;
  const double s = c.handleDimple ? (c.handleLarge ? 5 : 3) : (c.handleLarge ? 1.5 : 1);
  const int cx = PixelMath::toInt(w / 2.0), cy = PixelMath::toInt(h / 2.0);
  for (int k = PixelMath::toInt(s - n * s); k <= n * s; k = PixelMath::toInt(k + 2 * s)) {
    if (c.handleDimple) {
      if (c.isVertical())
        drawDimple(p, cx, cy - k);
      else
        drawDimple(p, cx - k, cy);
    } else if (c.isVertical()) {
      drawBar(p, cx + k, cy);
    } else {
      drawBar(p, cx, cy + k);
    }
  }
}

void SmartSplitter::drawBar(QPainter &p, int x, int y) {
  const SmartSplitterCore &c = *m_core;
  const bool normal = normalLook();
  const auto &col = c.colors();
  const QColor dark = normal ? col.dark : col.darkDisabled;
  const QColor medium = normal ? col.medium : col.mediumDisabled;
  const QColor light = normal ? col.light : col.lightDisabled;
  const int v = c.handleLarge ? 9 : 5;
  if (!c.handleLarge) {
    if (c.isVertical())
      vline(p, x, y - v, y + v, dark);
    else
      hline(p, x - v, x + v, y, dark);
    return;
  }
  if (c.isVertical()) {
    vline(p, x, y - v, y + v, light);
    vline(p, x - 1, y - v, y + v, medium);
    hline(p, x - 1, x, y - v, medium);
    hline(p, x - 1, x, y + v, medium);
  } else {
    hline(p, x - v, x + v, y, light);
    hline(p, x - v, x + v, y - 1, medium);
    vline(p, x - v, y - 1, y, medium);
    vline(p, x + v, y - 1, y, medium);
  }
}

void SmartSplitter::drawDimple(QPainter &p, int x, int y) {
  const SmartSplitterCore &c = *m_core;
  const bool normal = normalLook();
  using PixelMath::grey;
  if (c.handleLarge) {
    const auto &table = normal ? c.dimplePixelValue() : c.dimplePixelValueDisabled();
    for (int r = 1; r <= 5; ++r)
      for (int col = 1; col <= 5; ++col)
        if (table[col][r] >= 0)
          p.fillRect(QRect(x - 3 + col, y - 3 + r, 1, 1), grey(table[col][r]));
    return;
  }
  const double d = normal ? 0 : 0.2;
  p.fillRect(QRect(x - 1, y - 1, 3, 3), grey((c.backgroundDark() ? 0.68 : 0.8) + d));
  p.fillRect(QRect(x - 1, y, 1, 1), grey(0.44 + d));
  p.fillRect(QRect(x, y - 1, 1, 1), grey(0.44 + d));
  p.fillRect(QRect(x, y + 1, 1, 1), grey(0.6 + d));
  p.fillRect(QRect(x + 1, y, 1, 1), grey(0.6 + d));
  p.fillRect(QRect(x, y, 1, 1), grey(0.3 + d));
}
