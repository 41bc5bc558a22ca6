#pragma once

#include <QList>
#include <QObject>

class QPoint;
class QWidget;

// Work nobody attends (a scheduled run) shows its progress inside its own pool's window, as panels
// drawn over the window's content: the window manager stacks no panel over another window, so a
// click meant for another pool never lands on one, and a minimised pool shows none. A window's
// panels stand in one column over it, the first shown on top, so that no panel covers another's
// button; a panel keeps its place while it shows, so that none of its buttons moves under the
// pointer when another panel comes, goes or grows.
class WorkPanels : public QObject {
public:
  // Makes the widget a panel of the window (its child from now on), kept in the column while it
  // shows. A panel made a window again leaves the column.
  static void adopt(QWidget &panel, QWidget &window);
  // The window's panels that show, put back in their column.
  static void arrange(QWidget &window);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  explicit WorkPanels(QWidget &window);
  static WorkPanels &of(QWidget &window);
  static void keepPlaces(const QWidget &window, const QList<QWidget *> &placed);
  static void placeFresh(const QWidget &window, const QList<QWidget *> &placed,
                         const QList<QWidget *> &fresh);
  static void standAt(QWidget &panel, const QPoint &at);

  QWidget &window_;
  int adopted_ = 0;
  bool arranging_ = false;
};
