#include "ui/controls/WorkPanels.h"

#include <QEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QWidget>

#include <algorithm>

namespace {

const char *const kOrder = "workPanelOrder";
// Between two panels of the column, and between the column and the window's edges.
constexpr int kGap = 8;

} // namespace

WorkPanels::WorkPanels(QWidget &window) : QObject(&window), window_(window) {
  window.installEventFilter(this);
}

WorkPanels &WorkPanels::of(QWidget &window) {
  for (QObject *child : window.children())
    if (auto *panels = dynamic_cast<WorkPanels *>(child))
      return *panels;
  return *new WorkPanels(window);
}

void WorkPanels::adopt(QWidget &panel, QWidget &window) {
  WorkPanels &panels = of(window);
  panel.setParent(&window, Qt::Widget);
  // Drawn over the window's content, which would show through a panel that painted no ground.
  panel.setAutoFillBackground(true);
  if (!panel.property(kOrder).isValid())
    panel.installEventFilter(&panels);
  panel.setProperty(kOrder, ++panels.adopted_);
}

void WorkPanels::arrange(QWidget &window) {
  WorkPanels &panels = of(window);
  if (panels.arranging_)
    return;
  const QScopedValueRollback<bool> arranging(panels.arranging_, true);
  QList<QWidget *> shown;
  for (QObject *child : window.children()) {
    auto *panel = qobject_cast<QWidget *>(child);
    if (panel && !panel->isWindow() && !panel->isHidden() && panel->property(kOrder).isValid())
      shown.append(panel);
  }
  std::sort(shown.begin(), shown.end(), [](const QWidget *a, const QWidget *b) {
    return a->property(kOrder).toInt() < b->property(kOrder).toInt();
  });
  const int room = std::max(0, window.width() - 2 * kGap);
  int height = 0;
  for (QWidget *panel : std::as_const(shown)) {
    panel->resize(
        panel->sizeHint().expandedTo(panel->minimumSize()).boundedTo(QSize(room, panel->maximumHeight())));
    height += panel->height() + (height > 0 ? kGap : 0);
  }
  // Centred over the window; a column taller than the window starts at its top, the first
  // panel's button within reach.
  int top = std::max(kGap, (window.height() - height) / 2);
  for (QWidget *panel : std::as_const(shown)) {
    panel->move(std::max(0, (window.width() - panel->width()) / 2), top);
    panel->raise();
    top += panel->height() + kGap;
  }
}

bool WorkPanels::eventFilter(QObject *watched, QEvent *event) {
  // A panel made a window again is no panel.
  auto *widget = static_cast<QWidget *>(watched);
  const bool panel = widget != &window_ && !widget->isWindow();
  switch (event->type()) {
  case QEvent::Show:
  case QEvent::Hide:
  case QEvent::LayoutRequest:
  case QEvent::Resize:
    if (watched == &window_ || panel)
      arrange(window_);
    break;
  case QEvent::Paint:
    // A line round the panel tells it from the window's content it is drawn over; the panel
    // paints its own content over the ground inside it.
    if (panel) {
      QPainter painter(widget);
      painter.setPen(widget->palette().color(QPalette::Dark));
      painter.drawRect(widget->rect().adjusted(0, 0, -1, -1));
    }
    break;
  default:
    break;
  }
  return QObject::eventFilter(watched, event);
}
