#include "ui/controls/splitter/SmartSplitterLayout.h"

#include "ui/controls/splitter/SmartSplitter.h"

#include <QScopedValueRollback>
#include <QWidget>

#include <algorithm>

SmartSplitterLayout::SmartSplitterLayout(QWidget *behind, SmartSplitter *bar, QWidget *ahead, QWidget *parent)
    : QLayout(parent), m_bar(bar), m_horizontal(bar->width() < bar->height()),
      m_thickness(m_horizontal ? bar->width() : bar->height()), m_position(alongPos(bar->pos())) {
  for (QWidget *w : {behind, static_cast<QWidget *>(bar), ahead}) {
    addChildWidget(w);
    m_items.append(new QWidgetItem(w));
  }
  connect(bar->core(), &SmartSplitterCore::Moved, this, [this] { barMoved(); });
}

SmartSplitterLayout::~SmartSplitterLayout() {
  qDeleteAll(m_items);
}

void SmartSplitterLayout::setGaps(int behind, int ahead) {
  m_gapBehind = behind;
  m_gapAhead = ahead;
  invalidate();
}

void SmartSplitterLayout::addItem(QLayoutItem *item) {
  // The three places are fixed when the layout is made.
  delete item;
}

QLayoutItem *SmartSplitterLayout::itemAt(int index) const {
  return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem *SmartSplitterLayout::takeAt(int index) {
  if (index < 0 || index >= m_items.size())
    return nullptr;
  // The places are fixed: a control that goes leaves its place empty.
  QLayoutItem *item = m_items[index];
  m_items[index] = new QSpacerItem(0, 0);
  invalidate();
  return item;
}

bool SmartSplitterLayout::sideShown(int index) const {
  const QWidget *w = m_items[index]->widget();
  return w ? !w->isHidden() : !m_items[index]->isEmpty();
}

int SmartSplitterLayout::sideMinimum(int index) const {
  return sideShown(index) ? along(m_items[index]->minimumSize()) : 0;
}

int SmartSplitterLayout::fittedPosition(int position, const QRect &area) const {
  const QRect inner = area.marginsRemoved(contentsMargins());
  const int start = alongPos(inner.topLeft());
  const int end = start + along(inner.size());
  // A side the user snapped shut leaves the bar at the edge where the bar put it.
  const int lowest = sideShown(kBehind) ? start + sideMinimum(kBehind) + m_gapBehind : start - m_thickness;
  const int highest = sideShown(kAhead) ? end - sideMinimum(kAhead) - m_gapAhead - m_thickness : end;
  // Without room for both minimums, the near side keeps its own.
  return std::max(lowest, std::min(position, highest));
}

QRect SmartSplitterLayout::span(const QRect &area, int from, int to) const {
  const int length = std::max(0, to - from);
  return m_horizontal ? QRect(from, area.top(), length, area.height())
                      : QRect(area.left(), from, area.width(), length);
}

void SmartSplitterLayout::place(int index, const QRect &frame) {
  // A layout item leaves a hidden widget alone; a collapsed side is still given its frame.
  if (QWidget *w = m_items[index]->widget(); w && w->isHidden())
    w->setGeometry(frame);
  else
    m_items[index]->setGeometry(frame);
}

void SmartSplitterLayout::setGeometry(const QRect &rect) {
  QLayout::setGeometry(rect);
  const QRect inner = rect.marginsRemoved(contentsMargins());
  const int start = alongPos(inner.topLeft());
  const int end = start + along(inner.size());
  const int p = fittedPosition(m_position, rect);
  // A position given while the sides were not shown (their least sizes unknown, the window not
  // at its size) is brought to what fits when they first show; after that a smaller window only
  // squeezes the sides, and the bar returns to its place when the window grows again.
  if (m_fitPending && parentWidget() && parentWidget()->isVisible()) {
    m_position = p;
    m_fitPending = false;
  }
  QScopedValueRollback placing(m_placing, true);
  // A side snapped shut keeps an empty frame at its edge, where the bar measures its limit.
  place(kBehind, sideShown(kBehind) ? span(inner, start, p - m_gapBehind) : span(inner, start, start));
  place(kBar, span(inner, p, p + m_thickness));
  place(kAhead, sideShown(kAhead) ? span(inner, p + m_thickness + m_gapAhead, end) : span(inner, end, end));
  fitBarLimits();
}

void SmartSplitterLayout::fitBarLimits() {
  SmartSplitterCore *core = m_bar ? m_bar->core() : nullptr;
  if (!core || !core->initialized())
    return;
  // The bar stops where a side reaches its minimum size (and snaps shut past half of it).
  core->setMinLimitOffset(sideMinimum(kBehind) + m_gapBehind + m_thickness);
  core->setMaxLimitOffset(sideMinimum(kAhead) + m_gapAhead + m_thickness);
  core->behave();
}

void SmartSplitterLayout::setPosition(int position) {
  m_position = position;
  m_fitPending = true;
  if (QWidget *host = parentWidget())
    setGeometry(host->rect());
}

void SmartSplitterLayout::barMoved() {
  if (m_placing || !m_bar)
    return;
  // The user or the host moved the bar: that is the position to keep.
  setPosition(alongPos(m_bar->pos()));
}

QSize SmartSplitterLayout::total(QSize (QLayoutItem::*size)() const) const {
  int length = m_thickness + m_gapBehind + m_gapAhead, cross = 0;
  for (int i : {int(kBehind), int(kAhead)}) {
    if (!sideShown(i))
      continue;
    const QSize s = (m_items[i]->*size)();
    length += along(s);
    cross = std::max(cross, m_horizontal ? s.height() : s.width());
  }
  const QSize inner = m_horizontal ? QSize(length, cross) : QSize(cross, length);
  const QMargins m = contentsMargins();
  return inner + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize SmartSplitterLayout::sizeHint() const {
  return total(&QLayoutItem::sizeHint);
}

QSize SmartSplitterLayout::minimumSize() const {
  return total(&QLayoutItem::minimumSize);
}
