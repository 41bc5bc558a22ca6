#include "ui/controls/WorkPanels.h"

#include <QEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QWidget>

#include <algorithm>

namespace {

const char *const kOrder = "workPanelOrder";
// Where a panel stands while it shows.
const char *const kPlace = "workPanelPlace";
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
  QList<QWidget *> placed;
  QList<QWidget *> fresh;
  for (QObject *child : window.children()) {
    auto *panel = qobject_cast<QWidget *>(child);
    if (!panel || panel->isWindow() || !panel->property(kOrder).isValid())
      continue;
    if (panel->isHidden())
      panel->setProperty(kPlace, QVariant()); // shown again, it takes a place anew
    else
      (panel->property(kPlace).isValid() ? placed : fresh).append(panel);
  }
  const auto byOrder = [](const QWidget *a, const QWidget *b) {
    return a->property(kOrder).toInt() < b->property(kOrder).toInt();
  };
  std::sort(placed.begin(), placed.end(), [](const QWidget *a, const QWidget *b) {
    return a->property(kPlace).toPoint().y() < b->property(kPlace).toPoint().y();
  });
  std::sort(fresh.begin(), fresh.end(), byOrder);
  const int room = std::max(0, window.width() - 2 * kGap);
  for (QWidget *panel : placed + fresh)
    panel->resize(
        panel->sizeHint().expandedTo(panel->minimumSize()).boundedTo(QSize(room, panel->maximumHeight())));
  keepPlaces(window, placed);
  placeFresh(window, placed, fresh);
}

void WorkPanels::keepPlaces(const QWidget &window, const QList<QWidget *> &placed) {
  // A panel that shows stays where it stands, so that no button moves under the pointer: one
  // that grew into the panel below it grows up into the room above it, and only when there is
  // none does it push the panels below down.
  QList<QPoint> at;
  for (const QWidget *panel : placed)
    at.append(panel->property(kPlace).toPoint());
  for (qsizetype i = 0; i < placed.size(); ++i) {
    const int floor = i == 0 ? kGap : at[i - 1].y() + placed[i - 1]->height() + kGap;
    // Within a window made smaller, where there is room.
    at[i].ry() = std::max(floor, std::min(at[i].y(), window.height() - kGap - placed[i]->height()));
    if (i + 1 < placed.size()) {
      const int overlap = at[i].y() + placed[i]->height() + kGap - at[i + 1].y();
      if (overlap > 0)
        at[i].ry() -= std::min(overlap, at[i].y() - floor);
    }
    // A panel that widened stays within the window.
    at[i].rx() = std::max(0, std::min(at[i].x(), window.width() - placed[i]->width()));
    standAt(*placed[i], at[i]);
  }
}

void WorkPanels::placeFresh(const QWidget &window, const QList<QWidget *> &placed,
                            const QList<QWidget *> &fresh) {
  int height = 0;
  for (const QWidget *panel : fresh)
    height += panel->height() + (height > 0 ? kGap : 0);
  // Below the panels that show, or centred over the window when none does; a column taller
  // than the window starts at its top, the first panel's button within reach.
  int top = std::max(kGap, (window.height() - height) / 2);
  if (!placed.isEmpty())
    top = placed.last()->y() + placed.last()->height() + kGap;
  for (QWidget *panel : fresh) {
    standAt(*panel, QPoint(std::max(0, (window.width() - panel->width()) / 2), top));
    top += panel->height() + kGap;
  }
}

void WorkPanels::standAt(QWidget &panel, const QPoint &at) {
  panel.move(at);
  panel.setProperty(kPlace, at);
  panel.raise();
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
